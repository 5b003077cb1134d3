// The older hidden-object builder: the level caption, the find list's
// spacing and captions, the hit areas taken from the prepared picture, and
// the prepared pictures it cannot build from.
#include <gtest/gtest.h>

#include <memory>

#include "game/play/HiddenObjManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/play/BoardFixture.h"

namespace {

using board_fixture::Child;
using engine::GameObject;

// Each test calls Build, which assembles a small scene by hand in a new engine, then Run, which
// drives the builder's level coroutine for one frame. The tests then read what the builder left in
// the play manager, the game manager and its own Content. The raw pointers lead into the scene
// that `e` owns, so a pointer taken before a later Build must not be used after it.
class HiddenObjBuilder : public ::testing::Test {
protected:
    std::unique_ptr<engine::Engine> e;
    GameManager* gm = nullptr;
    GamePlayManager* gpm = nullptr;
    HiddenObjManager* builder = nullptr;
    GameObject* prefab = nullptr;

    // Level `level` (of three) names `names`; its prepared picture holds three
    // hit areas, the middle one with a polygon instead of a box.
    void Build(int level, std::vector<std::string> names, bool withAreas = true) {
        // Resetting first destroys the old engine before the new one is constructed; assigning the
        // new one directly would have both alive for a moment.
        e.reset();  // each build is a fresh scene
        e = std::make_unique<engine::Engine>();
        e->build([&](engine::Scene& s) {
            GameObject* root = s.CreateObject("Game");
            gm = root->AddComponent<GameManager>();
            board_fixture::AddTemplates(root, *gm);
            GameObject* play = Child(root, "HiddenMode");
            gpm = play->AddComponent<GamePlayManager>();
            builder = play->AddComponent<HiddenObjManager>();
            gpm->FindObjParent = Child(play, "Row0");
            gpm->FindObjParent->AddComponent<engine::HorizontalLayoutGroup>();
            gpm->LvlReachedTxt = Child(play, "Level")->AddComponent<engine::Text>();
            GameObject* view = Child(play, "View");
            view->AddComponent<Brisolde>();
            builder->Content.push_back(Child(Child(view, "Scroll"), "Content"));
            prefab = Child(root, "Prepared");
            prefab->AddComponent<engine::RawImage>();
            // Child order matters here: the picture is child 0 and the areas child 1, which the
            // numbering test reaches with GetChild(1).
            Child(prefab, "Picture");
            if (withAreas) {
                GameObject* areas = Child(prefab, "Areas");
                for (int k = 0; k < 3; ++k) {
                    GameObject* a = Child(areas, "Area" + std::to_string(k));
                    // The sizes differ per area (40x50, 41x51, 42x52), so a box that took a
                    // neighbour's size would show.
                    a->transform.sizeDelta = {40.0f + k, 50.0f + k};
                    if (k == 1) a->AddComponent<engine::PolygonCollider2D>();
                    else a->AddComponent<engine::BoxCollider2D>();
                    // 9 lies outside the 0 to 2 that three areas can have, so a correct index in
                    // the test can only come from the builder.
                    a->AddComponent<IsHiddenObject>()->indexNo = 9;
                }
            }
            prefab->SetActive(false);
            // Three levels exist whichever one is filled, so `level` must be 0 to 2, and Run has
            // to be given the same one: the other two have no hidden entry.
            gm->levels.resize(3);
            gm->levels[level].IsHidden = true;
            gm->levels[level].folderName = "Level" + std::to_string(level + 1);
            ModeHiddenData entry;
            entry.MianImgName = "main";
            entry.ImgName = std::move(names);
            entry.Prefeb = prefab;
            gm->levels[level].ModeHidden.Hidden.push_back(entry);
        });
        e->step(1.0f / 60);
    }
    // The tests read the results straight after this, so they rely on the coroutine having done
    // its work within a single frame.
    void Run(int level) {
        builder->StartCoroutine(builder->GenerateLevelFirstTime(level, 0));
        e->step(1.0f / 60);
    }
    float spacing() const { return gpm->FindObjParent->GetComponent<engine::HorizontalLayoutGroup>()->spacing; }
};

std::vector<std::string> Names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Obj" + std::to_string(i));
    return out;
}

TEST_F(HiddenObjBuilder, SixNamesSpaceTheListCloserThanFiveOrSeven) {
    // Both neighbours of six are tried, so a rule such as "six or more" would fail: 5 gives 100, 6
    // gives 65 and 7 gives 100 again.
    for (int n : {5, 6, 7}) {
        SCOPED_TRACE(n);
        Build(0, Names(n));
        Run(0);
        EXPECT_FLOAT_EQ(spacing(), n == 6 ? 65 : 100);
        EXPECT_EQ(gpm->InGamManagerFindObject.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(gm->HintObjectListAdd.size(), static_cast<std::size_t>(n));
    }
}

TEST_F(HiddenObjBuilder, TheLevelCaptionHasTwoDigitsAndNamesKeepATrailingTwo) {
    Build(2, {"Cup", "Cup2"});
    Run(2);
    // The caption shows the index plus one, padded to two digits: index 2 becomes 03.
    EXPECT_EQ(gpm->LvlReachedTxt->text, "Level : 03");
    ASSERT_EQ(gpm->InGamManagerFindObject.size(), 2u);
    GameObject* second = gpm->InGamManagerFindObject[1].get();
    // The entry's parts are reached by child position, so reordering the find-list template breaks
    // these reads.
    EXPECT_EQ(second->GetChild(3)->GetComponent<engine::Text>()->text, "Cup2");
    EXPECT_TRUE(second->GetChild(3)->activeSelf());
    EXPECT_FLOAT_EQ(second->GetChild(2)->transform.localPosition.y, 22);
}

TEST_F(HiddenObjBuilder, HitAreasAreNumberedByChildOrderAndBoxesTakeTheirSize) {
    Build(0, Names(3));
    Run(0);
    ASSERT_FALSE(gpm->HiddenObjectList.empty());
    const auto& areas = gpm->HiddenObjectList[0].HiddenObject;
    ASSERT_EQ(areas.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        GameObject* a = areas[k].get();
        EXPECT_EQ(a->GetComponent<IsHiddenObject>()->indexNo, k);
        EXPECT_NE(a->parent(), prefab->GetChild(1));  // the copy's, not the prepared picture's
        if (k == 1) {
            EXPECT_NE(a->GetComponent<engine::PolygonCollider2D>(), nullptr);
            // An area that brings its own polygon must not be given a box as well.
            EXPECT_EQ(a->GetComponent<engine::BoxCollider2D>(), nullptr);
        } else {
            EXPECT_EQ(a->GetComponent<engine::BoxCollider2D>()->size, a->transform.sizeDelta);
        }
    }
    EXPECT_TRUE(builder->MainImg[0]->activeSelf());
}

TEST_F(HiddenObjBuilder, APictureItCannotBuildFromIsLoggedAndNothingIsBuilt) {
    // Each row spoils exactly one thing and keeps the rest usable, so the logged text can be tied
    // to that cause.
    struct Row { const char* name; bool areas; bool prefab; int imgNum; const char* logged; } rows[] = {
        {"no prepared picture", true, false, 0, "no prepared object"},
        {"no hit-area child", false, true, 0, "has no hit-area child"},
        {"a picture past the entry's", true, true, 3, "has no picture 3"},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.name);
        Build(0, Names(3), r.areas);
        // Build fills in the prepared picture every time, so it can only be taken away afterwards.
        if (!r.prefab) gm->levels[0].ModeHidden.Hidden[0].Prefeb = {};
        builder->imgNum = r.imgNum;
        engine::LogCapture log;
        Run(0);
        EXPECT_TRUE(log.contains(r.logged)) << log.all();
        // Both outcomes count as nothing built: no slot for the picture, or a slot with no areas.
        // The empty check comes first so that [0] is not read from an empty list.
        EXPECT_TRUE(gpm->HiddenObjectList.empty() || gpm->HiddenObjectList[0].HiddenObject.empty());
        EXPECT_TRUE(gpm->InGamManagerFindObject.empty());
        // A copy left half made under the content would show up here.
        EXPECT_EQ(builder->Content[0]->childCount(), 0);
    }
}

}  // namespace
