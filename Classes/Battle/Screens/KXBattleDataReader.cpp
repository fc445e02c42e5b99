/*
 * Turns the JSON body of a story stage's result answer into one flat record of numbers. The
 * helpers pass a group that is absent on as null and read null as 0, so an answer without a reward
 * or an unlock still loads; only a body that does not parse is refused.
 */
#include "Battle/Screens/KXBattleDataReader.h"

#include "core/KXJson.h"
#include "engine/base/Values.h"

namespace {

// A null object reads as 0, so callers pass on what objectOf or firstEntryOf found without testing
// it.
int intOf(const engine::Dictionary* object, const char* key) {
    return object ? object->valueForKey(key)->intValue() : 0;
}

// An entry that is not a dictionary comes back as null; object itself must not be null.
engine::Dictionary* objectOf(const engine::Dictionary* object, const char* key) {
    return dynamic_cast<engine::Dictionary*>(object->objectForKey(key));
}

// Only the first entry of an unlock list counts.
engine::Dictionary* firstEntryOf(const engine::Dictionary* object, const char* key) {
    auto* entries = dynamic_cast<engine::Array*>(object->objectForKey(key));
    return entries && entries->count() > 0 ? dynamic_cast<engine::Dictionary*>(entries->objectAtIndex(0)) : nullptr;
}

}  // namespace

bool KXBattleDataReader::StoryResult::loadFromString(const std::string& body, StoryResult& out) {
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    if (!answer) return false;
    const engine::Dictionary* result = objectOf(answer, "result");
    const engine::Dictionary* reward = objectOf(answer, "reward");
    const engine::Dictionary* building = firstEntryOf(answer, "unlockedBuildings");
    const engine::Dictionary* unit = firstEntryOf(answer, "unlockedUnits");
    out.star = intOf(answer, "star");
    out.coin = intOf(result, "coin");
    out.pan = intOf(result, "pan");
    out.rewardCoin = intOf(reward, "coin");
    out.rewardPan = intOf(reward, "pan");
    out.rewardCardTypeId = intOf(reward, "cardTypeId");
    out.rewardHeroTypeId = intOf(reward, "heroTypeId");
    out.rewardHeroGrade = intOf(reward, "heroGrade");
    out.beforeLevel = intOf(answer, "beforeLevel");
    out.level = intOf(answer, "level");
    // An empty unlock list gives a null entry, so grade and type id both become 0.
    out.unlockedBuildingGrade = intOf(building, "grade");
    out.unlockedBuildingTypeId = intOf(building, "typeId");
    out.unlockedUnitGrade = intOf(unit, "grade");
    out.unlockedUnitTypeId = intOf(unit, "typeId");
    return true;
}
