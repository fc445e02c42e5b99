/*
 * Declares the research requests, two to start an upgrade and one to finish it with gems.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Unit research in the laboratory.
class KXApiLab {
public:
    // The unit type comes before the building id in both upgrade calls.
    static void upgradeUnit(int unitType, const std::string& buildingId, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback);
    static void upgradeUnitBuyResource(int unitType, const std::string& buildingId, engine::Ref* target,
                                       KXApi::SEL_ApiResponse callback);
    static void completeUsingGem(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
