/*
 * Turns the login answer's two objects into typed lists and numbers. setData clears the lists and
 * dates first, then reads the campaign only if it has items, and the treasure boxes independently
 * of it. Helpers turn absent or wrongly typed entries into null or 0, and list entries that are
 * not dictionaries are skipped.
 */
#include "LoginBonus/LoginBonusData.h"

#include <algorithm>

#include "core/KXJson.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"

namespace {

int32_t intOf(const engine::Dictionary* object, const char* key) {
    int64_t value = 0;
    KXJson::integerFor(object, key, value);
    // Clamping before the cast keeps large numbers from wrapping: 3000000000 becomes 2147483647,
    // not a negative value.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

const engine::Array* arrayOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<const engine::Array*>(object->objectForKey(key)) : nullptr;
}

const engine::Dictionary* dictionaryOf(const engine::Ref* object) {
    return dynamic_cast<const engine::Dictionary*>(object);
}

}  // namespace

void LoginBonusData::reset() {
    campaignRewards.clear();
    boxes.clear();
    got = KXGiftInfo();
    startedAt = 0;
    finishedAt = 0;
}

void LoginBonusData::setData(const engine::Dictionary* treasureBox, const engine::Dictionary* loginCampaign) {
    reset();
    const engine::Array* items = arrayOf(loginCampaign, "items");
    if (items && items->count() > 0) {
        maxDay = 0;
        startedAt = intOf(loginCampaign, "startedAt");
        finishedAt = intOf(loginCampaign, "finishedAt");
        title = loginCampaign->valueForKey("title")->text();
        description = loginCampaign->valueForKey("description")->text();
        days = intOf(loginCampaign, "days");
        for (engine::Ref* entry : items->items()) {
            const engine::Dictionary* item = dictionaryOf(entry);
            if (!item) continue;
            KXGiftInfo reward;
            reward.setLoginItem(item);
            maxDay = std::max(maxDay, reward.getDay());
            campaignRewards.push_back(reward);
        }
        if (const engine::Dictionary* received = dictionaryOf(loginCampaign->objectForKey("got")))
            got.setLoginItem(received);
        // The view looks for the first reward after today by walking this list, so it must ascend
        // by day.
        std::sort(campaignRewards.begin(), campaignRewards.end(),
                  [](const KXGiftInfo& a, const KXGiftInfo& b) { return a.getDay() < b.getDay(); });
        // A player on day 12 of a campaign whose last reward is for day 10 counts as day 10, which
        // keeps progress within 100 percent.
        days = std::min(days, maxDay);
    }
    if (treasureBox) {
        rawKeyCount = intOf(treasureBox, "keyCount");
        keyCount = rawKeyCount == 2 || rawKeyCount == 3 ? rawKeyCount : 1;
        if (const engine::Array* entries = arrayOf(treasureBox, "boxes")) {
            for (engine::Ref* entry : entries->items()) {
                const engine::Dictionary* box = dictionaryOf(entry);
                if (!box) continue;
                KXGiftInfo gift;
                gift.setLoginItem(box);
                gift.setId(box->valueForKey("id")->text());
                boxes.push_back(gift);
            }
        }
    }
}

void LoginBonusData::randomizeBox() {
    // Each box swaps with one at or before its own position, itself included. Lists of zero or one
    // box skip the loop.
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        const std::size_t j = engine::Random::next() % (i + 1);
        std::swap(boxes[i], boxes[j]);
    }
}
