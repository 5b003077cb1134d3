#pragma once
// The story's album records: a case holds ordered collections, a collection
// ordered items. The current case is kept on the device as JSON under
// "CurrentCaseData", fields in the order below.
#include <string>
#include <vector>

#include "platform/engine/Json.h"

// One item: its name is also the name of its picture.
struct Task {
    std::string taskName;
    bool isFinished = false;
    bool operator==(const Task&) const = default;
};
ENGINE_JSON_RECORD(Task, taskName, isFinished)

// One collection of a case.
struct CollectionTask {
    std::string collectionName;  // the card heading and the collection's identity
    std::vector<Task> tasks;
    std::string rewardString;    // kind ":" value; may be empty
    bool IsCompleted = false;
    bool haveAiMode = false;     // the card shows the opponent badge
    bool isUnlocked = false;
    std::string characterImageName;
    std::string CheckWith;
    bool operator==(const CollectionTask&) const = default;
};
ENGINE_JSON_RECORD(CollectionTask, collectionName, tasks, rewardString, IsCompleted, haveAiMode, isUnlocked,
                   characterImageName, CheckWith)

// One case of the story.
struct Cases {
    std::string caseTitle;
    std::string caseDescription;
    std::vector<CollectionTask> alltasks;
    bool operator==(const Cases&) const = default;
};
ENGINE_JSON_RECORD(Cases, caseTitle, caseDescription, alltasks)
