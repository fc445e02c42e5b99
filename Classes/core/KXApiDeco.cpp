/*
 * Sends the requests of the decoration store through kxapi::send, to list it, to put a building in
 * and to take a decoration out.
 */
#include "core/KXApiDeco.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXApiDeco::getDecoList(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kDecoList, std::string(), target, callback);
}

void KXApiDeco::pushToDecoList(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kDecoPush, kxapi::textBody("buildingId", buildingId), target, callback);
}

// The decoration is asked for by type and new place, with no building id.
void KXApiDeco::popFromDecoList(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kDecoPop, KXJson().pushKV("x", x).pushKV("y", y).pushKV("typeId", type).getJsonString(), target,
                callback);
}
