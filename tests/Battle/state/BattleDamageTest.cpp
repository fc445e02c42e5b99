/*
 * Feeds small JSON camps to KXBattleState and checks what damage does to hit points, destruction
 * percentage, stars, loot and ammunition. campAnswer() builds the answer, at() finds a building by
 * its tile, and addDamage() drives nearly all of the checks. It returns whether the building is
 * down and how many hit points the hit really took. Loot is checked twice, in the state's own
 * totals and in the shared user status.
 */
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "core/KXResourceData.h"

namespace battletest {
namespace {

using Building = KXBattleState::BuildingData;

// An answer whose rival holds the given buildings, and an attacker with nothing.
std::string campAnswer(const std::string& buildings, const std::string& walls = "[]", const std::string& head = "") {
    // head goes in right after the opening brace, so a non-empty one must end with a comma.
    return "{" + head + R"("rival":{"buildings":)" + buildings + R"(,"walls":)" + walls +
           R"(},"user":{"maxCoin":100000,"maxPan":100000,"maxElixir":100000,"lab":{}}})";
}

// The reference is to the state's own record, so a test that keeps it sees later hits in hitPoint,
// coin and ammo.
const Building& at(const KXBattleState& state, int x, int y) {
    const Building* building = state.getBuildingAt(x, y);
    EXPECT_NE(building, nullptr) << x << "," << y;
    return *building;
}

// Far more than any building here has; only the hit points that were left count as damage.
void destroy(KXBattleState& state, int x, int y) {
    state.addDamage(at(state, x, y), 100000, true);
}

class BattleDamage : public BattleTest {};

TEST_F(BattleDamage, DestructionAndStarsFollowTheCountingBuildings) {
    load(campAnswer(R"([{"typeId":6,"grade":1,"x":5,"y":5},{"typeId":4,"grade":1,"x":10,"y":10},)"
                    R"({"typeId":2,"grade":1,"x":15,"y":15},{"typeId":13,"grade":1,"x":20,"y":20},)"
                    R"({"typeId":30,"grade":1,"x":21,"y":21},{"typeId":10001,"grade":1,"x":30,"y":30}])",
                    R"([{"grade":1,"x":40,"y":1},{"grade":1,"x":41,"y":1}])"));
    // Only three buildings weigh, each with its hit points: 400 for the storage, 600 for the pan
    // storage and 1000 for the castle. Hence 400 / 2000 = 20 percent after the storage and 1400 /
    // 2000 = 70 after the castle.
    ASSERT_EQ(state->getTotalWeight(), 2000);
    // Has to exist before the first hit to count them all.
    NotificationCounter ratio("UpdateDestroyRatio");
    struct Step {
        int x, y;
        int percentage, stars;
    };
    const Step steps[] = {
        {5, 5, 20, 0},                                       // the storage
        {40, 1, 20, 0},                                      // walls never count
        {41, 1, 20, 0},   {20, 20, 20, 0},                   // nor do traps, decorations and hero camps
        {21, 21, 20, 0},  {30, 30, 20, 0}, {15, 15, 70, 2},  // the castle
        {10, 10, 100, 3},                                    // the pan storage
    };
    for (const Step& step : steps) {
        destroy(*state, step.x, step.y);
        EXPECT_EQ(state->getDestroyPercentage(), step.percentage) << step.x << "," << step.y;
        EXPECT_EQ(state->getDestructionStarCount(), step.stars) << step.x << "," << step.y;
    }
    // Each of the eight steps notifies, including the five that leave the percentage unchanged.
    EXPECT_EQ(ratio.count, 8);
    // Walls add no total damage either.
    EXPECT_EQ(state->getTotalDamage(), 400 + 100 + 50 + 500 + 1000 + 600);
}

// Buildings of the answer destroyed in the answer's order; each case names which fall and whether one is the
// key building.
TEST_F(BattleDamage, StarRule) {
    struct Case {
        const char* name;
        const char* buildings;
        std::vector<std::pair<int, int>> fallen;
        int percentage;
        int stars;
    };
    // One star each is given for a fallen key building, for at least 50 percent and for 100
    // percent. Percentages are cut, not rounded: 400 of 1400 gives 28, and 1999 of 2000 gives 99,
    // which misses the last star. In castleArrivingAtZero the hit on the castle changes nothing,
    // so neither its weight nor its star is earned.
    const Case cases[] = {
        {"fortyWithCastle",
         R"([{"typeId":2,"grade":1,"x":15,"y":15},{"typeId":4,"grade":1,"x":5,"y":5},)"
         R"({"typeId":12,"grade":1,"x":25,"y":25},{"typeId":6,"grade":1,"x":35,"y":35}])",
         {{15, 15}},
         40,
         1},
        {"fiftyWithCastle",
         R"([{"typeId":2,"grade":1,"x":15,"y":15},{"typeId":2,"grade":1,"x":25,"y":25}])",
         {{15, 15}},
         50,
         2},
        {"allWithCastle", R"([{"typeId":2,"grade":1,"x":15,"y":15}])", {{15, 15}}, 100, 3},
        // A building that arrives at 0 in an ordinary battle weighs but never falls.
        {"castleArrivingAtZero",
         R"([{"typeId":6,"grade":1,"x":5,"y":5},{"typeId":2,"grade":1,"x":15,"y":15,"hp":0}])",
         {{5, 5}, {15, 15}},
         28,
         0},
        {"hundredWithoutCastle", R"([{"typeId":6,"grade":1,"x":5,"y":5}])", {{5, 5}}, 100, 2},
        {"fortyNine", R"([{"typeId":9,"grade":1,"x":5,"y":5},{"typeId":10,"grade":1,"x":9,"y":9}])", {{5, 5}}, 49, 0},
        {"shopFiveIsKey",
         R"([{"typeId":40,"grade":1,"x":15,"y":15},{"typeId":6,"grade":1,"x":25,"y":25}])",
         {{15, 15}},
         71,
         2},
        {"oneOfTwoThousandStanding",
         R"([{"typeId":4,"grade":1,"x":5,"y":5},{"typeId":2,"grade":1,"x":15,"y":15},)"
         R"({"typeId":14,"grade":1,"x":25,"y":25},{"typeId":17,"grade":1,"x":30,"y":30}])",
         {{5, 5}, {15, 15}, {25, 25}},
         99,
         2},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no damage carries over.
        KXBattleState* s = KXBattleState::create();
        s->loadDataFromJson(campAnswer(c.buildings));
        for (const auto& tile : c.fallen) destroy(*s, tile.first, tile.second);
        EXPECT_EQ(s->getDestroyPercentage(), c.percentage) << c.name;
        EXPECT_EQ(s->getDestructionStarCount(), c.stars) << c.name;
    }
}

TEST_F(BattleDamage, AddDamageRemovesHealsAndStopsAtZero) {
    load(campAnswer(R"([{"typeId":6,"grade":1,"x":5,"y":5},{"typeId":2,"grade":1,"x":15,"y":15,"hp":980},)"
                    R"({"typeId":4,"grade":1,"x":25,"y":25,"hp":0}])"));
    const Building& storage = at(*state, 5, 5);
    const Building& castle = at(*state, 15, 15);
    // The storage has 400 hit points: 150 leaves 250, which the next hit takes exactly. Later hits
    // report it as down with 0 taken, as does a building that arrived with 0.
    EXPECT_EQ(state->addDamage(storage, 150, false), std::make_pair(false, 150));
    EXPECT_EQ(state->addDamage(storage, 250, false), std::make_pair(true, 250));
    EXPECT_EQ(storage.hitPoint, 0);
    EXPECT_EQ(state->addDamage(storage, 10, false), std::make_pair(true, 0));
    EXPECT_EQ(state->addDamage(at(*state, 25, 25), 10, false), std::make_pair(true, 0));
    // Negative damage heals, but only up to the maximum: from 980, 20 of the 50 are used. Healing
    // is reported as 0 damage.
    EXPECT_EQ(state->addDamage(castle, -50, false), std::make_pair(false, 0));
    EXPECT_EQ(castle.hitPoint, 1000);
    // A record that is no building of the grid changes nothing.
    Building stray;
    stray.x = 0;
    stray.y = 0;
    EXPECT_EQ(state->addDamage(stray, 10, false), std::make_pair(false, 0));
    EXPECT_FALSE(state->isKeyBuildingDestroyed());
}

TEST_F(BattleDamage, MaximumHitPointsGrowWithTheirDifference) {
    load(campAnswer(R"([{"typeId":2,"grade":1,"x":15,"y":15,"hp":800}])"));
    const Building& castle = at(*state, 15, 15);
    // 799 is one below the current 800 hit points and is refused, leaving the maximum as it was.
    EXPECT_FALSE(state->setMaxHitPoint(castle, 799));
    EXPECT_EQ(castle.maxHitPoint, 1000);
    // The gain of 200 is added to the hit points as well, 800 to 1000. Lowering the maximum to
    // 1100 afterwards takes nothing away.
    EXPECT_TRUE(state->setMaxHitPoint(castle, 1200));
    EXPECT_EQ(std::make_pair(castle.hitPoint, castle.maxHitPoint), std::make_pair(1000, 1200));
    EXPECT_TRUE(state->setMaxHitPoint(castle, 1100));
    EXPECT_EQ(std::make_pair(castle.hitPoint, castle.maxHitPoint), std::make_pair(1000, 1100));
    // The weight stays at the maximum the building was loaded with.
    EXPECT_EQ(state->getTotalWeight(), 1000);
}

TEST_F(BattleDamage, LootIsTheHitsShareAndTheRestOnDestruction) {
    struct Case {
        const char* name;
        const char* building;
        std::vector<int> hits;
        std::vector<int> coins;  // coin taken after each hit
        bool loot;
        bool replay;
    };
    // A hit frees its share of the full loot, so 100 of 400 hit points give 250 of 1000 coins, and
    // the destroying hit hands out whatever is left: 975, then the last 25. In
    // singlePrecisionShare, 0.53 as a float lies slightly below 0.53, so 100 coins times it are
    // cut to 52.
    const Case cases[] = {
        {"storageQuarterHits",
         R"({"typeId":6,"grade":1,"x":5,"y":5,"coin":1000})",
         {100, 100, 100, 100},
         {250, 500, 750, 1000},
         true,
         false},
        {"destroyingHitTakesTheRest",
         R"({"typeId":6,"grade":1,"x":5,"y":5,"coin":1000})",
         {390, 10},
         {975, 1000},
         true,
         false},
        {"singlePrecisionShare", R"({"typeId":5,"grade":1,"x":5,"y":5,"coin":100})", {53, 47}, {52, 100}, true, false},
        {"trainingCentreKeepsNoLoot",
         R"({"typeId":7,"grade":1,"x":5,"y":5,"coin":1000})",
         {100, 100},
         {0, 0},
         true,
         false},
        {"cardDamageFreesNothing",
         R"({"typeId":6,"grade":1,"x":5,"y":5,"coin":1000})",
         {100, 300},
         {0, 0},
         false,
         false},
        {"replayCreditsNothing", R"({"typeId":6,"grade":1,"x":5,"y":5,"coin":1000})", {100, 300}, {0, 0}, true, true},
    };
    for (const Case& c : cases) {
        // The user status is shared between cases, so it is dropped before each one.
        KXUserStatus::purgeSharedStatus();
        KXBattleState* s = KXBattleState::create();
        // Set before loading, so the state already knows it is a replay when the camp arrives.
        s->setReplay(c.replay);
        s->loadDataFromJson(campAnswer(std::string("[") + c.building + "]"));
        // Keeps the coin limit well above the 1000 coins at stake, so the credit is not capped.
        KXUserStatus::sharedStatus()->setResourceLimit(100000, KXResourceData::kCoin);
        // Read after loading, so that only coins credited by the hits enter the difference.
        const int coinBefore = KXUserStatus::sharedStatus()->getCoin();
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            s->addDamage(at(*s, 5, 5), c.hits[i], c.loot);
            EXPECT_EQ(s->getTakenCoin(), c.coins[i]) << c.name << " hit " << i;
            EXPECT_EQ(KXUserStatus::sharedStatus()->getCoin() - coinBefore, c.coins[i]) << c.name << " hit " << i;
        }
    }
}

TEST_F(BattleDamage, LootLeftByCardsComesOutWithTheNextLootingHit) {
    load(campAnswer(R"([{"typeId":2,"grade":1,"x":15,"y":15,"coin":400,"pan":800}])"));
    const Building& castle = at(*state, 15, 15);
    // These 500 of 1000 hit points free nothing. The next hit of 100 gives only its own tenth, 40
    // of 400 coins and 80 of 800 pan; the skipped half comes out with the hit that destroys the
    // castle.
    state->addDamage(castle, 500, false);
    state->addDamage(castle, 100, true);
    EXPECT_EQ(std::make_pair(state->getTakenCoin(), state->getTakenPan()), std::make_pair(40, 80));
    state->addDamage(castle, 400, true);
    EXPECT_EQ(std::make_pair(state->getTakenCoin(), state->getTakenPan()), std::make_pair(400, 800));
    EXPECT_EQ(std::make_pair(castle.coin, castle.pan), std::make_pair(0, 0));
}

TEST_F(BattleDamage, AmmunitionIsConsumed) {
    load(campAnswer(R"([{"typeId":12,"grade":1,"x":15,"y":15,"charged":2}])"));
    const Building& cannon = at(*state, 15, 15);
    EXPECT_EQ(cannon.ammo, 10);
    // The two calls together use up a single round, 10 to 9, so consumeTrap() must not take
    // another from a building like this one.
    state->consumeAmmo(cannon);
    state->consumeTrap(cannon);
    EXPECT_EQ(cannon.ammo, 9);
}

}  // namespace
}  // namespace battletest
