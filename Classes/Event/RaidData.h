#pragma once

#include <cstdint>
#include <string>

#include "UILayer/KXGiftInfo.h"

// What the raid screens know of the player's raid: standing, current boss and the event itself. The front view,
// the activity report and the guild forum's help calls each keep one; a new record is all zero, false and empty.
struct RaidData {
    int32_t rank = 0;  // 0: unranked
    int32_t guildRank = 0;
    int32_t score = 0;
    int32_t guildScore = 0;
    bool hasBoss = false;
    std::string bossId;
    int32_t bossTypeId = 0;
    int64_t remainTime = 0;  // seconds, counted from the answer
    int32_t bossHp = 0;
    int32_t bossLevel = 0;
    float destroyRate = 0.0f;
    int32_t coin = 0;
    int32_t pan = 0;
    int64_t startTime = 0;  // server seconds
    int64_t endTime = 0;
    std::string name;
    std::string description;
    KXGiftInfo reward;
};
