/*
 * Declares the requests that change buildings on the camp, as static calls with no state of their
 * own. Each call names its subject first, by ids, places, types or wall objects, and ends with the
 * target and callback that belong to the request. Three operations come in pairs with the same
 * arguments, a plain form and one that buys the resource, so a caller can switch from one to the
 * other without gathering more data.
 */
#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"

// A forward declaration is enough, since moveWalls holds only pointers; code that reads a wall's
// members needs the full class.
class KXCampObject;

// Building on the camp: new buildings, moves, upgrades, sales, collection and weeds.
class KXApiBuild {
public:
    // A new building has no id to pass, so its place and type describe it.
    static void buildNew(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buildMove(int x, int y, const std::string& buildingId, engine::Ref* target,
                          KXApi::SEL_ApiResponse callback);
    static void buildCancel(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buildUpgrade(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buildSell(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buildCompleteUsingGem(const std::string& buildingId, engine::Ref* target,
                                      KXApi::SEL_ApiResponse callback);
    static void buildNewBuyResource(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buildUpgradeBuyResource(const std::string& buildingId, engine::Ref* target,
                                        KXApi::SEL_ApiResponse callback);
    static void charge(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void buyResourceAndCharge(const std::string& buildingId, engine::Ref* target,
                                     KXApi::SEL_ApiResponse callback);
    // Takes no coordinates: the id picks the building and only its type is given.
    static void replaceBuildingType(const std::string& buildingId, int type, engine::Ref* target,
                                    KXApi::SEL_ApiResponse callback);
    // The new places of a line of walls, in the given order.
    static void moveWalls(const std::vector<KXCampObject*>& walls, engine::Ref* target,
                          KXApi::SEL_ApiResponse callback);
    static void removeWeeds(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void plantGet(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
