/*
 * Turns each tap into a world point and tests it against the 2D colliders: a hit on "Collect"
 * raises the count and sends off a pooled particle, while another hit can leave a mark for a
 * second. The clock, the labels and the scrolling advance only between StartChallange and
 * CheckForGameComplete, but taps are handled at any time. Once placed, a particle is carried to
 * the target by ParticleManager's own Update.
 */
#include "game/shell/PrototypeChallenge.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Scene.h"

using engine::Log;

UIManager* UIManager::Instance = nullptr;

// Only the registered instance clears the pointer, so the end of a later copy leaves the first one
// reachable.
UIManager::~UIManager() {
    if (Instance == this) Instance = nullptr;
}

void UIManager::Awake() {
    if (!Instance) Instance = this;
}

void UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIManager::Start() { refreshLabels(); }

void UIManager::refreshLabels() {
    if (auto* t = tmp_collectText.get()) t->text = std::to_string(collectedSquareCount) + "/" + std::to_string(totalSquares);
    if (auto* t = tmp_time.get()) t->text = std::to_string(static_cast<int>(totalSecond));  // truncated toward zero
}

void UIManager::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        auto* cam = engine::Camera::main();
        const engine::Vector2 screen = engine::Input::mousePosition();
        const engine::Vector3 world = cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : engine::Vector3{screen.x, screen.y, 0};
        engine::RaycastHit2D hit = engine::Physics2D::OverlapPoint(world.xy());
        if (!hit) {
            Log::info("no hitted");
        } else {
            Log::info(hit.name());
            if (hit.tag() == "Collect") {
                if (auto* ps = psManager.get()) ps->PlayParticle(world.xy());
                ++collectedSquareCount;
            } else if (auto* templ = WrongHitPrefab.get()) {
                engine::GameObject* mark = gameObject()->scene().Instantiate(*templ);
                mark->setPosition({world.x, world.y, 0});
                mark->SetActive(true);
                // The callback holds a handle instead of the raw pointer, since the mark may be
                // gone before the second is over.
                engine::Handle<engine::GameObject> m(mark);
                Invoke("DestroyWrongHit", 1, [m] {
                    if (auto* g = m.get()) g->scene().Destroy(g);
                });
                Log::info("wrong hitted");
            } else {
                Log::info("wrong hitted");
            }
        }
    }
    if (isMoving) {
        refreshLabels();
        totalSecond -= engine::Time::deltaTime();
        if (auto* screenObj = moveScreen.get()) {
            engine::Vector3 p = screenObj->position();
            p.x -= moveSpeed * engine::Time::deltaTime();
            screenObj->setPosition(p);
        }
    }
}

void UIManager::StartChallange() { isMoving = true; }

void UIManager::CheckForGameComplete() {
    Log::info("Check For Complete Here");
    isMoving = false;
}

void ParticleManager::PlayParticle(engine::Vector2 pos) {
    if (allPs.empty()) {
        Log::error("ParticleManager: the particle pool is empty");
        return;
    }
    // The pool is public and may have shrunk since the last call, so the index is brought back
    // into range before use.
    if (currentInt >= static_cast<int>(allPs.size())) currentInt = 0;
    if (auto* p = allPs[static_cast<std::size_t>(currentInt)].get()) {
        p->SetActive(true);
        p->setPosition({pos.x, pos.y, 90});
    }
    // An unset slot still uses up its turn. With three slots the order is 0, 1, 2, 0, and a
    // particle still in flight is then moved to the new hit.
    currentInt = (currentInt + 1) % static_cast<int>(allPs.size());
}

void ParticleManager::Update() {
    auto* target = particleTarget.get();
    if (!target) return;
    const engine::Vector3 to = target->position();
    for (auto& member : allPs) {
        engine::GameObject* p = member.get();
        if (!p || !p->activeSelf()) continue;
        engine::Vector3 at = p->position();
        const float dx = to.x - at.x, dy = to.y - at.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        const float step = kSpeed * engine::Time::deltaTime();
        // The last step lands exactly on the target, which the equality test below relies on. A
        // frame of 0.02 s gives a step of 0.2, so a particle 0.15 away is snapped. This branch
        // also keeps a distance of zero out of the division.
        if (dist <= step) {
            at.x = to.x;
            at.y = to.y;
        } else {
            at.x += dx / dist * step;
            at.y += dy / dist * step;
        }
        p->setPosition(at);
        if (at.x == to.x) {
            if (auto* templ = ParticleMainPrefab.get()) {
                engine::GameObject* burst = gameObject()->scene().Instantiate(*templ, particleMain.get());
                burst->transform.localPosition = {0, 0, 0};
                burst->SetActive(true);
                engine::Handle<engine::GameObject> b(burst);
                Invoke("DestroyBurst", 1, [b] {
                    if (auto* g = b.get()) g->scene().Destroy(g);
                });
            }
            p->SetActive(false);
        }
    }
}
