// The hero camp's upgrade: the camp grade of the hero standing in the camp and the camp building rise together,
// paid from the player's resources (or, for the paid form, the missing part in gems).
#include <cstdint>
#include <string>

#include "PlayerStore.h"

namespace gameserver {
namespace {

// The price of each grade of the hero camps, as the packaged building table gives it.
struct CampGrade {
    int typeId;
    int grade;
    const char* resource;
    long long cost;
};
constexpr CampGrade kCampGrades[] = {{10001, 2, "elixir", 80000},
                                     {10001, 3, "elixir", 320000},
                                     {10002, 2, "elixir", 80000},
                                     {10002, 3, "elixir", 320000}};
// The paid form's price of a missing amount: a gem for each started hundred.
constexpr long long kResourcePerGem = 100;

const CampGrade* gradeOf(long long typeId, long long grade) {
    for (const CampGrade& entry : kCampGrades) {
        if (entry.typeId == typeId && entry.grade == grade) return &entry;
    }
    return nullptr;
}

long long numberIn(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt64() ? member->value.GetInt64() : 0;
}

bool textIs(const rapidjson::Value& object, const char* key, const std::string& text) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() && text == member->value.GetString();
}

// The entry of the array member whose key holds the text; null when none.
rapidjson::Value* entryOf(rapidjson::Value& user, const char* array, const char* key, const std::string& text) {
    const auto member = user.FindMember(array);
    if (member == user.MemberEnd() || !member->value.IsArray()) return nullptr;
    for (rapidjson::Value& entry : member->value.GetArray()) {
        if (entry.IsObject() && textIs(entry, key, text)) return &entry;
    }
    return nullptr;
}

void setNumber(rapidjson::Value& object, const char* key, long long value, rapidjson::Document::AllocatorType& alloc) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value.SetInt64(static_cast<int64_t>(value));
    } else {
        object.AddMember(rapidjson::Value(key, alloc), rapidjson::Value(static_cast<int64_t>(value)), alloc);
    }
}

FixtureAnswer upgradeCamp(PlayerState& player, const RouteRequest& request, bool paid) {
    const std::string buildingId = request.parameter("buildingId");
    if (!player.seeded()) return refusalAnswer(403, "NotHeroCamp");
    rapidjson::Document& user = player.user();
    rapidjson::Value* hero = buildingId.empty() ? nullptr : entryOf(user, "heroes", "buildingId", buildingId);
    rapidjson::Value* camp = hero ? entryOf(user, "buildings", "id", buildingId) : nullptr;
    if (!camp) return refusalAnswer(403, "NotHeroCamp");
    const long long grade = numberIn(*hero, "heroCampGrade");
    const CampGrade* next = gradeOf(numberIn(*camp, "typeId"), grade + 1);
    const bool limited = hero->HasMember("heroCampGradeLimit") && grade >= numberIn(*hero, "heroCampGradeLimit");
    if (!next || limited) return refusalAnswer(403, "CampAtLimit");
    const long long held = player.amount(next->resource);
    if (held >= next->cost) {
        player.spend(next->resource, next->cost);
    } else {
        const long long gems = (next->cost - held + kResourcePerGem - 1) / kResourcePerGem;
        if (!paid || !player.spend("gem", gems)) return refusalAnswer(403, "NotEnoughResource");
        player.set(next->resource, 0);
    }
    setNumber(*hero, "heroCampGrade", grade + 1, player.allocator());
    setNumber(*camp, "grade", grade + 1, player.allocator());
    return jsonAnswer("{\"healingCompleteTime\":" + std::to_string(numberIn(*hero, "healingCompleteTime")) + "}");
}

}  // namespace

void addHeroRoutes(PlayerStore& store) {
    store.addRoute("POST /hero/upgrade_camp", [](PlayerState& player, const RouteRequest& request) {
        return upgradeCamp(player, request, false);
    });
    store.addRoute("POST /hero/buy_resource_and_upgrade_hero_camp",
                   [](PlayerState& player, const RouteRequest& request) { return upgradeCamp(player, request, true); });
}

}  // namespace gameserver
