// The gem shop: the offers its storages allow, and a gem pack bought through the host's store.
#include <functional>
#include <ostream>
#include <vector>

#include "ShopFixture.h"
#include "camp/KXUIGemLayer.h"
#include "camp/KXUIVerifyAgeLayer.h"
#include "core/KXResourceData.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXCustomCell.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXUtil.h"

using shoptest::text;
using testsupport::CannedResponse;

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr int kElixir = KXResourceData::kElixir;
constexpr int kCoin = KXResourceData::kCoin;
// The shop tests say ether where the resource data says pan; both are the same type.
constexpr int kEther = KXResourceData::kPan;
constexpr int kGem = KXResourceData::kGem;

// A purchase runs from a tapped row to the confirmation popup, then to a recorded call on the fake
// host. The test then plays the store's reply through m_store, and the shop updates the gems, the
// monthly total and the report. Resource offers take the other road, over the loopback game
// server.
class GemShopTest : public shoptest::ShopTest {
protected:
    // Full storages of everything but the resource a case is about.
    void fillStorages() {
        // At 1000 of 1000 there is no room left, so these types add no offers until a test changes
        // one of them.
        for (int type : {kElixir, kCoin, kEther}) {
            status()->setResourceLimit(1000, type);
            status()->setResource(1000, type);
        }
    }
    KXUIGemLayer* openShop() {
        home->addGemShopLayer();
        stepFrame();
        return dynamic_cast<KXUIGemLayer*>(top());
    }
    // Keeps the shop's own order, so comparing the result also checks how the offers are sorted.
    static std::vector<int> amountsOf(const KXUIGemLayer* shop, int type) {
        std::vector<int> amounts;
        for (const auto& product : shop->getProducts()) {
            if (product.resourceType == type) amounts.push_back(product.amount);
        }
        return amounts;
    }
    // A buyer of that age, at the confirmation of the second pack (1200 gems for 240).
    KXUIGemLayer* confirmSecondPack(int age) {
        // The age is set before the shop opens. An age of 0 means it is not known yet, and the tap
        // then leads to the age check instead of the confirmation.
        billing()->setAge(age);
        KXUIGemLayer* shop = openShop();
        tapRow(shop, shop->getTableView(), 1);
        return shop;
    }
    void buyConfirmed() {
        // A fatal assertion in a helper returns from the helper only, and the calling test carries
        // on.
        ASSERT_NE(popup(), nullptr);
        ASSERT_EQ(popup()->getTag(), KXUIGemLayer::kConfirmPopupTag);
        popup()->onOK(nullptr);
        steps(0.2);
    }
    // The store's result comes back through the library's native entry, as the host delivers it.
    void finishWithStore(const std::function<bool(fakejni::HostEvents&)>& result) {
        // The native entry reports whether it took the result; the steps after it let the shop
        // react.
        ASSERT_TRUE(result(m_store));
        steps(0.2);
    }
    std::vector<fakejni::HostCall> storeCalls() { return m_host.registry().callsTo("beginPurchaseItemStatic"); }
    std::vector<fakejni::HostCall> reports() { return m_host.registry().callsTo("reportPurchaseEvent"); }
};

bool succeed(fakejni::HostEvents& store) {
    return store.billingSuccess("receipt-1");
}

struct OfferCase {
    int type;
    int limit;
    int amount;
    std::vector<int> offers;
};

// GoogleTest finds this overload by argument lookup and uses it to name the failing case instead
// of printing raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << "type " << c.type << " limit " << c.limit << " amount " << c.amount;
}

class GemShopOffers : public GemShopTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(GemShopOffers, FollowTheRoomLeftInTheStorage) {
    const OfferCase& c = GetParam();
    fillStorages();
    // Replaces the full storage of the tested type only, so the others stay without offers.
    status()->setResourceLimit(c.limit, c.type);
    status()->setResource(c.amount, c.type);
    KXUIGemLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(amountsOf(shop, c.type), c.offers);
}

// The room is limit minus amount. Fixed steps that fit are offered, and if a step does not fit,
// the room itself closes the list unless it equals the last step. Elixir at 1000 of 5000 has room
// for 4000: 300 and 3000 fit, 30000 does not, so 4000 follows. At 2000 the room is exactly 3000
// and is not listed twice; at 4800 only 200 remain.
INSTANTIATE_TEST_SUITE_P(
    Storages, GemShopOffers,
    ::testing::Values(OfferCase{kElixir, 5000, 1000, {300, 3000, 4000}}, OfferCase{kElixir, 5000, 4800, {200}},
                      OfferCase{kElixir, 5000, 5000, {}}, OfferCase{kElixir, 5000, 2000, {300, 3000}},
                      OfferCase{kCoin, 3000000, 0, {30000, 300000, 3000000}},
                      OfferCase{kCoin, 300000, 0, {30000, 300000}}, OfferCase{kEther, 30000, 0, {30000}},
                      OfferCase{kEther, 40000, 20000, {20000}}, OfferCase{kEther, 400000, 0, {30000, 300000, 400000}}));

TEST_F(GemShopTest, OffersFollowTheFivePacksInTheOrderElixirCoinEther) {
    // Ten million leaves room for the largest step of each type, so the fixed steps show without a
    // closing offer for the remaining room.
    for (int type : {kElixir, kCoin, kEther}) status()->setResourceLimit(10000000, type);
    KXUIGemLayer* shop = openShop();
    std::vector<std::pair<int, int>> products;
    for (const auto& product : shop->getProducts()) products.emplace_back(product.resourceType, product.amount);
    const std::vector<std::pair<int, int>> expected = {
        {kGem, 500},      {kGem, 1200},    {kGem, 2500},     {kGem, 6500},     {kGem, 14000},
        {kElixir, 300},   {kElixir, 3000}, {kElixir, 30000}, {kCoin, 30000},   {kCoin, 300000},
        {kCoin, 3000000}, {kEther, 30000}, {kEther, 300000}, {kEther, 3000000}};
    EXPECT_EQ(products, expected);
    EXPECT_EQ(shop->getProducts()[1].productId, "1200gems");
    EXPECT_EQ(shop->getProducts()[1].price, 240) << "the store's price";
}

TEST_F(GemShopTest, WithoutTheStoresInfosOnlyTheResourceOffersShow) {
    m_host.registry().answer(shoptest::kProducts, int32_t{3});
    fillStorages();
    // Coins at 0 of 1000 leave a room below the smallest step of 30000, which gives exactly one
    // offer.
    status()->setResource(0, kCoin);
    KXUIGemLayer* shop = openShop();
    ASSERT_EQ(shop->getProducts().size(), 1u);
    EXPECT_EQ(shop->getProducts()[0].resourceType, kCoin);
}

TEST_F(GemShopTest, TheElixirButtonOpensTheShopAtTheFirstElixirOffer) {
    for (int type : {kElixir, kCoin, kEther}) status()->setResourceLimit(10000000, type);
    home->addElixirShopLayer();
    stepFrame();
    auto* shop = dynamic_cast<KXUIGemLayer*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getProducts()[5].resourceType, kElixir);
    // The five gem packs take rows 0 to 4, so the first elixir offer is row 5 and the table is
    // shifted left by five cell widths, hence the negative offset.
    EXPECT_FLOAT_EQ(shop->getTableView()->getContentOffset().x, -5 * KXUIMarketViewLayer::kCellWidth);
}

TEST_F(GemShopTest, TheBackKeyLeavesTheShopOpen) {
    KXUIGemLayer* shop = openShop();
    home->pushBackButton();
    EXPECT_EQ(top(), shop);
}

TEST_F(GemShopTest, WithoutAnAgeTheFirstTapAsksItAndTheValidationRunsAgainOnceItIsKnown) {
    gameServer.enqueue(CannedResponse::ok(R"({"age": 25})"));
    confirmSecondPack(0);
    auto* ageCheck = dynamic_cast<KXUIVerifyAgeLayer*>(top());
    ASSERT_NE(ageCheck, nullptr);
    EXPECT_EQ(ageCheck->getYearBox()->getValue(), 2010);
    EXPECT_EQ(ageCheck->getMonthBox()->getValue(), 1);
    // The first OK only switches to confirm mode, and the second one sends the date. The boxes are
    // left at their defaults, which is why the body carries 2010.
    ageCheck->onOK(nullptr);
    EXPECT_TRUE(ageCheck->isConfirmMode());
    ageCheck->onOK(nullptr);
    // The request is counted before its answer has been handled, so the wait also covers the end
    // of the connection.
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1 && !home->isConnecting(); }));
    EXPECT_EQ(gameServer.requests()[0].uri, "/user/birth");
    EXPECT_NE(gameServer.requests()[0].body.find(R"("birthYear":2010)"), std::string::npos);
    // The age is the one in the server's answer, not one worked out from the birth year.
    EXPECT_EQ(billing()->getAge(), 25);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popupText(), text("UI_PURCHASE_VERIFY_CONTENT_VERIFICATION_END"));
    popup()->onOK(nullptr);
    steps(0.3);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTag(), KXUIGemLayer::kConfirmPopupTag) << "no second tap needed";
}

TEST_F(GemShopTest, AnAgeCheckClosedInConfirmModeGoesBackToInput) {
    confirmSecondPack(0);
    auto* ageCheck = dynamic_cast<KXUIVerifyAgeLayer*>(top());
    ASSERT_NE(ageCheck, nullptr);
    ageCheck->onOK(nullptr);
    // Closing steps back one stage at a time: from confirm mode to input, then from input to the
    // shop. Neither sends anything.
    ageCheck->onClose(nullptr);
    EXPECT_FALSE(ageCheck->isConfirmMode());
    EXPECT_EQ(ageCheck->getInstructionLabel()->getString(), text("UI_PURCHASE_VERIFY_LABEL_INPUT"));
    ageCheck->onClose(nullptr);
    EXPECT_NE(dynamic_cast<KXUIGemLayer*>(top()), nullptr);
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

TEST_F(GemShopTest, OverTheMonthlyLimitTheStoreIsNeverReachedAndThePackLooksDisabled) {
    // 4900 already spent plus 240 for the pack makes 5140, which is over the limit for a buyer
    // aged 12.
    billing()->setMonthlyPurchaseSum(4900.0f);
    KXUIGemLayer* shop = confirmSecondPack(12);
    EXPECT_EQ(popupText(), text("UI_PURCHASE_VERIFY_CONTENT_REACH_LIMIT"));
    popup()->onOK(nullptr);
    steps(0.3);
    EXPECT_TRUE(storeCalls().empty());
    auto* cell = dynamic_cast<KXCustomCell*>(shop->getTableView()->cellAtIndex(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_NE(shop->getMonthlyPurchaseLabel()->getString().find("4900"), std::string::npos);
}

TEST_F(GemShopTest, AMinorWithConsentReachesTheConfirmation) {
    confirmSecondPack(17);
    // At 17 a consent message comes first, and accepting it leads straight to the confirmation
    // without a further frame.
    EXPECT_EQ(popupText(), text("UI_PURCHASE_VERIFY_CONTENT_NEED_CONSENT"));
    popup()->onOK(nullptr);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTag(), KXUIGemLayer::kConfirmPopupTag);
}

TEST_F(GemShopTest, ASuccessfulPurchaseAddsTheGemsAndTheMonthlyTotalAndIsReported) {
    status()->setGem(10);
    billing()->setMonthlyPurchaseSum(100.5f);
    KXUIGemLayer* shop = confirmSecondPack(25);
    buyConfirmed();
    ASSERT_EQ(storeCalls().size(), 1u);
    EXPECT_EQ(fakejni::describe(storeCalls()[0]), R"(beginPurchaseItemStatic("1200gems", "s-home"))")
        << "the session key is the purchase's payload";
    finishWithStore(succeed);
    // 10 gems plus the pack's 1200.
    EXPECT_EQ(status()->getGem(), 1210);
    // 100.5 + 240 would be 340.5; the expected total has no fraction.
    EXPECT_FLOAT_EQ(billing()->getMonthlyPurchaseSum(), 340.0f);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(fakejni::describe(reports()[0]), R"(reportPurchaseEvent("240"))");
    EXPECT_NE(popupText().find("1200"), std::string::npos) << popupText();
    // -1 means no row is selected, so the finished purchase no longer holds on to its pack.
    EXPECT_EQ(shop->getSelectedIndex(), -1);
}

TEST_F(GemShopTest, APriceAboveEveryListedPriceIsNotReported) {
    confirmSecondPack(25);
    buyConfirmed();
    // The prices change between the confirmation and the store's result. The purchase keeps its
    // 240, which still goes into the monthly total, but it now exceeds every listed 100 and no
    // report is made.
    setStorePrices({{"500gems", 100}, {"1200gems", 100}, {"2500gems", 100}, {"6500gems", 100}, {"14000gems", 100}});
    finishWithStore(succeed);
    EXPECT_EQ(status()->getGem(), 1200);
    EXPECT_FLOAT_EQ(billing()->getMonthlyPurchaseSum(), 240.0f);
    EXPECT_TRUE(reports().empty());
}

TEST_F(GemShopTest, AFailureSaysSoAndACancelSaysNothing) {
    struct Case {
        std::function<bool(fakejni::HostEvents&)> result;
        std::string message;
    } const cases[] = {
        {[](fakejni::HostEvents& store) { return store.billingFailure("declined", 7); }, text("UI_BILLING_FAIL")},
        {[](fakejni::HostEvents& store) { return store.billingCancel(); }, ""}};
    for (const Case& c : cases) {
        // Each case needs a new shop and a fresh gem count, so nothing from the failure can be
        // mistaken for the cancel.
        home->getUIManager()->clearUI(false);
        status()->setGem(10);
        KXUIGemLayer* shop = confirmSecondPack(25);
        buyConfirmed();
        finishWithStore(c.result);
        EXPECT_EQ(status()->getGem(), 10);
        EXPECT_FLOAT_EQ(billing()->getMonthlyPurchaseSum(), 0.0f);
        // An empty message stands for silence: the shop itself must be on top, with no popup over
        // it.
        if (c.message.empty()) {
            EXPECT_EQ(top(), shop);
        } else {
            EXPECT_EQ(popupText(), c.message);
        }
    }
}

TEST_F(GemShopTest, ABoughtResourceIsAddedAndItsGemsTaken) {
    fillStorages();
    status()->setResourceLimit(5000, kElixir);
    status()->setResource(1000, kElixir);
    status()->setGem(500);
    gameServer.enqueue(CannedResponse::ok("{}"));
    KXUIGemLayer* shop = openShop();
    // Row 5 is the first offer after the five packs. With coins and ether full, that is the 300
    // elixir step.
    tapRow(shop, shop->getTableView(), 5);
    ASSERT_NE(popup(), nullptr) << "the buy-with-gems question";
    popup()->onOK(nullptr);
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1 && !home->isConnecting(); }));
    EXPECT_EQ(gameServer.requests()[0].uri, "/shop/buy");
    EXPECT_NE(gameServer.requests()[0].body.find(R"("count":300)"), std::string::npos);
    // The answer holds no totals, so the device adds the elixir and takes the gems itself.
    EXPECT_EQ(status()->getResource(kElixir), 1300);
    EXPECT_EQ(status()->getGem(), 500 - KXUtil::calcGemForResources(300, kElixir));
    // 1300 of 5000 leaves room for 3700, which replaces the earlier closing offer of 4000 in the
    // shop that is still open.
    EXPECT_EQ(amountsOf(shop, kElixir), (std::vector<int>{300, 3000, 3700})) << "the offers follow the new amount";
}

}  // namespace
