#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

// Donations to guild-mates' fortresses. The guild-mates' open unit requests, and the room their units take, are
// seeded once per player from the default fixtures' answer of the donation itself ({"requests": [...],
// "housingCost": {...}, "soulPerUnit": n}); from then on the server keeps, per request, the units received and what
// this player gave, checks the receiver's guild, room and the per-request limit, moves the units out of the
// player's army and raises the player's lottery points as a real server does.
namespace gameserver {
namespace {

using rapidjson::Value;

// The master data's "GuildSentUnit" and "MaxSoul".
constexpr long long kGuildSentUnit = 5;
constexpr long long kMaxSoul = 99999;

using routejson::numberOf;
using routejson::stringOf;

// A whole number of a request parameter; false for anything else.
bool parseCount(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return false;
    value = std::stoll(text);
    return true;
}

Value& fortressOf(PlayerState& player, const RouteRequest& request) {
    Value& fortress = player.family("fortress");
    if (fortress.HasMember("requests")) return fortress;
    auto& allocator = player.familyAllocator();
    rapidjson::Document seed;
    seed.Parse(request.fixtureBody().c_str());
    const bool usable = !seed.HasParseError() && seed.IsObject();
    Value requests(rapidjson::kObjectType);
    if (usable && seed.HasMember("requests") && seed["requests"].IsArray()) {
        for (const Value& entry : seed["requests"].GetArray()) {
            const std::string userId = stringOf(entry, "userId");
            if (userId.empty() || requests.HasMember(userId.c_str())) continue;
            Value kept(rapidjson::kObjectType);
            kept.AddMember("guildId", Value(stringOf(entry, "guildId").c_str(), allocator), allocator);
            kept.AddMember("maxUnits", static_cast<int64_t>(numberOf(entry, "maxUnits")), allocator);
            kept.AddMember("receivedUnits", static_cast<int64_t>(numberOf(entry, "receivedUnits")), allocator);
            kept.AddMember("given", static_cast<int64_t>(0), allocator);
            requests.AddMember(Value(userId.c_str(), allocator), kept, allocator);
        }
    }
    Value housing(rapidjson::kObjectType);
    if (usable && seed.HasMember("housingCost") && seed["housingCost"].IsObject()) {
        housing.CopyFrom(seed["housingCost"], allocator);
    }
    fortress.AddMember("requests", requests, allocator);
    fortress.AddMember("housingCost", housing, allocator);
    fortress.AddMember("soulPerUnit", static_cast<int64_t>(usable ? numberOf(seed, "soulPerUnit", 1) : 1), allocator);
    return fortress;
}

// The player's army entry of the unit type, null when the army has none.
Value* armyEntry(PlayerState& player, long long type) {
    Value& user = player.user();
    if (!user.HasMember("units") || !user["units"].IsArray()) return nullptr;
    for (Value& entry : user["units"].GetArray()) {
        const std::string id = stringOf(entry, "type_id");
        const long long entryType = id.empty() ? numberOf(entry, "type_id", -1) : std::atoll(id.c_str());
        if (entryType == type) return &entry;
    }
    return nullptr;
}

FixtureAnswer send(PlayerState& player, const RouteRequest& request) {
    long long type = 0;
    long long count = 0;
    const std::string target = request.parameter("targetUserId");
    if (!parseCount(request.parameter("typeId"), type) || !parseCount(request.parameter("count"), count) || count < 1) {
        return refusalAnswer(400, "BadRequest");
    }
    Value& fortress = fortressOf(player, request);
    Value& requests = fortress["requests"];
    if (target.empty() || !requests.HasMember(target.c_str())) return refusalAnswer(403, "RequestNotFound");
    Value& receiver = requests[target.c_str()];
    if (stringOf(receiver, "guildId") != stringOf(player.user(), "guildId")) {
        return refusalAnswer(403, "Validation_is_same_guild");
    }
    const long long given = numberOf(receiver, "given");
    if (given + count > kGuildSentUnit) return refusalAnswer(403, "DonateLimitExceeded");
    const long long housing = std::max(1LL, numberOf(fortress["housingCost"], std::to_string(type).c_str(), 1));
    const long long room = numberOf(receiver, "maxUnits") - numberOf(receiver, "receivedUnits");
    if (room < count * housing) return refusalAnswer(403, "CapacityLimitExceeded");
    Value* army = armyEntry(player, type);
    if (!army || numberOf(*army, "count") < count) return refusalAnswer(403, "NotEnoughUnits");

    (*army)["count"].SetInt64(numberOf(*army, "count") - count);
    receiver["given"].SetInt64(given + count);
    receiver["receivedUnits"].SetInt64(numberOf(receiver, "receivedUnits") + count * housing);
    const long long before = player.amount("soul");
    const long long after = std::min(kMaxSoul, before + count * numberOf(fortress, "soulPerUnit", 1));
    player.set("soul", after);
    const long long level = player.amount("level");
    const long long xp = player.amount("xp") + count;
    player.set("xp", xp);
    return jsonAnswer("{\"beforeLevel\":" + std::to_string(level) + ",\"level\":" + std::to_string(level) +
                      ",\"xp\":" + std::to_string(xp) + ",\"userSoul\":" + std::to_string(after) +
                      ",\"userBeforeSoul\":" + std::to_string(before) + "}");
}

}  // namespace

void addFortressRoutes(PlayerStore& store) {
    store.addRoute("POST /fortress/send", send);
}

}  // namespace gameserver
