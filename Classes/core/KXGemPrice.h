#pragma once

#include <vector>

// What gems cost: finishing a remaining time at once, or buying a missing amount of a resource. The prices lie on
// broken lines through the master data's price points.
class KXGemPrice {
public:
    // y0 + (y1 - y0) / (x1 - x0) * (x - x0): integer differences, double arithmetic, a single-precision result.
    static float interpolate(int x0, int y0, int x1, int y1, int x);

    // Gems that finish a remaining time (seconds) at once; truncated, never rounded.
    static int calcGemForConstructionTime(int seconds);
    static int calcGemForHeroRecoveryTime(int seconds);
    // The six price points of a resource type: elixir has its own, every other type shares one table.
    static void getGemCostAndRanges(int type, std::vector<int>& costs, std::vector<int>& ranges);
    // Gems for a missing amount of a resource; rounded to the nearest gem, halves up.
    static int calcGemForResources(int amount, int type);
};
