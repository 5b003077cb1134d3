#pragma once
// The tap handler of one hit area (a difference or a hidden object). Each
// enabled area tests every release: a tap (press and release under 20 px
// apart) inside its picture's band is checked against the area's collider,
// which is enabled only for that query. A hit finds the item (marks in every
// picture, find-list slot, counters, onboarding, the duel count and lead
// display, the set change, the end of the round); a tap that no area of its
// band hit is handed to Wrongtouch as a miss 0.05 s later.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class GamePlayManager;

class IsHiddenObject : public engine::Behaviour {
public:
    ENGINE_CLONEABLE(IsHiddenObject)

    int indexNo = 0;                                // the item's index within its picture set
    std::string parentCollider;                     // the picture's viewport name
    engine::Handle<engine::GameObject> top;         // the ends of the picture's band
    engine::Handle<engine::GameObject> bottom;
    engine::Handle<GamePlayManager> myGamePlay;
    bool isOnParent = false;
    engine::Vector2 pressPosition;

    static constexpr float kTapSlop = 20.0f;        // a release this far from the press is a drag
    static constexpr float kCheckDelay = 0.05f;

    void SetParentString(const std::string& name);
    void CheckForRight();
    void ResetInt();
    void OnClick();
    void ResetHintManager(int Element);
    void ResetHitedCount();
    void IsHintUseFalse();
    engine::Routine FindAiFirstImg();
    engine::Routine FindAllAnimation();

    // Found while its first child (the found mark) shows.
    bool isFound() const;
    // Whether a world point lies on the outline of any hit area of the scene,
    // whether or not its collider is switched on for a query right now.
    static bool AnyHitAreaAt(engine::Vector2 world);

protected:
    void Update() override;

private:
    void setColliderEnabled(bool on);
    bool colliderContains(engine::Vector2 world) const;
};
