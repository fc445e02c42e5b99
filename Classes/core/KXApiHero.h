/*
 * Declares the hero requests as static calls without shared state. Calls about a hero take its
 * hero id, and the two camp upgrades take a building id; both are plain strings, so the compiler
 * does not catch a mix-up. Each call also takes the target and callback for its answer.
 */
#pragma once

#include <string>

#include "core/KXApi.h"

// Heroes on the camp, their camps, and the hero lotteries.
class KXApiHero {
public:
    static void setHeroToMap(const std::string& heroId, int x, int y, engine::Ref* target,
                             KXApi::SEL_ApiResponse callback);
    static void removeHeroFromMap(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // Healing and boosting take the same arguments and differ only in the request sent.
    static void heal(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void boost(const std::string& heroId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void upgradeHeroCamp(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void upgradeHeroCampUsingGem(const std::string& buildingId, engine::Ref* target,
                                        KXApi::SEL_ApiResponse callback);
    static void drawNormalLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawPremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // five picks the five-hero draw instead of the four-hero one.
    static void drawSequencePremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback, bool five);
    static void tutorialLottery(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getLotCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    // The hero to take off comes first and the one to put on second; swapped arguments still
    // compile.
    static void replaceHero(const std::string& removeHeroId, const std::string& putHeroId, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback);
};
