/*
 * Sends the ranking and guild recommendation requests. Every method passes one request type with
 * an empty document to kxapi::send and hands target and callback on unchanged. The methods differ
 * in nothing but that type, so a wrong constant would still compile and ask for another list. No
 * state is kept, and the calls need no order.
 */
#include "core/KXApiRank.h"

#include "core/KXApiFamily.h"

void KXApiRank::getRecommendedGuildActive(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kGuildRecommendActive, std::string(), target, callback);
}

void KXApiRank::getRecommendedGuildFresh(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kGuildRecommendFresh, std::string(), target, callback);
}

void KXApiRank::getGuildRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRankingGuildGlobal, std::string(), target, callback);
}

void KXApiRank::getGuildRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRankingGuildLocal, std::string(), target, callback);
}

void KXApiRank::getUserRankingGlobal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRankingUserGlobal, std::string(), target, callback);
}

void KXApiRank::getUserRankingLocal(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kRankingUserLocal, std::string(), target, callback);
}
