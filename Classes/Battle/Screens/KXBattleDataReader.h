#pragma once

#include <cstdint>
#include <string>

namespace KXBattleDataReader {

// The answer of a story stage's result request.
struct StoryResult {
    int32_t star = 0;
    int32_t coin = 0;
    int32_t pan = 0;
    int32_t rewardCoin = 0;
    int32_t rewardPan = 0;
    int32_t rewardCardTypeId = 0;
    int32_t rewardHeroTypeId = 0;
    int32_t rewardHeroGrade = 0;
    int32_t beforeLevel = 0;
    int32_t level = 0;
    int32_t unlockedBuildingGrade = 0;
    int32_t unlockedBuildingTypeId = 0;
    int32_t unlockedUnitGrade = 0;
    int32_t unlockedUnitTypeId = 0;

    // False, with the record untouched, when the body does not parse.
    static bool loadFromString(const std::string& body, StoryResult& out);
};

}  // namespace KXBattleDataReader
