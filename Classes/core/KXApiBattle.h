#pragma once

#include <string>

#include "core/KXApi.h"

// Matched, revenge and replay battles, and the local checks before one starts.
class KXApiBattle {
public:
    // Answers of the local checks.
    enum Validation : int { kValid = 0, kLackOfCoin = 1, kNoFighter = 2 };

    static void match(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // The result document is sent as it stands.
    static void result(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& document);
    static void start(const std::string& replayId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void replay(const std::string& replayId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void revenge(const std::string& rivalUserId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void spy(const std::string& rivalUserId, engine::Ref* target, KXApi::SEL_ApiResponse callback);

    static int validateResult() { return kValid; }
    static int validateReplay() { return kValid; }
    // Somebody must be able to fight: a unit, or a hero on the map that has finished healing.
    static int validateBattleFighter(int unitCount);
    static int validateRevenge(int unitCount) { return validateBattleFighter(unitCount); }
    // A match also costs the coins of the current castle level.
    static int validateMatch(int coins, int unitCount);
};
