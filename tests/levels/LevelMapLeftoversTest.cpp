// The earlier level map's components: the bundle download and its cache, the
// chapter entry's grey pictures and the marker on its path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "game/common/SceneKit.h"
#include "game/levels/DataManager.h"
#include "game/levels/DownloadAsset.h"
#include "game/levels/LevelscreenManager.h"
#include "game/levels/TargetLevelScript.h"
#include "game/levels/levelData.h"
#include "game/shell/UiManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Http.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace fs = std::filesystem;

namespace {

// A square PNG with every byte at 200, alpha included. A pixel takes four bytes, so side 4 needs 4
// * 4 * 4 = 64 of them. The content does not matter; the tests tell pictures apart by width.
std::string picture(int side) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 200);
    return engine::encodePng(side, side, rgba);
}

// The fixture bundle: the map data "levels" of two entries and their pictures.
std::string FixtureBundle() {
    // LevelImage holds the name of another asset in the same bundle, so "harbour" and "woods" must
    // match the names packed below.
    const std::string data =
        R"({"AllLevelUi": [{"LevelName": "Harbour", "LevelRange": "1-10", "LevelImage": "harbour", "IsOpen": true},
                           {"LevelName": "Woods", "LevelRange": "11-20", "LevelImage": "woods", "IsOpen": false}]})";
    // The two pictures differ in size on purpose: a width of 6 on the second entry proves that it
    // got its own picture and not the first one's.
    return engine::AssetBundle::Pack(
        {{"levels", "LevelDataUi", data}, {"harbour", "Texture2D", picture(4)}, {"woods", "Texture2D", picture(6)}});
}

// Each test gets its own engine, scene and folder. A test puts a bundle in place with serve(),
// starts the load with dl->CreateObject, runs frames with finish() and then reads what arrived in
// the DataManager, the LevelscreenManager and the cache file.
class Leftovers : public ::testing::Test {
protected:
    fs::path folder;
    // dl and holder below point at components of this engine's scene, so they must not be used
    // once TearDown has reset it.
    std::unique_ptr<engine::Engine> engine_;
    DownloadAsset* dl = nullptr;
    DataManager* holder = nullptr;

    void SetUp() override {
        // The process id and this counter together make the path unique, so no test finds a cache
        // file left by another one, even when several test processes run at once.
        static int count = 0;
        folder = fs::temp_directory_path() / ("leftovers-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::create_directories(folder / "server");
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{(folder / "data").string()});
        engine_->build([&](engine::Scene& s) {
            // The material has to be a real one: with a null greyMat, a locked entry and a
            // coloured one would compare equal in the entry test.
            s.CreateObject("UiManager")->AddComponent<UiManager>()->greyMat = std::make_shared<engine::Material>("Grey");
            s.CreateObject("LevelscreenManager")->AddComponent<LevelscreenManager>();
            holder = s.CreateObject("DataManager")->AddComponent<DataManager>();
            dl = s.CreateObject("DownloadAsset")->AddComponent<DownloadAsset>();
            // finish() reads the state of these two objects to tell that a load is over.
            dl->loadingObj = scenekit::node(s, nullptr, "loadingObj", false);
            dl->playBtn = scenekit::node(s, nullptr, "playBtn", false);
            dl->loadingFillImage = scenekit::node(s, dl->loadingObj.get(), "fill")->AddComponent<engine::Image>();
        });
    }
    void TearDown() override {
        // The engine goes first because its data folder lies inside the folder that is removed
        // next.
        engine_.reset();
        fs::remove_all(folder);
    }
    std::string serve(const std::string& bytes) {
        const fs::path p = folder / "server" / "levels.bundle";
        engine::Files::writeFile(p, bytes);
        return "file://" + p.string();
    }
    // Frames until the play button shows again (bounded in real time).
    bool finish() {
        // The limit is in real time because requests run on workers, which simulated frames do not
        // speed up. The steady clock is not moved by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            engine_->step(1.0f / 60);
            // The button alone is not enough: a request still at work could touch the files while
            // the test checks the cache or replaces the served bundle.
            if (dl->playBtn->activeSelf() && !dl->loadingObj->activeSelf() && engine::HttpRequest::workersRunning() == 0) {
                // A little more game time runs before the caller looks at the results, so work due
                // in the next few frames is done too.
                engine_->advance(0.2);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The cached file carries the name given as the first argument of CreateObject, which is
    // "levels" throughout these tests.
    fs::path cache() const { return fs::path(DownloadAsset::CacheFolder()) / "levels"; }
};

TEST_F(Leftovers, AFirstDownloadAndACachedCallBothPublishTheFixturesEntries) {
    const std::string url = serve(FixtureBundle());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "download" : "cached");
        // Both holders are emptied before each pass; otherwise the second pass could succeed on
        // the entries the first one left.
        holder->allLevel = {};
        LevelscreenManager::Instance->allLevel = {};
        dl->CreateObject("levels", url);
        // The switch to the loading display happens inside the call, before any frame. finish()
        // depends on this: in the second pass the play button is still showing from the first and
        // would end the wait at once.
        EXPECT_TRUE(dl->loadingObj->activeSelf());
        EXPECT_FALSE(dl->playBtn->activeSelf());
        ASSERT_TRUE(finish());
        ASSERT_EQ(holder->allLevel.AllLevelUi.size(), 2u);
        EXPECT_EQ(holder->allLevel.AllLevelUi[0].LevelName, "Harbour");
        EXPECT_EQ(holder->allLevel.AllLevelUi[1].LevelRange, "11-20");
        EXPECT_FALSE(holder->allLevel.AllLevelUi[1].IsOpen);
        ASSERT_TRUE(holder->allLevel.AllLevelUi[1].LevelImage);
        // Six is the side of the "woods" picture in the fixture bundle.
        EXPECT_EQ(holder->allLevel.AllLevelUi[1].LevelImage->texture()->width(), 6);
        EXPECT_EQ(LevelscreenManager::Instance->allLevel.AllLevelUi.size(), 2u);
        EXPECT_TRUE(fs::exists(cache()));
        fs::remove(folder / "server" / "levels.bundle");  // the second call has only the cache
    }
}

TEST_F(Leftovers, AFailedDownloadLeavesNoCacheAndACachedFileThatDoesNotLoadGoes) {
    const std::string whole = FixtureBundle();
    struct Case {
        const char* what;
        std::optional<std::string> served;  // nullopt: nothing at the address
    } cases[] = {
        {"missing", std::nullopt},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"an error page", std::string("<html>503 Service Unavailable</html>")},
    };
    // The cases share one cache name, so the check that no file remains also protects the next
    // case, which would otherwise load the leftover instead of its own address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string url = c.served ? serve(*c.served) : "file://" + (folder / "server" / "none.bundle").string();
        dl->CreateObject("levels", url);
        // A failed load must also bring the play button back, or the player would be stuck on the
        // loading display.
        ASSERT_TRUE(finish());
        EXPECT_FALSE(fs::exists(cache()));
        EXPECT_TRUE(holder->allLevel.AllLevelUi.empty());
    }
    // A good bundle is served alongside the garbage. That the entries still stay empty shows that
    // the cache is tried first and that this call does not fall back to a download.
    engine::Files::writeFile(cache(), "garbage");
    dl->CreateObject("levels", serve(whole));
    ASSERT_TRUE(finish());
    EXPECT_FALSE(fs::exists(cache())) << "the unreadable cache is deleted";
    EXPECT_TRUE(holder->allLevel.AllLevelUi.empty());
    dl->CreateObject("levels", serve(whole));  // and fetched again the next time
    ASSERT_TRUE(finish());
    EXPECT_EQ(holder->allLevel.AllLevelUi.size(), 2u);
}

TEST_F(Leftovers, ALockedEntryShowsGreyPicturesUntilColoured) {
    levelData* entry = nullptr;
    engine_->build([&](engine::Scene& s) {
        engine::GameObject* g = s.CreateObject("Entry");
        entry = g->AddComponent<levelData>();
        entry->CurrentLvlImg = s.CreateObject("Picture", g)->AddComponent<engine::Image>();
        entry->lvlName = s.CreateObject("Name", g)->AddComponent<engine::Text>();
        entry->LvlRange = s.CreateObject("Range", g)->AddComponent<engine::Text>();
        entry->lockImage = s.CreateObject("Lock", g);
        // The picture is listed here as well as the frame, so both are expected to change material
        // together.
        entry->allImages = {entry->CurrentLvlImg, s.CreateObject("Frame", g)->AddComponent<engine::Image>()};
    });
    // The arguments are the range, the name and whether the entry is open.
    entry->setLevelData("11-20", "Woods", false);
    EXPECT_TRUE(entry->lockImage->activeSelf());
    for (auto& img : entry->allImages) EXPECT_EQ(img->material, UiManager::Instance->greyMat);
    EXPECT_EQ(entry->lvlName->text, "Woods");
    EXPECT_EQ(entry->LvlRange->text, "11-20");
    ASSERT_TRUE(entry->CurrentLvlImg->sprite);
    // The path is built from the range and not from the name: "11-20" gives "LevelUI/11-20/bg".
    EXPECT_EQ(entry->CurrentLvlImg->sprite->name, "LevelUI/11-20/bg");
    entry->SetColoredImage();
    // Coloured means no material at all, not a second, coloured one.
    for (auto& img : entry->allImages) EXPECT_EQ(img->material, nullptr);
    entry->setLevelData("1-10", "Harbour", true);
    EXPECT_FALSE(entry->lockImage->activeSelf());
}

TEST_F(Leftovers, TheMarkerWalksThePathsThreePointsAndStopsAtTheLast) {
    TargetLevelScript* marker = nullptr;
    engine::GameObject* next = nullptr;
    engine_->build([&](engine::Scene& s) {
        engine::GameObject* current = s.CreateObject("Level1");
        engine::GameObject* path = s.CreateObject("Path", current);
        const engine::Vector3 points[] = {{0.5f, 0, 0}, {0.5f, 0.5f, 0}, {1, 0.5f, 0}};
        for (int i = 0; i < 3; ++i) s.CreateObject("P" + std::to_string(i), path)->setPosition(points[i]);
        next = s.CreateObject("Level2");
        // The next level lies far from the path's end at (1, 0.5), so the final position tells
        // whether the marker followed the points or went straight to the level.
        next->setPosition({5, 5, 0});
        marker = s.CreateObject("Marker")->AddComponent<TargetLevelScript>();
        marker->currentLevel = current;
        marker->nextLevel = next;
    });
    marker->StartMoving();
    // The marker changes parent as soon as it starts, before any frame has run.
    EXPECT_EQ(marker->gameObject()->parent(), next);
    EXPECT_EQ(marker->gameObject()->position().x, 0);  // the world place is kept
    engine_->advance(0.5);
    const engine::Vector3 midway = marker->gameObject()->position();
    // After half a second the marker is still on the first leg, between x = 0 and the first point
    // at x = 0.5.
    EXPECT_GT(midway.x, 0);
    EXPECT_LT(midway.x, 0.5f);
    engine_->advance(5);
    const engine::Vector3 end = marker->gameObject()->position();
    EXPECT_NEAR(end.x, 1, 0.2f);
    EXPECT_NEAR(end.y, 0.5f, 0.2f);
    engine_->advance(2);
    // Exact equality is intended: a marker still creeping along would differ after two more
    // seconds.
    EXPECT_EQ(marker->gameObject()->position().x, end.x);  // stopped
}

}  // namespace
