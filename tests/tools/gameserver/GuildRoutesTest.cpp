// The local game server's guilds, which every player shares: what joins, leaves, kicks, role changes, founding and
// editing change, what a real server refuses (and with which word), the search, and the user data following.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PlayerStore.h"

namespace {

using gameserver::FixtureAnswer;
using gameserver::PlayerState;
using gameserver::PlayerStore;
using gameserver::RouteRequest;

// A file that cannot be opened gives an empty string and no error here; the mistake shows only
// later, when a test does not find the guilds it expects.
std::string fixtureText(const std::string& name) {
    std::ifstream file(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Drives PlayerStore directly, with no HTTP, signatures or sessions: a test acts as a player just
// by naming the id. The store is new for each test, so changes to guilds do not leak from one to
// the next.
class GuildRoutesTest : public ::testing::Test {
protected:
    GuildRoutesTest() {
        // Has to be filled before the first send(), since every request points to it as the
        // fixture the guilds are read from.
        m_seed.body = fixtureText("guilds.json");
        // The fixture's player in the fixture's guild, and a newcomer with few trophies and coins.
        meet("u1", R"({"name": "Mira", "level": 7, "cup": 640, "coin": 50000, "guildId": "guild-7", "guildRole": 1})");
        meet("u2", R"({"name": "Nell", "level": 2, "cup": 100, "coin": 10, "guildId": ""})");
    }

    // A player comes into being when the store is first asked for their user data, with the
    // fixture body as the starting state. The returned answer is not needed.
    void meet(const std::string& userId, const std::string& user) {
        FixtureAnswer fixture;
        fixture.body = user;
        m_store.userData(userId, fixture);
    }
    // A false from the store fails the test at once, naming the method and path, so a mistyped
    // route is not mistaken for a refusal.
    FixtureAnswer send(const std::string& userId, const std::string& method, const std::string& path,
                       const std::string& body = "", const std::string& query = "") {
        RouteRequest request;
        request.method = method;
        request.path = path;
        request.query = query;
        request.body = body;
        request.userId = userId;
        request.fixture = &m_seed;
        FixtureAnswer answer;
        EXPECT_TRUE(m_store.answer(userId, request, answer)) << method << " " << path;
        return answer;
    }
    // Gives an empty string when the body is not an object or has no "status" text. Successful
    // steps therefore expect an empty word.
    static std::string wordOf(const FixtureAnswer& answer) {
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        return document.IsObject() && document.HasMember("status") && document["status"].IsString()
                   ? document["status"].GetString()
                   : "";
    }
    rapidjson::Document parsed(const FixtureAnswer& answer) {
        rapidjson::Document document;
        document.Parse(answer.body.c_str());
        return document;
    }
    // The user data the player is given next.
    rapidjson::Document userData(const std::string& userId) {
        FixtureAnswer fixture;
        // The fixture is empty on purpose: whatever comes back was kept by the store from meet()
        // and later requests.
        fixture.body = "{}";
        rapidjson::Document document;
        document.Parse(m_store.userData(userId, fixture).body.c_str());
        return document;
    }
    // Returns 0 for someone who is not in the guild. It always asks as u1, even after u1 was
    // kicked out, so it relies on the member list being open to outsiders.
    int roleIn(const std::string& guild, const std::string& userId) {
        const rapidjson::Document members = parsed(send("u1", "GET", "/guild/" + guild + "/member"));
        for (const auto& member : members.GetArray())
            if (member["user"]["id"].GetString() == userId) return member["role"].GetInt();
        return 0;
    }

    // One request and the status and word it must be answered with.
    struct Step {
        const char* actor;
        const char* method;
        const char* path;
        const char* body;
        int status;
        const char* word;
    };
    // Takes the array by reference so that its length is deduced and a step can be added without
    // keeping a count.
    template <std::size_t N>
    void expectAnswers(const Step (&steps)[N]) {
        // The steps share one store and run in order, each starting from what the earlier ones
        // left, so moving or removing one can change the answers after it.
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.actor) + " " + step.method + " " + step.path + " " + step.body);
            const FixtureAnswer answer = send(step.actor, step.method, step.path, step.body);
            EXPECT_EQ(answer.status, step.status) << answer.body;
            EXPECT_EQ(wordOf(answer), step.word);
        }
    }

    FixtureAnswer m_seed;
    PlayerStore m_store;
};

TEST_F(GuildRoutesTest, MembershipAndRoleRequestsChangeTheSharedGuildsOrAreRefusedWithTheServersWord) {
    // The roles are 1 for a member, 2 for an elder and 3 for the leader. Rival-4, an elder, raises
    // rival-5 from 1 to 2; from then on rival-4 cannot lower them and even the leader, rival-3,
    // cannot kick them. Likewise u2 can join guild-r4 once, but after leaving is refused there
    // with "AlreadyLeft".
    const Step steps[] = {
        {"u2", "POST", "/guild/guild-r1/member", "", 403, "NotAllowed"},    // closed
        {"u2", "POST", "/guild/guild-r2/member", "", 403, "NotEnoughCup"},  // 4000 trophies needed
        {"u2", "POST", "/guild/guild-r4/member", "", 200, ""},
        {"u2", "POST", "/guild/guild-r3/member", "", 403, "AlreadyJoined"},
        {"u2", "DELETE", "/guild/guild-r4/member/u2", "", 200, ""},
        {"u2", "POST", "/guild/guild-r4/member", "", 403, "AlreadyLeft"},
        {"u1", "DELETE", "/guild/guild-7/member/rival-5", "", 403, "NotAllowed"},  // a member kicks nobody
        {"u1", "PUT", "/guild/guild-7/member/rival-5", R"({"role": 2})", 403, "NotAllowed"},
        {"rival-4", "PUT", "/guild/guild-7/member/rival-5", R"({"role": 2})", 200, ""},  // an elder promotes
        {"rival-4", "PUT", "/guild/guild-7/member/rival-5", R"({"role": 1})", 403, "NotAllowed"},
        {"rival-3", "DELETE", "/guild/guild-7/member/rival-5", "", 403, "NotAllowed"},  // an elder is not kicked
        {"rival-3", "DELETE", "/guild/guild-7/member/rival-3", "", 403, "NotAllowed"},  // nor leaves the leader
        {"rival-3", "DELETE", "/guild/guild-7", "", 403, "NotAllowed"},                 // nor deletes a full guild
        {"rival-3", "PUT", "/guild/guild-7", R"({"description": "No BadWord here"})", 403, "ForbiddenWord"},
        {"rival-3", "DELETE", "/guild/guild-7/member/u1", "", 200, ""},
        {"u1", "DELETE", "/guild/guild-7/member/u1", "", 403, "HaveBeenKickedOut"},
        {"u1", "POST", "/guild/guild-7/member", "", 403, "AlreadyLeft"},
        {"u1", "GET", "/guild/guild-9", "", 404, "GuildNotFound"},
    };
    expectAnswers(steps);
    // The refused demotion and the refused kick must have left the promotion in place.
    EXPECT_EQ(roleIn("guild-7", "rival-5"), 2);
    EXPECT_EQ(roleIn("guild-7", "u1"), 0) << "kicked out";
    EXPECT_STREQ(userData("u1")["guildId"].GetString(), "") << "the user data follows";
    EXPECT_EQ(userData("u1")["guildRole"].GetInt(), 0);
}

TEST_F(GuildRoutesTest, FoundingTakesTheCoinsAndTheGuildFillsUpToItsLimit) {
    EXPECT_EQ(wordOf(send("u2", "POST", "/guild", R"({"name": "Poor"})")), "NotEnoughCoin");
    EXPECT_EQ(wordOf(send("u1", "POST", "/guild", R"({"name": "Own"})")), "AlreadyJoined");
    // Founding is refused while a player is still in a guild, so u1 leaves first. The two
    // forbidden texts then show that name and description are both checked.
    send("u1", "DELETE", "/guild/guild-7/member/u1");
    EXPECT_EQ(wordOf(send("u1", "POST", "/guild", R"({"name": "禁止の会"})")), "ForbiddenWord");
    EXPECT_EQ(wordOf(send("u1", "POST", "/guild", R"({"name": "Fine", "description": "badword"})")), "ForbiddenWord");
    const FixtureAnswer founded = send(
        "u1", "POST", "/guild", R"({"name": "Lantern", "description": "d", "condition": 1, "cup": 0, "iconId": 7})");
    ASSERT_EQ(founded.status, 200) << founded.body;
    const std::string id = parsed(founded)["id"].GetString();
    EXPECT_EQ(parsed(founded)["iconId"].GetInt(), 7);
    const rapidjson::Document user = userData("u1");
    // Founding costs 40000: 50000 less 40000 leaves 10000. The total also shows that the refused
    // attempts before it took no coins.
    EXPECT_EQ(user["coin"].GetInt64(), 10000);
    EXPECT_EQ(user["guildId"].GetString(), id);
    EXPECT_EQ(user["guildRole"].GetInt(), 3);

    // The founder already fills one place, so 49 more make 50, and the next player is turned away.
    for (int i = 0; i < 49; ++i) {
        const std::string player = "p" + std::to_string(i);
        meet(player, R"({"name": "P", "cup": 10})");
        ASSERT_EQ(send(player, "POST", "/guild/" + id + "/member").status, 200) << player;
    }
    meet("late", R"({"name": "Late", "cup": 10})");
    EXPECT_EQ(wordOf(send("late", "POST", "/guild/" + id + "/member")), "CapacityLimitExceeded");
    EXPECT_EQ(parsed(send("u1", "GET", "/guild/" + id))["memberCount"].GetInt(), 50);
}

TEST_F(GuildRoutesTest, TheSearchMatchesNamesInAnyCaseAndALanguageNarrowsIt) {
    // The upper-case query must find both "Ash Crown" and "Ashen Ford", so case is ignored and
    // part of a name is enough.
    const rapidjson::Document all = parsed(send("u2", "GET", "/guild/search", "", "q=ASH"));
    ASSERT_TRUE(all.IsArray());
    ASSERT_EQ(all.Size(), 2u);
    EXPECT_STREQ(all[0]["guild"]["name"].GetString(), "Ash Crown");
    EXPECT_TRUE(all[0]["guild"].HasMember("descprition")) << "the list's own spelling";
    // The trophies of the guild's members are added up: 4200 and 4100 give 8300.
    EXPECT_EQ(all[0]["cups"].GetInt64(), 4200 + 4100);
    const rapidjson::Document local = parsed(send("u2", "GET", "/guild/search", "", "q=ash&lang=ja"));
    ASSERT_EQ(local.Size(), 1u);
    EXPECT_STREQ(local[0]["guild"]["name"].GetString(), "Ashen Ford");
    // The encoded text decodes to "x&lang=en" and must stay one search term. Decoding before
    // splitting the query would turn it into a search for "x" with a language.
    EXPECT_EQ(parsed(send("u2", "GET", "/guild/search", "", "q=x%26lang%3Den")).Size(), 0u);
}

}  // namespace

namespace {

TEST_F(GuildRoutesTest, TheBoardKeepsItsMembersLinesNewestFirstAndRefusesForbiddenWordsAndOutsiders) {
    const rapidjson::Document seeded = parsed(send("u1", "GET", "/guild/guild-7/bbs"));
    ASSERT_TRUE(seeded.IsArray());
    ASSERT_EQ(seeded.Size(), 2u);
    EXPECT_EQ(seeded[0]["typeId"].GetInt(), 2) << "the fixture's unit request first";

    // The quotes inside the text must survive being parsed, stored and written out again, both in
    // this answer and in the list read later.
    const FixtureAnswer posted = send("u1", "POST", "/guild/guild-7/bbs", R"({"text": "hi \"all\""})");
    ASSERT_EQ(posted.status, 200) << posted.body;
    const rapidjson::Document entry = parsed(posted);
    EXPECT_STREQ(entry["text"].GetString(), "hi \"all\"");
    EXPECT_STREQ(entry["userName"].GetString(), "Mira");
    EXPECT_EQ(entry["typeId"].GetInt(), 1);
    EXPECT_GT(entry["createdAt"].GetInt64(), 0);
    const rapidjson::Document board = parsed(send("rival-3", "GET", "/guild/guild-7/bbs"));
    ASSERT_EQ(board.Size(), 3u);
    EXPECT_STREQ(board[0]["text"].GetString(), "hi \"all\"") << "a guild-mate sees it at the front";

    // The word depends on how the player came to be outside: u2, who was never in the guild, gets
    // "AlreadyLeft", while u1 gets "HaveBeenKickedOut" once the leader has removed them. The
    // removal therefore has to stand before the last two steps.
    const Step refusals[] = {
        {"u1", "POST", "/guild/guild-7/bbs", R"({"text": "a BADWORD line"})", 403, "ForbiddenWord"},
        {"u1", "POST", "/guild/guild-7/bbs", R"({"text": ""})", 400, "InvalidParameter"},
        {"u2", "GET", "/guild/guild-7/bbs", "", 403, "AlreadyLeft"},
        {"u1", "GET", "/guild/guild-x/bbs", "", 404, "GuildNotFound"},
        {"rival-3", "DELETE", "/guild/guild-7/member/u1", "", 200, ""},
        {"u1", "GET", "/guild/guild-7/bbs", "", 403, "HaveBeenKickedOut"},
        {"u1", "POST", "/guild/guild-7/bbs", R"({"text": "still here?"})", 403, "HaveBeenKickedOut"},
    };
    expectAnswers(refusals);
    // Two seeded lines and one posted make 3. The line u1 wrote also stays on the board after u1
    // is gone.
    EXPECT_EQ(parsed(send("rival-3", "GET", "/guild/guild-7/bbs")).Size(), 3u) << "refused lines are not kept";
}

}  // namespace
