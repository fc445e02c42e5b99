#pragma once

#include "core/KXApi.h"

// Player and guild rankings, and the guilds recommended to a player without one.
class KXApiRank {
public:
    static void getRecommendedGuildActive(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getRecommendedGuildFresh(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGuildRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGuildRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getUserRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getUserRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
