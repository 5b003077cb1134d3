// The butterfly coin bonus: the butterfly, its start and end points, and the
// offer and reward popups ("ButterFlyManager" section).
#include "game/common/SceneKit.h"
#include "game/play/ButterFlyManager.h"
#include "game/play/Install.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"

using scenekit::button;
using scenekit::node;
using scenekit::popup;
using scenekit::solidSprite;
using scenekit::textLabel;

namespace {
// Wraps an action on the manager as a click handler. The instance is looked up at each click, not
// when the button is built, so a click with no manager alive does nothing. The action is copied
// into the handler, so anything it captures must outlive the button.
template <class F>
std::function<void()> onButterfly(F f) {
    return [f] {
        if (auto* b = ButterFlyManager::Instance) f(*b);
    };
}
}  // namespace

void InstallButterfly(engine::Scene& scene, const engine::Settings& settings) {
    const engine::Settings s = settings.section("ButterFlyManager");
    engine::GameObject* root = scene.CreateObject("ButterflyBonus");
    auto* mgr = root->AddComponent<ButterFlyManager>();
    // The reward lists fall back to empty when their key is absent, replacing whatever the
    // component held; unitPixels falls back to the component's own value instead.
    mgr->butterFly1Reward = s.get<std::vector<int>>("butterFly1Reward", {});
    mgr->butterFly2Reward = s.get<std::vector<int>>("butterFly2Reward", {});
    mgr->butterFly3Reward = s.get<std::vector<int>>("butterFly3Reward", {});
    mgr->coinRewardValue = s.get<std::vector<int>>("coinRewardValue", {});
    mgr->unitPixels = s.getFloat("unitPixels", mgr->unitPixels);

    // The points off either side of the screen the flights start and end at.
    engine::GameObject* left = node(scene, root, "startPosTransform", true, {0, 960}, {10, 10});
    engine::GameObject* right = node(scene, root, "endPosTransform", true, {1080, 960}, {10, 10});
    // Three heights, 460 apart and centred on 960, give each side its points in the same order.
    // Siblings share one name, so only their order or position tells them apart. The x values lie
    // 80 beyond a 1080-wide screen: a 120-wide butterfly centred at -80 spans -140 to -20, fully
    // out of view.
    for (float y : {500.0f, 960.0f, 1420.0f}) {
        node(scene, left, "StartPoint", true, {-80, y}, {10, 10});
        node(scene, right, "EndPoint", true, {1160, y}, {10, 10});
    }
    mgr->startPosTransform = left;
    mgr->endPosTransform = right;

    const char* kinds[] = {"ButterflyBlue", "ButterflyPink", "ButterflyGold"};
    const engine::Color colours[] = {{0.2f, 0.4f, 0.9f, 1}, {0.9f, 0.4f, 0.7f, 1}, {0.95f, 0.8f, 0.2f, 1}};
    // Name and colour are paired by index, so both arrays and the bound of 3 must change together;
    // the list order is blue, pink, gold.
    for (int k = 0; k < 3; ++k) mgr->butterflySpriteList.push_back(solidSprite(kinds[k], colours[k]));

    // The butterfly is caught by a tap on it or, at the console, by `press Butterfly`.
    engine::Button* fly = button(scene, root, "Butterfly", {-80, 960}, onButterfly([](ButterFlyManager& b) { b.CatchButterfly(); }),
                                 {120, 120}, false);
    engine::GameObject* flyObject = fly->gameObject();
    // The collider copies the button's size, 120 by 120, once at this point; a later resize of the
    // button does not carry over to it.
    flyObject->AddComponent<engine::BoxCollider2D>()->size = flyObject->transform.sizeDelta;
    flyObject->AddComponent<engine::Animator>();
    mgr->butterFly = flyObject;

    engine::GameObject* offer = popup(scene, root, "butterflyAdPopUp");
    mgr->adPopUp = offer;
    textLabel(scene, offer, "ButterflyOfferTitle", "Watch a video for coins!", {540, 1250});
    engine::GameObject* picture = node(scene, offer, "butterflyImage", true, {540, 1050}, {200, 200});
    // The picture gets no sprite here; the manager holds the handle through which one can be set.
    mgr->butterflyImage = picture->AddComponent<engine::Image>();
    mgr->butterFlyRewardCoinText = textLabel(scene, offer, "butterFlyRewardCoinText", "", {540, 880});
    button(scene, offer, "ButterflyWatchVideo", {540, 700}, onButterfly([](ButterFlyManager& b) { b.WatchVideoAdClick(); }));
    button(scene, offer, "ButterflyOfferClose", {540, 550}, onButterfly([](ButterFlyManager& b) { b.CloseAdPopUp(); }));

    engine::GameObject* reward = popup(scene, root, "butterflyGetRewardPopup");
    mgr->getRewardPopup = reward;
    textLabel(scene, reward, "ButterflyRewardTitle", "You got", {540, 1100});
    mgr->getRewardCoinText = textLabel(scene, reward, "getRewardCoinText", "", {540, 950});
    // This is the only button built on the reward popup, so unlike the offer it has no separate
    // close.
    button(scene, reward, "ButterflyGetReward", {540, 700}, onButterfly([](ButterFlyManager& b) { b.OnGetRewardBtnClick(); }));
}
