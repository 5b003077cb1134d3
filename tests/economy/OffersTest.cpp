// Limited-time and seasonal offers on the device, energy's countdown and
// spend, and the key chest.
#include "game/economy/CoinAndKeyManager.h"
#include "game/economy/DiscountedProductsManagerU.h"
#include "game/economy/EnergySystem.h"
#include "game/economy/LimitedOfferProductU.h"
#include "game/economy/SeasonalOfferScript.h"
#include <chrono>
#include <filesystem>
#include <set>

#include "game/common/SceneKit.h"
#include "platform/engine/Http.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture.h"
#include "tests/economy/ShopFixture.h"

using namespace shoptest;

namespace {

// Builds one item of the offer list. Its product name must match an entry set through products()
// for a card to appear, and the span between the two times is what the card counts down.
engine::Json offer(const std::string& product, bool eligible, const std::string& start, const std::string& end,
                   bool restart = false) {
    return {{"id", product + "-offer"}, {"realProduct", product}, {"isEligible", eligible}, {"startTime", start},
            {"endTime", end}, {"requiredLevels", {1}}, {"isRestart", restart}};
}

// Extends a store entry with the fields a card shows. The prices are texts in cents: "1000"
// appears on a card as $10 and "499" as $4.99. The timer is in seconds and matters for the
// seasonal offers.
engine::Json offerEntry(const std::string& id, std::vector<Line> lines, const char* original, const char* now,
                        int percent, int timer = 0) {
    engine::Json e = entry(id, id, 499, lines);
    e["CustomData"]["offerTitle"] = "Title " + id;
    e["CustomData"]["originalPrice"] = original;
    e["CustomData"]["offerPrice"] = now;
    e["CustomData"]["PercentageOff"] = percent;
    e["CustomData"]["timer"] = timer;
    return e;
}

// The two times are 7200 seconds apart, which is the starting value the countdown test relies on.
const char* kStart = "03/05/2026 10:00:00";
const char* kTwoHours = "03/05/2026 12:00:00";

}  // namespace

// Sets up the two replies behind an offer, products and list, and finds the resulting cards and
// home buttons. Call products() before list(), because list() sends the request and waits for the
// outcome.
class OffersTest : public ShopFixture {
protected:
    DiscountedProductsManagerU& offers() { return *DiscountedProductsManagerU::Instance; }
    void products(std::vector<engine::Json> entries) {
        engine::Json list = engine::Json::array();
        for (auto& en : entries) list.push_back(en);
        backend->transport->results["getLimitedOfferItems"] = {{"Store", list}, {"StoreId", "LimitedOffers"}, {"CatalogVersion", "Main"}};
    }
    void list(std::vector<engine::Json> items) {
        engine::Json l = engine::Json::array();
        for (auto& i : items) l.push_back(i);
        backend->transport->results["GetLimitedTimeOfferProductsForPlayers"] = l;
        // This one call brings in both planted replies. The frames after it give them time to
        // arrive and the card time to be built.
        offers().GetLimitedOfferItems();
        frames(4);
    }
    // Limited and seasonal offers put their buttons under the same parent, so they are told apart
    // by a part of the name. Buttons already marked for destruction are left out, as they can
    // outlast the reply that replaced them.
    std::vector<engine::GameObject*> homeButtons(const std::string& part) {
        std::vector<engine::GameObject*> out;
        for (auto* c : offers().homeLimitedOfferParent->children())
            if (!c->pendingDestroy() && c->name.find(part) != std::string::npos) out.push_back(c);
        return out;
    }
    // Gives null when no offer is shown or when the listed object has been destroyed, so tests
    // check the pointer before they read from it.
    LimitedOfferProductU* card() {
        if (offers().limitedOfferList.empty() || !offers().limitedOfferList[0]) return nullptr;
        return offers().limitedOfferList[0]->GetComponent<LimitedOfferProductU>();
    }
};

TEST_F(OffersTest, TheOldPriceIsThePriceBeforeItsPercentOff) {
    // The old price is the price divided by the share still paid: 4.99 / 0.75 = 6.653, shown as
    // $6.65. The currency sign, its side and the decimal comma are kept, and a whole price stays
    // whole. At 0 percent nothing was taken off, at 100 the division has no answer, and a text
    // without a number gives none either.
    const struct {
        const char* price;
        int percent;
        std::optional<std::string> old;
    } cases[] = {
        {"$4.99", 50, "$9.98"},  {"$4.99", 25, "$6.65"},  {"$5", 50, "$10"},
        {"4,99 \u20ac", 50, "9,98 \u20ac"}, {"$4.99", 0, std::nullopt}, {"$4.99", 100, std::nullopt},
        {"free", 50, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitedOfferProductU::OldPriceText(c.price, c.percent), c.old) << c.price << " " << c.percent;
}

TEST_F(OffersTest, AListShowsTheLastEligibleOfferTheProductsKnowAndAnotherListReplacesIt) {
    products({offerEntry("A", {{"CO", "Coins", 500}, {"TM", "Timer", 2}}, "499", "500", 50),
              offerEntry("B", {{"HT", "Hint", 3}, {"L2", "Life", 1}}, "1000", "499", 50), offerEntry("C", {}, "1", "1", 50)});
    // A and B qualify, C is not eligible and the last item has no product entry. B is therefore
    // the last usable one, even though two items follow it.
    list({offer("A", true, kStart, kTwoHours), offer("B", true, kStart, kTwoHours), offer("C", false, kStart, kTwoHours),
          offer("unknown", true, kStart, kTwoHours)});
    ASSERT_EQ(homeButtons("LimitedItemOffer").size(), 1u);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->productId, "B");
    EXPECT_EQ(text(card()->hintRewardText), "x3");
    // The single unit of this reward appears as hours of unlimited life, not as a count like the
    // hint's x3.
    EXPECT_EQ(text(card()->infiniteLifeRewardText), "6h");
    EXPECT_EQ(text(card()->OriginalPrice), "$10");
    EXPECT_EQ(text(card()->DiscountedPrice), "$4.99");
    EXPECT_FALSE(card()->mainPopup->activeSelf());  // not opened by itself before an eligibility call

    list({offer("A", true, kStart, kTwoHours)});
    frames();
    ASSERT_EQ(homeButtons("LimitedItemOffer").size(), 1u);
    EXPECT_EQ(card()->productId, "A");
    EXPECT_EQ(text(card()->coinRewardText), "x500");
    EXPECT_EQ(text(card()->timerRewardTextText), "x2");
    EXPECT_EQ(text(card()->OriginalPrice), "$4.99");
    EXPECT_EQ(text(card()->DiscountedPrice), "$5");
    // The second list replaced the kept products as well. Adding to them would leave B behind and
    // give 2.
    EXPECT_EQ(offers().products.discountedProducts.size(), 1u);

    // The home button opens its card; the card's button buys its product.
    homeButtons("LimitedItemOffer")[0]->GetComponent<engine::Button>()->click();
    EXPECT_TRUE(card()->mainPopup->activeSelf());
}

TEST_F(OffersTest, TheCardCountsTheSentSpanDownAndAPauseTakesItsTimeOff) {
    products({offerEntry("A", {}, "998", "499", 50)});
    list({offer("A", true, kStart, kTwoHours)});
    ASSERT_NE(card(), nullptr);
    // One tick takes 7200 to 7199 seconds. The card and its home button have separate texts, which
    // must agree.
    e.advance(1.0);
    EXPECT_EQ(card()->timeLeft, 7199);
    EXPECT_EQ(text(card()->timeLeftText), "01:59:59");
    EXPECT_EQ(text(card()->timerHome), "01:59:59");

    e.setApplicationPaused(true);
    // Time in the background is measured on the device clock, since no ticks run while paused:
    // 7199 - 90 = 7109.
    engine::DeviceClock::set(engine::DeviceClock::nowLocal().addSeconds(90));
    e.setApplicationPaused(false);
    EXPECT_EQ(card()->timeLeft, 7109);

    // Away longer than is left: zero, then gone with its home button.
    e.setApplicationPaused(true);
    // 8000 seconds are more than the 7109 left. The time stops at zero instead of going negative,
    // and the card is removed by a later tick, not by the resume itself.
    engine::DeviceClock::set(engine::DeviceClock::nowLocal().addSeconds(8000));
    e.setApplicationPaused(false);
    EXPECT_EQ(text(card()->timeLeftText), "00:00:00");
    e.advance(1.5);
    EXPECT_TRUE(homeButtons("LimitedItemOffer").empty());
    EXPECT_EQ(card(), nullptr);
}

TEST_F(OffersTest, ARestartableOfferAsksForTheListAgainTwoSecondsAfterItsEnd) {
    products({offerEntry("A", {}, "998", "499", 50)});
    // A two-second span with the restart flag set, so the end and the wait after it both fit into
    // a short test.
    list({offer("A", true, kStart, "03/05/2026 10:00:02", true)});
    // Drops the requests made while the list was loading, so that the first one found later is the
    // one sent after the end.
    backend->transport->clearSentRequests();
    e.advance(2.1);  // two ticks: at zero
    EXPECT_EQ(backend->transport->sentFunctions().size(), 0u);
    // That makes 4.1 seconds in all, just past the two seconds of the offer and the two seconds of
    // waiting.
    e.advance(2.0);
    ASSERT_FALSE(backend->transport->sentFunctions().empty());
    EXPECT_EQ(backend->transport->sentFunctions()[0].functionName, "GetLimitedTimeOfferProductsForPlayers");
}

TEST_F(OffersTest, SeasonalOffersGetACardEachWithTimeAndASecondReplyReplacesTheFirst) {
    auto* seasonal = SeasonalOfferScript::Instance;
    // Plants a reply, asks for it and waits for the cards. Calling it twice on the same object is
    // what tests the replacement.
    auto reply = [&](std::vector<engine::Json> entries) {
        engine::Json l = engine::Json::array();
        for (auto& en : entries) l.push_back(en);
        backend->transport->results["getSeasonalItems"] = {{"Store", l}};
        seasonal->getSeasonalItems();
        frames(3);
    };
    // The middle entry has a timer of 0, so it gets neither card nor button: three entries give
    // two buttons.
    reply({offerEntry("S1", {}, "998", "499", 50, 3600), offerEntry("S2", {}, "998", "499", 50, 0),
           offerEntry("S3", {}, "998", "499", 50, 60)});
    auto buttons = homeButtons("SeasonalLimitedTimeOffer");
    ASSERT_EQ(buttons.size(), 2u);
    // Each card is listed twice in a row, so two cards make four entries. The second card is found
    // at index 2, not 1, and the equality check below confirms the pairing.
    ASSERT_EQ(seasonal->LimitedPopups.size(), 4u);
    auto cardAt = [&](size_t i) { return seasonal->LimitedPopups[i]->GetComponent<LimitedOfferProductU>(); };
    EXPECT_EQ(cardAt(0)->timeLeft, 3600);
    EXPECT_EQ(cardAt(2)->timeLeft, 60);
    EXPECT_EQ(cardAt(0), cardAt(1));
    buttons[1]->GetComponent<engine::Button>()->click();  // the second button opens the second card
    EXPECT_TRUE(cardAt(2)->mainPopup->activeSelf());
    EXPECT_FALSE(cardAt(0)->mainPopup->activeSelf());

    reply({offerEntry("S4", {}, "998", "499", 50, 10)});
    frames();
    EXPECT_EQ(homeButtons("SeasonalLimitedTimeOffer").size(), 1u);
    // One offer gives two entries again. Had the old cards stayed in the list, there would be six.
    ASSERT_EQ(seasonal->LimitedPopups.size(), 2u);
    EXPECT_EQ(cardAt(0)->productId, "S4");
}

TEST_F(OffersTest, EnergyCountsDownAsksAgainAtZeroAndSpendsOnlyWhatTheLevelCosts) {
    auto& energy = *EnergySystem::Instance;
    // The energy count lives outside the energy system, which reaches it through the two hooks. A
    // local variable stands in, so the test can set it and watch it change.
    int mirror = 3;
    energy.neighbours.Energies = [&] { return mirror; };
    energy.neighbours.SetEnergies = [&](int v) { mirror = v; };
    energy.neighbours.MemberLevel = [] { return 2; };
    // The member level is 2, so the second row applies and 3 energy are needed: a count of 3
    // passes and 2 is refused.
    energy.levelsData = LevelsData{{{1, 1, 10}, {2, 3, 12}}};
    backend->transport->results["GetEnergyUpdateTime"] = 2;
    energy.ResumeTimer();
    frames(2);
    // The new reply of 90 would show up in timeDifference if the second ResumeTimer restarted the
    // countdown. The value staying at 2 shows that it did not.
    backend->transport->results["GetEnergyUpdateTime"] = 90;
    energy.ResumeTimer();  // a running countdown keeps its time
    frames(2);
    EXPECT_EQ(energy.timeDifference, 2);
    backend->transport->results["loadVirtualCurrency"] = {{"response", {{"EN", "3"}}}};
    backend->transport->clearSentRequests();
    // Just past the second tick, where the countdown reaches zero. The energy balance is asked for
    // first and the next refill time after it.
    e.advance(2.05);
    std::vector<std::string> names;
    for (const auto& r : backend->transport->sentFunctions()) names.push_back(r.functionName);
    EXPECT_EQ(names, (std::vector<std::string>{"loadVirtualCurrency", "GetEnergyUpdateTime"}));

    EXPECT_TRUE(energy.CheckIfPlayerCanSpendEnergyAccordingToTheLevel());
    mirror = 2;
    EXPECT_FALSE(energy.CheckIfPlayerCanSpendEnergyAccordingToTheLevel());

    // A refused spend leaves the mirror; an answered one lowers it by one.
    mirror = 3;
    // No reply has been planted for this call yet, so it fails and the count must stay at 3.
    energy.deductEnergy();
    frames(2);
    EXPECT_EQ(mirror, 3);
    // The reply reports a balance of 0, yet the count goes from 3 to 2. It is lowered by one and
    // not overwritten with the balance.
    backend->transport->results["deductEnergy"] = {{"response", {{"VirtualCurrency", "EN"}, {"Balance", 0}}}};
    energy.deductEnergy();
    frames(2);
    EXPECT_EQ(mirror, 2);
}

TEST_F(OffersTest, TheKeyChestDealsEachAmountOncePerOpeningAndThreeTapsEndTheKeys) {
    auto& chest = *CoinAndKeyManager::Instance;
    // One amount for each of the four boxes, all different, so a repeated or missing amount would
    // show.
    chest.lootBoxCoinsLits = {10, 20, 50, 100};
    auto amounts = [&] {
        // A multiset ignores which box holds which amount but still notices duplicates, so the
        // order of dealing may vary between openings.
        std::multiset<std::string> out;
        for (auto& box : chest.keyOpenRewardAllOfferBtn)
            out.insert(box->gameObject()->GetChild(1)->GetChild(1)->GetComponent<engine::Text>()->text);
        return out;
    };
    // Opening several times shows that the amounts are put back for each deal and not used up by
    // the one before.
    for (int opening = 0; opening < 3; ++opening) {
        chest.ShowKeyOpenRewardScreen();
        EXPECT_EQ(amounts(), (std::multiset<std::string>{"X 10", "X 20", "X 50", "X 100"}));
    }
    GameManager::TotalCoin(0);
    GameManager::TotalKey(5);
    auto box = [&](int i) { return chest.keyOpenRewardAllOfferBtn[static_cast<size_t>(i)]->gameObject(); };
    // Reads what a box will pay from its own text, because the deal is not fixed. Skipping two
    // characters turns "X 50" into 50.
    auto pays = [&](int i) { return std::stoi(box(i)->GetChild(1)->GetChild(1)->GetComponent<engine::Text>()->text.substr(2)); };
    const int first = pays(0);
    chest.KeyOpenRewardBtnClick(0);
    EXPECT_EQ(GameManager::TotalCoin(), first);
    chest.KeyOpenRewardBtnClick(0);  // open already: a key, no coins
    EXPECT_EQ(GameManager::TotalCoin(), first);
    chest.KeyOpenRewardBtnClick(7);  // no such box: nothing
    // The count holds the keys left, whatever its name says: two taps on the first box took it
    // from 3 to 1, and the tap on a box that does not exist took none.
    EXPECT_EQ(chest.keyUsedCount, 1);
    chest.KeyOpenRewardBtnClick(1);
    EXPECT_EQ(GameManager::TotalCoin(), first + pays(1));
    EXPECT_EQ(chest.keyUsedCount, 0);
    EXPECT_FALSE(chest.keyBackGroundObj->activeSelf());
    EXPECT_TRUE(chest.getKeyWatchVideoBtn->gameObject()->activeSelf());
    // The decline button is held back when the keys run out and appears about three seconds later,
    // while the video button is there at once.
    EXPECT_FALSE(chest.noThenksOpenRewardBtn->gameObject()->activeSelf());
    e.advance(3.1);
    EXPECT_TRUE(chest.noThenksOpenRewardBtn->gameObject()->activeSelf());
    chest.KeyOpenRewardBtnClick(2);  // no key left
    EXPECT_EQ(GameManager::TotalCoin(), first + pays(1));

    // A box whose text holds no number pays nothing.
    chest.ShowKeyOpenRewardScreen();
    box(3)->GetChild(1)->GetChild(1)->GetComponent<engine::Text>()->text = "X lots";
    chest.KeyOpenRewardBtnClick(3);
    // The box still opens although its text cannot be read as a number, so a bad label does not
    // stop the tap.
    EXPECT_TRUE(box(3)->GetChild(0)->activeSelf());
    chest.CloseGetKeyRewardScreen();
    EXPECT_EQ(GameManager::TotalKey(), 0);
}

// Builds its own engine instead of using the fixture, because the scene itself must fail to build.
// Two amounts cannot fill four boxes, and the error comes at build time rather than at the first
// opening of the chest.
TEST(KeyChestSettings, FewerAmountsThanBoxesIsASettingsError) {
    engine::Engine e;
    engine::Settings settings(engine::Json{{"CoinAndKeyManager", {{"lootBoxCoinsLits", {10, 20}}}}}, "test");
    EXPECT_THROW(e.build([&](engine::Scene& s) {
        InstallPlay(s, settings);
        InstallEconomy(s, settings);
    }),
                 engine::SettingsError);
}

TEST_F(OffersTest, ATagPictureSmallerThanTheTagKeepsTheOldOne) {
    products({offerEntry("A", {}, "998", "499", 50)});
    list({offer("A", true, kStart, kTwoHours)});
    ASSERT_NE(card(), nullptr);
    const auto dir = std::filesystem::path(e.dataPath());
    const struct {
        const char* file;
        int side;
        bool replaced;
    } cases[] = {{"small.png", 100, false}, {"big.png", 640, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        // Four bytes for each pixel: the small square takes 100 x 100 x 4 = 40000 bytes.
        ASSERT_TRUE(engine::writePng(path.string(), c.side, c.side,
                                     std::vector<std::uint8_t>(static_cast<size_t>(c.side * c.side * 4), 200)));
        // A new sprite on every pass gives a known object to compare with, so a replacement shows
        // as a different one.
        auto before = scenekit::solidSprite("old", {1, 0, 0, 1});
        card()->discountTagImage->sprite = before;
        card()->StartDownloadTag("file://" + path.string());
        // The file is loaded by a worker outside the engine's time, so the wait is limited by real
        // time. Five seconds keep a stuck load from hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((engine::HttpRequest::workersRunning() > 0 || card()->discountTagImage->sprite == before) &&
               std::chrono::steady_clock::now() < deadline) {
            frames(1);
            // A refused picture leaves the old sprite in place, so the loop condition alone would
            // run until the deadline. Once no worker is running, two more frames let the result be
            // handled and the loop ends.
            if (!c.replaced && engine::HttpRequest::workersRunning() == 0) {
                frames(2);
                break;
            }
        }
        EXPECT_EQ(card()->discountTagImage->sprite != before, c.replaced);
    }
}
