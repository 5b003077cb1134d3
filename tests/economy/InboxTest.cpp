// The mailbox on the device: the poll's rows and badges, a gift's detail view,
// and a claim that grants once and only when the back-end opened the gift.
#include "game/play/GameManager.h"
#include "platform/engine/Preferences.h"
#include "tests/economy/SpinFixture.h"

namespace {

class InboxTest : public SpinFixture {
protected:
    void SetUp() override {
        SpinFixture::SetUp();
        ui = PlayPabUiController::Instance;
        inbox = InboxSystemController::Instance;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(inbox, nullptr);
        // Stands in for the coin animation and, like it, is what pays the coins out. Claim tests
        // can therefore check both the amounts handed to the effect and the resulting total.
        inbox->neighbours.PlayCoinParticle = [this](int coins) {
            effects.push_back(coins);
            GameManager::TotalCoin(GameManager::TotalCoin() + coins);
        };
    }
    // Builds a gift as the poll returns it. The age is a number of seconds in text form, and the
    // title and body differ so that a test can tell which of them a label shows.
    static engine::Json gift(const std::string& id, const std::string& title, engine::Json items,
                             const std::string& age = "5") {
        return {{"Name", "Gift"}, {"InstanceId", id}, {"Message", title}, {"RemainingTime", age},
                {"Description", "Body of " + title}, {"items", std::move(items)}};
    }
    static engine::Json item(const std::string& name, int number) {
        return {{"itemId", name}, {"itemName", name}, {"number", number}};
    }
    // Scripts the answer before asking, then advances far enough for the reply to arrive and the
    // rows to be rebuilt.
    void poll(engine::Json gifts) {
        backend->transport->results["CheckForCoinsGift"] = std::move(gifts);
        inbox->CheckForCoinsGift();
        e.advance(0.1);
    }
    std::vector<engine::GameObject*> rows() const {
        std::vector<engine::GameObject*> out;
        // A destroyed row can still be among the children until the engine removes it, so rows
        // marked for destruction are left out; otherwise old and new rows would be counted
        // together after a poll.
        for (auto* r : ui->InboxPanelParent->children())
            if (!r->pendingDestroy()) out.push_back(r);
        return out;
    }
    // at() throws on an index with no row, so a wrong count gives a test failure instead of an
    // invalid read.
    InboxItemScript* row(int i) const { return rows().at(static_cast<std::size_t>(i))->GetComponent<InboxItemScript>(); }
    InboxItemScript* view() const { return ui->openMailInboxItemScript.get(); }
    // Goes the way a player does, list first and then a click on the row, so the row's own button
    // handler fills the detail view.
    void open(int i) {
        ui->OpenMailBox();
        rows().at(static_cast<std::size_t>(i))->GetComponent<engine::Button>()->click();
    }
    int sentCount(const std::string& name) const {
        int n = 0;
        for (const auto& [f, args] : backend->functions()) n += f == name;
        return n;
    }

    PlayPabUiController* ui = nullptr;
    InboxSystemController* inbox = nullptr;
    std::vector<int> effects;
};

// The age is cut down to its largest whole unit: 3599 s is 59m, 86399 s is 23h and 90000 s, which
// is 25 hours, is 1d. Text that isn't a plain non-negative whole number gives no age.
TEST_F(InboxTest, AgesAtTheirBounds) {
    struct Case {
        const char* seconds;
        std::optional<std::string> text;
    } cases[] = {{"0", "0s ago"},      {"59", "59s ago"},    {"60", "1m ago"},  {"3599", "59m ago"},
                 {"3600", "1h ago"},   {"86399", "23h ago"}, {"86400", "1d ago"}, {"90000", "1d ago"},
                 {"abc", std::nullopt}, {"-5", std::nullopt}, {"12s", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(InboxItemScript::AgeText(c.seconds), c.text) << c.seconds;
    // 3725 s is 1 hour, 2 minutes and 5 seconds, so the row shows the hour alone.
    poll(engine::Json::array({gift("G1", "Hello", engine::Json::array(), "3725")}));
    ui->OpenMailBox();  // a row starts telling its age once shown
    e.advance(0.1);
    EXPECT_EQ(row(0)->timeText->text, "1h ago");
    EXPECT_EQ(row(0)->msgText->text, "Hello");
}

TEST_F(InboxTest, APollRebuildsTheRowsAndTheBadges) {
    poll(engine::Json::array({gift("A", "One", engine::Json::array()), gift("B", "Two", engine::Json::array()),
                              gift("C", "Three", engine::Json::array())}));
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(row(1)->id, "B");
    EXPECT_EQ(row(1)->msgStr, "Body of Two");
    EXPECT_EQ(ui->MessageCount->text, "3");
    for (auto* t : {ui->InboxNotificationOnSettingText.get(), ui->InboxNotificationOnSettingOnInboxIconText.get()})
        EXPECT_EQ(t->text, "3");
    EXPECT_TRUE(ui->InboxNotificationOnSettingIcon->activeSelf());
    EXPECT_TRUE(ui->InboxNotificationOnSettingOnInboxIcon->activeSelf());

    backend->transport->results.erase("CheckForCoinsGift");  // a reply without a result changes nothing
    inbox->CheckForCoinsGift();
    e.advance(0.1);
    EXPECT_EQ(rows().size(), 3u);

    // An empty list is a result, unlike the missing one above: it removes the rows, sets the count
    // to 0 and hides both badges.
    poll(engine::Json::array());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(ui->MessageCount->text, "0");
    EXPECT_FALSE(ui->InboxNotificationOnSettingIcon->activeSelf());
    EXPECT_FALSE(ui->InboxNotificationOnSettingOnInboxIcon->activeSelf());
}

TEST_F(InboxTest, TheDetailViewFillsASlotPerItem) {
    poll(engine::Json::array({gift("G1", "Coins and darts", {item("Coins", 100), item("Darts", 2)}),
                              gift("G2", "Just words", engine::Json::array())}));
    open(0);
    EXPECT_FALSE(ui->mailListPopup->activeSelf());
    EXPECT_TRUE(ui->openMailPopup->activeSelf());
    EXPECT_EQ(view()->titleText->text, "Coins and darts");
    EXPECT_EQ(view()->msgText->text, "Body of Coins and darts");
    // The body text sits at 35 when reward slots are shown and at -50 when the gift has no items.
    EXPECT_EQ(view()->msgText->gameObject()->transform.anchoredPosition(), (engine::Vector2{0, 35}));
    auto* slots = view()->RewardItemMainObj.get();
    EXPECT_TRUE(slots->activeSelf());
    EXPECT_TRUE(slots->GetChild(0)->activeSelf());
    EXPECT_TRUE(slots->GetChild(1)->activeSelf());
    EXPECT_FALSE(slots->GetChild(2)->activeSelf());
    EXPECT_EQ(view()->RewardItemTextAmoutList[0]->text, "+100");
    EXPECT_EQ(view()->RewardItemTextAmoutList[1]->text, "+2");
    // The picture follows the item's name and not its slot: Darts stand in the second slot but use
    // sprite 4.
    EXPECT_EQ(view()->RewardItemImageList[0]->sprite, ui->InboxRewardItemSp[0]);
    EXPECT_EQ(view()->RewardItemImageList[1]->sprite, ui->InboxRewardItemSp[4]);

    // The same view is filled again for the second gift, so whatever the first one left visible
    // must be hidden.
    view()->BackToMailListButtonClick();
    EXPECT_TRUE(ui->mailListPopup->activeSelf());
    open(1);
    EXPECT_EQ(view()->msgText->gameObject()->transform.anchoredPosition(), (engine::Vector2{0, -50}));
    EXPECT_FALSE(slots->activeSelf());
}

TEST_F(InboxTest, AClaimGrantsTheGiftOnceThroughTheCoinEffect) {
    poll(engine::Json::array({gift("G1", "Coins and darts", {item("Coins", 100), item("Darts", 2)})}));
    // Totals are read before the claim and compared as differences, so the test doesn't depend on
    // the starting amounts. Darts are kept in TotalDirt.
    const int coins = GameManager::TotalCoin(), darts = GameManager::TotalDirt();
    open(0);
    backend->transport->results["OpenCoinsGift"] = balancesJson(5);
    backend->transport->clearSentRequests();
    view()->ClaimButtonClick();
    // No frame has run between the two clicks, so the first claim is still waiting for its answer
    // when the second arrives.
    view()->ClaimButtonClick();  // a double tap
    EXPECT_EQ(sentCount("OpenCoinsGift"), 1) << "one claim at a time";
    // Set before time moves on, so the poll that follows the claim finds the gift gone.
    backend->transport->results["CheckForCoinsGift"] = engine::Json::array();
    e.advance(0.1);
    // The coins reach the effect once and the darts never do; those are added to their total
    // directly and saved in the preferences.
    EXPECT_EQ(effects, std::vector<int>{100});
    EXPECT_EQ(GameManager::TotalCoin(), coins + 100);
    EXPECT_EQ(GameManager::TotalDirt(), darts + 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalDirt", 0), darts + 2);
    EXPECT_FALSE(ui->mailInboxScreen->activeSelf());
    EXPECT_FALSE(ui->openMailPopup->activeSelf());
    EXPECT_EQ(sentCount("CheckForCoinsGift"), 1) << "polled again at once";
    ASSERT_TRUE(TradeSystemController::Instance->currencyResponse.response);
    EXPECT_EQ(TradeSystemController::Instance->currencyResponse.response->CO, "200");

    // The opened gift claimed again from the stale view: the device has it
    // already, so nothing is sent and nothing more is granted.
    backend->transport->clearSentRequests();
    view()->ClaimButtonClick();
    e.advance(0.1);
    EXPECT_EQ(sentCount("OpenCoinsGift"), 0);
    EXPECT_EQ(effects, std::vector<int>{100});
    EXPECT_EQ(GameManager::TotalDirt(), darts + 2);
    EXPECT_FALSE(inbox->claiming());
}

TEST_F(InboxTest, AFailedClaimGrantsNothingAndTakesTheCoverDown) {
    poll(engine::Json::array({gift("G1", "Coins", {item("Coins", 100)})}));
    engine::GameObject* cover = engine::Engine::current().scene().CreateObject("loadingScreenForAllOther");
    ui->loadingScreenForAllOther = cover;
    const int coins = GameManager::TotalCoin();
    open(0);
    // Only the claim fails; the poll that delivered the gift has already been answered.
    backend->transport->failing.insert("OpenCoinsGift");
    view()->ClaimButtonClick();
    // Checked before time advances: the cover goes up with the click itself and comes down when
    // the failure arrives.
    EXPECT_TRUE(cover->activeSelf());
    e.advance(0.1);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(GameManager::TotalCoin(), coins);
    EXPECT_FALSE(inbox->claiming());
}

TEST_F(InboxTest, MoreItemsThanSlotsShowTheSlotsAndGrantEveryItem) {
    // Hint appears twice, so its total must rise by 1 + 4 = 5. That shows repeated names add up
    // and that granting goes by the gift's items, not by the visible slots.
    poll(engine::Json::array({gift("G1", "Plenty", {item("Hint", 1), item("Timer", 2), item("Darts", 3),
                                                    item("Hint", 4), item("Coins", 5)})}));
    const int hints = GameManager::TotalHint(), timers = GameManager::TotalTimer(), darts = GameManager::TotalDirt();
    open(0);
    auto* slots = view()->RewardItemMainObj.get();
    for (int i = 0; i < slots->childCount(); ++i) EXPECT_TRUE(slots->GetChild(i)->activeSelf()) << i;
    EXPECT_EQ(view()->RewardItemImageList[1]->sprite, ui->InboxRewardItemSp[2]);
    backend->transport->results["OpenCoinsGift"] = balancesJson(5);
    view()->ClaimButtonClick();
    e.advance(0.1);
    EXPECT_EQ(GameManager::TotalHint(), hints + 5);
    EXPECT_EQ(GameManager::TotalTimer(), timers + 2);
    EXPECT_EQ(GameManager::TotalDirt(), darts + 3);
    EXPECT_EQ(effects, std::vector<int>{5});
}

TEST_F(InboxTest, EachSignInAddsAPollAndSignOutEndsThem) {
    backend->transport->results["CheckForCoinsGift"] = engine::Json::array();
    backend->transport->clearSentRequests();
    // Signing in twice leaves two polls running side by side.
    inbox->OnSignin();
    inbox->OnSignin();
    // Each poll has asked once by 5.1 s and once more by 35.1 s, giving counts of 2 and then 4.
    e.advance(5.1);
    EXPECT_EQ(sentCount("CheckForCoinsGift"), 2);
    e.advance(30);
    EXPECT_EQ(sentCount("CheckForCoinsGift"), 4);
    inbox->SignOut();
    // A minute is longer than the wait in which both polls asked again, so an unchanged count
    // shows that sign-out ended both.
    e.advance(60);
    EXPECT_EQ(sentCount("CheckForCoinsGift"), 4);
}

}  // namespace
