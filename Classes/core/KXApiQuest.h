/*
 * Declares the requests that list missions and claim rewards, where a mission is named by a number
 * and a daily one by two texts.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Quests and daily missions with their rewards.
class KXApiQuest {
public:
    static void getMissions(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void claimMissionReward(int taskId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void claimDailyMissionReward(const std::string& first, const std::string& second, engine::Ref* target,
                                        KXApi::SEL_ApiResponse callback);
};
