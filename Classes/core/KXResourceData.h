#pragma once

#include <cstdint>

// The player's five resource amounts and limits, indexed by resource type 1 pan, 2 coin, 3 gem, 4 lottery
// point, 5 elixir. Types outside 1 to 5 read 0 and change nothing.
class KXResourceData {
public:
    static constexpr int kPan = 1;
    static constexpr int kCoin = 2;
    static constexpr int kGem = 3;
    static constexpr int kLotteryPoint = 4;
    static constexpr int kElixir = 5;

    // Gems are never capped; the others are held within 0 and their limit (a negative limit gives 0).
    void setResource(int amount, int type);
    int getResource(int type) const;
    int getLimit(int type) const;
    void setLimit(int limit, int type);
    void reset();

    static bool isValidType(int type) { return type >= kPan && type <= kElixir; }

private:
    int32_t m_amounts[5] = {};
    int32_t m_limits[5] = {};
};
