#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UILayer/KXGiftInfo.h"

namespace engine {
class Dictionary;
}  // namespace engine

// What the login answer said about today's bonuses: the login campaign (a reward per day of the period) and the
// treasure boxes of which the player opens as many as the answer grants keys.
struct LoginBonusData {
    // Reads the login answer's two objects; a missing one (or one of another kind) counts as absent.
    void setData(const engine::Dictionary* treasureBox, const engine::Dictionary* loginCampaign);
    void reset();
    // Shuffles the boxes in place.
    void randomizeBox();
    // Both campaign dates are set.
    bool hasSpecialLoginBonus() const { return startedAt != 0 && finishedAt != 0; }

    std::string title;
    std::string description;
    int32_t startedAt = 0;
    int32_t finishedAt = 0;
    int32_t days = 0;
    int32_t maxDay = 0;
    std::vector<KXGiftInfo> campaignRewards;  // by day, ascending
    KXGiftInfo got;
    // 1, 2 or 3: where the key marker stands. The raw count says how many boxes are opened.
    int32_t keyCount = 1;
    int32_t rawKeyCount = 0;
    std::vector<KXGiftInfo> boxes;
    std::vector<KXGiftInfo> unused;  // a third list the answer never fills
};
