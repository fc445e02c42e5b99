/*
 * Checks what the battle, story and raid boss calls send, and the verdicts KXApiBattle gives
 * locally before a battle. The request half is table driven: a RequestCase pairs a call with the
 * type number, HTTP method, path and body it must produce, and one TEST_P body per family hands it
 * to expectSent. The other half works on shared singletons, so BattleChecks purges the heroes
 * around each test, loads the castle data first and moves healing times with a manual clock.
 */
#include <memory>

#include "FamilyTestSupport.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXHeroCamp.h"
#include "core/KXApiBattle.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXApiStory.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"

namespace families {
namespace {

using Target = engine::Ref*;
using Callback = KXApi::SEL_ApiResponse;

// Serves as both the argument and the expected body of the three result calls, so a call that
// reordered, re-escaped or dropped a key would fail its case.
constexpr const char* kDocument = R"({"retry":0,"end_turn":900,"star":2,"destroy_rate":61})";

class BattleRequests : public FamilyRequestTest {};

TEST_P(BattleRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// Calls that take only a target and a callback are listed by address; the others need a lambda
// that fixes their sample arguments. Replay and start send the same body, so only the type number
// and the path tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Operations, BattleRequests,
    ::testing::Values(RequestCase{"Match", &KXApiBattle::match, 50, "GET", "/battle/match", ""},
                      RequestCase{"ResultSendsTheDocumentAsItStands",
                                  [](Target t, Callback c) { KXApiBattle::result(t, c, kDocument); }, 51, "POST",
                                  "/battle/result", kDocument},
                      RequestCase{"Start", [](Target t, Callback c) { KXApiBattle::start("r1", t, c); }, 52, "POST",
                                  "/battle/start", R"({"replayId":"r1"})"},
                      RequestCase{"Replay", [](Target t, Callback c) { KXApiBattle::replay("r1", t, c); }, 53, "POST",
                                  "/battle/replay", R"({"replayId":"r1"})"},
                      RequestCase{"Revenge", [](Target t, Callback c) { KXApiBattle::revenge("u2", t, c); }, 54, "POST",
                                  "/battle/revenge", R"({"rivalUserId":"u2"})"},
                      RequestCase{"Spy", [](Target t, Callback c) { KXApiBattle::spy("u2", t, c); }, 55, "POST",
                                  "/battle/spy", R"({"rivalUserId":"u2"})"}),
    caseName);

class StoryRequests : public FamilyRequestTest {};

TEST_P(StoryRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The stage number goes into the path, not the body: 12 gives /story/battle/12 for the start,
// which is a GET, and /story/battle/12/result for the POST. The types are not consecutive, as 201
// is followed by 203.
INSTANTIATE_TEST_SUITE_P(
    Operations, StoryRequests,
    ::testing::Values(RequestCase{"StageInfo", &KXApiStory::getStageInfo, 200, "GET", "/story", ""},
                      RequestCase{"StartBattle", [](Target t, Callback c) { KXApiStory::startBattle(12, t, c); }, 201,
                                  "GET", "/story/battle/12", ""},
                      RequestCase{"ResultBattle",
                                  [](Target t, Callback c) { KXApiStory::resultBattle(12, t, c, kDocument); }, 203,
                                  "POST", "/story/battle/12/result", kDocument}),
    caseName);

class RaidBossRequests : public FamilyRequestTest {};

TEST_P(RaidBossRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// No lambda passes "u-7", so the calls must take it from the signed-in player's state. The key
// differs by call: start sends it as userId, help as id, and sendHelpToTeam sends no player at
// all.
INSTANTIATE_TEST_SUITE_P(
    Operations, RaidBossRequests,
    ::testing::Values(
        RequestCase{"StartNamesThePlayer", [](Target t, Callback c) { KXApiRaidBoss::start("rb1", t, c); }, 170, "POST",
                    "/raidboss/start", R"({"raidbossId":"rb1","userId":"u-7"})"},
        RequestCase{"Result", [](Target t, Callback c) { KXApiRaidBoss::result(t, c, kDocument); }, 171, "POST",
                    "/raidboss/result", kDocument},
        RequestCase{"HelpNamesThePlayerAsId", [](Target t, Callback c) { KXApiRaidBoss::help("rb1", t, c); }, 172,
                    "POST", "/raidboss/help", R"({"raidbossId":"rb1","id":"u-7"})"},
        RequestCase{"SendHelpToTeam", [](Target t, Callback c) { KXApiRaidBoss::sendHelpToTeam("rb1", t, c); }, 180,
                    "POST", "/raidboss/call_for_help", R"({"raidbossId":"rb1"})"},
        RequestCase{"UserRankingLocal", &KXApiRaidBoss::getUserRankingLocal, 173, "GET", "/ranking/raidboss/user/local",
                    ""},
        RequestCase{"UserRankingGlobal", &KXApiRaidBoss::getUserRankingGlobal, 174, "GET",
                    "/ranking/raidboss/user/global", ""},
        RequestCase{"GuildRankingLocal", &KXApiRaidBoss::getGuildRankingLocal, 175, "GET",
                    "/ranking/raidboss/guild/local", ""},
        RequestCase{"GuildRankingGlobal", &KXApiRaidBoss::getGuildRankingGlobal, 176, "GET",
                    "/ranking/raidboss/guild/global", ""},
        RequestCase{"RankingGuildIn", &KXApiRaidBoss::getRankingGuildIn, 177, "GET", "/ranking/raidboss/guild_in", ""},
        RequestCase{"RaidBossData", &KXApiRaidBoss::getRaidBossData, 178, "GET", "/raidboss/info", ""},
        RequestCase{"RaidBossLog", &KXApiRaidBoss::getRaidBossLog, 179, "GET", "/raidboss/log", ""}),
    caseName);

// The local checks before a battle, against the heroes on the map and the castle's match cost.
class BattleChecks : public ::testing::Test {
protected:
    // The hero manager is a singleton, so heroes left by an earlier test would count as fighters
    // here. The assertion pins the match cost at 50 because the 49 and 50 coin cases below depend
    // on that exact boundary.
    void SetUp() override {
        heroes()->purgeData();
        KXGameParameter::sharedParameter()->loadCastleData(1);
        ASSERT_EQ(KXGameParameter::sharedParameter()->getMatchCost(), 50);
    }
    // Each camp is taken out of the user status before the test gives up its own reference, so the
    // status is not left holding a camp the test has already let go.
    void TearDown() override {
        heroes()->purgeData();
        for (KXHeroCamp* camp : m_camps) {
            KXUserStatus::sharedStatus()->unregisterHeroCamp(camp);
            camp->release();
        }
    }

    static constexpr int kHeroType = 2001;
    static constexpr int kHeroCampType = 10001;

    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }

    // A hero placed on the map stands in a hero camp of the player's camp.
    void addHero(bool onMap, int64_t healedInSeconds) {
        // The current hero count is the suffix, which keeps ids distinct within a test: with one
        // hero held, the next is "hero-1" and its camp "camp-hero-1".
        const std::string id = "hero-" + std::to_string(heroes()->getHeroCount());
        if (onMap) {
            auto* camp = new KXHeroCamp(KXUserStatus::createTileData(1, 1, kHeroCampType, 1, "camp-" + id));
            // This id is the link between camp and hero. It must equal the id given to the manager
            // below, or the hero would not be found standing on the map.
            camp->setHeroId(id);
            KXUserStatus::sharedStatus()->registerObservedTile(camp);
            m_camps.push_back(camp);
        }
        // A zero argument is written as a plain 0, meaning no healing is pending. Other values
        // become an absolute time in seconds, so 600 means ten minutes after the manual clock's
        // present time.
        engine::Dictionary* extra = KXJson::parseJsonToDictionary(
            R"({"healingCompleteTime":)" + std::to_string(healedInSeconds != 0 ? now() + healedInSeconds : 0) + "}");
        Tovin::HeroData* hero = heroes()->addHero(kHeroType, 1, 1, 1, id);
        // A fatal assertion leaves only this helper, not the calling test, but it does keep the
        // next line from using a null hero.
        ASSERT_NE(hero, nullptr);
        hero->setExtraDataByDictionary(extra);
    }

    // Cuts microseconds down to whole seconds, the unit healingCompleteTime is written in.
    int64_t now() const { return clock.nowMicros() / 1000000; }

    // Members are destroyed in reverse order, so the clock outlives the pool and the camp list.
    engine::ScopedManualClock clock;
    engine::AutoreleasePool m_pool;
    std::vector<KXHeroCamp*> m_camps;
};

TEST_F(BattleChecks, UnitsAloneAreEnoughToFight) {
    EXPECT_EQ(KXApiBattle::validateBattleFighter(1), KXApiBattle::kValid);
    EXPECT_EQ(KXApiBattle::validateRevenge(3), KXApiBattle::kValid);
}

TEST_F(BattleChecks, WithoutUnitsOnlyAHealedHeroOnTheMapCanFight) {
    EXPECT_EQ(KXApiBattle::validateBattleFighter(0), KXApiBattle::kNoFighter);

    // Neither hero may fight: the first is healed but off the map, the second is on the map but
    // has 600 seconds left to heal.
    addHero(false, 0);
    addHero(true, 600);
    EXPECT_EQ(KXApiBattle::validateBattleFighter(0), KXApiBattle::kNoFighter);
    EXPECT_EQ(KXApiBattle::validateRevenge(0), KXApiBattle::kNoFighter);
    bool stillHealing = false;
    // A healing hero makes the result false even though it stands on the map; the flag is what
    // tells this case from having no hero there.
    EXPECT_FALSE(heroes()->isAnyHeroOnMap(stillHealing));
    EXPECT_TRUE(stillHealing);

    // This lands exactly on the completion time, so it also fixes that a hero counts as healed at
    // that second and not one later.
    clock.advanceSeconds(600);
    EXPECT_EQ(KXApiBattle::validateBattleFighter(0), KXApiBattle::kValid);
}

TEST_F(BattleChecks, MatchNeedsTheCastleMatchCostBeforeAnyFighter) {
    addHero(true, 0);
    EXPECT_EQ(KXApiBattle::validateMatch(49, 10), KXApiBattle::kLackOfCoin);
    EXPECT_EQ(KXApiBattle::validateMatch(50, 10), KXApiBattle::kValid);
    // Only the hero data goes; the camp stays registered until TearDown. An occupied camp without
    // its hero's data must therefore not count as a fighter.
    heroes()->purgeData();
    EXPECT_EQ(KXApiBattle::validateMatch(50, 0), KXApiBattle::kNoFighter);
    // Result and replay take no coins or units, and stay valid in the very state that has just
    // refused a match.
    EXPECT_EQ(KXApiBattle::validateResult(), KXApiBattle::kValid);
    EXPECT_EQ(KXApiBattle::validateReplay(), KXApiBattle::kValid);
}

}  // namespace
}  // namespace families
