#include <rapidjson/document.h>

#include "PlayerStore.h"

namespace gameserver {

namespace {

constexpr const char* kFamily = "tutorial";

// The step the player's last progress report named; the report of a malformed body is kept as no step.
FixtureAnswer recordState(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    body.Parse(request.body.c_str());
    if (body.HasParseError() || !body.IsObject() || !body.HasMember("state") || !body["state"].IsInt()) {
        return refusalAnswer(400, "InvalidParameter");
    }
    rapidjson::Value& state = player.family(kFamily);
    state.RemoveMember("state");
    state.AddMember("state", rapidjson::Value(body["state"].GetInt()), player.familyAllocator());
    return jsonAnswer("{}");
}

bool isDone(PlayerState& player) {
    const rapidjson::Value& state = player.family(kFamily);
    return state.HasMember("done") && state["done"].IsBool() && state["done"].GetBool();
}

FixtureAnswer endTutorial(PlayerState& player, const RouteRequest&) {
    if (isDone(player)) return refusalAnswer(403, "TutorialAlreadyEnded");
    player.family(kFamily).AddMember("done", rapidjson::Value(true), player.familyAllocator());
    return jsonAnswer("{}");
}

// A player who has ended the tutorial logs in to the home camp from then on.
void filterLogin(PlayerState& player, rapidjson::Document& login) {
    if (!login.IsObject() || !isDone(player)) return;
    login.RemoveMember("isTutorialEnd");
    login.AddMember("isTutorialEnd", rapidjson::Value(true), login.GetAllocator());
}

}  // namespace

void addTutorialRoutes(PlayerStore& store) {
    store.addRoute("POST /tutorial/update", recordState);
    store.addRoute("POST /tutorial/end", endTutorial);
    store.addLoginFilter(filterLogin);
}

}  // namespace gameserver
