/*
 * Declares the training requests of an army building as static methods without shared state. Every
 * call names its building by id and reports through target and callback; starting and cancelling
 * also take a unit type and a count.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Unit training in the army buildings.
class KXApiTraining {
public:
    static void trainingDo(const std::string& buildingId, int unitType, int count, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback);
    static void trainingCancel(const std::string& buildingId, int unitType, int count, engine::Ref* target,
                               KXApi::SEL_ApiResponse callback);
    static void trainingCompleteAllUsingGem(const std::string& buildingId, engine::Ref* target,
                                            KXApi::SEL_ApiResponse callback);
    static void trainingBuyResourceAndDo(const std::string& buildingId, int unitType, engine::Ref* target,
                                         KXApi::SEL_ApiResponse callback);
};
