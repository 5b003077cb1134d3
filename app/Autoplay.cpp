#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <ostream>

#include "app/Console.h"
#include "app/ListViews.h"
#include "game/economy/LifeManager.h"
#include "game/play/AiModeManager.h"
#include "game/play/Brisolde.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/SelectModeManager.h"
#include "game/shell/NotificationHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

namespace autoplay {

// The active objects of each of the names, in the order of a depth-first walk
// of the scene (the order a search by each name meets them), found in one
// walk. A name is compared only with the wanted names of its length and its
// first and last letters.
class Named {
public:
    Named(engine::Scene& s, std::vector<std::string> names) : names_(std::move(names)), found_(names_.size()) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const std::string& n = names_[i];
            if (n.empty() || n.size() >= kLongest) continue;
            lengths_ |= std::uint64_t(1) << n.size();
            byLength_[n.size()].push_back(i);
        }
        std::vector<engine::GameObject*> stack(s.roots().rbegin(), s.roots().rend());
        while (!stack.empty()) {
            engine::GameObject* g = stack.back();
            stack.pop_back();
            if (!g->activeInHierarchy()) continue;
            const std::string& name = g->name;
            if (name.size() < kLongest && (lengths_ >> name.size() & 1))
                for (std::size_t i : byLength_[name.size()]) {
                    const std::string& wanted = names_[i];
                    if (wanted.front() == name.front() && wanted.back() == name.back() && wanted == name)
                        found_[i].push_back(g);
                }
            const auto& kids = g->children();
            stack.insert(stack.end(), kids.rbegin(), kids.rend());
        }
    }
    const std::vector<engine::GameObject*>& operator[](const std::string& name) const {
        static const std::vector<engine::GameObject*> none;
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return found_[i];
        return none;
    }

private:
    static constexpr std::size_t kLongest = 64;  // names this long or longer are never looked for
    std::vector<std::string> names_;
    std::vector<std::vector<engine::GameObject*>> found_;
    std::uint64_t lengths_ = 0;
    std::array<std::vector<std::size_t>, kLongest> byLength_;
};

}  // namespace autoplay

namespace {

using autoplay::Named;

// The button of an object a player can press: shown, interactable, under no
// full-screen panel, inside its list's view.
engine::Button* pressable(engine::GameObject* g) {
    auto* b = g->GetComponent<engine::Button>();
    return b && b->isActiveAndEnabled() && b->IsInteractable() && isVisible(g) && !coveredBy(g) && inView(g) ? b : nullptr;
}

// The first of the objects of a name, in walk order, that a player can press.
engine::Button* firstPressable(const Named& named, const std::string& name) {
    for (engine::GameObject* g : named[name])
        if (auto* b = pressable(g)) return b;
    return nullptr;
}

const char* const kNameField = "UserNameInputField";
const char* const kLifeRefill = "PurchessByAountLife";
const char* const kLifeClose = "Close";
const char* const kLifeVideo = "watchAdBtn";
const char* const kPinchHand = "PinchHand";

// A booster's introduction asks for a press of its button (a free try).
const struct {
    const char* intro;
    const char* button;
} kBoosterIntros[] = {{"InfoHint", "HintBtn"}, {"InfoTimert", "TimerBtn"}, {"InfoDirt", "DirtBtn"}};

// Whether an object of the name is in the scene, active and not on its way out.
bool shown(const Named& named, const std::string& name) {
    for (engine::GameObject* g : named[name])
        if (!g->pendingDestroy()) return true;
    return false;
}
const char* const kChests[] = {"StarChest", "LvlChest"};

engine::InputField* visibleField(const Named& named) {
    for (engine::GameObject* g : named[kNameField])
        for (auto* f : g->GetComponents<engine::InputField>())
            if (f->isActiveAndEnabled() && isVisible(g) && !coveredBy(g)) return f;
    return nullptr;
}

// A chest on the home screen whose ready look shows is opened before the next level.
bool openReadyChest(const Named& named) {
    for (const char* chest : kChests) {
        bool ready = false;
        for (engine::GameObject* g : named[std::string(chest) + "Ready"]) ready = ready || !g->pendingDestroy();
        if (!ready) continue;
        for (engine::GameObject* g : named[chest])
            if (auto* b = pressable(g)) return b->click();
    }
    return false;
}

int findsSoFar() {
    auto* gm = GameManager::Instance;
    return gm ? gm->Find_Object : 0;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, int levels, std::ostream& out)
    : leadingButtons{"WelcomeConfirm",  "UserNameContinue", "CloseWinningChest", "LifeTutorialClose",
                     "StarChestClaim",  "LvlChestClaim",    "SurpriseCloseButton", "BoosetTimerClaim", "EnjoyNotNow",
                     "BoosetDartClaim", "StarChestOpenClose", "LevelChestOpenClose",
                     "WinContinue",     "ConfirmPlayBtn",   "InfoPlayBtn",
                     "FailRetryBtn",    "FindOwnWayBtn",    "StarInfoCloseBtn",  "EpisodeUnlockClose", "StarTournamentContinueBtn",
                     "LimitedOfferClose", "CloseSpinWheelBtn",
                     "PlayLevelBtn"},
      engine_(engine),
      out_(out),
      target_(levels) {}

void Autoplay::noteProgress() { lastProgress_ = engine_.time(); }

void Autoplay::report(const std::string& result) {
    auto* gm = GameManager::Instance;
    int level = lastLevel_ + 1;
    std::string mode = "?", opponent = gm ? gm->opponentName : "";
    if (gm && lastLevel_ >= 0 && lastLevel_ < static_cast<int>(gm->levels.size()))
        mode = std::to_string(GamePlayManager::ModeIdOf(gm->levels[static_cast<std::size_t>(lastLevel_)]));
    int stars = engine::PlayerPrefs::GetInt("Lv" + std::to_string(lastLevel_), 0);
    out_ << "level " << level << " mode " << mode << " opponent " << (opponent.empty() ? "-" : opponent) << " result "
         << result << " stars " << stars << " coins " << GameManager::TotalCoin() << " lives "
         << GameManager::TotalLife() << std::endl;
}

// The first level's tutorial asks for a pinch on the picture under its hand;
// a booster's introduction (the hint's, the timer's, the dart's) for its button.
bool Autoplay::followTutorial(const Named& named) {
    auto* cam = engine::Camera::main();
    if (cam && shown(named, kPinchHand)) {
        // A zoom on the first picture in view answers the prompt.
        for (auto* view : engine_.scene().FindObjectsOfType<Brisolde>()) {
            if (!view->isActiveAndEnabled()) continue;
            engine::Vector3 screen = cam->WorldToScreenPoint(view->gameObject()->position());
            if (screen.x < 0 || screen.y < 0 || screen.x > engine::Screen::width() || screen.y > engine::Screen::height())
                continue;  // a picture set waiting off the board
            // The view reacts when the pointer comes in: leave it, then come
            // back and turn the wheel.
            if (!zoomPointerOut_) {
                engine::Input::pointerMove({0, 0});
                zoomPointerOut_ = true;
                return true;
            }
            engine::Input::pointerMove(screen.xy());
            engine::Input::scroll(1);
            zoomPointerOut_ = false;
            return true;
        }
    }
    // Whatever else the screen shows with it, an introduction is answered by its booster.
    for (const auto& intro : kBoosterIntros)
        if (shown(named, intro.intro))
            if (auto* b = firstPressable(named, intro.button)) return b->click();
    return false;
}

bool Autoplay::tapNextHitArea() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->IsGamplay || !gm->Isplay || gm->IsPanelShow) return false;
    auto* cam = engine::Camera::main();
    if (!cam) return false;
    // A shown hint (or the tutorial's finger) points at one item: take that one first.
    auto areas = engine_.scene().FindObjectsOfType<IsHiddenObject>();
    if (gm->IsHightlight)
        std::stable_partition(areas.begin(), areas.end(), [gm](IsHiddenObject* a) { return a->indexNo == gm->HintIndex; });
    for (auto* area : areas) {
        if (!area->isActiveAndEnabled() || area->isFound()) continue;
        engine::Vector3 screen = cam->WorldToScreenPoint(area->gameObject()->position());
        if (std::getenv("MIREVALE_BOT_TRACE"))
            out_ << "tap " << area->gameObject()->name << " parent " << (area->gameObject()->parent() ? area->gameObject()->parent()->name : "") << " at " << screen.x << "," << screen.y << "\n";
        engine::Input::tap(screen.xy());
        return true;
    }
    return false;
}

// Out of lives, the bot does what the no-lives panel lets a player do: refill
// with coins when it has enough, else watch the day's video, else wait for the
// next life while the panel's countdown runs; once a life is in, it closes the
// panel and plays on.
bool Autoplay::answerNoLives(const Named& named, bool& waiting) {
    waiting = false;
    auto* refill = firstPressable(named, kLifeRefill);
    if (!refill) return false;
    if (GameManager::TotalLife() > 0) {
        if (auto* b = firstPressable(named, kLifeClose)) return b->click();
        return false;
    }
    if (GameManager::TotalCoin() >= LifeManager::kRefillPrice) return refill->click();
    if (auto* b = firstPressable(named, kLifeVideo)) return b->click();
    const engine::GameObject* timer = engine_.scene().Find("NoMoreLifeTimer");
    const auto* t = timer ? timer->GetComponent<engine::Text>() : nullptr;
    const std::string shown = t ? t->visibleText() : std::string();
    if (!shown.empty() && shown != lifeCountdown_) {
        lifeCountdown_ = shown;
        waiting = true;  // the countdown moves: that is progress
    }
    return false;
}

std::vector<std::string> Autoplay::lookedForNames() const {
    std::vector<std::string> names = leadingButtons;
    names.push_back(kNameField);
    for (const char* chest : kChests) {
        names.push_back(chest);
        names.push_back(std::string(chest) + "Ready");
    }
    for (const char* name : {kLifeRefill, kLifeClose, kLifeVideo, kPinchHand}) names.push_back(name);
    for (const auto& intro : kBoosterIntros) {
        names.push_back(intro.intro);
        names.push_back(intro.button);
    }
    return names;
}

bool Autoplay::pressLeadingButton(Named& named, const std::vector<std::string>& names) {
    // The name screen wants letters before its continue button does anything.
    if (auto* field = visibleField(named); field && field->text().empty()) {
        field->ActivateInputField();
        field->type(playerName);
        field->DeactivateInputField();
        named = Named(engine_.scene(), names);  // typing may have changed the screen
    }
    for (const auto& name : leadingButtons) {
        if (name == "PlayLevelBtn" && openReadyChest(named)) return true;
        for (engine::GameObject* g : named[name])
            if (auto* b = pressable(g)) {
                b->click();
                return true;
            }
    }
    return false;
}

void Autoplay::tick() {
    if (finished_) return;
    auto* gm = GameManager::Instance;
    const double now = engine_.time();
    if (auto* n = NotificationHandler::Instance; n && n->isShowing && n->text) {
        lastMessage_ = n->text->text;
        lastMessageAt_ = now;
    }
    if (gm) {
        int level = gm->LevelReached();
        if (startLevel_ < 0) {
            startLevel_ = lastLevel_ = level;
            noteProgress();
        }
        if (level != lastLevel_) {
            report("won");
            ++played_;
            lastLevel_ = level;
            lossReported_ = false;
            noteProgress();
            if (played_ >= target_) {
                finished_ = true;
                return;
            }
        }
        int finds = findsSoFar();
        if (finds != lastFinds_) {
            lastFinds_ = finds;
            noteProgress();
        }
        auto* gpm = gm->activeGamePlayManager();
        bool lost = gpm && gpm->LvlFailScreen && gpm->LvlFailScreen->activeInHierarchy();
        if (lost && !lossReported_) {
            report("lost");
            lossReported_ = true;
            ++played_;
            noteProgress();
            if (played_ >= target_) {
                finished_ = true;
                return;
            }
        }
        if (!lost) lossReported_ = false;
    }
    // A look that finds nothing to do is not repeated on the very next
    // frame: the scene is walked a few times a second, as a player glances,
    // and once for all the bot looks for.
    if (now < nextTap_ && now < nextPress_) {
        checkStall(now);
        return;
    }
    const std::vector<std::string> names = lookedForNames();
    Named named(engine_.scene(), names);
    if (now >= nextTap_) {
        if (followTutorial(named) || tapNextHitArea()) {
            nextTap_ = now + tapInterval;
            return;
        }
        nextTap_ = now + lookInterval;
    }
    if (now >= nextPress_) {
        bool waitingForLife = false;
        if (answerNoLives(named, waitingForLife)) {
            nextPress_ = now + pressInterval;
            return;
        }
        if (waitingForLife) noteProgress();
        if (pressLeadingButton(named, names)) {
            nextPress_ = now + pressInterval;
            return;
        }
        nextPress_ = now + lookInterval;
    }
    checkStall(now);
}

void Autoplay::checkStall(double now) {
    if (now - lastProgress_ > stallLimit) {
        finished_ = true;
        exitCode_ = 3;
        // The bot gives up, not the player: the round it stopped in does not
        // count as a level left while in play at the next start.
        if (auto* gm = GameManager::Instance; gm && gm->IsGamplay) LifeManager::closeData("");
        reason_ = "no progress for " + std::to_string(static_cast<int>(stallLimit)) + " s of game time; ";
        // What the player was told meanwhile, if anything: a stall with no
        // message is a silent wait.
        if (!lastMessage_.empty() && lastMessageAt_ >= lastProgress_)
            reason_ += "the last message shown (" + std::to_string(static_cast<int>(now - lastMessageAt_)) +
                       " s ago): \"" + lastMessage_ + "\"; ";
        else
            reason_ += "no message was shown; ";
        reason_ += "the screen shows:\n" + Console(engine_).look();
    }
}
