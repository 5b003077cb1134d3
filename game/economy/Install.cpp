/*
 * Builds the economy part of the scene: lives, infinite-life tokens, store, spin wheel, mailbox
 * and offers, with their panels laid out in code. InstallEconomy() is the entry; it creates the
 * controllers, hands them references to the labels, pictures and buttons made for them, and calls
 * the other install functions. Parents are placed before their children, since positions are given
 * in screen pixels and turned into offsets from the parent. Click handlers and the store's hooks
 * look up a controller's static Instance when they run, so they do nothing while it is absent.
 * Tunable values come from the settings, with defaults in code.
 */
#include "game/economy/Install.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "game/backend/PlayPabUiController.h"
#include "game/common/ListView.h"
#include "game/common/SceneKit.h"
#include "game/economy/CurrencyController.h"
#include "game/economy/DayAndHoursCheck.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/InboxSystemController.h"
#include "game/economy/InfiniteLivesController.h"
#include "game/economy/Install_offers.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include "game/economy/Install_shop.h"
#include "game/economy/LifeManager.h"
#include "game/economy/SpinManagerU.h"
#include "game/economy/SpinWheelController.h"
#include "game/economy/StoreManagerU.h"
#include "game/economy/TradeSystemController.h"
#include "game/economy/WheelController.h"
#include "game/shell/LoadingScreen.h"
#include "game/shell/SoundManager.h"
#include "game/shell/widgets/SpecialButton.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Texture.h"
#include "platform/engine/UI.h"

namespace {
// `at` and `size` in screen pixels.
void place(engine::GameObject* g, engine::Vector2 at, engine::Vector2 size) {
    // The offset is taken from where the parent is now, so the parent has to be placed first. A
    // child wanted at (410, 1850) under a parent at (540, 1850) gets (-130, 0).
    engine::GameObject* parent = g->parent();
    g->transform.setAnchoredPosition(parent ? at - parent->position().xy() : at);
    g->transform.sizeDelta = size;
}
engine::Text* text(engine::Scene& scene, engine::GameObject* parent, const char* name,
                   engine::Vector2 at = {540, 960}, engine::Vector2 size = {600, 80}) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    place(g, at, size);
    return g->AddComponent<engine::Text>();
}
engine::GameObject* hidden(engine::Scene& scene, engine::GameObject* parent, const char* name) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    // Covers the whole 1080 by 1920 screen until the caller places it again, as the callers that
    // need a small badge or button do.
    place(g, {540, 960}, {1080, 1920});
    g->SetActive(false);
    return g;
}
engine::Button* button(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                       std::function<void()> onClick) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    place(g, at, {400, 120});
    g->AddComponent<engine::Image>()->color = scenekit::kButtonColour;
    auto* b = g->AddComponent<engine::Button>();
    // Calling an empty std::function throws, so an empty handler is not added.
    if (onClick) b->onClick.add(std::move(onClick));
    return b;
}
template <class F>
std::function<void()> onLife(F f) {
    // The instance is looked up at each click and not when the button is built, so a button
    // neither needs LifeManager beforehand nor keeps a dangling pointer to it.
    return [f] {
        if (auto* l = LifeManager::Instance) f(*l);
    };
}
}  // namespace

using scenekit::solidSprite;

// A hidden full-screen panel that takes every touch outside it. Unlike a kit
// popup it has no shade child, since the spin popup's first children have
// roles of their own.
engine::GameObject* coverPanel(engine::Scene& scene, engine::GameObject* parent, const char* name) {
    engine::GameObject* g = scenekit::node(scene, parent, name, false);
    g->AddComponent<engine::CanvasGroup>();
    return g;
}

engine::Image* picture(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 at,
                       engine::Vector2 size) {
    return scenekit::node(scene, parent, name, true, at, size)->AddComponent<engine::Image>();
}

template <class F>
std::function<void()> onSpin(F f) {
    // The same late lookup as onLife(), for the spin popup's buttons.
    return [f] {
        if (auto* s = SpinManagerU::Instance) f(*s);
    };
}

// The wheel position i shows table node myIndexes[i]; the identity unless set.
std::vector<int> wheelPositions(const engine::Settings& section, int sectors) {
    std::vector<int> out;
    const auto& raw = section.raw();
    // A "myIndexes" array replaces the identity whatever its length. Entries that are not whole
    // numbers are left out and later ones move up: [2, "x", 0] gives position 0 node 2 and
    // position 1 node 0.
    if (auto it = raw.find("myIndexes"); it != raw.end() && it->is_array()) {
        for (const auto& v : *it)
            if (v.is_number_integer()) out.push_back(v.get<int>());
        return out;
    }
    for (int i = 0; i < sectors; ++i) out.push_back(i);
    return out;
}

void InstallSpinWheel(engine::Scene& scene, const engine::Settings& settings) {
    const engine::Settings spinSettings = settings.section("SpinManagerU");
    // Sets both the length of the default position table and the number of sectors built on the
    // rim below, 45 degrees apart.
    constexpr int kSectors = 8;
    engine::GameObject* root = scene.CreateObject("SpinManagerU");
    auto* spin = root->AddComponent<SpinManagerU>();
    spin->myIndexes = wheelPositions(spinSettings, kSectors);
    // Each row pairs a sprite member with its name and colour, and the loop assigns through the
    // member pointer. The braced list needs rows of one type, so a member of another type cannot
    // join it.
    for (auto [field, name, colour] : {std::tuple{&SpinManagerU::r1, "r1", engine::Color{0.5f, 0.3f, 0.1f, 1}},
                                       std::tuple{&SpinManagerU::r2, "r2", engine::Color{0.3f, 0.3f, 0.6f, 1}},
                                       std::tuple{&SpinManagerU::r3, "r3", engine::Color{0.6f, 0.1f, 0.4f, 1}},
                                       std::tuple{&SpinManagerU::coin5, "coin5", engine::Color{0.9f, 0.8f, 0.2f, 1}},
                                       std::tuple{&SpinManagerU::coin20, "coin20", engine::Color{0.9f, 0.75f, 0.2f, 1}},
                                       std::tuple{&SpinManagerU::coin50, "coin50", engine::Color{0.9f, 0.7f, 0.2f, 1}},
                                       std::tuple{&SpinManagerU::coin100, "coin100", engine::Color{0.9f, 0.65f, 0.2f, 1}},
                                       std::tuple{&SpinManagerU::hint1, "hint1", engine::Color{0.3f, 0.8f, 0.9f, 1}},
                                       std::tuple{&SpinManagerU::hint3, "hint3", engine::Color{0.3f, 0.75f, 0.9f, 1}},
                                       std::tuple{&SpinManagerU::hint5, "hint5", engine::Color{0.3f, 0.7f, 0.9f, 1}},
                                       std::tuple{&SpinManagerU::dart1, "dart1", engine::Color{0.9f, 0.3f, 0.3f, 1}},
                                       std::tuple{&SpinManagerU::timer1, "timer1", engine::Color{0.4f, 0.9f, 0.4f, 1}}})
        spin->*field = solidSprite(name, colour);
    // Sprites and colours are parallel pairs: entry 0 is the lively look of the video button,
    // entry 1 the grey one.
    spin->videoIconSp = {solidSprite("videoIcon", {1, 1, 1, 1}), solidSprite("videoIconNone", {0.5f, 0.5f, 0.5f, 1})};
    spin->videoButtonColor = {{0.9f, 0.5f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    spin->turnBtnColor = {0.2f, 0.7f, 0.3f, 1};

    engine::GameObject* popup = coverPanel(scene, root, "spinWheelPopup");
    scenekit::fill(popup, scenekit::kShadeColour);
    spin->spinWheelPopup = popup;
    // Child 0 shows once the tables have loaded; child 1 always.
    engine::GameObject* content = scenekit::node(scene, popup, "SpinWheelContent");
    // Created right after the content so that it becomes child 1; a node added to the popup before
    // these two would shift both roles.
    engine::GameObject* frame = scenekit::node(scene, popup, "SpinWheelFrame");
    // The close button hangs on the frame and not on the content, so the popup can be closed while
    // the tables are still loading.
    scenekit::button(scene, frame, "CloseSpinWheelBtn", {900, 1750}, onSpin([](SpinManagerU& s) {
        s.CloseSpinWheelPopupButtonClick();
    }), {150, 120});

    spin->routleBg = picture(scene, content, "routleBg", {540, 1050}, {800, 800});
    // The sectors become children of this object and move with it, while the pointer, lamps and
    // arrow hang on the content and stay in place.
    engine::GameObject* wheelObj = scenekit::node(scene, content, "wheel", true, {540, 1050}, {700, 700});
    auto* wheel = wheelObj->AddComponent<Ketharo::WheelController>();
    spin->wc = wheel;
    wheel->Reel = wheelObj;
    wheelObj->AddComponent<engine::AudioSource>();
    wheel->spinSound = engine::makeClip("spinSound", 4.0f);
    const engine::Settings wheelSettings = settings.section("WheelController");
    // The controller's own initial values serve as the fallbacks, so a missing setting changes
    // nothing.
    wheel->mainRotTime = wheelSettings.getFloat("mainRotTime", wheel->mainRotTime);
    wheel->spinSpeedMultiplier = wheelSettings.getInt("spinSpeedMultiplier", wheel->spinSpeedMultiplier);
    wheel->spinDir = wheelSettings.getBool("clockWise", false) ? Ketharo::SpinDir::ClockWise : Ketharo::SpinDir::Counter;
    // Each sector: its amount inside, its prize's picture outside it on the rim.
    for (int i = 0; i < kSectors; ++i) {
        // Sine for x and cosine for y put sector 0 at the top and run clockwise. Sector 0 has its
        // amount at (540, 1230) and its picture at (540, 1360); sector 2, at 90 degrees, has them
        // at (720, 1050) and (850, 1050).
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSectors;
        const engine::Vector2 dir{std::sin(angle), std::cos(angle)};
        const engine::Vector2 at = engine::Vector2{540, 1050} + dir * 180;
        const std::string name = "Sector" + std::to_string(i);
        engine::GameObject* g = scenekit::node(scene, wheelObj, name, true, at, {150, 60});
        g->AddComponent<engine::Text>();
        auto* sector = g->AddComponent<Ketharo::Sector>();
        sector->hitSound = engine::makeClip("sectorHit", 0.3f);
        sector->spriteRenderer = picture(scene, g, "Picture", engine::Vector2{540, 1050} + dir * 310, {90, 90});
        scenekit::label(scene, g, "Text", at, {150, 60});
    }
    // Stands 370 above the wheel's centre, just past its radius of 350 and over the picture of
    // sector 0 in the starting position.
    engine::GameObject* pointer = scenekit::node(scene, content, "Pointer", true, {540, 1420}, {80, 80});
    wheel->pointerAnimator = pointer->AddComponent<engine::Animator>();
    engine::GameObject* lamps = scenekit::node(scene, content, "Lamps", true, {540, 1050}, {800, 800});
    wheel->lampsController = lamps->AddComponent<Ketharo::LampsController>();
    // The arrow and the particle object below start hidden, unlike the pointer and the lamps.
    engine::GameObject* arrow = scenekit::node(scene, content, "Arrow", false, {540, 780}, {80, 80});
    wheel->arrowBeviour = arrow->AddComponent<Ketharo::ArrowBeviour>();
    engine::GameObject* particle = scenekit::node(scene, content, "SpinParticle", false, {540, 1050}, {800, 800});
    wheel->particleObj = particle;

    spin->TurnButton = scenekit::button(scene, content, "TurnButton", {540, 600}, onSpin([](SpinManagerU& s) { s.SpeenWheel(); }));
    // The manager and the wheel controller hold the same button, so a change made by one is seen
    // by the other.
    wheel->spinButton = spin->TurnButton;
    engine::Button* video = scenekit::button(scene, content, "videoButton", {540, 450}, onSpin([](SpinManagerU& s) {
        s.ShowVideoAdForSpin();
    }));
    // Hidden from the start, like the refill text below; the turn button is the one that shows
    // first.
    video->gameObject()->SetActive(false);
    spin->videoButton = video;
    spin->videoIconImg = picture(scene, video->gameObject(), "videoIconImg", {420, 450}, {80, 80});
    spin->remainText = scenekit::label(scene, content, "remainText", {540, 1500});
    spin->RefillText = scenekit::label(scene, content, "RefillText", {540, 1430});
    spin->RefillText->gameObject()->SetActive(false);

    // The cover over the popup while a request runs, then the claim popup.
    engine::GameObject* cover = coverPanel(scene, popup, "SpinLoadingScreen");
    // The cover and the claim popup are added after the content and the frame, which leaves child
    // places 0 and 1 of the popup to those two.
    scenekit::fill(cover, scenekit::kShadeColour);
    scenekit::textLabel(scene, cover, "SpinLoadingText", "Loading...", {540, 960}, {500, 80});
    cover->AddComponent<LoadingScreen>();
    spin->loadingScreen = cover;
    engine::GameObject* claim = coverPanel(scene, popup, "claimPopUp");
    scenekit::fill(claim, scenekit::kShadeColour);
    scenekit::card(scene, claim, "ClaimCard", {540, 930}, {760, 740});
    spin->claimPopUp = claim;
    spin->claimImage = picture(scene, claim, "claimImage", {540, 1100}, {300, 300});
    spin->claimText = scenekit::label(scene, claim, "claimText", {540, 880});
    engine::Button* claimBtn = scenekit::button(scene, claim, "ClaimBtn", {540, 700}, onSpin([](SpinManagerU& s) {
        s.CloseClaimPopUp();
    }));
    // The collider takes the button's size as it is now, so it must come after the button is laid
    // out; a later resize would not reach it.
    claimBtn->gameObject()->AddComponent<engine::BoxCollider2D>()->size = claimBtn->gameObject()->transform.sizeDelta;

    scene.CreateObject("SpinWheelController")->AddComponent<SpinWheelController>();
}

// The mailbox: its button, the list of gift rows, the empty note and the
// detail view of one gift with its item slots. The panels and the list are
// the online screens' (PlayPabUiController); without it no mailbox is built.
void InstallInbox(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateObject("InboxSystemController");
    // Added before the search for the online screens, so the inbox controller exists even where no
    // mailbox is built.
    root->AddComponent<InboxSystemController>();
    auto* ui = scene.FindObjectOfType<PlayPabUiController>(true);
    if (!ui) return;
    auto onUi = [](auto f) {
        // Looks up the online screens at each click, as onLife() does for the lives.
        return [f] {
            if (auto* u = PlayPabUiController::Instance) f(*u);
        };
    };
    // The position in this list tells the kinds apart: coins 0, hints 1, timers 2, darts 4. The
    // plain white entry 3 keeps the darts at 4, so it cannot simply be removed.
    ui->InboxRewardItemSp = {solidSprite("inboxCoins", {0.9f, 0.8f, 0.2f, 1}), solidSprite("inboxHints", {0.3f, 0.8f, 0.9f, 1}),
                             solidSprite("inboxTimers", {0.4f, 0.9f, 0.4f, 1}), solidSprite("inboxSlot3", {1, 1, 1, 1}),
                             solidSprite("inboxDarts", {0.9f, 0.3f, 0.3f, 1})};
    // The mail button: in the home screen's right column until the settings screen carries it,
    // with the count of unread gifts on a red badge at its corner.
    engine::GameObject* column = scenekit::homePlace(scene, scenekit::kHomeRightColumn);
    const engine::Vector2 at{940, 1400};
    // Without the home screen's right column the button hangs on the inbox object, at the same
    // screen position.
    engine::Button* mail = scenekit::button(scene, column ? column : root, "MailBtn", at,
                                  onUi([](PlayPabUiController& u) { u.OpenMailBox(); }), scenekit::kHomeCell);
    // The centre lies 30 inside the cell's top and right edges. The badge is 56 wide, half of it
    // 28, so it stays 2 pixels within the corner.
    const engine::Vector2 corner = at + engine::Vector2{scenekit::kHomeCell.x / 2 - 30, scenekit::kHomeCell.y / 2 - 30};
    engine::GameObject* badge = scenekit::node(scene, mail->gameObject(), "InboxNotificationOnSettingIcon", false, corner, {56, 56});
    scenekit::fill(badge, {0.80f, 0.10f, 0.15f, 1});
    ui->InboxNotificationOnSettingIcon = badge;
    ui->InboxNotificationOnSettingText = scenekit::label(scene, badge, "InboxNotificationOnSettingText", corner, {52, 52});
    ui->InboxNotificationOnSettingText->fontSize = 30;

    engine::GameObject* screen = scenekit::popup(scene, root, "mailInboxScreen");
    ui->mailInboxScreen = screen;
    scenekit::card(scene, screen, "MailCard", {540, 990}, {980, 1660});
    scenekit::button(scene, screen, "MailCloseBtn", {900, 1750}, onUi([](PlayPabUiController& u) {
        u.MailBoxPopupCloseButtonClick();
    }), {150, 120});

    // The list, the empty note and the detail view are siblings under one screen and all start
    // hidden; the online screens hold references to the three.
    engine::GameObject* list = scenekit::node(scene, screen, "mailListPopup", false);
    ui->mailListPopup = list;
    scenekit::textLabel(scene, list, "MailListTitle", "Inbox", {540, 1600});
    ui->MessageCount = scenekit::label(scene, list, "MessageCount", {540, 1520}, {200, 60});
    engine::GameObject* listBadge =
        scenekit::node(scene, list, "InboxNotificationOnSettingOnInboxIcon", false, {700, 1520}, {60, 60});
    scenekit::fill(listBadge, {0.80f, 0.10f, 0.15f, 1});
    ui->InboxNotificationOnSettingOnInboxIcon = listBadge;
    ui->InboxNotificationOnSettingOnInboxIconText =
        scenekit::label(scene, listBadge, "InboxNotificationOnSettingOnInboxIconText", {700, 1520}, {56, 56});
    ui->InboxNotificationOnSettingOnInboxIconText->fontSize = 30;
    ui->InboxPanelParent = scenekit::listView(scene, list, "InboxPanelParent", {540, 1000}, {900, 900}, 20);
    // The row template (kept outside the list, which each poll empties).
    engine::GameObject* row = scenekit::node(scene, root, "GiftPanel", false, {540, 1300}, {900, 140});
    row->AddComponent<engine::Image>()->color = {0.95f, 0.9f, 0.8f, 1};
    // A gift row sounds as it is pressed and as the pointer comes over it.
    auto* sounds = scene.FindObjectOfType<SoundManager>(true);
    // With no SoundManager in the scene the row is still built, only with null clips.
    SpecialButton::AddTo(row, sounds ? sounds->BtnSound : nullptr, sounds ? sounds->Clue_Collect : nullptr);
    auto* rowScript = row->AddComponent<InboxItemScript>();
    // In a row, msgText is the title line and titleText stays unset; the detail view below sets
    // both of them but no timeText. Code in InboxItemScript that serves both uses has to allow for
    // the unset handles.
    rowScript->msgText = scenekit::label(scene, row, "MailTitle", {460, 1300}, {700, 80});
    rowScript->timeText = scenekit::label(scene, row, "MailAge", {880, 1300}, {140, 80});
    rowScript->msgText->color = rowScript->timeText->color = scenekit::kDarkInk;
    ui->GiftPanel = row;

    engine::GameObject* none = scenekit::node(scene, screen, "noMailPopup", false);
    ui->noMailPopup = none;
    scenekit::textLabel(scene, none, "NoMailText", "No mail yet", {540, 1000});

    engine::GameObject* open = scenekit::node(scene, screen, "openMailPopup", false);
    ui->openMailPopup = open;
    auto* view = open->AddComponent<InboxItemScript>();
    ui->openMailInboxItemScript = view;
    view->titleText = scenekit::label(scene, open, "MailDetailTitle", {540, 1500});
    view->msgText = scenekit::label(scene, open, "MailDetailBody", {540, 1000}, {900, 200});
    engine::GameObject* slots = scenekit::node(scene, open, "RewardItemMainObj", true, {540, 820}, {900, 200});
    view->RewardItemMainObj = slots;
    // Four slots at x = 240, 440, 640 and 840; each is 180 wide, which leaves gaps of 20.
    for (int i = 0; i < 4; ++i) {
        const engine::Vector2 at{240.0f + 200.0f * static_cast<float>(i), 820};
        engine::GameObject* slot = scenekit::node(scene, slots, "RewardSlot" + std::to_string(i + 1), true, at, {180, 180});
        // The picture list and the amount list grow together, so index i in both belongs to child
        // i of RewardItemMainObj. A slot added to one list alone would break that match.
        view->RewardItemImageList.emplace_back(picture(scene, slot, "RewardItemImage", at, {120, 120}));
        view->RewardItemTextAmoutList.emplace_back(scenekit::label(scene, slot, "RewardItemAmount", {at.x, 740}, {180, 60}));
    }
    engine::Button* claim = scenekit::button(scene, open, "MailClaimBtn", {540, 560}, [] {
        // The view is reached through the online screens at click time and not captured, so a
        // click after either is gone does nothing.
        if (auto* u = PlayPabUiController::Instance)
            if (auto* v = u->openMailInboxItemScript.get()) v->ClaimButtonClick();
    });
    view->claimButton = claim;
    scenekit::button(scene, open, "MailBackBtn", {540, 400}, [] {
        if (auto* u = PlayPabUiController::Instance)
            if (auto* v = u->openMailInboxItemScript.get()) v->BackToMailListButtonClick();
    });
}

void InstallEconomy(engine::Scene& scene, const engine::Settings& settings) {
    // Lives: LifeManager and its clock share one object. The home life button
    // carries the count, the icon and the countdown.
    engine::GameObject* lives = scene.CreateObject("LifeManager");
    // The life rules and the clock go on one object, and the widgets made below are shared out
    // between them: counts and panels to the first, most countdown labels to the second.
    auto* life = lives->AddComponent<LifeManager>();
    auto* clock = lives->AddComponent<DayAndHoursCheck>();
    // A life comes back after 30 minutes unless the settings say otherwise.
    clock->lifeAddAfterMinutes = settings.section("DayAndHoursCheck").getInt("lifeAddAfterMinutes", 30);
    // The home life button, in the middle of the home screen's top bar: the
    // count on a heart, the countdown beside it.
    engine::GameObject* homeLife = button(scene, lives, "HomeLifeBtn", {540, 1850}, onLife([](LifeManager& l) {
                                       l.OnHomeLife();
                                   }))->gameObject();
    // button() made it 400 by 120; it gets its final size here, before the icon and labels are
    // hung on it.
    place(homeLife, {540, 1850}, {360, 100});
    life->LifeIcon = scene.CreateObject("LifeIcon", homeLife)->AddComponent<engine::Image>();
    place(life->LifeIcon->gameObject(), {410, 1850}, {80, 80});
    life->LifeIcon->color = {0.85f, 0.15f, 0.25f, 1};
    // Shares the icon's centre and fits within its 80 pixels; being created after the icon, it
    // comes later among the button's children.
    life->MS_totalLife = text(scene, homeLife, "MS_totalLife", {410, 1850}, {76, 60});
    // This label has two writers: InfiniteLivesController also shows its bonus-life countdown
    // here, through DayAndHoursCheck.
    clock->lifeTimer = text(scene, homeLife, "lifeTimer", {600, 1850}, {220, 60});
    life->LifeFullNotification = hidden(scene, homeLife, "LifeFullNotification");
    // hidden() made it as large as the screen, so it is cut down to a small note under the top
    // bar.
    place(life->LifeFullNotification.get(), {700, 1720}, {300, 80});
    scenekit::fill(life->LifeFullNotification.get(), {0.05f, 0.06f, 0.15f, 1});
    text(scene, life->LifeFullNotification.get(), "LifeFullText", {700, 1720}, {280, 70})->text = "Lives are full";

    // The no-more-lives panel.
    engine::GameObject* refill = scenekit::popup(scene, lives, "MS_RefilLifePanel");
    life->MS_RefilLifePanel = refill;
    scenekit::card(scene, refill, "NoMoreLifeCard", {540, 920}, {860, 1160});
    text(scene, refill, "NoMoreLifeTitle", {540, 1400})->text = "No more lives";
    life->NOMoreLife_TotalLife = text(scene, refill, "NOMoreLife_TotalLife", {540, 1250});
    life->NOMoreLife_Timertxt = text(scene, refill, "NOMoreLife_Timertxt", {540, 1150});
    // Belongs to the clock, while the similarly named label just above it belongs to LifeManager;
    // the two are separate texts on the same panel.
    clock->NoMoreLifeTimer = text(scene, refill, "NoMoreLifeTimer", {540, 1080});
    button(scene, refill, "PurchessByAountLife", {540, 900}, onLife([](LifeManager& l) { l.PurchessByAountLife(); }));
    life->watchAdBtn = button(scene, refill, "watchAdBtn", {540, 740}, onLife([](LifeManager& l) {
                           l.WatchToAddForNoMoreLifeBtnClick();
                       }))->gameObject();
    button(scene, refill, "UseLife", {540, 580}, onLife([](LifeManager& l) { l.UseLife(); }));
    button(scene, refill, "Close", {540, 420}, onLife([](LifeManager& l) { l.Close(); }));

    // The add-lives panel of the home life button, with the infinite-life tokens.
    engine::GameObject* add = scenekit::popup(scene, lives, "AddLIfe");
    life->AddLIfe = add;
    scenekit::card(scene, add, "AddLifeCard", {540, 840}, {1040, 1320});
    text(scene, add, "AddLifeTitle", {540, 1400})->text = "Lives";
    life->TotalLife = text(scene, add, "TotalLife", {540, 1250});
    life->Timertxt = text(scene, add, "Timertxt", {540, 1150});
    button(scene, add, "AddLIfePurchess", {540, 1000}, onLife([](LifeManager& l) { l.AddLIfePurchess(); }));
    life->adLifeWatchAdBtn = button(scene, add, "adLifeWatchAdBtn", {540, 850}, onLife([](LifeManager& l) {
                                 l.WatchToAddForBuyMoreLifeBtnClick();
                             }))->gameObject();
    button(scene, add, "AddLifeClose", {540, 250}, onLife([](LifeManager& l) { l.CloseAddLife(); }));

    auto* infinite = scene.CreateObject("InfiniteLivesController")->AddComponent<InfiniteLivesController>();
    // Only the number of repeats can be set; the time between them keeps the controller's default
    // of 5 seconds.
    infinite->checkRetries = settings.section("InfiniteLivesController").getInt("checkRetries", 3);
    engine::GameObject* tokens = scene.CreateObject("InfiniteLiveParentPanel", add);
    // Rebuilding the token buttons destroys everything under this panel, so nothing lasting may be
    // hung on it.
    place(tokens, {540, 550}, {1000, 400});
    infinite->InfiniteLiveParentPanel = tokens;
    // The token button template: copied under the token panel for each kind held.
    engine::GameObject* tokenTemplate = hidden(scene, infinite->gameObject(), "InfiniteLifeButton");
    // The template hangs under the controller and not under the token panel, since a rebuild
    // empties that panel and would destroy the template with it.
    place(tokenTemplate, {540, 550}, {900, 120});
    tokenTemplate->AddComponent<engine::Image>()->color = {0.3f, 0.6f, 0.3f, 1};
    // No handler is added here: SetUpButtonsForInfiniteLives() gives each copy a click of its own
    // that knows its token kind.
    tokenTemplate->AddComponent<engine::Button>();
    text(scene, tokenTemplate, "InfiniteLifeText", {540, 550}, {900, 120});
    infinite->InfiniteLifeButton = tokenTemplate;
    engine::GameObject* badge = hidden(scene, homeLife, "InfiniteImage");
    // Sits at the lower right of the heart, whose corner is at (450, 1810), and stays hidden until
    // a period record says a bonus life runs.
    place(badge, {448, 1818}, {36, 36});
    infinite->InfiniteImage = badge;

    engine::GameObject* store = scene.CreateObject("StoreManagerU");
    auto* storeManager = store->AddComponent<StoreManagerU>();
    // Runs before the offers are built; the success popup used further down is read from the store
    // manager after both.
    InstallShop(scene, settings, *storeManager);

    scene.CreateObject("TradeSystemController")->AddComponent<TradeSystemController>();
    scene.CreateObject("CurrencyController")->AddComponent<CurrencyController>();

    InstallSpinWheel(scene, settings);
    scene.CreateObject("EnergySystem")->AddComponent<EnergySystem>();
    InstallInbox(scene);
    InstallOffers(scene, settings);
    // A grant's popup answers the offer card that bought it: it lies over the cards.
    if (auto* granted = storeManager->purchaseSuccessPopup.get())
        granted->SetParent(scene.CreateObject("GrantPopupLayer"), true);
    // The store reaches the offers, which live beside it in this subsystem.
    auto& n = storeManager->neighbours;
    // The hooks are set after the offers are installed but find their targets at call time, so a
    // store without offers just gets no effect.
    n.LoadLimitedOfferItems = [] {
        if (auto* o = DiscountedProductsManagerU::Instance) o->GetLimitedOfferItems();
    };
    n.SeasonalCatalogue = []() -> const StoreSystem::StoreResponse* {
        // Hands out a pointer into the live controller, or null without one. The caller must check
        // it and not keep it beyond the controller's life.
        return SeasonalOfferScript::Instance ? &SeasonalOfferScript::Instance->storeResponse : nullptr;
    };
    n.DestroyLimitedOffer = [](engine::GameObject* card) {
        // A null card, or one without the limited-offer component, is passed over.
        if (auto* c = card ? card->GetComponent<LimitedOfferProductU>() : nullptr) c->DestroyObjects();
    };
}
