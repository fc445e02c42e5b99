/*
 * Sends the requests for campaign codes and campaign lists, handing each answer to the caller's
 * callback.
 */
#include "core/KXAPISerialCode.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXAPISerialCode::use(const std::string& campaign, const std::string& code, engine::Ref* target,
                          KXApi::SEL_ApiResponse callback) {
    // Campaign and code go together in one JSON object, since the code is redeemed for that
    // campaign.
    kxapi::send(KXApi::kSerialCodeUse, KXJson().pushKV("campaign", campaign).pushKV("code", code).getJsonString(),
                target, callback);
}

// Needs no input, so the body is empty.
void KXAPISerialCode::getInfo(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kSerialCodeCampaign, std::string(), target, callback);
}

void KXAPISerialCode::getCollaboCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCollaboCampaign, std::string(), target, callback);
}
