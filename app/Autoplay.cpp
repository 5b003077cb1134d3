#include "app/Autoplay.h"

#include <ostream>

#include "app/Console.h"
#include "game/play/AiModeManager.h"
#include "game/play/GameManager.h"
#include "game/play/GamePlayManager.h"
#include "game/play/IsHiddenObject.h"
#include "game/play/SelectModeManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

namespace {

engine::Button* visibleButton(engine::Scene& s, const std::string& name) {
    engine::Button* found = nullptr;
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* g) {
        if (found || !g->activeInHierarchy()) return;
        if (g->name == name)
            if (auto* b = g->GetComponent<engine::Button>(); b && b->isActiveAndEnabled() && b->IsInteractable() &&
                                                             isVisible(g)) {
                found = b;
                return;
            }
        for (auto* c : g->children()) walk(c);
    };
    for (auto* r : s.roots()) walk(r);
    return found;
}

int findsSoFar() {
    auto* gm = GameManager::Instance;
    return gm ? gm->Find_Object : 0;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, int levels, std::ostream& out)
    : engine_(engine), out_(out), target_(levels) {}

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

bool Autoplay::tapNextHitArea() {
    auto* gm = GameManager::Instance;
    if (!gm || !gm->IsGamplay || !gm->Isplay || gm->IsPanelShow || gm->IsHightlight) return false;
    auto* cam = engine::Camera::main();
    if (!cam) return false;
    for (auto* area : engine_.scene().FindObjectsOfType<IsHiddenObject>()) {
        if (!area->isActiveAndEnabled() || area->isFound()) continue;
        engine::Vector3 screen = cam->WorldToScreenPoint(area->gameObject()->position());
        engine::Input::tap(screen.xy());
        return true;
    }
    return false;
}

bool Autoplay::pressLeadingButton() {
    for (const auto& name : leadingButtons)
        if (auto* b = visibleButton(engine_.scene(), name)) {
            b->click();
            return true;
        }
    return false;
}

void Autoplay::tick() {
    if (finished_) return;
    auto* gm = GameManager::Instance;
    const double now = engine_.time();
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
    if (now >= nextTap_ && tapNextHitArea()) {
        nextTap_ = now + tapInterval;
        return;
    }
    if (now >= nextPress_ && pressLeadingButton()) {
        nextPress_ = now + pressInterval;
        return;
    }
    if (now - lastProgress_ > stallLimit) {
        finished_ = true;
        exitCode_ = 3;
        reason_ = "no progress for " + std::to_string(static_cast<int>(stallLimit)) + " s of game time";
    }
}
