/*
 * Answers the quest list and the claims of its tasks and missions out of one JSON value per
 * player, the "quests" family. questsOf builds that value on its first call, from the fixture of
 * whichever request gets there first, and the handlers then change it in place. A claim refuses an
 * entry that is unknown or not finished; otherwise it takes the entry out and answers through
 * totalsText, so the same entry is not paid twice. The list goes out as a trimmed copy.
 */
#include <Poco/Exception.h>
#include <Poco/URI.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>

#include "PlayerStore.h"

// The quest list round-trips: the first mission request takes the fixture's list as the player's, a claimed task
// or mission leaves it and its reward joins the player's totals. A fixture task carries its reward in "reward"
// (the game's task file holds the same numbers), and a mission its expiry as "expiresInSeconds" from the first
// request, so the fixture never goes stale.
namespace gameserver {
namespace {

using rapidjson::Value;

constexpr int kHeroItem = 103;
// Indexed by item type, so the order must agree with gotKeyOf: 1 is pan, 2 coin, 3 gem. Both
// claims keep their index within 1 to 3.
const char* const kResourceKeys[] = {"", "pan", "coin", "gem"};

std::string textOf(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

int intMember(const Value& object, const char* key) {
    if (!object.IsObject()) return 0;
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

std::string stringMember(const Value& object, const char* key) {
    if (!object.IsObject()) return {};
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

// The player's quest state, seeded once from the fixture's answer.
Value& questsOf(PlayerState& player, const RouteRequest& request) {
    Value& quests = player.family("quests");
    // "tasks" marks a seeded state. It is added below even when the fixture is unusable, so the
    // seed is tried only once and an emptied list is not filled again.
    if (quests.HasMember("tasks")) return quests;
    auto& allocator = player.allocator();
    rapidjson::Document seed(&allocator);
    seed.Parse(request.fixtureBody().c_str());
    Value tasks(rapidjson::kObjectType);
    Value missions(rapidjson::kArrayType);
    if (!seed.HasParseError() && seed.IsObject()) {
        if (seed.HasMember("tasks") && seed["tasks"].IsObject()) tasks.CopyFrom(seed["tasks"], allocator);
        if (seed.HasMember("missions") && seed["missions"].IsArray()) missions.CopyFrom(seed["missions"], allocator);
    }
    const long long now = static_cast<long long>(std::time(nullptr));
    for (Value& mission : missions.GetArray()) {
        if (!mission.IsObject()) continue;
        // The relative expiry becomes an absolute time once, at seeding: 3600 read at 1700000000
        // is stored as 1700003600. An "expiredAt" from the fixture wins, and with neither member
        // the mission gets the seeding time.
        const int expiresIn = intMember(mission, "expiresInSeconds");
        mission.RemoveMember("expiresInSeconds");
        if (!mission.HasMember("expiredAt")) mission.AddMember("expiredAt", Value(static_cast<int64_t>(now + expiresIn)), allocator);
    }
    quests.AddMember("tasks", tasks, allocator);
    quests.AddMember("missions", missions, allocator);
    return quests;
}

// What the game is shown: the state without the rewards the server keeps for itself.
std::string listText(const Value& quests) {
    // A deep copy, because removing rewards from the player's own value would leave claimTask
    // nothing to pay. It relies on questsOf having set "tasks" to an object.
    rapidjson::Document shown;
    shown.CopyFrom(quests, shown.GetAllocator());
    for (auto& task : shown["tasks"].GetObject()) {
        if (task.value.IsObject()) task.value.RemoveMember("reward");
    }
    return textOf(shown);
}

// The totals after a reward, with what was got under "get<Resource>".
std::string totalsText(PlayerState& player, const char* gotKey, int amount, const std::string& hero) {
    // The amounts are read here, so the reward must be added before the call. hero is ready JSON
    // and goes in without quotes. With 120 coins, 30 pans and 5 gems after a gain of 20 coins the
    // text is {"coin":120,"pan":30,"gem":5,"getCoin":20}.
    std::string body = "{\"coin\":" + std::to_string(player.amount("coin")) +
                       ",\"pan\":" + std::to_string(player.amount("pan")) +
                       ",\"gem\":" + std::to_string(player.amount("gem"));
    if (gotKey) body += std::string(",\"") + gotKey + "\":" + std::to_string(amount);
    if (!hero.empty()) body += ",\"hero\":" + hero;
    return body + "}";
}

const char* gotKeyOf(int itemType) {
    switch (itemType) {
        case 1:
            return "getPan";
        case 2:
            return "getCoin";
        case 3:
            return "getGem";
        default:
            return nullptr;
    }
}

FixtureAnswer claimTask(PlayerState& player, const RouteRequest& request) {
    Value& tasks = questsOf(player, request)["tasks"];
    const std::string id = request.parameter("taskId");
    const auto task = tasks.FindMember(id.c_str());
    if (id.empty() || task == tasks.MemberEnd()) return refusalAnswer(404, "TaskNotFound");
    const auto complete = task->value.FindMember("complete");
    if (!task->value.IsObject() || complete == task->value.MemberEnd() || !complete->value.IsTrue())
        return refusalAnswer(400, "TaskNotCompleted");
    const Value& reward = task->value["reward"];
    int itemType = 0;
    int amount = 0;
    // The first resource that isn't 0 wins, tried as gem, coin, pan. For {"pan":10,"coin":50} type
    // 3 reads 0, type 2 reads 50 and the loop ends with itemType 2, so only the coins are paid.
    for (int type = 3; type >= 1 && amount == 0; --type) {
        amount = intMember(reward, kResourceKeys[type]);
        itemType = type;
    }
    if (amount > 0) player.add(kResourceKeys[itemType], amount);
    tasks.RemoveMember(task);
    return jsonAnswer(totalsText(player, amount > 0 ? gotKeyOf(itemType) : nullptr, amount, std::string()));
}

// "/mission/<missionId>/<rewardId>", each segment percent-decoded on its own.
bool missionSegments(const RouteRequest& request, std::string& missionId, std::string& rewardId) {
    const std::string prefix = "/mission/";
    // The raw path is split before decoding, so an escaped slash stays part of its segment:
    // "/mission/a%2Fb/7" gives "a/b" and "7". The rest must hold exactly one slash.
    const std::string& raw = request.rawPath.empty() ? request.path : request.rawPath;
    if (raw.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = raw.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) return false;
    try {
        // decode appends to its target, so both strings must come in empty, and it throws on a
        // broken percent escape.
        Poco::URI::decode(rest.substr(0, slash), missionId);
        Poco::URI::decode(rest.substr(slash + 1), rewardId);
    } catch (const Poco::Exception&) {
        return false;
    }
    return !missionId.empty() && !rewardId.empty();
}

FixtureAnswer claimMission(PlayerState& player, const RouteRequest& request) {
    std::string missionId;
    std::string rewardId;
    if (!missionSegments(request, missionId, rewardId)) return refusalAnswer(404, "MissionNotFound");
    Value& missions = questsOf(player, request)["missions"];
    for (auto mission = missions.Begin(); mission != missions.End(); ++mission) {
        if (stringMember(*mission, "missionId") != missionId || stringMember(*mission, "rewardId") != rewardId)
            continue;
        if (intMember(*mission, "currentCount") < intMember(*mission, "targetCount"))
            return refusalAnswer(400, "MissionNotCompleted");
        const int itemType = intMember(*mission, "itemTypeId");
        const int amount = intMember(*mission, "itemAmount");
        std::string hero;
        if (itemType == kHeroItem) {
            // A hero is sent as an object in the answer instead of raising a total. Its id is
            // built from the mission's, so mission "m1" gives "gift-m1".
            rapidjson::Document given(rapidjson::kObjectType);
            auto& allocator = given.GetAllocator();
            given.AddMember("typeId", Value(intMember(*mission, "extraId")), allocator);
            given.AddMember("gradeLimit", Value(1), allocator);
            given.AddMember("id", Value(("gift-" + missionId).c_str(), allocator), allocator);
            hero = textOf(given);
        } else if (itemType >= 1 && itemType <= 3 && amount > 0) {
            player.add(kResourceKeys[itemType], amount);
        }
        // Erase invalidates the iterator, so the loop must not go on after it. What the answer
        // needs was copied out of the mission beforehand.
        missions.Erase(mission);
        return jsonAnswer(totalsText(player, hero.empty() ? gotKeyOf(itemType) : nullptr, amount, hero));
    }
    return refusalAnswer(404, "MissionNotFound");
}

}  // namespace

void addQuestRoutes(PlayerStore& store) {
    store.addRoute("GET /mission", [](PlayerState& player, const RouteRequest& request) {
        return jsonAnswer(listText(questsOf(player, request)));
    });
    store.addRoute("POST /tasks/get", claimTask);
    store.addRoute("DELETE /mission/*", claimMission);
}

}  // namespace gameserver
