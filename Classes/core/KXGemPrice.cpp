/*
 * Turns a remaining time or a missing resource amount into a gem price. Both calculations take
 * their prices from KXGameParameter's constants, let priceOnLine pick a segment and interpolate on
 * it, and bring the result into int range through clampedToInt. Only the last step differs: times
 * are truncated, amounts rounded.
 */
#include "core/KXGemPrice.h"

#include <cmath>
#include <limits>

#include "core/KXGameParameter.h"
#include "core/KXResourceData.h"

namespace {

constexpr int kMinuteSeconds = 60;

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// The price of `value` on the broken line through the points: the first segment whose right end reaches the
// value, or the last one extended beyond its end.
float priceOnLine(const std::vector<int>& points, const std::vector<int>& prices, int value) {
    // Needs at least two ascending points and a price for each. With points 60, 3600, 86400 and
    // 604800, the value 5400 passes 3600 and stops at 86400.
    std::size_t right = 1;
    while (right + 1 < points.size() && points[right] < value) ++right;
    return KXGemPrice::interpolate(points[right - 1], prices[right - 1], points[right], prices[right], value);
}

// A price far beyond any master table still fits the gem counter instead of overflowing it.
int clampedToInt(double price) {
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined.
    return price >= kMax   ? std::numeric_limits<int>::max()
           : price <= kMin ? std::numeric_limits<int>::min()
                           : static_cast<int>(price);
}

}  // namespace

float KXGemPrice::interpolate(int x0, int y0, int x1, int y1, int x) {
    const int rise = y1 - y0;
    const int run = x1 - x0;
    const int offset = x - x0;
    // Dividing in double keeps slopes below one gem per unit, which integer division would turn
    // into 0; x0 and x1 must differ.
    return static_cast<float>(y0 + static_cast<double>(rise) / run * offset);
}

int KXGemPrice::calcGemForConstructionTime(int seconds) {
    if (seconds == 0) return 0;
    const int minutePrice = master()->getCompleteGemCostMin();
    if (seconds <= kMinuteSeconds) return minutePrice;
    static const std::vector<int> kBreakpoints = {kMinuteSeconds, 3600, 86400, 604800};
    const std::vector<int> prices = {minutePrice, master()->getCompleteGemCostHour(), master()->getCompleteGemCostDay(),
                                     master()->getCompleteGemCostWeek()};
    // With 20 gems at an hour and 260 at a day, 5400 seconds give 20 + 240 / 82800 * 1800, about
    // 25.2, so 25.
    return clampedToInt(std::trunc(priceOnLine(kBreakpoints, prices, seconds)));
}

int KXGemPrice::calcGemForHeroRecoveryTime(int seconds) {
    return calcGemForConstructionTime(seconds);
}

void KXGemPrice::getGemCostAndRanges(int type, std::vector<int>& costs, std::vector<int>& ranges) {
    const KXGameParameter* table = master();
    ranges = {20, 200, 2000, 20000, 200000, 2000000};
    if (type == KXResourceData::kElixir) {
        costs = {table->getElixirGemCost20(),    table->getElixirGemCost200(),    table->getElixirGemCost2000(),
                 table->getElixirGemCost20000(), table->getElixirGemCost200000(), table->getElixirGemCost2000000()};
    } else {
        costs = {table->getResourceGemCost20(),     table->getResourceGemCost200(),
                 table->getResourceGemCost2000(),   table->getResourceGemCost20000(),
                 table->getResourceGemCost200000(), table->getResourceGemCost2000000()};
    }
}

int KXGemPrice::calcGemForResources(int amount, int type) {
    if (amount == 0) return 0;
    std::vector<int> costs;
    std::vector<int> ranges;
    getGemCostAndRanges(type, costs, ranges);
    // Small amounts pay the full first price; otherwise the first segment would be extended below
    // 20.
    if (amount <= ranges.front()) return costs.front();
    // With 1 gem at 20 and 6 at 200, an amount of 110 gives 3.5, so 4.
    return clampedToInt(std::round(priceOnLine(ranges, costs, amount)));
}
