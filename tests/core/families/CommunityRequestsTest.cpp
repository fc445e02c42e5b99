/*
 * Checks the requests of the guild, ranking, social network, event and quest calls, then how the
 * guild screens read answers and choose texts. The request tables stress user-written text, which
 * has to survive both JSON bodies and URL paths or queries. GuildChecks needs no network: it joins
 * a guild in the shared user status, passes hand-made responses to isValidGuildResponse and looks
 * at whether the membership is still there. The final test fixes the length limit of a formatted
 * guild URL.
 */
#include "FamilyTestSupport.h"
#include "core/KXApiEvent.h"
#include "core/KXApiGuild.h"
#include "core/KXApiQuest.h"
#include "core/KXApiRank.h"
#include "core/KXApiSns.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "social/SocialPlugin.h"

namespace families {
namespace {

using Target = engine::Ref*;
using Callback = KXApi::SEL_ApiResponse;

// Shared input for creating and editing a guild. Its name and description contain a quote, a
// newline, a tab and a backslash, each of which JSON must escape, and the closed condition is
// expected on the wire as 2.
KXApiGuild::GuildData settings() {
    KXApiGuild::GuildData guild;
    guild.id = "g-1";
    guild.name = "Red \"Fox\"\nClan";
    guild.description = "tab\there \\ end";
    guild.condition = KXApiGuild::kConditionClosed;
    guild.cup = 1200;
    guild.iconId = 7;
    return guild;
}

// Builds the friend list connectFacebook expects. The name is the same for every entry because
// only the ids appear in the body; an empty list gives an empty array, not null.
engine::Array* friends(std::initializer_list<const char*> ids) {
    engine::Array* list = engine::Array::create();
    for (const char* id : ids) list->addObject(social::FacebookUser::create(id, "friend"));
    return list;
}

class GuildRequests : public FamilyRequestTest {};

TEST_P(GuildRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// Calls on the player's own guild take no guild id, so the g-1 in their paths comes from the
// player's state, while getGuildMembers and requestAddMember name another guild. Role changes
// share one path and differ in the role sent: 1 member, 2 elder, 3 leader. In a search,
// "a&lang=en?x y" becomes a%26lang%3Den%3Fx%20y, so typed text cannot add a lang key; only the
// flag does that. Likewise the quotes in the donation text stay inside its one string value.
INSTANTIATE_TEST_SUITE_P(
    Operations, GuildRequests,
    ::testing::Values(
        RequestCase{"FortressUnits", &KXApiGuild::getFortressUnits, 35, "GET", "/fortress/units", ""},
        RequestCase{"DonateToMember", [](Target t, Callback c) { KXApiGuild::donateToMember("u2", 3, 4, t, c); }, 36,
                    "POST", "/fortress/send", R"({"targetUserId":"u2","typeId":3,"count":4})"},
        RequestCase{"DonateHistory", &KXApiGuild::getDonateHistory, 37, "GET", "/fortress/log", ""},
        RequestCase{"GuildDataEncodesTheId", [](Target t, Callback c) { KXApiGuild::getGuildData("g 2/x", t, c); }, 70,
                    "GET", "/guild/g%202%2Fx", ""},
        RequestCase{"CreateEscapesNameAndDescription",
                    [](Target t, Callback c) { KXApiGuild::createGuild(settings(), t, c); }, 71, "POST", "/guild",
                    R"({"userId":"u-7","name":"Red \"Fox\"\nClan","description":"tab\there \\ end","condition":2,)"
                    R"("cup":1200,"iconId":7})"},
        RequestCase{"DeleteTheOwnGuild", &KXApiGuild::deleteGuild, 72, "DELETE", "/guild/g-1", ""},
        RequestCase{"EditSendsNoName", [](Target t, Callback c) { KXApiGuild::editGuild(settings(), t, c); }, 73, "PUT",
                    "/guild/g-1",
                    R"({"userId":"u-7","description":"tab\there \\ end","condition":2,"cup":1200,"iconId":7})"},
        RequestCase{"Members", [](Target t, Callback c) { KXApiGuild::getGuildMembers("g2", t, c); }, 74, "GET",
                    "/guild/g2/member", ""},
        RequestCase{"RequestAddMember", [](Target t, Callback c) { KXApiGuild::requestAddMember("g2", t, c); }, 75,
                    "POST", "/guild/g2/member", R"({"userId":"u-7"})"},
        RequestCase{"KickOutMember", [](Target t, Callback c) { KXApiGuild::kickOutMember("u2", t, c); }, 76, "DELETE",
                    "/guild/g-1/member/u2", ""},
        RequestCase{"PromoteMemberToElder", [](Target t, Callback c) { KXApiGuild::promoteMemberToElder("u2", t, c); },
                    77, "PUT", "/guild/g-1/member/u2", R"({"role":2})"},
        RequestCase{"DemoteElderToMember", [](Target t, Callback c) { KXApiGuild::demoteElderToMember("u2", t, c); },
                    78, "PUT", "/guild/g-1/member/u2", R"({"role":1})"},
        RequestCase{"PromoteElderToLeader", [](Target t, Callback c) { KXApiGuild::promoteElderToLeader("u 2", t, c); },
                    79, "PUT", "/guild/g-1/member/u%202", R"({"role":3})"},
        RequestCase{"SearchTextCannotAddQueryKeys",
                    [](Target t, Callback c) { KXApiGuild::searchGuild("a&lang=en?x y", false, t, c); }, 80, "GET",
                    "/guild/search?q=a%26lang%3Den%3Fx%20y", ""},
        RequestCase{"SearchWithTheLanguage", [](Target t, Callback c) { KXApiGuild::searchGuild("fire", true, t, c); },
                    80, "GET", "/guild/search?q=fire&lang=ja", ""},
        RequestCase{"ReadForum", &KXApiGuild::readForum, 83, "GET", "/guild/g-1/bbs", ""},
        RequestCase{"PostForumEscapesTheText", [](Target t, Callback c) { KXApiGuild::postForum("hi \"all\"", t, c); },
                    84, "POST", "/guild/g-1/bbs", R"({"text":"hi \"all\""})"},
        RequestCase{"DonateRequestTextCannotBreakTheBody",
                    [](Target t, Callback c) { KXApiGuild::sendDonateRequest("need\",\"x\":\"3\n", t, c); }, 85, "POST",
                    "/guild/g-1/request_donate", R"({"text":"need\",\"x\":\"3\n"})"}),
    caseName);

class RankRequests : public FamilyRequestTest {};

TEST_P(RankRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The two recommendation lists belong to the guild number range: 81 and 82 fill the gap between
// the search's 80 and the forum's 83. The rankings start at 100.
INSTANTIATE_TEST_SUITE_P(
    Operations, RankRequests,
    ::testing::Values(
        RequestCase{"RecommendedActive", &KXApiRank::getRecommendedGuildActive, 81, "GET", "/guild/recommend/active",
                    ""},
        RequestCase{"RecommendedFresh", &KXApiRank::getRecommendedGuildFresh, 82, "GET", "/guild/recommend/fresh", ""},
        RequestCase{"GuildRankingGlobal", &KXApiRank::getGuildRankingGlobal, 100, "GET", "/ranking/guild/global", ""},
        RequestCase{"GuildRankingLocal", &KXApiRank::getGuildRankingLocal, 101, "GET", "/ranking/guild/local", ""},
        RequestCase{"UserRankingGlobal", &KXApiRank::getUserRankingGlobal, 102, "GET", "/ranking/user/global", ""},
        RequestCase{"UserRankingLocal", &KXApiRank::getUserRankingLocal, 103, "GET", "/ranking/user/local", ""}),
    caseName);

class SnsRequests : public FamilyRequestTest {};

TEST_P(SnsRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The Twitter id is 2^53 + 1, the first whole number a double cannot hold. Sent as a bare JSON
// number it could be read back as 9007199254740992, so the body carries it as a string. The
// Facebook bodies have a space after the friend list's colon, and the expected text keeps it.
INSTANTIATE_TEST_SUITE_P(
    Operations, SnsRequests,
    ::testing::Values(
        RequestCase{"SnsStatus", &KXApiSns::getSnsStatus, 140, "GET", "/sns", ""},
        RequestCase{"ConnectTwitter",
                    [](Target t, Callback c) { KXApiSns::connectTwitter(t, c, INT64_C(9007199254740993)); }, 141,
                    "POST", "/sns/twitter", R"({"twitterId":"9007199254740993"})"},
        RequestCase{"ConnectFacebookWithFriendsInOrder",
                    [](Target t, Callback c) {
                        // The list is built inside the lambda, so it is created when the case runs
                        // and not while the table is being set up. The ids run f2, f1 to show that
                        // they are not sorted.
                        KXApiSns::connectFacebook(t, c, "fb\"1", friends({"f2", "f1"}));
                    },
                    142, "POST", "/sns/facebook", R"({"facebookId":"fb\"1","friendFacebookIds": ["f2","f1"]})"},
        RequestCase{"ConnectFacebookWithoutFriends",
                    [](Target t, Callback c) { KXApiSns::connectFacebook(t, c, "fb1", friends({})); }, 142, "POST",
                    "/sns/facebook", R"({"facebookId":"fb1","friendFacebookIds": []})"},
        RequestCase{"Tweet", &KXApiSns::tweet, 143, "POST", "/sns/twitter/update_post_count", "{}"},
        RequestCase{"PostToWall", &KXApiSns::postToWall, 144, "POST", "/sns/facebook/update_post_count", "{}"},
        RequestCase{"InviteCodePublish", [](Target t, Callback c) { KXApiSns::inviteCodePublish("C\"D", t, c); }, 145,
                    "POST", "/friend_invitation/publish", R"({"code":"C\"D"})"},
        RequestCase{"InvitationStatus", &KXApiSns::getInvitationStatus, 146, "GET", "/friend_invitation/status", ""}),
    caseName);

class EventRequests : public FamilyRequestTest {};

TEST_P(EventRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Operations, EventRequests,
                         ::testing::Values(RequestCase{"CurrentEvent", &KXApiEvent::getCurrentEvent, 230, "GET",
                                                       "/current_event", ""},
                                           RequestCase{"Banners", &KXApiEvent::getBanners, 260, "GET", "/banner", ""}),
                         caseName);

class QuestRequests : public FamilyRequestTest {};

TEST_P(QuestRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The daily reward puts both ids in the path, so the slash in "r/2" must become %2F or the path
// would gain a segment. The ordinary reward sends its id as an unquoted number.
INSTANTIATE_TEST_SUITE_P(
    Operations, QuestRequests,
    ::testing::Values(RequestCase{"Missions", &KXApiQuest::getMissions, 220, "GET", "/mission", ""},
                      RequestCase{"ClaimMissionReward",
                                  [](Target t, Callback c) { KXApiQuest::claimMissionReward(17, t, c); }, 221, "POST",
                                  "/tasks/get", R"({"taskId":17})"},
                      RequestCase{"ClaimDailyMissionRewardEncodesBothIds",
                                  [](Target t, Callback c) { KXApiQuest::claimDailyMissionReward("m1", "r/2", t, c); },
                                  222, "DELETE", "/mission/m1/r%2F2", ""}),
    caseName);

// The guild screens' answer check and texts.
class GuildChecks : public ::testing::Test {
protected:
    // joinGuild changes the shared user status, so it is discarded after each test and no
    // membership carries over to the next.
    void TearDown() override { KXUserStatus::purgeSharedStatus(); }

    // The type is the same for all answers, so differing verdicts can come only from the status
    // code and the body.
    static KXApi::ResponseData answer(int status, const std::string& body) {
        KXApi::ResponseData response;
        response.type = KXApi::kGuildMembers;
        response.status = status;
        response.body = body;
        return response;
    }
};

TEST_F(GuildChecks, KickedOutAnswerClearsThePlayersGuild) {
    joinGuild("g-1");
    // Both parts matter: the 403 code and the exact status word inside a JSON object. The next
    // test varies each of them.
    KXApi::ResponseData kicked = answer(403, R"({"status":"HaveBeenKickedOut"})");
    EXPECT_FALSE(KXApiGuild::isValidGuildResponse(&kicked));
    EXPECT_EQ(KXApiGuild::getMyGuildID(), "");
    // Cleared guild data does not read as zero throughout: its cup is 4000, not the 0 one might
    // expect.
    EXPECT_EQ(KXUserStatus::sharedStatus()->getGuildData().cup, 4000);
}

TEST_F(GuildChecks, EveryOtherAnswerKeepsTheGuild) {
    joinGuild("g-1");
    // Covers another reason with 403, a success, the right word as bare text instead of JSON, and
    // an unrelated code with no body. Each response is copied because initializer-list elements
    // are const and the check takes a pointer to a modifiable one.
    for (KXApi::ResponseData response : {answer(403, R"({"status":"AlreadyLeft"})"), answer(200, "{}"),
                                         answer(403, "HaveBeenKickedOut"), answer(418, "")}) {
        EXPECT_TRUE(KXApiGuild::isValidGuildResponse(&response)) << response.body;
    }
    // Checked once after the loop, as a guild cleared by any of the four answers would still be
    // missing here.
    EXPECT_EQ(KXApiGuild::getMyGuildID(), "g-1");
}

// Go by the numbers, not the key names: role 2, sent when promoting to elder, uses the ROLELEADER
// text, and role 3, sent when promoting to leader, uses ROLEADMIN. Numbers outside the known range
// give an empty text.
TEST_F(GuildChecks, ConditionAndRoleTextsByNumber) {
    EXPECT_EQ(KXApiGuild::getConditionText(1), KXLocalizedString::get("UI_CLAN_CONTENT_ANYONE"));
    EXPECT_EQ(KXApiGuild::getConditionText(2), KXLocalizedString::get("UI_CLAN_CONTENT_CLOSED"));
    EXPECT_EQ(KXApiGuild::getConditionText(3), "");
    EXPECT_EQ(KXApiGuild::getRoleText(1), KXLocalizedString::get("UI_CLAN_CONTENT_ROLEMEMBER"));
    EXPECT_EQ(KXApiGuild::getRoleText(2), KXLocalizedString::get("UI_CLAN_CONTENT_ROLELEADER"));
    EXPECT_EQ(KXApiGuild::getRoleText(3), KXLocalizedString::get("UI_CLAN_CONTENT_ROLEADMIN"));
    EXPECT_EQ(KXApiGuild::getRoleText(0), "");
}

TEST(GuildUrl, LongIdsAreCutToTheBuffer) {
    // The limit applies to the whole formatted text, not just to the id. "/guild/" takes 7
    // characters and 72 of the 100 letters follow, 79 in all, which with the terminator fills 80
    // bytes. The "/member" ending is lost, so an overlong id changes which path is addressed.
    const std::string url = KXApiGuild::formatGuildURL("/guild/%s/member", std::string(100, 'g'));
    EXPECT_EQ(url, "/guild/" + std::string(72, 'g'));
}

}  // namespace
}  // namespace families
