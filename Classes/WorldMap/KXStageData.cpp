/*
 * Turns the server's stage list into an ordered stage set, a map of friends per stage and two maps
 * of unlocks. KXStageSet keeps the stages in a vector and an id-to-position index beside it, and
 * the two must change together. The reader parses the text, walks the "stages" array and reads
 * each object through small helpers that replace a missing or wrongly typed value with a fallback,
 * so one bad field does not spoil the rest.
 */
#include "WorldMap/KXStageData.h"

#include <rapidjson/document.h>

bool KXStageSet::insert(const KXStageData& stage) {
    // The index is tried first, so a duplicate leaves the vector untouched. The current size is
    // the position the stage is about to get: with three stages in the set, the new one is indexed
    // as 3 and pushed to m_stages[3].
    if (!m_index.emplace(stage.id, m_stages.size()).second) return false;
    m_stages.push_back(stage);
    return true;
}

// The pointer leads into the vector, so a later insert() or clear() can invalidate it.
const KXStageData* KXStageSet::find(int id) const {
    const auto found = m_index.find(id);
    return found == m_index.end() ? nullptr : &m_stages[found->second];
}

// Both go together: an index entry left behind would point past the end of the vector.
void KXStageSet::clear() {
    m_stages.clear();
    m_index.clear();
}

namespace {

// The value must be a JSON object, since FindMember asserts that. Callers check IsObject() first.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

int32_t intOr(const rapidjson::Value& object, const char* name, int32_t fallback) {
    // IsInt() accepts just whole numbers that fit 32 bits, so "5" as text, 5.0 or 3000000000 give
    // the fallback.
    const rapidjson::Value* value = member(object, name);
    return value && value->IsInt() ? value->GetInt() : fallback;
}

// The marker place and the portrait keep 16 bits of the number, as the answer's format has them.
int16_t shortOr(const rapidjson::Value& object, const char* name) {
    // The missing value 2147483647 has its low 16 bits all set, so the cut gives -1, which is
    // kMissingShort. A number too large wraps: 70000 becomes 4464.
    return static_cast<int16_t>(intOr(object, name, KXStageData::kMissing));
}

bool boolOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    // JSON true alone counts; 1 or "true" reads as false.
    return value && value->IsTrue();
}

std::string textOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = member(object, name);
    // The length is passed along so that a text with an embedded zero character is not cut short.
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

KXStageData readStage(const rapidjson::Value& object) {
    KXStageData stage;
    stage.id = intOr(object, "id", KXStageData::kMissing);
    stage.x = shortOr(object, "x");
    stage.y = shortOr(object, "y");
    stage.star = intOr(object, "star", KXStageData::kMissing);
    stage.coin = intOr(object, "coin", KXStageData::kMissing);
    stage.pan = intOr(object, "pan", KXStageData::kMissing);
    stage.iconId = shortOr(object, "iconId");
    stage.canPlay = boolOf(object, "canPlay");
    stage.extra = boolOf(object, "extra");
    stage.isLimited = boolOf(object, "isLimited");
    stage.description = textOf(object, "description");
    stage.name = textOf(object, "name");
    stage.shortName = textOf(object, "shortName");
    stage.ground = textOf(object, "ground");
    stage.parentId = intOr(object, "parentId", KXStageData::kMissing);
    return stage;
}

// False when the key is there but holds no array: the stage's remaining lists are then not read.
bool readUnlocks(const rapidjson::Value& object, const char* name, int stageId, KXUnlockMap& unlocks) {
    const rapidjson::Value* list = member(object, name);
    if (list == nullptr) return true;
    if (!list->IsArray()) return false;
    for (const rapidjson::Value& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        // One unlock per stage in each map: emplace keeps the entry already under the id, so the
        // first of two wins.
        unlocks.emplace(stageId, KXUnlockData{intOr(entry, "typeId", 0), intOr(entry, "grade", 0), stageId});
    }
    return true;
}

void readFriends(const rapidjson::Value& object, int stageId, KXStageFriendMap& friends) {
    const rapidjson::Value* list = member(object, "friends");
    if (list == nullptr || !list->IsArray()) return;
    for (const rapidjson::Value& entry : list->GetArray()) {
        if (!entry.IsObject()) continue;
        KXStageFriendData player;
        player.cup = intOr(entry, "cup", 0);
        player.guildIconId = intOr(entry, "guildIconId", 0);
        player.guildRole = intOr(entry, "guildRole", 0);
        player.level = intOr(entry, "level", 0);
        player.guildName = textOf(entry, "guildName");
        player.id = textOf(entry, "id");
        player.userName = textOf(entry, "userName");
        player.stageId = stageId;
        // A multimap, so one stage can hold many players.
        friends.emplace(stageId, std::move(player));
    }
}

}  // namespace

bool KXStageDataReader::fromJson(const std::string& json, KXStageSet& stages, KXStageFriendMap& friends,
                                 KXUnlockMap& unitUnlocks, KXUnlockMap& buildingUnlocks) {
    // Emptied before parsing, so a failed read leaves no old stages behind. The unlock maps keep
    // what the caller passed in.
    stages.clear();
    friends.clear();
    rapidjson::Document document;
    // Iterative parsing keeps its stack on the heap, so deeply nested text cannot exhaust the call
    // stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) return false;
    // Valid JSON of another shape is no failure: "[]" returns true with an empty set.
    if (!document.IsObject()) return true;
    const rapidjson::Value* list = member(document, "stages");
    if (list == nullptr || !list->IsArray()) return true;
    for (const rapidjson::Value& object : list->GetArray()) {
        if (!object.IsObject()) continue;
        const KXStageData stage = readStage(object);
        // The stage id keys the markers, the stories and the requests: a stage without a real one has no place.
        if (stage.id <= 0 || stage.id == KXStageData::kMissing) continue;
        // Checked before the lists are read, so a duplicate adds no unlocks or friends to the
        // first stage.
        if (!stages.insert(stage)) continue;
        // The stage is already in the set here and stays there, even if a malformed list ends its
        // reading.
        if (!readUnlocks(object, "unlockBuildings", stage.id, buildingUnlocks)) continue;
        if (!readUnlocks(object, "unlockUnits", stage.id, unitUnlocks)) continue;
        readFriends(object, stage.id, friends);
    }
    return true;
}
