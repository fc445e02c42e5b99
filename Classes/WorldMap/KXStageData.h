#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/KXGameParameter.h"

// One stage of the story as the stage list tells it. The server leaves the lottery-point and gem rewards out:
// they stay 0 and are shown only when set.
struct KXStageData {
    static constexpr int32_t kMissing = 2147483647;
    // The missing value cut to the 16 bits the marker place and the portrait keep: all bits set.
    static constexpr int16_t kMissingShort = static_cast<int16_t>(-1);
    static constexpr int16_t kHeroinePortrait = 11;

    int32_t id = kMissing;
    int16_t x = kMissingShort;
    int16_t y = kMissingShort;
    int32_t star = kMissing;
    int32_t coin = kMissing;
    int32_t pan = kMissing;
    int32_t lotteryPoint = 0;
    int32_t gem = 0;
    int32_t reserved = 0;
    int16_t iconId = kMissingShort;
    bool canPlay = false;
    bool extra = false;
    bool isLimited = false;
    std::string description;
    std::string name;
    std::string shortName;
    std::string ground;
    int32_t parentId = kMissing;

    bool operator==(const KXStageData& other) const { return id == other.id; }
};

struct KXStageFriendData {
    int32_t cup = 0;
    int32_t guildIconId = 0;
    int32_t guildRole = 0;
    int32_t level = 0;
    std::string guildName;
    std::string id;  // the player's user id
    std::string userName;
    int32_t stageId = 0;
};

// The stages by id, in the order the answer lists them: "the first stage" of any search over the set is the
// first the server sent, so the world a player sees does not depend on a hash.
class KXStageSet {
public:
    // False, with the set unchanged, when a stage of that id is already in it.
    bool insert(const KXStageData& stage);
    const KXStageData* find(int id) const;
    bool contains(int id) const { return m_index.count(id) != 0; }
    void clear();
    std::size_t size() const { return m_stages.size(); }
    bool empty() const { return m_stages.empty(); }
    std::vector<KXStageData>::const_iterator begin() const { return m_stages.begin(); }
    std::vector<KXStageData>::const_iterator end() const { return m_stages.end(); }

private:
    std::vector<KXStageData> m_stages;
    std::unordered_map<int, std::size_t> m_index;
};

using KXStageFriendMap = std::unordered_multimap<int, KXStageFriendData>;
using KXUnlockMap = std::unordered_map<int, KXUnlockData>;

namespace KXStageDataReader {

// Reads the stage list answer ({"stages": [...]}). The stage set and the friends are emptied first; false when
// the text is not JSON. A stage without a positive "id" is left out, and so is a second one of the same id.
bool fromJson(const std::string& json, KXStageSet& stages, KXStageFriendMap& friends, KXUnlockMap& unitUnlocks,
              KXUnlockMap& buildingUnlocks);

}  // namespace KXStageDataReader
