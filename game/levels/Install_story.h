#pragma once
// The story's scene installer: the case screen with its card template, the
// reward and locked-collection screens, the dialogue screen, the managers that
// run them with the story read from the "Story" section's "path"
// (assets/story/story.json), and the home screen's story button. Run after
// InstallShellHub.
#include <string>
#include <vector>

#include "game/levels/CollectionRecords.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

// One line of the story file: the speaker picture is named, under "Char/".
struct StoryLine {
    int characteIndex = 1;
    std::string CharacterImg;
    std::string Char_Name;
    std::string dialogue;
};
ENGINE_JSON_RECORD(StoryLine, characteIndex, CharacterImg, Char_Name, dialogue)

struct StoryDialogues {
    std::vector<StoryLine> preDialogues;
    std::vector<StoryLine> postDialogues;
};
ENGINE_JSON_RECORD(StoryDialogues, preDialogues, postDialogues)

struct StoryFile {
    std::vector<Cases> allCase;
    std::vector<StoryDialogues> allDialogues;
};
ENGINE_JSON_RECORD(StoryFile, allCase, allDialogues)

// The story file; an empty story (logged) when it is missing or does not read.
StoryFile LoadStory(const engine::Settings& settings);

void InstallStory(engine::Scene& scene, const engine::Settings& settings);
