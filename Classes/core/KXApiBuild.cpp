/*
 * Turns building, wall and plant actions into server requests. Most send a small JSON body through
 * the shared family helper, while weed removal puts its id into the path. Nothing is checked or
 * changed locally here, so the outcome reaches the caller only through the callback.
 */
#include "core/KXApiBuild.h"

#include "core/KXApiFamily.h"
#include "core/KXCampObject.h"
#include "core/KXJson.h"

namespace {

// Shared by the plain and the resource-buying build, so both describe a placement with the same
// keys. The type comes last in the arguments but is pushed first.
std::string placeBody(int x, int y, int type) {
    return KXJson().pushKV("typeId", type).pushKV("x", x).pushKV("y", y).getJsonString();
}

std::string buildingBody(const std::string& buildingId) {
    return kxapi::textBody("buildingId", buildingId);
}

}  // namespace

void KXApiBuild::buildNew(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildNew, placeBody(x, y, type), target, callback);
}

void KXApiBuild::buildMove(int x, int y, const std::string& buildingId, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildMove,
                KXJson().pushKV("buildingId", buildingId).pushKV("x", x).pushKV("y", y).getJsonString(), target,
                callback);
}

void KXApiBuild::buildCancel(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildCancel, buildingBody(buildingId), target, callback);
}

void KXApiBuild::buildUpgrade(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildUpgrade, buildingBody(buildingId), target, callback);
}

void KXApiBuild::buildSell(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildSell, buildingBody(buildingId), target, callback);
}

void KXApiBuild::buildCompleteUsingGem(const std::string& buildingId, engine::Ref* target,
                                       KXApi::SEL_ApiResponse callback) {
    // The body is the same as for a cancel or a sale; the operation number alone tells the server
    // to complete the building.
    kxapi::send(KXApi::kBuildComplete, buildingBody(buildingId), target, callback);
}

void KXApiBuild::buildNewBuyResource(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    // Differs from buildNew only in the operation number. The body carries no resource amount or
    // price.
    kxapi::send(KXApi::kBuildBuyResourceAndNew, placeBody(x, y, type), target, callback);
}

void KXApiBuild::buildUpgradeBuyResource(const std::string& buildingId, engine::Ref* target,
                                         KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildBuyResourceAndUpgrade, buildingBody(buildingId), target, callback);
}

void KXApiBuild::charge(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildCharge, buildingBody(buildingId), target, callback);
}

void KXApiBuild::buyResourceAndCharge(const std::string& buildingId, engine::Ref* target,
                                      KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBuildBuyResourceAndCharge, buildingBody(buildingId), target, callback);
}

void KXApiBuild::replaceBuildingType(const std::string& buildingId, int type, engine::Ref* target,
                                     KXApi::SEL_ApiResponse callback) {
    // The building keeps its id in the request and only the wanted type is added, without a
    // position.
    kxapi::send(KXApi::kBuildReplaceType,
                KXJson().pushKV("buildingId", buildingId).pushKV("typeId", type).getJsonString(), target, callback);
}

// Moves many walls with one request instead of one per wall. An empty list is not filtered out:
// the request still goes, with no places in it.
void KXApiBuild::moveWalls(const std::vector<KXCampObject*>& walls, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback) {
    KXJson objects;
    // Each pointer is dereferenced without a check, so the list must not hold null. The tile
    // values are read before the send, so they must already be the new positions.
    for (const KXCampObject* wall : walls) {
        KXJson place;
        place.pushKV("buildingId", wall->getTileID()).pushKV("x", wall->getTileX()).pushKV("y", wall->getTileY());
        // Each place is added as finished JSON text. A wall with id w7 at tile 3, 4 adds one entry
        // with buildingId w7, x 3 and y 4.
        objects.pushKV("", place.getJsonString());
    }
    // The array is joined into the body by hand, and the braces added here make its buildings
    // member a whole JSON object.
    kxapi::send(KXApi::kBuildBulkMove, "{" + objects.getAsArray("buildings", true) + "}", target, callback);
}

void KXApiBuild::removeWeeds(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    // The id travels in the path and the body stays empty, so this calls KXApi directly instead of
    // using the body-sending helper.
    KXApi::sendAsynchronousRequest(KXApi::kRemoveWeeds, kxapi::pathWithValue(KXApi::kRemoveWeeds, buildingId),
                                   std::string(), target, callback);
}

void KXApiBuild::plantGet(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kPlantGet, buildingBody(buildingId), target, callback);
}
