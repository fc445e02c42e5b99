/*
 * Sends the shop purchases, each as a small JSON document built by KXJson and handed to
 * kxapi::send with its request type. Values are sent as given: no range, tile or price is checked
 * here before the request goes out.
 */
#include "core/KXApiShop.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

void KXApiShop::buyShield(ShieldType kind, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kShieldBuy, KXJson().pushKV("typeId", static_cast<int>(kind)).getJsonString(), target, callback);
}

void KXApiShop::buyConstructer(int x, int y, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kConstructorBuy, KXJson().pushKV("x", x).pushKV("y", y).getJsonString(), target, callback);
}

void KXApiShop::buyResource(int resource, int count, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kShopBuy, KXJson().pushKV("typeId", resource).pushKV("count", count).getJsonString(), target,
                callback);
}
