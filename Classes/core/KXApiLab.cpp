/*
 * Sends the laboratory's research requests. Starting research needs the unit type and the
 * building, whether or not resources are bought, so both forms share researchBody. Finishing early
 * needs the building alone.
 */
#include "core/KXApiLab.h"

#include "core/KXApiFamily.h"
#include "core/KXJson.h"

namespace {

std::string researchBody(int unitType, const std::string& buildingId) {
    return KXJson().pushKV("buildingId", buildingId).pushKV("unitType", unitType).getJsonString();
}

}  // namespace

void KXApiLab::upgradeUnit(int unitType, const std::string& buildingId, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kLabUpgrade, researchBody(unitType, buildingId), target, callback);
}

// Differs from upgradeUnit only in the request type, so a change to researchBody reaches both.
void KXApiLab::upgradeUnitBuyResource(int unitType, const std::string& buildingId, engine::Ref* target,
                                      KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kLabUpgradeUsingGem, researchBody(unitType, buildingId), target, callback);
}

// No unit type is sent; the building id stands for the research under way in it.
void KXApiLab::completeUsingGem(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kLabComplete, kxapi::textBody("buildingId", buildingId), target, callback);
}
