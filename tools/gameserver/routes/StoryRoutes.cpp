#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>

#include "PlayerStore.h"
#include "routes/RouteJson.h"

namespace gameserver {

namespace {

constexpr const char* kFamily = "story";
constexpr const char* kResultSuffix = "/result";
constexpr const char* kBattlePrefix = "/story/battle/";

using routejson::intOf;

// The stars the player has won on a stage, 0 when none were reported.
int wonStars(PlayerState& state, int stageId) {
    return intOf(state.family(kFamily), std::to_string(stageId).c_str());
}

void setMember(rapidjson::Value& object, const char* key, rapidjson::Value value,
               rapidjson::Document::AllocatorType& allocator) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value = value;
    } else {
        object.AddMember(rapidjson::Value(key, allocator), value, allocator);
    }
}

std::string textOf(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The fixture's stage list with what the player has done since: the stars won, and a stage playable once the
// stage it follows has a star.
FixtureAnswer stageList(PlayerState& state, const RouteRequest& request) {
    if (request.fixture == nullptr) return refusalAnswer(404, "NotFound");
    rapidjson::Document list;
    list.Parse(request.fixture->body.c_str());
    if (list.HasParseError() || !list.IsObject() || !list.HasMember("stages") || !list["stages"].IsArray()) {
        return *request.fixture;
    }
    auto& allocator = list.GetAllocator();
    for (rapidjson::Value& stage : list["stages"].GetArray()) {
        if (!stage.IsObject()) continue;
        const int won = wonStars(state, intOf(stage, "id"));
        const int parentWon = wonStars(state, intOf(stage, "parentId"));
        if (won > intOf(stage, "star")) setMember(stage, "star", rapidjson::Value(won), allocator);
        if (parentWon > 0) setMember(stage, "canPlay", rapidjson::Value(true), allocator);
    }
    return jsonAnswer(textOf(list));
}

// A story battle's result: the best stars of the stage are kept and the loot the document reports is the player's.
FixtureAnswer battleResult(PlayerState& state, const RouteRequest& request) {
    const std::string& path = request.path;
    const std::size_t prefix = std::string(kBattlePrefix).size();
    const std::size_t suffix = std::string(kResultSuffix).size();
    if (path.size() <= prefix + suffix || path.compare(path.size() - suffix, suffix, kResultSuffix) != 0) {
        return refusalAnswer(404, "NotFound");
    }
    const std::string id = path.substr(prefix, path.size() - prefix - suffix);
    if (id.empty() || id.size() > 9 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return refusalAnswer(404, "NotFound");
    }
    rapidjson::Document document;
    document.Parse(request.body.c_str());
    if (document.HasParseError() || !document.IsObject()) return refusalAnswer(400, "InvalidResult");
    const int star = std::clamp(intOf(document, "star"), 0, 3);
    const int coin = std::max(intOf(document, "coin"), 0);
    const int pan = std::max(intOf(document, "pan"), 0);
    // Before the player's state is seeded from its first user data there is nothing to keep the stars in.
    if (state.seeded()) {
        const int stageId = std::stoi(id);
        if (star > wonStars(state, stageId)) {
            setMember(state.family(kFamily), id.c_str(), rapidjson::Value(star), state.allocator());
        }
        state.add("coin", coin);
        state.add("pan", pan);
    }
    return jsonAnswer("{\"star\": " + std::to_string(star) + ", \"result\": {\"coin\": " + std::to_string(coin) +
                      ", \"pan\": " + std::to_string(pan) + "}}");
}

}  // namespace

void addStoryRoutes(PlayerStore& store) {
    store.addRoute("GET /story", stageList);
    store.addRoute("POST /story/battle/*", battleResult);
}

}  // namespace gameserver
