#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>
#include <string>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

// The raid event's help calls. The boss is the one the player's last raid info answer showed (the fixture's); the
// server remembers, per player, the boss help was called for, so a second call is refused with "AleadyCalled" (spelt as
// the game server spells it) and the next raid info says "canCallForHelp" false. Each call joins the front of the
// "support" list of the raid log answer, the guild's open calls.
namespace gameserver {
namespace {

using rapidjson::Value;

std::string textOf(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

using routejson::intOf;
using routejson::stringOf;

// The fixture's answer as a document; false when it is no object (a test's broken fixture is passed on as it is).
bool parsedFixture(const RouteRequest& request, rapidjson::Document& document) {
    document.Parse(request.fixtureBody().c_str());
    return !document.HasParseError() && document.IsObject();
}

Value& raidOf(PlayerState& player) {
    Value& raid = player.family("raidboss");
    auto& allocator = player.familyAllocator();
    if (!raid.HasMember("calledFor")) raid.AddMember("calledFor", Value("", allocator), allocator);
    if (!raid.HasMember("support")) raid.AddMember("support", Value(rapidjson::kArrayType), allocator);
    if (!raid.HasMember("boss")) raid.AddMember("boss", Value("", allocator), allocator);
    if (!raid.HasMember("bossTypeId")) raid.AddMember("bossTypeId", 0, allocator);
    return raid;
}

FixtureAnswer raidInfo(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document document;
    if (!parsedFixture(request, document)) {
        return request.fixture ? *request.fixture : refusalAnswer(404, "NotFound");
    }
    const Value* found =
        document.HasMember("eventBoss") && document["eventBoss"].IsObject() ? &document["eventBoss"] : nullptr;
    const std::string boss = found ? stringOf(*found, "bossId") : "";
    // The boss the player was last shown is the one help can be called for.
    Value& raid = raidOf(player);
    auto& allocator = player.familyAllocator();
    raid["boss"].SetString(boss.c_str(), allocator);
    raid["bossTypeId"].SetInt(found ? intOf(*found, "bossTypeId") : 0);
    if (!boss.empty() && stringOf(raid, "calledFor") == boss) {
        document.RemoveMember("canCallForHelp");
        document.AddMember("canCallForHelp", false, document.GetAllocator());
    }
    return jsonAnswer(textOf(document));
}

FixtureAnswer callForHelp(PlayerState& player, const RouteRequest& request) {
    const rapidjson::Document& user = player.user();
    if (stringOf(user, "guildId").empty()) return refusalAnswer(403, "GuildNotFound");
    Value& raid = raidOf(player);
    const std::string boss = stringOf(raid, "boss");
    if (boss.empty() || request.parameter("raidbossId") != boss) return refusalAnswer(403, "RaidbossNotFound");
    if (stringOf(raid, "calledFor") == boss) return refusalAnswer(403, "AleadyCalled");
    auto& allocator = player.familyAllocator();
    raid["calledFor"].SetString(boss.c_str(), allocator);
    Value call(rapidjson::kObjectType);
    call.AddMember("bossId", Value(boss.c_str(), allocator), allocator);
    call.AddMember("bossTypeId", raid["bossTypeId"].GetInt(), allocator);
    call.AddMember("userName", Value(stringOf(user, "name").c_str(), allocator), allocator);
    call.AddMember("createdAt", static_cast<int64_t>(std::time(nullptr)), allocator);
    Value& support = raid["support"];
    support.PushBack(call, allocator);
    // Newest first.
    for (rapidjson::SizeType i = support.Size() - 1; i > 0; --i) support[i].Swap(support[i - 1]);
    return jsonAnswer("{}");
}

FixtureAnswer raidLog(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document document;
    if (!parsedFixture(request, document)) {
        return request.fixture ? *request.fixture : refusalAnswer(404, "NotFound");
    }
    Value support;
    support.CopyFrom(raidOf(player)["support"], document.GetAllocator());
    document.RemoveMember("support");
    document.AddMember("support", support, document.GetAllocator());
    return jsonAnswer(textOf(document));
}

}  // namespace

void addRaidBossRoutes(PlayerStore& store) {
    store.addRoute("GET /raidboss/info", raidInfo);
    store.addRoute("GET /raidboss/log", raidLog);
    store.addRoute("POST /raidboss/call_for_help", callForHelp);
}

}  // namespace gameserver
