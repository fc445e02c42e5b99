#pragma once

#include "core/KXApi.h"

// Shields, builders and resources bought with gems.
class KXApiShop {
public:
    // The shields of the shield shop, shortest first.
    enum ShieldType : int { kShieldSmall = 1, kShieldMedium = 2, kShieldLarge = 3 };

    static void buyShield(ShieldType kind, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // The builder's hut goes to the given tile.
    static void buyConstructer(int x, int y, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buyResource(int resource, int count, engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
