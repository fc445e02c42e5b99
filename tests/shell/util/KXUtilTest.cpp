/*
 * Checks the gem prices for waiting times and for resources, the interpolation they are built on,
 * and the notifications posted by name. The price tests first write a constants file into a
 * temporary environment; KXUtil then takes its price points from there and interpolates between
 * them. Time prices are truncated and resource prices rounded, so several cases sit close to a
 * boundary to tell the two apart.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "../../core/CoreTestSupport.h"
#include "engine/notify/NotificationCounter.h"
#include "shell/KXUtil.h"

namespace {

// Price tables small enough to check by hand.
class GemPriceTest : public ::testing::Test {
protected:
    GemPriceTest() {
        // The number at the end of a resource key is the amount at which that price holds, so
        // ResourceGemCost200 means 11 gems for 200. The Elixir keys form a second table, used for
        // type 5.
        m_env.write("constants.json", R"({"constants":{
            "CompleteGemCostMin":1,"CompleteGemCostHour":20,"CompleteGemCostDay":260,"CompleteGemCostWeek":1000,
            "ResourceGemCost20":2,"ResourceGemCost200":11,"ResourceGemCost2000":50,"ResourceGemCost20000":250,
            "ResourceGemCost200000":1000,"ResourceGemCost2000000":5000,
            "ElixirGemCost20":3,"ElixirGemCost200":15,"ElixirGemCost2000":70,"ElixirGemCost20000":300,
            "ElixirGemCost200000":1200,"ElixirGemCost2000000":6000}})");
    }

    coretest::CoreEnvironment m_env;
};

struct PriceCase {
    int value;
    int gems;
};

// GoogleTest finds this overload by argument type, which requires it to stay in the namespace of
// PriceCase; failing cases then print readable values.
void PrintTo(const PriceCase& c, std::ostream* out) {
    *out << c.value << " s -> " << c.gems << " gems";
}

class TimePrice : public GemPriceTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(TimePrice, FollowsTheBreakpointLineTruncated) {
    EXPECT_EQ(KXUtil::calcGemForConstructionTime(GetParam().value), GetParam().gems);
    EXPECT_EQ(KXUtil::calcGemForHeroRecoveryTime(GetParam().value), GetParam().gems);
}

// 1830 s lies halfway between 60 s at 1 gem and 3600 s at 20, so 1 + 19 * 1770 / 3540 = 10.5 is
// cut to 10. Beyond a week the line from day to week is continued: 1000 + 740 * 604800 / 518400 =
// 1863.3 for two weeks. Zero is free, but a negative time costs the minimum of 1.
INSTANTIATE_TEST_SUITE_P(Seconds, TimePrice,
                         ::testing::Values(PriceCase{0, 0}, PriceCase{-30, 1}, PriceCase{1, 1}, PriceCase{60, 1},
                                           PriceCase{61, 1}, PriceCase{1830, 10}, PriceCase{3600, 20},
                                           PriceCase{86400, 260}, PriceCase{604800, 1000},
                                           PriceCase{2 * 604800, 1863}));

struct ResourcePriceCase {
    int amount;
    int type;
    int gems;
};

void PrintTo(const ResourcePriceCase& c, std::ostream* out) {
    *out << c.amount << " of type " << c.type << " -> " << c.gems << " gems";
}

class ResourcePrice : public GemPriceTest, public ::testing::WithParamInterface<ResourcePriceCase> {};

TEST_P(ResourcePrice, FollowsTheAmountLineRounded) {
    EXPECT_EQ(KXUtil::calcGemForResources(GetParam().amount, GetParam().type), GetParam().gems);
}

INSTANTIATE_TEST_SUITE_P(Amounts, ResourcePrice,
                         ::testing::Values(ResourcePriceCase{0, 2, 0}, ResourcePriceCase{-3, 2, 2},
                                           ResourcePriceCase{1, 2, 2}, ResourcePriceCase{20, 2, 2},
                                           ResourcePriceCase{29, 2, 2}, ResourcePriceCase{30, 2, 3},
                                           ResourcePriceCase{200, 1, 11}, ResourcePriceCase{2000000, 4, 5000},
                                           ResourcePriceCase{5000000, 2, 11667}, ResourcePriceCase{0, 5, 0},
                                           ResourcePriceCase{20, 5, 3}, ResourcePriceCase{30, 5, 4},
                                           ResourcePriceCase{200, 5, 15}));

TEST_F(GemPriceTest, PricePointsOfAResourceReplaceWhatTheVectorsHeld) {
    // The vectors start with stale values and unequal lengths, so appending or partly overwriting
    // would show up in the comparison.
    std::vector<int> costs = {9, 9};
    std::vector<int> ranges = {9};
    KXUtil::_getGemCostAndRanges(5, costs, ranges);
    EXPECT_EQ(costs, (std::vector<int>{3, 15, 70, 300, 1200, 6000}));
    EXPECT_EQ(ranges, (std::vector<int>{20, 200, 2000, 20000, 200000, 2000000}));
    KXUtil::_getGemCostAndRanges(2, costs, ranges);
    EXPECT_EQ(costs, (std::vector<int>{2, 11, 50, 250, 1000, 5000}));
}

TEST(Interpolate, UsesIntegerDifferencesAndASinglePrecisionResult) {
    EXPECT_FLOAT_EQ(KXUtil::interpolate(20, 2, 200, 11, 30), 2.5f);
    // A value outside the two points is extrapolated, not clamped: 10 - 10 * 15 / 10 = -5.
    EXPECT_FLOAT_EQ(KXUtil::interpolate(0, 10, 10, 0, 15), -5.0f);
    EXPECT_EQ(KXUtil::interpolate(0, 0, 3, 1, 1), static_cast<float>(1.0 / 3.0));
}

TEST(Notifications, PostByNameAndNothingForNoName) {
    coretest::CoreEnvironment env;
    engine::NotificationCounter* named = engine::NotificationCounter::create("ShowShop");
    engine::NotificationCounter* status = engine::NotificationCounter::create("UpdateStatus");
    // Holds a reference to both counters until their counts have been read; each retain is matched
    // by a release at the end.
    named->retain();
    status->retain();
    KXUtil::createNotification("ShowShop");
    // Posting without a name must neither crash nor reach a counter, so both counts stay at 1.
    KXUtil::createNotification(nullptr);
    KXUtil::createNotificationUpdateStatus();
    EXPECT_EQ(named->count(), 1);
    EXPECT_EQ(status->count(), 1);
    named->release();
    status->release();
}

}  // namespace
