/*
 * Declares the guild raid-boss requests as static methods, so there is no object to create and no
 * state kept between calls. Each method returns nothing and takes a target with a callback for the
 * response. Starting a battle and the two help calls also name the raid boss by its id. The result
 * call takes no separate id, only a document, which comes after the callback instead of before the
 * target.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Raid-boss battles inside the guild, their help calls and rankings.
class KXApiRaidBoss {
public:
    static void start(const std::string& raidbossId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // The result document is sent as it stands.
    static void result(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& document);
    static void help(const std::string& raidbossId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void sendHelpToTeam(const std::string& raidbossId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getUserRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getUserRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGuildRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getGuildRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getRankingGuildIn(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getRaidBossData(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getRaidBossLog(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
