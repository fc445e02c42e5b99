/*
 * Sends the hero requests in two ways. Placing, healing, boosting, swapping and camp upgrades put
 * their ids in a JSON body and go through kxapi::send. The draws go through sendLot, which puts a
 * fixed lot id at the end of the path and leaves the body empty. No call checks or changes local
 * state, so the caller has to apply the result when the answer arrives.
 */
#include "core/KXApiHero.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

namespace {

// Works like its namesake for cards, but passes an empty string as the body where that one sends
// an empty JSON object.
void sendLot(int type, const char* lotId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(type, KXApi::getUrlByApiType(type) + lotId, std::string(), target, callback);
}

}  // namespace

void KXApiHero::setHeroToMap(const std::string& heroId, int x, int y, engine::Ref* target,
                             KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroPut, KXJson().pushKV("heroId", heroId).pushKV("x", x).pushKV("y", y).getJsonString(),
                target, callback);
}

// The hero id is enough here, with no coordinates, while setHeroToMap needs both.
void KXApiHero::removeHeroFromMap(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroRemove, kxapi::textBody("heroId", heroId), target, callback);
}

void KXApiHero::heal(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroHeal, kxapi::textBody("heroId", heroId), target, callback);
}

void KXApiHero::boost(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroBoost, kxapi::textBody("heroId", heroId), target, callback);
}

// Takes the building id of the camp and not a hero id, unlike the calls above.
void KXApiHero::upgradeHeroCamp(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroUpgradeCamp, kxapi::textBody("buildingId", buildingId), target, callback);
}

// The body is the same as for the plain upgrade; only the request type tells the server to buy
// what is lacking.
void KXApiHero::upgradeHeroCampUsingGem(const std::string& buildingId, engine::Ref* target,
                                        KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroBuyResourceAndUpgradeCamp, kxapi::textBody("buildingId", buildingId), target, callback);
}

void KXApiHero::drawNormalLot(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kHeroNormalLot, "1", target, callback);
}

void KXApiHero::drawPremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kHeroPremiumLot, "2", target, callback);
}

void KXApiHero::drawSequencePremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback, bool five) {
    // Both sizes share one request type and differ only in the lot id, so the answer's type alone
    // does not tell which was drawn.
    sendLot(KXApi::kHeroSequencePremiumLot, five ? "5" : "4", target, callback);
}

void KXApiHero::tutorialLottery(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kHeroTutorialLot, "8", target, callback);
}

void KXApiHero::getLotCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroLotCampaign, std::string(), target, callback);
}

// Swaps two heroes in one request, so there is no moment between a removal and a placing. No place
// is sent for the hero that comes in.
void KXApiHero::replaceHero(const std::string& removeHeroId, const std::string& putHeroId, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kHeroChange,
                KXJson().pushKV("removeHeroId", removeHeroId).pushKV("putHeroId", putHeroId).getJsonString(), target,
                callback);
}
