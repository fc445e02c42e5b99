/*
 * Sends the unit training requests for one army building, named by its id. Starting and cancelling
 * share one body builder, so both describe units by the same three keys; the other two calls build
 * smaller bodies. Unit type and count are passed on unchecked, and nothing about the queue is kept
 * here.
 */
#include "core/KXApiTraining.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

namespace {

// A key renamed here changes both the start and the cancel request.
std::string unitsBody(const std::string& buildingId, int unitType, int count) {
    return KXJson().pushKV("buildingId", buildingId).pushKV("typeId", unitType).pushKV("count", count).getJsonString();
}

}  // namespace

void KXApiTraining::trainingDo(const std::string& buildingId, int unitType, int count, engine::Ref* target,
                               KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kTrainingDo, unitsBody(buildingId, unitType, count), target, callback);
}

void KXApiTraining::trainingCancel(const std::string& buildingId, int unitType, int count, engine::Ref* target,
                                   KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kTrainingCancel, unitsBody(buildingId, unitType, count), target, callback);
}

void KXApiTraining::trainingCompleteAllUsingGem(const std::string& buildingId, engine::Ref* target,
                                                KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kTrainingComplete, kxapi::textBody("buildingId", buildingId), target, callback);
}

// Unlike trainingDo, this takes no count and sends none; the body holds just the building and the
// unit type.
void KXApiTraining::trainingBuyResourceAndDo(const std::string& buildingId, int unitType, engine::Ref* target,
                                             KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kTrainingBuyResourceAndDo,
                KXJson().pushKV("buildingId", buildingId).pushKV("typeId", unitType).getJsonString(), target, callback);
}
