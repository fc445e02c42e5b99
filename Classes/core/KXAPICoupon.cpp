/*
 * Sends the gift box requests and passes each answer to the callback on the given target; nothing
 * is kept here.
 */
#include "core/KXAPICoupon.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXAPICoupon::list(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCouponList, std::string(), target, callback);
}

// The id travels in the path, which pathWithValue builds, so the body stays empty.
void KXAPICoupon::use(const std::string& couponId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(KXApi::kCouponUse, kxapi::pathWithValue(KXApi::kCouponUse, couponId), std::string(),
                                   target, callback);
}

void KXAPICoupon::openTresureBox(const std::vector<std::string>& ids, engine::Ref* target,
                                 KXApi::SEL_ApiResponse callback) {
    // Several boxes are opened with one request, their ids sent as an array.
    kxapi::send(KXApi::kTreasureBoxOpen, KXJson().pushKV("", kxapi::idArray("ids", ids)).getJsonString(), target,
                callback);
}
