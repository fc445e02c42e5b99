#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"

// The gift box: its list, taking one gift, and opening treasure boxes.
class KXAPICoupon {
public:
    static void list(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void use(const std::string& couponId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void openTresureBox(const std::vector<std::string>& ids, engine::Ref* target,
                               KXApi::SEL_ApiResponse callback);
};
