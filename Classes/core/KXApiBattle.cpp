/*
 * Sends the battle operations to the server and makes the local checks that can come before them.
 * The requests differ in operation number and body: the match search has none, a result passes
 * through unchanged, and the others wrap one id under its key. The senders don't run the checks,
 * so a caller has to ask for them first.
 */
#include "core/KXApiBattle.h"

#include "core/KXApiFamily.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroReads.h"

void KXApiBattle::match(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBattleMatch, std::string(), target, callback);
}

void KXApiBattle::result(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& document) {
    kxapi::send(KXApi::kBattleResult, document, target, callback);
}

void KXApiBattle::start(const std::string& replayId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBattleStart, kxapi::textBody("replayId", replayId), target, callback);
}

void KXApiBattle::replay(const std::string& replayId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBattleReplay, kxapi::textBody("replayId", replayId), target, callback);
}

void KXApiBattle::revenge(const std::string& rivalUserId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBattleRevenge, kxapi::textBody("rivalUserId", rivalUserId), target, callback);
}

void KXApiBattle::spy(const std::string& rivalUserId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBattleSpy, kxapi::textBody("rivalUserId", rivalUserId), target, callback);
}

int KXApiBattle::validateBattleFighter(int unitCount) {
    // One unit is enough, so heroes are looked up only when the count is zero or negative.
    if (unitCount > 0) return kValid;
    return KXHeroReads::isAnyHeroReadyOnMap() ? kValid : kNoFighter;
}

int KXApiBattle::validateMatch(int coins, int unitCount) {
    // Coins equal to the cost pass: at a cost of 100, 100 goes on and 99 stops here. A player
    // short of both coins and fighters is told about the coins.
    if (coins < KXGameParameter::sharedParameter()->getMatchCost()) return kLackOfCoin;
    return validateBattleFighter(unitCount);
}
