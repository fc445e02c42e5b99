#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GameServerAnswers.h"

namespace gameserver {

// An API request as a route sees it, after its signature and session were accepted.
struct RouteRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // raw, without the "?"
    std::string body;
    // The path as sent, still percent-encoded, for routes whose path segments may hold a '/'.
    std::string rawPath{};
    // The default fixtures' answer for this request, when they have one: what a route may build on.
    const FixtureAnswer* fixture = nullptr;
    // The player who sent it, for the state several players share (guilds).
    std::string userId{};

    // The default fixtures' body when they answer this request with 200, else empty: a route seeds its state from it.
    std::string fixtureBody() const { return fixture != nullptr && fixture->status == 200 ? fixture->body : ""; }

    // A parameter of the query, or else a string or number member of a JSON object body; empty when absent.
    std::string parameter(const std::string& name) const;
};

// One player's state on the server: the user-data answer the player was first given, changed by every request
// since, so that each screen's requests change the same numbers; and whatever a family of requests keeps beside it.
class PlayerState {
public:
    bool seeded() const { return m_user.IsObject(); }
    // Takes the fixture's user-data answer as the player's state; false (and nothing kept) when it is no object.
    bool seed(const std::string& userData);

    // The user-data document the player is given by later user-data answers.
    rapidjson::Document& user() { return m_user; }
    // One object member per family of requests, for state the user data does not report ("gifts", ...).
    rapidjson::Value& family(const char* name);
    rapidjson::Document::AllocatorType& allocator() { return m_user.GetAllocator(); }
    // For values kept in a family: the user data's allocator goes when the user data is seeded again.
    rapidjson::Document::AllocatorType& familyAllocator();

    // A number member of the user data ("coin", "pan", "elixir", "gem", ...), 0 when absent or no number.
    long long amount(const char* key) const;
    // Takes amount of key; false, with nothing taken, when the player holds less or amount is negative.
    bool spend(const char* key, long long amount);
    // Adds amount (may be negative), clamped at 0 and at "max<Key>" where the user data has one ("maxCoin").
    void add(const char* key, long long amount);
    void set(const char* key, long long amount);

    std::string userDataText() const;

private:
    rapidjson::Document m_user;
    rapidjson::Document m_families;
};

// Answers a request from the player's state; it may change the state.
using Route = std::function<FixtureAnswer(PlayerState&, const RouteRequest&)>;
// Adjusts the login answer to the player's state (what a family keeps that the login reports).
using LoginFilter = std::function<void(PlayerState&, rapidjson::Document& login)>;
// Brings the player's user data up to date with what other players' requests changed (the player's guild).
using UserDataFilter = std::function<void(const std::string& userId, PlayerState&)>;

// The per-player state of a server run and the routes that read and change it. The server asks the store after the
// answers of extra answer files (a test's or a scenario's choice wins) and before the default fixtures.
class PlayerStore {
public:
    // Installs the routes of every family (addPlayerRoutes).
    PlayerStore();

    // key is "METHOD /path"; a trailing "*" matches any rest of the path, the longest key wins.
    void addRoute(const std::string& key, Route route);
    bool hasRoute(const std::string& method, const std::string& path) const;
    void addLoginFilter(LoginFilter filter);
    void addUserDataFilter(UserDataFilter filter);
    // Runs the matching route on the player's state; false when no route matches.
    bool answer(const std::string& userId, const RouteRequest& request, FixtureAnswer& answer);

    // The user-data answer for the player: seeded from fixtureAnswer the first time it is a 200 with an object, then
    // the player's state. Any other fixture answer is passed on as it is.
    FixtureAnswer userData(const std::string& userId, const FixtureAnswer& fixtureAnswer);

    // The login answer for the player after every login filter.
    void filterLogin(const std::string& userId, rapidjson::Document& login);

    // Runs f on the player's state under the store's lock (for tests and the server's own bookkeeping).
    void withPlayer(const std::string& userId, const std::function<void(PlayerState&)>& f);

private:
    const Route* find(const std::string& method, const std::string& path) const;

    std::mutex m_mutex;
    std::map<std::string, Route> m_routes;
    std::vector<LoginFilter> m_loginFilters;
    std::vector<UserDataFilter> m_userDataFilters;
    std::map<std::string, PlayerState> m_players;  // by user id
};

// A JSON answer with status 200 and the given body text.
FixtureAnswer jsonAnswer(std::string body, int status = 200);
// A refusal as the game server words it: {"status":"<word>"}.
FixtureAnswer refusalAnswer(int status, const std::string& word);

// Adds the routes of every family of requests; each family keeps its routes in a file of its own under routes/
// and is named in routes/PlayerRoutes.cpp.
void addPlayerRoutes(PlayerStore& store);
// The card screens' requests: enhancing, decks, selling and the three card lotteries.
void addCardRoutes(PlayerStore& store);
// The hero camp's upgrade (routes/HeroRoutes.cpp).
void addHeroRoutes(PlayerStore& store);
void addGiftRoutes(PlayerStore& store);
// The story stages: the stars and cleared stages that story-battle results report.
void addStoryRoutes(PlayerStore& store);
void addQuestRoutes(PlayerStore& store);
void addSnsRoutes(PlayerStore& store);
// The new-player tutorial's progress, and its end, which later logins report.
void addTutorialRoutes(PlayerStore& store);
// The guilds every player shares: records, members and roles, joins, leaves, kicks and the search.
void addGuildRoutes(PlayerStore& store);
// The raid event's help calls, which the raid info and the raid log report (routes/RaidBossRoutes.cpp).
void addRaidBossRoutes(PlayerStore& store);
// Donations to guild-mates' fortresses (routes/FortressRoutes.cpp).
void addFortressRoutes(PlayerStore& store);

}  // namespace gameserver
