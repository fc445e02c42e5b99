/*
 * Sends the raid boss requests: starting a fight, reporting its result, asking for help, and
 * reading rankings, boss data and the log. Requests about one boss carry its id in the body, and
 * raidBody adds the player's own id where that is needed. The reading requests have no parameters
 * and differ only in their type. Everything goes out through kxapi::send on the type's own path.
 */
#include "core/KXApiRaidBoss.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"

namespace {

// userKey is the name of the field and not its value: start sends the player's id as "userId" and
// help sends it as "id".
std::string raidBody(const std::string& raidbossId, const std::string& userKey) {
    return KXJson()
        .pushKV("raidbossId", raidbossId)
        .pushKV(userKey, KXNetwork::sharedNetrork()->getUserID())
        .getJsonString();
}

}  // namespace

void KXApiRaidBoss::start(const std::string& raidbossId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossStart, raidBody(raidbossId, "userId"), target, callback);
}

// The document goes out unchanged as the body, so the caller must pass complete JSON, with any ids
// it needs already inside.
void KXApiRaidBoss::result(engine::Ref* target, KXApi::SEL_ApiResponse callback, const std::string& document) {
    kxapi::send(KXApi::kRaidBossResult, document, target, callback);
}

void KXApiRaidBoss::help(const std::string& raidbossId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossHelp, raidBody(raidbossId, "id"), target, callback);
}

// Sends the boss id alone, without the player's id that help adds.
void KXApiRaidBoss::sendHelpToTeam(const std::string& raidbossId, engine::Ref* target,
                                   KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossCallForHelp, kxapi::textBody("raidbossId", raidbossId), target, callback);
}

void KXApiRaidBoss::getUserRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossRankingUserLocal, std::string(), target, callback);
}

void KXApiRaidBoss::getUserRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossRankingUserGlobal, std::string(), target, callback);
}

void KXApiRaidBoss::getGuildRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossRankingGuildLocal, std::string(), target, callback);
}

void KXApiRaidBoss::getGuildRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossRankingGuildGlobal, std::string(), target, callback);
}

// Takes no guild id, so a caller cannot choose a guild here.
void KXApiRaidBoss::getRankingGuildIn(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossRankingGuildIn, std::string(), target, callback);
}

void KXApiRaidBoss::getRaidBossData(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossInfo, std::string(), target, callback);
}

void KXApiRaidBoss::getRaidBossLog(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRaidBossLog, std::string(), target, callback);
}
