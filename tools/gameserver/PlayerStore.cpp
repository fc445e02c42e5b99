/*
 * Keeps one JSON state per player and runs the routes and filters that read and change it. A
 * request is matched to a route by key, then the route runs on that player's state; user-data
 * answers are seeded from a fixture once and rendered from the state afterwards. One mutex guards
 * all players and stays held while routes and filters run, so these must not call back into a
 * store method that locks. Adding routes and filters takes no lock and belongs before the first
 * request.
 */
#include "PlayerStore.h"

#include <Poco/Exception.h>
#include <Poco/URI.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace gameserver {
namespace {

// A trailing star is dropped and the rest compared as a prefix; any other key must equal the whole
// request. The empty test comes first because back() needs a character.
bool matches(const std::string& key, const std::string& request) {
    if (!key.empty() && key.back() == '*') return request.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0;
    return key == request;
}

// "coin" becomes "maxCoin". The cast to unsigned char is needed because toupper is undefined for
// negative values.
std::string maxKeyOf(const char* key) {
    std::string name = key;
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "max" + name;
}

// Reads any JSON number as a long long without overflow; a missing member, another type or a
// non-object gives 0.
long long numberOf(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return 0;
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt64()) return value.GetInt64();
    // Reached when the number is too big for a signed 64-bit value, so it is held at the maximum.
    if (value.IsUint64()) return std::numeric_limits<long long>::max();
    if (value.IsDouble()) {
        const double d = value.GetDouble();
        // Negated so that NaN lands here too and gives 0. The bounds of 9.0e18 lie just inside the
        // 64-bit range, which keeps the cast below defined; 12.7 becomes 12.
        if (!(d > -9.0e18)) return d < 0 ? std::numeric_limits<long long>::min() : 0;
        if (d > 9.0e18) return std::numeric_limits<long long>::max();
        return static_cast<long long>(d);
    }
    return 0;
}

}  // namespace

std::string RouteRequest::parameter(const std::string& name) const {
    try {
        // The URI class undoes the percent-encoding. The first pair of the name wins, even with an
        // empty value, and a query it cannot parse falls through to the body.
        Poco::URI uri("/?" + query);
        for (const auto& pair : uri.getQueryParameters()) {
            if (pair.first == name) return pair.second;
        }
    } catch (const Poco::Exception&) {
    }
    rapidjson::Document document;
    document.Parse(body.c_str());
    if (document.HasParseError() || !document.IsObject()) return {};
    const auto member = document.FindMember(name.c_str());
    if (member == document.MemberEnd()) return {};
    if (member->value.IsString()) return member->value.GetString();
    // Whole numbers come back as decimal text; fractions, booleans and nested values count as
    // absent.
    if (member->value.IsInt64()) return std::to_string(member->value.GetInt64());
    return {};
}

bool PlayerState::seed(const std::string& userData) {
    rapidjson::Document document;
    document.Parse(userData.c_str());
    if (document.HasParseError() || !document.IsObject()) return false;
    // Swapping moves the tree together with its allocator, so nothing is copied. References into
    // the earlier user data are invalid afterwards. A failed parse returns before this and leaves
    // the state alone.
    m_user.Swap(document);
    return true;
}

rapidjson::Value& PlayerState::family(const char* name) {
    if (!m_families.IsObject()) m_families.SetObject();
    auto member = m_families.FindMember(name);
    if (member == m_families.MemberEnd()) {
        // The name is copied into the allocator, so the caller's pointer need not outlive the
        // call. Adding a member can move the others, hence the second lookup, and a reference to
        // one family should not be kept while another is created.
        m_families.AddMember(rapidjson::Value(name, m_families.GetAllocator()),
                             rapidjson::Value(rapidjson::kObjectType), m_families.GetAllocator());
        member = m_families.FindMember(name);
    }
    return member->value;
}

rapidjson::Document::AllocatorType& PlayerState::familyAllocator() {
    if (!m_families.IsObject()) m_families.SetObject();
    return m_families.GetAllocator();
}

long long PlayerState::amount(const char* key) const {
    return numberOf(m_user, key);
}

bool PlayerState::spend(const char* key, long long amount) {
    // A negative amount would otherwise raise the balance. Holding 150 and spending 200 returns
    // false and leaves 150.
    if (amount < 0 || this->amount(key) < amount) return false;
    set(key, this->amount(key) - amount);
    return true;
}

void PlayerState::add(const char* key, long long amount) {
    const long long held = this->amount(key);
    // The sum is checked before it is made, as signed overflow is undefined; a gain past the limit
    // stays at the maximum.
    long long total = amount > 0 && held > std::numeric_limits<long long>::max() - amount
                          ? std::numeric_limits<long long>::max()
                          : held + amount;
    // Floor first, then the cap: 950 coins plus 100 with a "maxCoin" of 1000 ends at 1000, and 950
    // minus 2000 ends at 0.
    total = std::max(total, 0LL);
    const std::string maxKey = maxKeyOf(key);
    if (m_user.IsObject() && m_user.HasMember(maxKey.c_str()))
        total = std::min(total, numberOf(m_user, maxKey.c_str()));
    set(key, total);
}

// Writes the amount without any clamping, which is left to add and spend, and replaces a member of
// another type.
void PlayerState::set(const char* key, long long amount) {
    if (!m_user.IsObject()) m_user.SetObject();
    auto member = m_user.FindMember(key);
    if (member == m_user.MemberEnd()) {
        m_user.AddMember(rapidjson::Value(key, m_user.GetAllocator()), rapidjson::Value(static_cast<int64_t>(amount)),
                         m_user.GetAllocator());
    } else {
        member->value.SetInt64(amount);
    }
}

// An unseeded player's document is null and would be written as "null"; userData seeds before it
// calls this.
std::string PlayerState::userDataText() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    m_user.Accept(writer);
    return buffer.GetString();
}

PlayerStore::PlayerStore() {
    // The members are already built when the constructor body runs, so the routes can be added
    // here.
    addPlayerRoutes(*this);
}

void PlayerStore::addRoute(const std::string& key, Route route) {
    m_routes[key] = std::move(route);
}

const Route* PlayerStore::find(const std::string& method, const std::string& path) const {
    const std::string request = method + " " + path;
    const Route* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [key, route] : m_routes) {
        if (matches(key, request) && (best == nullptr || key.size() > bestLength)) {
            best = &route;
            bestLength = key.size();
        }
    }
    return best;
}

bool PlayerStore::hasRoute(const std::string& method, const std::string& path) const {
    return find(method, path) != nullptr;
}

bool PlayerStore::answer(const std::string& userId, const RouteRequest& request, FixtureAnswer& answer) {
    // Looked up before the lock and before m_players is touched, so a request without a route
    // creates no player. operator[] below makes an unseeded one on first use.
    const Route* route = find(request.method, request.path);
    if (route == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    answer = (*route)(m_players[userId], request);
    return true;
}

FixtureAnswer PlayerStore::userData(const std::string& userId, const FixtureAnswer& fixtureAnswer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    PlayerState& player = m_players[userId];
    // A refusal chosen for a later login still reaches the game.
    if (fixtureAnswer.status != 200) return fixtureAnswer;
    // Seeds once; later fixture bodies are ignored, so the player's changes survive another login.
    if (!player.seeded() && !player.seed(fixtureAnswer.body)) return fixtureAnswer;
    for (const UserDataFilter& filter : m_userDataFilters) filter(userId, player);
    // Copied to keep the fixture's headers and other fields; the body alone is replaced, after the
    // filters have run.
    FixtureAnswer answer = fixtureAnswer;
    answer.status = 200;
    answer.body = player.userDataText();
    return answer;
}

void PlayerStore::addLoginFilter(LoginFilter filter) {
    m_loginFilters.push_back(std::move(filter));
}

void PlayerStore::addUserDataFilter(UserDataFilter filter) {
    m_userDataFilters.push_back(std::move(filter));
}

void PlayerStore::filterLogin(const std::string& userId, rapidjson::Document& login) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Filters run in the order they were added, each seeing the login as the one before left it.
    for (const LoginFilter& filter : m_loginFilters) filter(m_players[userId], login);
}

void PlayerStore::withPlayer(const std::string& userId, const std::function<void(PlayerState&)>& f) {
    // The lock lasts as long as f, so f should not keep the reference for use after it returns.
    std::lock_guard<std::mutex> lock(m_mutex);
    f(m_players[userId]);
}

FixtureAnswer jsonAnswer(std::string body, int status) {
    FixtureAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

FixtureAnswer refusalAnswer(int status, const std::string& word) {
    // The word is inserted without escaping, so it must hold no quotes or backslashes.
    return jsonAnswer("{\"status\":\"" + word + "\"}", status);
}

}  // namespace gameserver
