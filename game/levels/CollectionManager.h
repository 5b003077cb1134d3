#pragma once
// The story's albums: the current case's collections shown as cards with their
// item pictures, a cover on each missing item, the collection's character or a
// lock, a prize box, and the case's progress in percent. Finishing a collection
// unlocks the next; finishing a case's last collection moves to the next case.
//
// Stored: "CurrentCaseData" (the current case as JSON), "CollectionReachedAt"
// (the index of the current case), "CaseReachedAt" (the index of the current
// collection within it) and "IsReward" (1 once a collection reward was taken).
// The two index keys read the other way round; these are their meanings.
#include <string>
#include <vector>

#include "game/levels/CollectionRecords.h"
#include "platform/engine/Object.h"
#include "platform/engine/UI.h"

class CollectionManager;

// One card of the case screen. Its parts are children of its object found by
// name or name prefix ("Heading", "Items", "Lock", "Character", "Prize", "AiBadge", "Highlight"),
// so a card copied from the template works without rewiring. Each child of
// "Items" is a slot whose first child holds the item picture (child 0) and the
// missing-item cover (child 1).
class CollectionTaskScript : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(CollectionTaskScript)

    int dataIndex = 0;
    CollectionTask task;

    void SetTask(const CollectionTask& collection);
    void ResetTask();
    // The prize button: a complete collection's reward, else the locked message.
    void OnClaimReward();

    engine::GameObject* part(const std::string& name) const;

protected:
    bool wantsUpdate() const override { return false; }

private:
    int filledForCase_ = -1;  // the case whose pictures the card holds
};

class CollectionManager : public engine::Behaviour {
public:
    static CollectionManager* Instance;  // the first one stays

    std::vector<Cases> allCase;  // scene data
    Cases currentCase;
    bool hasCurrentCase = false;
    int totaltaskCount = 0;
    int finishedTaskCount = 0;
    float progress = 0;

    engine::Handle<engine::GameObject> collectionHome;
    engine::Handle<engine::GameObject> cardContainer;  // shown cards, then the template
    engine::Handle<engine::GameObject> cardTemplate;   // inactive, under cardContainer
    engine::Handle<engine::GameObject> collectionRewardScreen;
    engine::Handle<engine::GameObject> lockedScreen;
    engine::Handle<engine::Text> lockedHeader;
    engine::Handle<engine::Text> lockedDescription;
    std::vector<engine::Handle<engine::Image>> progressBars;
    std::vector<engine::Handle<engine::Text>> progressTexts;
    engine::SpritePtr priseBoxSprite;
    engine::SpritePtr collectedPriseSprite;
    // The folder holding the built-in "Collection/" and "Char/" pictures (PNG).
    std::string pictureFolder;

    static constexpr int kRewardCoins = 100;
    static constexpr const char* kCaseKey = "CurrentCaseData";

    static int ReachedAt();  // "CollectionReachedAt": the current case
    static void ReachedAt(int value);
    static int CaseReachedAt();  // "CaseReachedAt": the current collection
    static void CaseReachedAt(int value);
    static int IsReward();
    static void IsReward(int value);

    void OpenCollectionHome();
    void CloseCollectionHome();
    void OpenLock();
    void OnClickColelctionrewardOpen();
    void OnClickColelctionrewardClose();
    void CheckForCollection(const std::string& s);
    void SetClaimedCollection(const CollectionTask& collection, int index);
    void SetLockedScreen(int levelIndex);
    void CloseLockedCollection();
    void SetCollectionData();
    void UdpateProgressbarData();

    // The current case stored as JSON.
    void StoreCase();
    // A picture of the built-in pictures ("Char/Mara"), or null when there is none.
    engine::SpritePtr LoadPicture(const std::string& path) const;
    // Whether the current collection of the current case is still locked.
    bool CurrentCollectionLocked() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void loadCase();
    // The case's last collection is complete: the next case of allCase becomes
    // current with its first collection unlocked (past the last case the
    // finished case stays).
    void moveToNextCase();
};
