/*
 * Drives the shared billing manager from both sides: tests call the facade and read the host's
 * record, then play the store by calling the native callbacks. The manager keeps age, monthly sum,
 * product id and result code between calls, so a test sets what it depends on first. Results come
 * back as a state plus a notification, which the recorder collects.
 */
#include "HostTestSupport.h"
#include "core/KXBillingManager.h"
#include "core/KXHostEntries.h"
#include "engine/base/Log.h"

namespace {

using Manager = KXBillingManager;

const fakejni::MethodKey kPrice{fakejni::kEmberfallClass, "getPriceById", "(Ljava/lang/String;)I"};
const fakejni::MethodKey kProducts{fakejni::kEmberfallClass, "getProductsInfo", "([Ljava/lang/String;)I"};
const fakejni::MethodKey kBegin{fakejni::kEmberfallClass, "beginPurchaseItemStatic",
                                "(Ljava/lang/String;Ljava/lang/String;)V"};
const fakejni::MethodKey kConsume{fakejni::kEmberfallClass, "checkConsumeItem", "(Ljava/lang/String;)V"};

// Scripts default answers for the two void methods, so that buyItem and checkRecover find a host
// method in every test that does not replace them.
class Billing : public hosttest::HostTest {
protected:
    Billing() {
        registry().answerDefault(kBegin);
        registry().answerDefault(kConsume);
    }
    Manager* manager() { return Manager::sharedManager(); }
    void price(int value) { registry().answer(kPrice, int32_t{value}); }
    void setPlayer(int age, float monthlySum) {
        manager()->setAge(age);
        manager()->setMonthlyPurchaseSum(monthlySum);
    }

    // Listens to both notifications and keeps posts in order, so an empty list proves that neither
    // was sent.
    hosttest::NotificationRecorder m_recorder{{Manager::kResultNotification, Manager::kProductListNotification}};
};

// Age 0 allows nothing, any other age below 16 allows 5000, negative ones included, 16 to 19
// allows 30000, and from 20 on -1 stands for no limit.
TEST(BillingLimits, FollowTheAgeBands) {
    const std::pair<int, int> limits[] = {{0, 0},      {-3, 5000}, {1, 5000}, {15, 5000}, {16, 30000},
                                          {19, 30000}, {20, -1},   {25, -1},  {99, -1}};
    for (const auto& [age, limit] : limits) EXPECT_EQ(Manager::getPurchaseLimitByAge(age), limit) << age;
}

// Status 0 means no limit applies, 1 over the limit, 2 within it, and 3 is the answer for age 0.
struct StatusCase {
    int age;
    float monthlySum;
    int price;
    int status;
};

class PurchaseStatus : public Billing, public testing::WithParamInterface<StatusCase> {};

// The monthly sum plus the price may equal the limit but not pass it: at 17, 29500 + 500 = 30000
// gives 2, while 29500 + 600 = 30100 gives 1. The sum's fraction counts as well, since 29999.5 + 1
// = 30000.5 is over. Age 0 gives 3 even for a price of 0, so it is decided before any comparison.
TEST_P(PurchaseStatus, ComparesPriceAndMonthlySumWithTheAgesLimit) {
    const StatusCase& c = GetParam();
    setPlayer(c.age, c.monthlySum);
    price(c.price);
    EXPECT_EQ(manager()->getPurchaseStatus("gem_pack"), c.status);
}

INSTANTIATE_TEST_SUITE_P(AgeBands, PurchaseStatus,
                         testing::Values(StatusCase{0, 0.0f, 100, 3}, StatusCase{0, 0.0f, 0, 3},
                                         StatusCase{12, 0.0f, 5000, 2}, StatusCase{12, 0.0f, 5001, 1},
                                         StatusCase{15, 4500.0f, 600, 1}, StatusCase{-2, 0.0f, 120, 2},
                                         StatusCase{17, 29500.0f, 600, 1}, StatusCase{17, 29500.0f, 500, 2},
                                         StatusCase{16, 29999.5f, 1, 1}, StatusCase{19, 0.0f, 30000, 2},
                                         StatusCase{20, 0.0f, 120, 0}, StatusCase{25, 1.0e6f, 99999, 0}));

TEST_F(Billing, LimitLabelsShowTheLimitOrNoLimit) {
    // The limit takes the place of <number> in the price text; the text without a number is used
    // where the limit is -1.
    m_environment.writeTexts("UI_PURCHASE_VERIFY_NOLIMIT,No limit\nUI_PURCHASE_LABEL_PURCHASE_PRICE,<number> yen\n");
    EXPECT_EQ(Manager::getPurchaseLimitLabel(25), "No limit");
    EXPECT_EQ(Manager::getPurchaseLimitLabel(17), "30000 yen");
    EXPECT_EQ(Manager::getPurchaseLimitLabel(12), "5000 yen");
    EXPECT_EQ(Manager::getPurchaseLimitLabel(0), "0 yen");
}

TEST_F(Billing, AProductListTheStoreKnowsWholeIsReady) {
    // The host answers how many products it knows; 3 of 3 asked makes the list ready.
    registry().answer(kProducts, int32_t{3});
    manager()->getProductList({"gem_120", "gem_600", "gem_1200"});

    EXPECT_TRUE(manager()->isProductInfoReady());
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"getProductList"}));
}

TEST_F(Billing, AProductListWithAnUnknownProductIsNotReady) {
    registry().answer(kProducts, int32_t{3});
    // Starts from ready, so the false below must come from this call: the host knows 3 of the 4
    // products.
    manager()->setProductInfoReady(true);
    manager()->getProductList({"gem_120", "gem_600", "gem_1200", "gem_9999"});

    EXPECT_FALSE(manager()->isProductInfoReady());
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"getProductList"}));
}

TEST_F(Billing, AnEmptyProductListAsksNoHostAndIsNotReady) {
    // A count of 0 would equal the size of the empty list, so comparing counts alone would call it
    // ready. The empty list is handled before the host is asked, yet listeners still get their
    // notification.
    registry().answer(kProducts, int32_t{0});
    manager()->getProductList({});
    EXPECT_FALSE(manager()->isProductInfoReady());
    EXPECT_TRUE(registry().callsTo("getProductsInfo").empty());
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"getProductList"}));
}

TEST_F(Billing, ProductsCarryTheHostsPrice) {
    price(600);
    // Only the price is asked from the host; the other fields keep their empty values.
    const Manager::Product product = manager()->getProductInfoByID("gem_600");
    EXPECT_EQ(product.price, 600);
    EXPECT_EQ(product.category, 0);
    EXPECT_EQ(product.count, 0);
    EXPECT_TRUE(product.priceText.empty() && product.title.empty() && product.description.empty());
}

// A purchase the limit allows, for each age band, then the store's result announced.
class PurchaseInBand : public Billing, public testing::WithParamInterface<StatusCase> {};

TEST_P(PurchaseInBand, StartsWithTheSessionKeyAndAnnouncesTheStoresSuccess) {
    const StatusCase& c = GetParam();
    setPlayer(c.age, c.monthlySum);
    price(c.price);
    ASSERT_EQ(manager()->getPurchaseStatus("gem_pack"), c.status);
    // A leftover state from an earlier purchase, which buyItem must clear before the store can
    // answer.
    manager()->setResultCode(Manager::kStateCancel);

    manager()->buyItem("gem_pack", "session-3c9d");
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateNone);
    EXPECT_EQ(manager()->getProductId(), "gem_pack");
    EXPECT_EQ(lastCall(), "beginPurchaseItemStatic(\"gem_pack\", \"session-3c9d\")");

    jstring item = env()->NewStringUTF("gem_pack");
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultGetItem(env(), nullptr, item);
    // Getting the item is a step on the way: the state changes, but nothing is announced until
    // success follows.
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateGotItem);
    EXPECT_TRUE(m_recorder.posts().empty());
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultSuccess(env(), nullptr, item);
    // The test's own reference has to go first, or the count of live local references at the end
    // could not be 0.
    env()->DeleteLocalRef(item);

    EXPECT_EQ(manager()->getResultCode(), Manager::kStateSuccess);
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"billingResult"}));
    EXPECT_EQ(vm().liveLocalReferences(), 0);
}

// The first two land exactly on their limits: 4400 + 600 = 5000 and 29400 + 600 = 30000. The third
// has no limit, so its sum does not matter.
INSTANTIATE_TEST_SUITE_P(WithinTheLimit, PurchaseInBand,
                         testing::Values(StatusCase{12, 4400.0f, 600, 2}, StatusCase{17, 29400.0f, 600, 2},
                                         StatusCase{30, 90000.0f, 9800, 0}));

TEST_F(Billing, OverTheLimitInEachLimitedBand) {
    price(600);
    // Both pass their limit by 100: 4500 + 600 = 5100 against 5000, and 29500 + 600 = 30100
    // against 30000.
    for (const auto& [age, sum] : {std::pair{12, 4500.0f}, std::pair{17, 29500.0f}}) {
        setPlayer(age, sum);
        EXPECT_EQ(manager()->getPurchaseStatus("gem_pack"), Manager::kStatusOverLimit) << age;
    }
}

TEST_F(Billing, CancelAndFailureAreAnnounced) {
    manager()->buyItem("gem_pack", "session-3c9d");
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultCancel(env(), nullptr);
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateCancel);

    manager()->buyItem("gem_pack", "session-3c9d");
    jstring message = env()->NewStringUTF("item unavailable");
    Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure(env(), nullptr, message, 4);
    env()->DeleteLocalRef(message);
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateFailure);

    // One post per store answer; starting a purchase adds none.
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"billingResult", "billingResult"}));
}

TEST_F(Billing, RecoveryAsksTheHostAndAnnouncesItsEnd) {
    manager()->buyItem("gem_pack", "session-3c9d");
    // Recovery must wipe both the failed state and the product id left by the purchase, and it
    // stays silent until the host reports its end.
    manager()->setResultCode(Manager::kStateFailure);

    manager()->checkRecover("session-3c9d");
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateNone);
    EXPECT_EQ(manager()->getProductId(), "");
    EXPECT_EQ(lastCall(), "checkConsumeItem(\"session-3c9d\")");
    EXPECT_TRUE(m_recorder.posts().empty());

    Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(env(), nullptr);
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateRecovered);
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"billingResult"}));
}

TEST_F(Billing, RecoveryWithoutASessionEndsAtOnce) {
    // With no session there is nothing to ask the host, so the recovered state and its
    // notification come within the call itself, and a waiting listener is not left hanging.
    manager()->checkRecover("");
    EXPECT_EQ(manager()->getResultCode(), Manager::kStateRecovered);
    EXPECT_TRUE(registry().callsTo("checkConsumeItem").empty());
    EXPECT_EQ(m_recorder.posts(), (std::vector<std::string>{"billingResult"}));
}

TEST_F(Billing, TheSessionKeyIsNeverLogged) {
    std::vector<std::string> lines;
    engine::Log::setSink([&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // One method is missing and the other throws, so both calls take their failure paths, where
    // log lines are written.
    registry().remove(kBegin);
    registry().answerThrowing(kConsume, "store unavailable");

    manager()->buyItem("gem_pack", "session-3c9d");
    manager()->checkRecover("session-3c9d");
    // The sink holds a reference to the local vector, so it is removed before the test can end.
    engine::Log::setSink(nullptr);

    // Without this check the loop would pass on an empty log and prove nothing.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find("session-3c9d"), std::string::npos) << line;
}

TEST_F(Billing, PurchasesArePossibleOnThisPlatform) {
    EXPECT_TRUE(manager()->isAbleAppPurchase());
    manager()->setUpBillingService();
    // Neither the question nor the setup touches the host.
    EXPECT_TRUE(registry().calls().empty());
}

}  // namespace
