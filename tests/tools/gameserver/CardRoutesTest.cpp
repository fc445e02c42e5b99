// The local game server's card requests on one player's state: what each changes and what it refuses.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "PlayerStore.h"

namespace {

using gameserver::FixtureAnswer;
using gameserver::PlayerState;
using gameserver::PlayerStore;
using gameserver::RouteRequest;

// The cases below rest on these numbers. Three cards under a limit of 4 leave room for one more,
// 350 gems and 250 souls each pay for a single draw of 200, and "k" sits in the attack deck, which
// bars it from being sold or used as material.
const char* const kUser = R"({"time":1000,"pan":500,"maxPan":1000,"gem":350,"soul":250,"maxCard":4,
    "canDrawFreeGacha":false,"gachaDrawCount":0,
    "cards":[{"card_id":"b","type_id":1001,"xp":0,"level":1,"max_level":10},
             {"card_id":"m","type_id":1002,"xp":0,"level":1,"max_level":10},
             {"card_id":"k","type_id":1003,"xp":0,"level":1,"max_level":10}],
    "attackDeck":["k"],"defenceDeck":[]})";

class CardRoutesTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so every test starts from its own
    // store in which u1 holds exactly kUser.
    CardRoutesTest() {
        FixtureAnswer fixture;
        fixture.body = kUser;
        m_store.userData("u1", fixture);
    }
    // The bool from answer() does not mean success: a refused request also returns true and shows
    // its refusal in the status, which is left to the caller to check.
    FixtureAnswer post(const std::string& path, const std::string& body) {
        FixtureAnswer answer;
        EXPECT_TRUE(m_store.answer("u1", RouteRequest{"POST", path, "", body}, answer)) << path;
        return answer;
    }
    // Parses the player's user data text anew on each call, so the result is a snapshot. A
    // reference into the temporary document lasts only to the end of the statement; a test that
    // looks at several values together keeps the document.
    rapidjson::Document user() {
        rapidjson::Document document;
        m_store.withPlayer("u1", [&](PlayerState& player) { document.Parse(player.userDataText().c_str()); });
        return document;
    }
    std::size_t cardCount() { return user()["cards"].Size(); }

    PlayerStore m_store;
};

TEST_F(CardRoutesTest, RefusalsChangeNothing) {
    struct Case {
        const char* path;
        const char* body;
        int status;
    };
    // A body of the wrong shape gets 400: text that is no JSON, a string where a list belongs, the
    // same card listed twice. A well-formed request that the player's state forbids gets 403: a
    // card not owned, a card in a deck, a base card offered as its own material.
    const Case cases[] = {
        {"/card/enhance", R"({"enhance_card_id":"b","spend_card_list":["x"]})", 403},
        {"/card/enhance", R"({"enhance_card_id":"sold","spend_card_list":["m"]})", 403},
        {"/card/enhance", R"({"enhance_card_id":"b","spend_card_list":["k"]})", 403},
        {"/card/enhance", R"({"enhance_card_id":"b","spend_card_list":["b"]})", 403},
        {"/card/enhance", R"({"enhance_card_id":"b","spend_card_list":"m"})", 400},
        {"/card/sell", R"({"card_list":["k"]})", 403},
        {"/card/sell", R"({"card_list":["m","m"]})", 400},
        {"/card/sell", "not json", 400},
        {"/gacha/60001", "{}", 403},
    };
    // The cases share one player, so the totals are compared after each request and a failure
    // names the body that caused it.
    for (const Case& c : cases) {
        EXPECT_EQ(post(c.path, c.body).status, c.status) << c.path << " " << c.body;
        EXPECT_EQ(cardCount(), 3u) << c.body;
        EXPECT_EQ(user()["pan"].GetInt64(), 500) << c.body;
        EXPECT_EQ(user()["gem"].GetInt64(), 350) << c.body;
    }
}

TEST_F(CardRoutesTest, DecksNeedOwnedCardsInOneDeckEach) {
    // A refused deck is told by the answer's success flag, so the body is compared here and not
    // the status.
    EXPECT_EQ(post("/card/update_deck", R"({"attack_deck":["b","x"],"defence_deck":[]})").body, R"({"success":false})");
    EXPECT_EQ(post("/card/update_deck", R"({"attack_deck":["b"],"defence_deck":["b"]})").body, R"({"success":false})");
    // "k" is still the first attack card, so neither refused request was saved in part, although
    // "b" alone would have been a valid choice.
    EXPECT_EQ(user()["attackDeck"][0].GetString(), std::string("k"));
    // Both decks are replaced together, which lets "k" move from attack to defence in one request
    // without counting as a card in two decks.
    EXPECT_EQ(post("/card/update_deck", R"({"attack_deck":["b","m"],"defence_deck":["k"]})").body,
              R"({"success":true})");
    EXPECT_EQ(user()["attackDeck"].Size(), 2u);
    EXPECT_EQ(user()["defenceDeck"][0].GetString(), std::string("k"));
}

TEST_F(CardRoutesTest, EnhancingAddsTheMaterialsExperienceAndTheLevelsItReaches) {
    // A second player keeps these cards apart from u1, whose "k" is tied to a deck; here both
    // decks are empty and every card can be spent.
    FixtureAnswer seed;
    seed.body = R"({"pan":1000,"cards":[{"card_id":"b","type_id":1001,"xp":0,"level":1,"max_level":10},
        {"card_id":"n1","type_id":1002,"xp":0,"level":1,"max_level":10},
        {"card_id":"t1","type_id":1003,"xp":0,"level":1,"max_level":10},
        {"card_id":"t2","type_id":1002,"xp":0,"level":1,"max_level":10},
        {"card_id":"c1","type_id":1013,"xp":0,"level":1,"max_level":10}],"attackDeck":[],"defenceDeck":[]})";
    m_store.userData("u2", seed);
    // The order matters, as each case continues from the one before. "n1" brings 50 experience for
    // 50 pan. "t1" and "t2" then add 130 for 100 pan, giving 180 and level 3. "c1" costs another
    // 50 pan and takes the card to level 10, where its experience is held at 599.
    struct Case {
        const char* name;
        const char* materials;
        const char* answer;
    } const cases[] = {
        {"no level", R"(["n1"])", R"({"card":{"level":1,"max_level":10,"xp":50},"pan":950})"},
        {"two levels", R"(["t1","t2"])", R"({"card":{"level":3,"max_level":10,"xp":180},"pan":850})"},
        {"to the cap, where the experience stops", R"(["c1"])",
         R"({"card":{"level":10,"max_level":10,"xp":599},"pan":800})"},
    };
    for (const Case& c : cases) {
        // The store is called directly because post() speaks for u1 only.
        FixtureAnswer answer;
        ASSERT_TRUE(m_store.answer(
            "u2",
            RouteRequest{"POST", "/card/enhance", "",
                         std::string(R"({"enhance_card_id":"b","spend_card_list":)") + c.materials + "}"},
            answer));
        EXPECT_EQ(answer.status, 200) << c.name;
        EXPECT_EQ(answer.body, c.answer) << c.name;
    }
    rapidjson::Document document;
    m_store.withPlayer("u2", [&](PlayerState& player) { document.Parse(player.userDataText().c_str()); });
    ASSERT_EQ(document["cards"].Size(), 1u) << "every material is spent";
    EXPECT_EQ(document["cards"][0]["level"].GetInt(), 10);
}

TEST_F(CardRoutesTest, SellingPaysPerCardAndDrawsChargeTheirPathsPrice) {
    // One card pays 50 pan, and the answer carries the total from before the sale as well as the
    // new one.
    EXPECT_EQ(post("/card/sell", R"({"card_list":["m"]})").body, R"({"beforePan":500,"pan":550})");
    EXPECT_EQ(cardCount(), 2u);

    // The free first draw is used, so the premium path starts at the second tier.
    FixtureAnswer premium = post("/gacha/50001", "{}");
    ASSERT_EQ(premium.status, 200);
    // The premium draw costs 200 of the 350 gems.
    EXPECT_EQ(user()["gem"].GetInt64(), 150);
    // The count goes from 0 to 2 with a single paid draw, since the used free draw's tier is
    // passed over as well.
    EXPECT_EQ(user()["gachaDrawCount"].GetInt64(), 2);
    EXPECT_NE(premium.body.find(R"("card_id":"drawn-1")"), std::string::npos);

    FixtureAnswer normal = post("/gacha/10001", "{}");
    ASSERT_EQ(normal.status, 200);
    EXPECT_EQ(user()["soul"].GetInt64(), 50);
    // The numbering of drawn cards runs on across both gacha paths, so the ids stay distinct.
    EXPECT_NE(normal.body.find(R"("card_id":"drawn-2")"), std::string::npos);
    // Three cards less the one sold plus two drawn make 4, which is the player's maxCard.
    EXPECT_EQ(cardCount(), 4u);
    EXPECT_EQ(post("/gacha/10001", "{}").status, 403) << "the collection is full and the souls are spent";
}

TEST_F(CardRoutesTest, ThePremiumDrawGrantsTheTypeTheFixturesListAndKeepsIt) {
    FixtureAnswer fixture;
    fixture.body = R"({"cards":[{"type_id":1001},{"type_id":"x"}]})";
    RouteRequest request{"POST", "/gacha/50001", "", "{}"};
    // The request holds only a pointer, so the fixture has to outlive the answer() call.
    request.fixture = &fixture;
    FixtureAnswer answer;
    ASSERT_TRUE(m_store.answer("u1", request, answer));
    ASSERT_EQ(answer.status, 200);
    rapidjson::Document drawn;
    drawn.Parse(answer.body.c_str());
    // The fixture lists two entries, but the one whose type_id is a string is passed over, so one
    // card is granted.
    ASSERT_EQ(drawn["cards"].Size(), 1u);
    EXPECT_EQ(drawn["cards"][0]["type_id"].GetInt(), 1001);
    const rapidjson::Document after = user();
    ASSERT_EQ(after["cards"].Size(), 4u);
    // The new card is appended behind the three seeded ones, hence index 3.
    EXPECT_EQ(after["cards"][3]["card_id"], drawn["cards"][0]["card_id"]) << "the next user data holds it";
    EXPECT_EQ(after["cards"][3]["type_id"].GetInt(), 1001);
}

TEST_F(CardRoutesTest, APlayerWithoutUserDataIsRefused) {
    FixtureAnswer answer;
    // No user data was ever loaded for this id. The route still takes the request and refuses it
    // with 403.
    ASSERT_TRUE(m_store.answer("stranger", RouteRequest{"POST", "/gacha/10001", "", "{}"}, answer));
    EXPECT_EQ(answer.status, 403);
}

}  // namespace
