/*
 * Runs the story screens on a real engine whose saved data lives in a throwaway folder, so that a
 * test can drive them by object name. SetUp goes through Fresh to Restart, which leaves an engine
 * without a story; the test then calls Build to fill the scene and set cm, dm and ui. Those
 * pointers belong to the current engine's scene, so after a Restart or Fresh they are stale until
 * Build runs again. Restart keeps the folder and with it the saved progress, while Fresh drops
 * both.
 */
#pragma once
// The story's screens over a fresh scene: the case screen, the reward and
// locked screens and the dialogue screen from InstallStory, with a story the
// test gives in place of the sample one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/levels/CollectionManager.h"
#include "game/levels/DialogueManager.h"
#include "game/levels/Install_story.h"
#include "game/play/GameManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"

// A collection of `items` items of which the first `found` are found.
inline CollectionTask Collection(const std::string& name, int items, int found = 0, bool unlocked = false) {
    CollectionTask c;
    c.collectionName = name;
    c.isUnlocked = unlocked;
    c.characterImageName = "Mara";
    // Names count from 0: Collection("A", 3, 1) gives A0 found and A1 and A2 not found.
    for (int i = 0; i < items; ++i) c.tasks.push_back({name + std::to_string(i), i < found});
    return c;
}

inline Cases Case(const std::string& title, std::vector<CollectionTask> collections) {
    Cases c;
    c.caseTitle = title;
    c.alltasks = std::move(collections);
    return c;
}

class StoryScene : public ::testing::Test {
protected:
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine_;
    CollectionManager* cm = nullptr;
    DialogueManager* dm = nullptr;
    UiManager* ui = nullptr;

    void SetUp() override { Fresh(); }
    void TearDown() override {
        // The engine goes before its folder, so nothing it still does while closing meets a
        // missing folder.
        engine_.reset();
        std::filesystem::remove_all(folder);
    }
    // A new player: an empty data folder.
    void Fresh() {
        TearDown();
        // The process id keeps parallel test runs apart, and the counter separates folders within
        // one run.
        folder = std::filesystem::temp_directory_path() /
                 ("story-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::filesystem::create_directories(folder);
        Restart();
    }
    // The same player starts the game again.
    void Restart() {
        // The old engine is destroyed before the new one is made; assignment alone would have two
        // engines on the same folder for a moment.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{folder.string()});
    }
    engine::Engine& e() const { return *engine_; }

    void Build(std::vector<Cases> cases, std::vector<Dialogues> dialogues = {}) {
        e().build([&](engine::Scene& s) {
            s.CreateObject("GameManager")->AddComponent<GameManager>();
            ui = s.CreateObject("UiManager")->AddComponent<UiManager>();
            ui->CoinTxt = s.CreateObject("CoinTxt")->AddComponent<engine::Text>();
            s.CreateObject("mainscreen");
            InstallStory(s, engine::Settings{});
            cm = s.FindObjectOfType<CollectionManager>(true);
            dm = s.FindObjectOfType<DialogueManager>(true);
            // The managers exist only after InstallStory, so the story goes in here, still before
            // the first frame runs.
            cm->allCase = std::move(cases);
            dm->_allDialogues.allDialogues = std::move(dialogues);
        });
        e().step(1.0f / 60);
    }

    engine::GameObject* find(const std::string& name) const { return e().scene().FindIncludingInactive(name); }
    // A name that is not in the scene also gives false, so a false answer does not tell hidden
    // from absent.
    bool shown(const std::string& name) const {
        auto* g = find(name);
        return g && g->activeInHierarchy();
    }
    std::string text(const std::string& name) const {
        auto* g = find(name);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // False when the object or its Button is missing, or when the click itself reports false.
    bool press(const std::string& name) {
        auto* g = find(name);
        auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
        return b && b->click();
    }
    // Reads the saved case back from the preferences, not from cm; text that does not parse gives
    // an empty Cases.
    Cases stored() const {
        return engine::fromJsonText<Cases>(engine::PlayerPrefs::GetString(CollectionManager::kCaseKey, ""))
            .value_or(Cases{});
    }

private:
    // Static, because the test framework makes a new fixture object for each test.
    inline static int count_ = 0;
};
