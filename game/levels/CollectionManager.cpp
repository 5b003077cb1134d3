/*
 * Tracks the story's current case and shows its collections as cards. loadCase takes the case from
 * the preferences or the scene data, and CheckForCollection marks found items in it.
 * SetCollectionData then recounts, completes and unlocks collections, hands each one to its
 * CollectionTaskScript card, and moves to the next case when the last collection completes.
 * UdpateProgressbarData shows the counts that SetCollectionData left behind, so it has to run
 * second. Cards work on their own copy of a collection and reach back through
 * CollectionManager::Instance.
 */
#include "game/levels/CollectionManager.h"

#include <algorithm>

#include "game/play/GameManager.h"
#include "game/shell/MainScreenManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Texture.h"

using engine::Log;

CollectionManager* CollectionManager::Instance = nullptr;

namespace {

// Panels animate when a UiManager exists and otherwise switch at once, so the screens still open
// and close without it.
void showPanel(engine::GameObject* panel, bool on) {
    if (!panel) return;
    if (auto* ui = UiManager::Instance) ui->PanelAnimation(panel, on, 0, 0);
    else panel->SetActive(on);
}

int foundCount(const CollectionTask& c) {
    return static_cast<int>(std::count_if(c.tasks.begin(), c.tasks.end(), [](const Task& t) { return t.isFinished; }));
}

}  // namespace

// ---- stored state ----

int CollectionManager::ReachedAt() { return engine::PlayerPrefs::GetInt("CollectionReachedAt", 0); }
void CollectionManager::ReachedAt(int value) { engine::PlayerPrefs::SetInt("CollectionReachedAt", value); }
int CollectionManager::CaseReachedAt() { return engine::PlayerPrefs::GetInt("CaseReachedAt", 0); }
void CollectionManager::CaseReachedAt(int value) { engine::PlayerPrefs::SetInt("CaseReachedAt", value); }
int CollectionManager::IsReward() { return engine::PlayerPrefs::GetInt("IsReward", 0); }
void CollectionManager::IsReward(int value) { engine::PlayerPrefs::SetInt("IsReward", value); }

void CollectionManager::StoreCase() {
    // Without a current case nothing is written, so an empty placeholder cannot replace a stored
    // case.
    if (hasCurrentCase) engine::PlayerPrefs::SetString(kCaseKey, engine::toJsonText(currentCase));
}

// ---- lifecycle ----

void CollectionManager::Awake() {
    if (!Instance) Instance = this;
}

void CollectionManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The order matters: the case must be loaded before it can be counted, and the progress texts read
// those counts.
void CollectionManager::Start() {
    loadCase();
    SetCollectionData();
    UdpateProgressbarData();
}

// The stored case wins over the scene's, because it carries the found items and unlocks. Scene
// data is used when nothing is stored or the stored text does not parse.
void CollectionManager::loadCase() {
    hasCurrentCase = false;
    const std::string stored = engine::PlayerPrefs::GetString(kCaseKey, "");
    if (!stored.empty()) {
        std::string error;
        if (auto parsed = engine::fromJsonText<Cases>(stored, &error)) {
            currentCase = std::move(*parsed);
            hasCurrentCase = true;
            return;
        }
        Log::error("stored case does not read (" + error + "); taking the scene's case again");
    }
    const int at = ReachedAt();
    // After the story's last case the index equals the size of allCase, for instance 3 of 3. The
    // finished case is still shown then, because its stored copy returns above before this test.
    if (at < 0 || at >= static_cast<int>(allCase.size())) {
        Log::info("no case at index " + std::to_string(at) + " (the story has " + std::to_string(allCase.size()) +
                  ")");
        return;
    }
    currentCase = allCase[at];
    hasCurrentCase = true;
    StoreCase();
}

// ---- progress ----

void CollectionManager::SetCollectionData() {
    // Recounts from zero on every call, so it can be repeated at will. The counts are kept up to
    // date even without a card container.
    if (!hasCurrentCase) return;
    totaltaskCount = 0;
    finishedTaskCount = 0;
    bool caseFinished = false;
    const int last = static_cast<int>(currentCase.alltasks.size()) - 1;
    engine::GameObject* container = cardContainer.get();
    for (int i = 0; i <= last; ++i) {
        CollectionTask& c = currentCase.alltasks[i];
        const int items = static_cast<int>(c.tasks.size());
        totaltaskCount += items;
        if (c.IsCompleted) {
            finishedTaskCount += items;
        } else {
            const int found = foundCount(c);
            finishedTaskCount += found;
            // A collection without items also completes here, since 0 found equals 0 items.
            // IsCompleted is then stored, so the unlocking below happens once per collection.
            if (found == items) {
                c.IsCompleted = true;
                SetClaimedCollection(c, i);
                if (i == last) {
                    // Finishing collection 0 of 3 stores index 1 and unlocks collection 1. The
                    // loop reaches that one next, so its card already appears unlocked in this
                    // same pass.
                    caseFinished = true;
                } else {
                    CaseReachedAt(i + 1);
                    currentCase.alltasks[i + 1].isUnlocked = true;
                }
                StoreCase();
            }
        }
        if (!container) continue;
        engine::GameObject* card = nullptr;
        // Finds the i-th child without counting the template, wherever it stands. With children A,
        // template, B, index 1 gives B. When there are too few cards, a copy of the template is
        // made below.
        for (int k = 0, shown = 0; k < container->childCount(); ++k) {
            engine::GameObject* child = container->GetChild(k);
            if (child == cardTemplate.get()) continue;
            if (shown++ == i) {
                card = child;
                break;
            }
        }
        if (!card && cardTemplate) {
            card = engine().scene().Instantiate(*cardTemplate.get(), container);
            card->name = "Card" + std::to_string(i + 1);
        }
        if (!card) continue;
        card->SetActive(true);
        auto* script = card->GetComponent<CollectionTaskScript>();
        if (!script) script = card->AddComponent<CollectionTaskScript>();
        // The index has to be set before SetTask, which builds the picture paths and the prize's
        // name from it.
        script->dataIndex = i;
        script->SetTask(c);
    }
    if (container) {
        // Cards of a longer earlier case are put away.
        for (int k = 0, shown = 0; k < container->childCount(); ++k) {
            engine::GameObject* child = container->GetChild(k);
            if (child == cardTemplate.get()) continue;
            // With 3 collections last is 2, so the fourth card and those after it are switched
            // off; a longer case later switches them on again in the loop above.
            if (shown++ > last) child->SetActive(false);
        }
    }
    progress = totaltaskCount == 0 ? 1.0f : static_cast<float>(finishedTaskCount) / totaltaskCount;
    // Left until the loop is over because moving on replaces currentCase, to whose elements the
    // loop holds references.
    if (caseFinished) moveToNextCase();
}

void CollectionManager::moveToNextCase() {
    // Both indexes are stored before the end-of-story test, so the case index then equals the
    // number of cases.
    const int next = ReachedAt() + 1;
    ReachedAt(next);
    CaseReachedAt(0);
    if (next >= static_cast<int>(allCase.size())) {
        // The last case of the story: it stays shown, all complete.
        Log::info("the last case of the story is complete");
        return;
    }
    currentCase = allCase[next];
    // Must come before StoreCase so that the unlock is saved with the new case.
    if (!currentCase.alltasks.empty()) currentCase.alltasks[0].isUnlocked = true;
    StoreCase();
    // Calls back into the method that called this one, to count the new case and fill its cards.
    // The outer call does nothing more afterwards.
    SetCollectionData();
}

void CollectionManager::UdpateProgressbarData() {
    // Integer division rounds down: 2 of 3 items gives 66%, so 100% appears only when everything
    // is found. The bars use the exact fraction, and a case without items counts as full.
    const int percent = totaltaskCount == 0 ? 100 : finishedTaskCount * 100 / totaltaskCount;
    progress = totaltaskCount == 0 ? 1.0f : static_cast<float>(finishedTaskCount) / totaltaskCount;
    for (auto& bar : progressBars)
        if (auto* b = bar.get()) b->fillAmount(progress);
    for (auto& text : progressTexts)
        if (auto* t = text.get()) t->text = std::to_string(percent) + "%";
}

bool CollectionManager::CurrentCollectionLocked() const {
    const int at = CaseReachedAt();
    // With no case, or an index outside it, the answer is false: nothing is reported as locked.
    if (!hasCurrentCase || at < 0 || at >= static_cast<int>(currentCase.alltasks.size())) return false;
    return !currentCase.alltasks[at].isUnlocked;
}

// ---- screens ----

void CollectionManager::OpenCollectionHome() {
    // Counts and cards are refreshed before the panel is shown, so it opens with the present
    // state.
    SetCollectionData();
    UdpateProgressbarData();
    showPanel(collectionHome.get(), true);
}

void CollectionManager::CloseCollectionHome() { showPanel(collectionHome.get(), false); }

// Unlocks the current collection without completing the one before it. An already unlocked
// collection returns early, without storing or redrawing.
void CollectionManager::OpenLock() {
    const int at = CaseReachedAt();
    if (!hasCurrentCase || at < 0 || at >= static_cast<int>(currentCase.alltasks.size())) return;
    CollectionTask& c = currentCase.alltasks[at];
    if (c.isUnlocked) return;
    c.isUnlocked = true;
    StoreCase();
    SetCollectionData();
}

void CollectionManager::OnClickColelctionrewardOpen() {
    if (auto* s = SoundManager::Instance) s->SoundManage(s->ChapterCleared);
    showPanel(collectionRewardScreen.get(), true);
}

void CollectionManager::OnClickColelctionrewardClose() {
    IsReward(1);
    // With kRewardCoins at 100, a total of 250 becomes 350. The label below reads the total back
    // instead of adding to its own text.
    GameManager::TotalCoin(GameManager::TotalCoin() + kRewardCoins);
    if (auto* ui = UiManager::Instance)
        if (auto* coins = ui->CoinTxt.get()) coins->text = std::to_string(GameManager::TotalCoin());
    showPanel(collectionRewardScreen.get(), false);
    if (auto* home = MainScreenManager::Instance) home->OnManiScreenDataUpdate();
}

// Marks an item by name in the first collection that has it; the same name in a later collection
// is left alone. An unknown name changes no item, but the cards and progress are refreshed all the
// same.
void CollectionManager::CheckForCollection(const std::string& s) {
    if (hasCurrentCase) {
        for (auto& c : currentCase.alltasks) {
            auto it = std::find_if(c.tasks.begin(), c.tasks.end(), [&](const Task& t) { return t.taskName == s; });
            if (it == c.tasks.end()) continue;
            it->isFinished = true;
            // Stored before SetCollectionData, which may replace currentCase with the next case.
            StoreCase();
            break;
        }
    }
    SetCollectionData();
    UdpateProgressbarData();
}

// Called with an element of currentCase itself when a collection completes, and with a card's own
// copy when its prize is tapped.
void CollectionManager::SetClaimedCollection(const CollectionTask& collection, int index) {
    if (!hasCurrentCase || index < 0 || index >= static_cast<int>(currentCase.alltasks.size())) return;
    if (collection.rewardString.empty()) {
        Log::info("there is no reward in data");
        // Only a card's copy needs writing back; the address test skips assigning an element to
        // itself.
        if (&currentCase.alltasks[index] != &collection) currentCase.alltasks[index] = collection;
        StoreCase();
        return;
    }
    // Collection rewards are named in the data but not granted yet.
    const std::string kind = collection.rewardString.substr(0, collection.rewardString.find(':'));
    Log::info("collection reward \"" + kind + "\" is not granted");
}

// levelIndex is a number counted from 1, as the cards pass it. The description uses the stored
// collection index instead: an index of 1 reads "Solve Level 2 to unlock."
void CollectionManager::SetLockedScreen(int levelIndex) {
    if (auto* h = lockedHeader.get()) h->text = "Case " + std::to_string(levelIndex) + " Locked";
    if (auto* d = lockedDescription.get())
        d->text = "Solve Level " + std::to_string(CaseReachedAt() + 1) + " to unlock.";
    showPanel(lockedScreen.get(), true);
}

void CollectionManager::CloseLockedCollection() { showPanel(lockedScreen.get(), false); }

// Reads and decodes the file on every call and keeps no copy. A missing folder setting, file or
// valid image gives null, so callers must accept a null sprite.
engine::SpritePtr CollectionManager::LoadPicture(const std::string& path) const {
    if (pictureFolder.empty()) return nullptr;
    auto bytes = engine::Files::readFile(std::filesystem::path(pictureFolder) / (path + ".png"));
    if (!bytes) return nullptr;
    auto tex = engine::Texture2D::decode(*bytes);
    if (!tex) return nullptr;
    tex->name = path;
    auto sprite = engine::Sprite::Create(tex, engine::Rect{0, 0, static_cast<float>(tex->width()),
                                                            static_cast<float>(tex->height())});
    if (sprite) sprite->name = path;
    return sprite;
}

// ---- one card ----

engine::GameObject* CollectionTaskScript::part(const std::string& name) const {
    engine::GameObject* g = gameObject();
    for (int i = 0; i < g->childCount(); ++i)
        if (g->GetChild(i)->name.rfind(name, 0) == 0) return g->GetChild(i);
    return nullptr;
}

void CollectionTaskScript::SetTask(const CollectionTask& collection) {
    task = collection;
    CollectionManager* m = CollectionManager::Instance;
    const int caseIndex = CollectionManager::ReachedAt();
    // Slots, pictures and the prize button are set up once per case, which spares reading the
    // picture files on each refresh. The starting value -1 makes the first call fill the card.
    if (filledForCase_ != caseIndex) {
        filledForCase_ = caseIndex;
        // With 5 items and 3 slots, the first slot is copied twice; with 2 items, the third slot
        // is switched off. An empty "Items" object has no model to copy and stays empty.
        if (engine::GameObject* items = part("Items")) {
            // One slot per item: the first one is the model of the others.
            while (items->childCount() < static_cast<int>(task.tasks.size()) && items->childCount() > 0)
                engine().scene().Instantiate(*items->GetChild(0), items);
            for (int k = 0; k < items->childCount(); ++k) {
                engine::GameObject* slot = items->GetChild(k);
                const bool used = k < static_cast<int>(task.tasks.size());
                slot->SetActive(used);
                if (!used) continue;
                slot->name = task.tasks[k].taskName;
                engine::GameObject* frame = slot->GetChild(0);
                engine::GameObject* pic = frame ? frame->GetChild(0) : nullptr;
                if (auto* img = pic ? pic->GetComponent<engine::Image>() : nullptr)
                    img->sprite = m ? m->LoadPicture("Collection/" + std::to_string(caseIndex) + "/" +
                                                     std::to_string(dataIndex) + "/" + task.tasks[k].taskName)
                                    : nullptr;
            }
        }
        if (auto* badge = part("AiBadge")) badge->SetActive(task.haveAiMode);
        if (auto* heading = part("Heading"))
            if (auto* t = heading->GetComponent<engine::Text>()) t->text = task.collectionName;
        if (auto* prize = part("Prize")) {
            if (auto* b = prize->GetComponent<engine::Button>()) {
                // The card is refilled for each new case, so without this the listeners would pile
                // up and one tap would claim several times.
                b->onClick.RemoveAllListeners();
                b->onClick.AddListener([this] { OnClaimReward(); });
            }
        }
    }
    // The new name still begins with "Prize", which is what part looks for on later calls.
    if (auto* prize = part("Prize")) prize->name = "Prize" + std::to_string(dataIndex + 1);
    ResetTask();
}

void CollectionTaskScript::ResetTask() {
    CollectionManager* m = CollectionManager::Instance;
    if (engine::GameObject* items = part("Items")) {
        bool anyMissing = false;
        for (int k = 0; k < items->childCount() && k < static_cast<int>(task.tasks.size()); ++k) {
            engine::GameObject* frame = items->GetChild(k)->GetChild(0);
            engine::GameObject* cover = frame ? frame->GetChild(1) : nullptr;
            // A completed collection shows no covers, even if some of its items are not marked
            // finished.
            const bool missing = !task.IsCompleted && !task.tasks[k].isFinished;
            anyMissing = anyMissing || missing;
            if (cover) cover->SetActive(missing);
        }
        // Changes only the card's copy; the case itself is updated by SetCollectionData or when
        // the prize is claimed.
        if (!anyMissing) task.IsCompleted = true;
    }
    if (auto* prize = part("Prize"))
        if (auto* img = prize->GetComponent<engine::Image>())
            img->sprite = m ? (task.IsCompleted ? m->collectedPriseSprite : m->priseBoxSprite) : nullptr;
    // Exactly one of lock and character is shown, both following isUnlocked.
    if (auto* lock = part("Lock")) lock->SetActive(!task.isUnlocked);
    if (auto* character = part("Character")) {
        character->SetActive(task.isUnlocked);
        if (task.isUnlocked)
            if (auto* img = character->GetComponent<engine::Image>())
                img->sprite = m ? m->LoadPicture("Char/" + task.characterImageName) : nullptr;
    }
    if (auto* highlight = part("Highlight")) {
        bool current = false;
        const int c = CollectionManager::ReachedAt(), k = CollectionManager::CaseReachedAt();
        // The current collection is looked up in the scene's allCase and matched by name, so cards
        // sharing a name would light up together. Once the story is finished the case index is
        // past the end and no card is highlighted.
        if (m && c >= 0 && c < static_cast<int>(m->allCase.size()) && k >= 0 &&
            k < static_cast<int>(m->allCase[c].alltasks.size()))
            current = m->allCase[c].alltasks[k].collectionName == task.collectionName;
        highlight->SetActive(current);
    }
}

void CollectionTaskScript::OnClaimReward() {
    CollectionManager* m = CollectionManager::Instance;
    if (!m) return;
    if (task.IsCompleted) m->SetClaimedCollection(task, dataIndex);
    else m->SetLockedScreen(dataIndex + 1);
}
