/*
 * Serves the social-network status, its connections and post counts, and the friend invitation
 * codes from two values kept per player, "sns" and "invitation". snsOf and invitationOf seed them
 * on first use and fill in the members the handlers index. connect and countPost change the "sns"
 * value and pay gems through player.add, and their routes answer with the new gem balance.
 * Publishing a code sets the flag that the invitation status shows.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "PlayerStore.h"

// Social-network connections and friend invitations round-trip: a connection or a post changes the next "/sns"
// status and pays the gems the master data names, a Facebook connection lists the known players among the given
// friends ("players" of the status fixture, which the game is never shown), and a published code is remembered.
namespace gameserver {
namespace {

using rapidjson::Value;

// The master data's constants ("SocialLoginBonusGem", "FirstPostsTarget", "SecondPostsTarget",
// "FirstPostsTargetBonusGem", "SecondPostsTargetBonusGem").
constexpr int kLoginBonusGem = 50;
constexpr int kFirstPostsTarget = 5;
constexpr int kSecondPostsTarget = 20;
constexpr int kFirstPostsBonusGem = 20;
constexpr int kSecondPostsBonusGem = 50;

std::string textOf(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Returns the child object under key, replacing a value of another type by an empty object. The
// member is looked up again after the add, which can move the parent's members; for the same
// reason the returned reference holds only until the next add to the parent.
Value& objectMember(Value& object, const char* key, rapidjson::Document::AllocatorType& allocator) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsObject()) {
        if (member != object.MemberEnd()) object.RemoveMember(member);
        object.AddMember(Value(key, allocator), Value(rapidjson::kObjectType), allocator);
        member = object.FindMember(key);
    }
    return member->value;
}

// Assigning or adding a rapidjson value moves it, so callers pass a temporary or std::move.
// Anything the value holds must come from the allocator that owns the object.
void setMember(Value& object, const char* key, Value value, rapidjson::Document::AllocatorType& allocator) {
    auto member = object.FindMember(key);
    if (member != object.MemberEnd()) {
        member->value = value;
    } else {
        object.AddMember(Value(key, allocator), value, allocator);
    }
}

int intMember(const Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

bool isTrue(const Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsTrue();
}

// The player's status, seeded once from the status fixture (or not connected anywhere when there is none).
Value& snsOf(PlayerState& player, const RouteRequest& request) {
    Value& sns = player.family("sns");
    auto& allocator = player.allocator();
    if (sns.HasMember("seeded")) return sns;
    rapidjson::Document seed(&allocator);
    seed.Parse(request.fixtureBody().c_str());
    if (!seed.HasParseError() && seed.IsObject()) {
        for (auto& member : seed.GetObject())
            sns.AddMember(Value(member.name, allocator), Value(member.value, allocator), allocator);
    }
    // statusText and the handlers index both networks directly, so they must exist even when the
    // fixture lacks them. Flags and counts the fixture does give are kept.
    for (const char* network : {"twitter", "facebook"}) {
        Value& state = objectMember(sns, network, allocator);
        if (!state.HasMember("connected")) state.AddMember("connected", false, allocator);
        if (!state.HasMember("postCount")) state.AddMember("postCount", 0, allocator);
    }
    Value& facebook = sns["facebook"];
    if (!facebook.HasMember("friends") || !facebook["friends"].IsArray())
        setMember(facebook, "friends", Value(rapidjson::kArrayType), allocator);
    if (!sns.HasMember("players") || !sns["players"].IsArray())
        setMember(sns, "players", Value(rapidjson::kArrayType), allocator);
    sns.AddMember("seeded", true, allocator);
    return sns;
}

std::string statusText(const Value& sns) {
    // Built from the two named networks rather than by removing members, so "players", "seeded"
    // and anything else the fixture brought in stay on the server.
    rapidjson::Document shown(rapidjson::kObjectType);
    auto& allocator = shown.GetAllocator();
    for (const char* network : {"twitter", "facebook"}) {
        shown.AddMember(Value(network, allocator), Value(sns[network], allocator), allocator);
    }
    return textOf(shown);
}

std::string gemTotal(PlayerState& player) {
    return "{\"gem\":" + std::to_string(player.amount("gem")) + "}";
}

void connect(PlayerState& player, Value& state) {
    // The check has to come before the flag is set. Nothing here clears the flag, so each network
    // pays its 50 gems at most once, and not at all if the fixture starts it as connected.
    if (!isTrue(state, "connected")) player.add("gem", kLoginBonusGem);
    setMember(state, "connected", Value(true), player.allocator());
}

FixtureAnswer countPost(PlayerState& player, const RouteRequest& request, const char* network) {
    Value& state = snsOf(player, request)[network];
    if (!isTrue(state, "connected")) return refusalAnswer(400, "NotConnected");
    const int count = intMember(state, "postCount") + 1;
    setMember(state, "postCount", Value(count), player.allocator());
    // Equality, not a minimum, makes each bonus fall on one post: from 0 the fifth pays 20 and the
    // twentieth 50. A count that the fixture starts at 5 goes to 6 and earns only the second.
    if (count == kFirstPostsTarget) player.add("gem", kFirstPostsBonusGem);
    if (count == kSecondPostsTarget) player.add("gem", kSecondPostsBonusGem);
    return jsonAnswer(gemTotal(player));
}

FixtureAnswer connectTwitter(PlayerState& player, const RouteRequest& request) {
    if (request.parameter("twitterId").empty()) return refusalAnswer(400, "MissingParameter");
    connect(player, snsOf(player, request)["twitter"]);
    return jsonAnswer(gemTotal(player));
}

FixtureAnswer connectFacebook(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document body;
    body.Parse(request.body.c_str());
    if (body.HasParseError() || !body.IsObject() || !body.HasMember("facebookId") || !body["facebookId"].IsString() ||
        !body.HasMember("friendFacebookIds") || !body["friendFacebookIds"].IsArray())
        return refusalAnswer(400, "MissingParameter");
    Value& sns = snsOf(player, request);
    auto& allocator = player.allocator();
    Value friends(rapidjson::kArrayType);
    for (const Value& id : body["friendFacebookIds"].GetArray()) {
        if (!id.IsString()) continue;
        for (const Value& known : sns["players"].GetArray()) {
            // The ids are compared as JSON values, so a player whose id is a number never matches.
            // With players "a", "b" and "c", the given ids "c" and "x" list just "c". PushBack
            // takes over what it is given, so a copy goes in and the player stays in "players" for
            // later calls.
            if (known.IsObject() && known.HasMember("id") && known["id"] == id)
                friends.PushBack(Value(known, allocator), allocator);
        }
    }
    Value& facebook = sns["facebook"];
    connect(player, facebook);
    // The friends are replaced on each call, even on a reconnect that pays nothing.
    setMember(facebook, "friends", std::move(friends), allocator);
    return jsonAnswer(gemTotal(player));
}

// The invitation state, seeded once from the status fixture.
Value& invitationOf(PlayerState& player, const std::string& fixtureBody) {
    Value& invitation = player.family("invitation");
    // "inviteCount" doubles as the seeded mark, so later fixture bodies are ignored.
    if (invitation.HasMember("inviteCount")) return invitation;
    rapidjson::Document seed;
    seed.Parse(fixtureBody.c_str());
    const bool usable = !seed.HasParseError() && seed.IsObject();
    auto& allocator = player.allocator();
    // usable is tested first because intMember and isTrue need an object; without one the state
    // starts at 0 and false.
    invitation.AddMember("inviteCount", usable ? intMember(seed, "inviteCount") : 0, allocator);
    invitation.AddMember("isInvited", usable && isTrue(seed, "isInvited"), allocator);
    return invitation;
}

FixtureAnswer invitationStatus(PlayerState& player, const RouteRequest& request) {
    return jsonAnswer(textOf(invitationOf(player, request.fixtureBody())));
}

// The fixture names the codes that exist and the present they give.
FixtureAnswer publishCode(PlayerState& player, const RouteRequest& request) {
    rapidjson::Document present;
    present.Parse(request.fixtureBody().c_str());
    if (present.HasParseError() || !present.IsObject()) return refusalAnswer(500, "NoPresent");
    const std::string code = request.parameter("code");
    bool known = false;
    if (present.HasMember("codes") && present["codes"].IsArray()) {
        for (const Value& listed : present["codes"].GetArray())
            known = known || (listed.IsString() && code == listed.GetString());
    }
    if (!known) return refusalAnswer(403, "Invalid invitation code");
    // This request's fixture describes the present, not the status, so an empty object is passed
    // as the seed: a player who publishes first starts with count 0 and not invited. A wrong code
    // has returned by now and leaves the state alone.
    Value& invitation = invitationOf(player, "{}");
    // The server's own word, spelt as it has always been.
    if (isTrue(invitation, "isInvited")) return refusalAnswer(403, "Alerady received");
    setMember(invitation, "isInvited", Value(true), player.allocator());
    // The list of valid codes is kept out of the answer. present is this request's own parse, so
    // the next request still finds them.
    present.RemoveMember("codes");
    return jsonAnswer(textOf(present));
}

}  // namespace

void addSnsRoutes(PlayerStore& store) {
    store.addRoute("GET /sns", [](PlayerState& player, const RouteRequest& request) {
        return jsonAnswer(statusText(snsOf(player, request)));
    });
    store.addRoute("POST /sns/twitter", connectTwitter);
    store.addRoute("POST /sns/facebook", connectFacebook);
    // The network comes from the path, and countPost needs one of the two names that snsOf fills
    // in.
    store.addRoute("POST /sns/twitter/update_post_count", [](PlayerState& player, const RouteRequest& request) {
        return countPost(player, request, "twitter");
    });
    store.addRoute("POST /sns/facebook/update_post_count", [](PlayerState& player, const RouteRequest& request) {
        return countPost(player, request, "facebook");
    });
    store.addRoute("GET /friend_invitation/status", invitationStatus);
    store.addRoute("POST /friend_invitation/publish", publishCode);
}

}  // namespace gameserver
