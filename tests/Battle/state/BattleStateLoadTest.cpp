/*
 * Gives whole answers to the battle state as text and checks what it builds from them: the camp
 * and its grid, the army, the guild queues, the hero records, the viewer's resources and the raid
 * data. No server takes part; the two result handlers are called directly, with null arguments.
 * The expected numbers come from the fixture answers together with the master tables, so a change
 * in either one moves them. The last test covers the tutorial camp, which is built without an
 * answer.
 */
#include <algorithm>
#include <tuple>

#include "BattleTestSupport.h"
#include "core/KXResourceData.h"

namespace battletest {
namespace {

using Building = KXBattleState::BuildingData;

// Type and place are both needed, because a camp holds several buildings of one type. The pointer
// leads into the state's own list, so it is valid as long as that list is not changed.
const Building* findBuilding(const KXBattleState& state, int typeId, int x, int y) {
    for (const Building& building : state.getBuildings()) {
        if (building.master->TypeId == typeId && building.x == x && building.y == y) return &building;
    }
    return nullptr;
}

class BattleStateLoad : public BattleTest {};

TEST_F(BattleStateLoad, MatchingAnswerBuildsTheCampAndTheAttacker) {
    load(fixture("match.json"));
    ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
    // The quotes escaped in the answer are plain characters in the stored id.
    EXPECT_EQ(state->getBattleId(), "battle-\"7\"");
    EXPECT_EQ(state->getOpponentName(), "Rival");
    EXPECT_EQ(state->getWinCup(), 25);
    EXPECT_EQ(state->getLostCup(), 12);

    // Off the map, a footprint reaching past the edge, an unknown type and a grade-0 wall are left out.
    EXPECT_EQ(findBuilding(*state, 6, 50, 5), nullptr);
    EXPECT_EQ(findBuilding(*state, 6, 5, -1), nullptr);
    // A building extends from its position towards lower x and y, so at (1, 0) its second row
    // would lie at y = -1.
    EXPECT_EQ(findBuilding(*state, 6, 1, 0), nullptr);
    EXPECT_EQ(findBuilding(*state, 11, 4, 40), nullptr);
    EXPECT_EQ(state->getBuildings().size(), 11u);
    // An empty cell and a cell outside the map give the same null pointer, so callers can ask for
    // a neighbour without checking the borders first.
    EXPECT_EQ(state->getBuildingAt(0, 0), nullptr);
    EXPECT_EQ(state->getBuildingAt(-1, 3), nullptr);
    EXPECT_EQ(state->getBuildingAt(3, 50), nullptr);

    const auto& buildings = state->getBuildings();
    EXPECT_TRUE(std::is_sorted(buildings.begin(), buildings.end(), KXBattleBuildingComp()));
    for (const Building& building : buildings) {
        for (int i = 0; i < building.master->Width; ++i) {
            for (int j = 0; j < building.master->Height; ++j) {
                // Addresses are compared, not contents: a grid pointer taken before the list was
                // sorted or had grown would lead to a different building.
                EXPECT_EQ(state->getBuildingAt(building.x - i, building.y - j), &building);
            }
        }
    }

    const Building* storage = findBuilding(*state, 6, 12, 12);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(std::make_tuple(storage->coin, storage->initialCoin, storage->pan), std::make_tuple(1000, 1000, 0));
    const Building* castle = findBuilding(*state, 2, 20, 20);
    ASSERT_NE(castle, nullptr);
    // The castle holds both resources at once, so it counts towards both sums further down.
    EXPECT_EQ(std::make_tuple(castle->coin, castle->pan), std::make_tuple(300, 200));
    EXPECT_EQ(findBuilding(*state, 7, 40, 40)->coin, 0);

    const Building* cannon = findBuilding(*state, 12, 25, 25);
    ASSERT_NE(cannon, nullptr);
    // The hit points at the start can be below the maximum, here 450 of 500; the wall further down
    // starts with 120 of 300.
    EXPECT_EQ(cannon->hitPoint, 450);
    EXPECT_EQ(cannon->maxHitPoint, 500);
    EXPECT_EQ(cannon->ammo, 15);
    EXPECT_TRUE(findBuilding(*state, 13, 30, 30)->isTrap);
    EXPECT_TRUE(findBuilding(*state, 6, 44, 44)->isConstructing);
    EXPECT_FALSE(storage->isConstructing);
    EXPECT_EQ(findBuilding(*state, 11, 3, 40)->hitPoint, 120);
    EXPECT_EQ(findBuilding(*state, 11, 3, 40)->maxHitPoint, 300);

    EXPECT_EQ(state->getAvailableCoin(), 1000 + 300 + 100);
    EXPECT_EQ(state->getAvailablePan(), 600 + 200);
    // Storage, pan storage, castle, cannon, training centre and the unfinished storage.
    EXPECT_EQ(state->getTotalWeight(), 400 + 600 + 1000 + 500 + 200 + 400);

    ASSERT_EQ(state->getDefenceDeck().size(), 1u);
    EXPECT_EQ(state->getDefenceDeck()[0].level, 3);
    ASSERT_EQ(state->getAttackDeck().size(), 2u);
    EXPECT_EQ(state->getAttackDeck()[1].level, 1);
}

TEST_F(BattleStateLoad, ArmyKeepsResearchedTypesWithUnitsSortedByType) {
    load(fixture("match.json"));
    const auto& units = state->getUnits();
    // Type 3 has lab grade 0 and type 4 a count of 0.
    ASSERT_EQ(units.size(), 2u);
    // The position in this list is the index addInputUnit() takes. Dropping lowers remaining and
    // leaves count alone.
    EXPECT_EQ(std::make_tuple(units[0].master->TypeId, units[0].master->Grade, units[0].count, units[0].remaining),
              std::make_tuple(1, 2, 5, 5));
    EXPECT_EQ(std::make_tuple(units[1].master->TypeId, units[1].count), std::make_tuple(2, 3));
    EXPECT_EQ(state->getUnitGrade(1), 2);
    EXPECT_EQ(state->getUnitGrade(0), 1);  // guild units remain

    // A live match also fills the shared status with the attacker's resources and limits.
    KXUserStatus* status = KXUserStatus::sharedStatus();
    EXPECT_EQ(status->getCoin(), 500);
    EXPECT_EQ(status->getPan(), 400);
    EXPECT_EQ(status->getResource(KXResourceData::kElixir), 30);
    EXPECT_EQ(status->getGem(), 12);
    EXPECT_EQ(status->getResourceLimit(KXResourceData::kCoin), 9000);
}

TEST_F(BattleStateLoad, GuildQueuesReleaseTheCheapestThenTheLowerType) {
    load(fixture("match.json"));
    std::vector<std::pair<int, int>> defenders;
    KXBattleState::ClanUnit unit;
    while (!state->getClanUnits().empty()) {
        state->popClanUnit(&unit);
        defenders.emplace_back(unit.typeId, unit.trainingCost);
    }
    // Types 1 and 3 both cost 25, so the lower type goes first; type 2 costs 50 and comes last
    // despite its lower number.
    EXPECT_EQ(defenders, (std::vector<std::pair<int, int>>{{1, 25}, {3, 25}, {2, 50}}));

    std::vector<int> attackers;
    while (!state->isEmptyAttackerClanUnit()) {
        state->popAttackerClanUnit(&unit);
        attackers.push_back(unit.typeId);
    }
    // Two units of type 1 stay two elements of the queue and are released one at a time.
    EXPECT_EQ(attackers, (std::vector<int>{1, 1, 2}));
    state->popAttackerClanUnit(nullptr);  // empty: nothing happens
    // Type 0 stands for the guild units here: its grade was 1 while they were waiting and is 0
    // once the queue is empty.
    EXPECT_EQ(state->getUnitGrade(0), 0);
}

TEST_F(BattleStateLoad, HeroesTakeTheirCampLevelsAndStartingHitPoints) {
    load(fixture("match.json"));
    const KXBattleHeroManager& heroes = state->getHeroManager();
    ASSERT_EQ(heroes.getEnemyData().size(), 2u);
    const auto& defender = heroes.getEnemyData()[0];
    EXPECT_EQ(defender.typeId(), 1001);
    EXPECT_EQ(defender.campLevel, 2);
    // -1 means the answer gave no starting hit points. 0 could not serve for that, because it is a
    // possible value, as the next hero shows.
    EXPECT_EQ(defender.hitPoint, -1);
    EXPECT_TRUE(defender.placed);
    // Outside the map there is no camp building; its "hp" of 0 stays.
    const auto& outside = heroes.getEnemyData()[1];
    EXPECT_EQ(outside.campLevel, 0);
    EXPECT_EQ(outside.hitPoint, 0);

    ASSERT_EQ(heroes.getAttackerData().size(), 2u);
    EXPECT_EQ(heroes.getAttackerData()[0].typeId(), 1001);  // sorted
    EXPECT_EQ(heroes.getAttackerData()[0].campLevel, 2);
    EXPECT_EQ(heroes.getAttackerData()[0].skillLimit, 2);
    EXPECT_EQ(heroes.getAttackerData()[1].campLevel, 1);
    // -1 marks a hero not yet dropped; turn 0 is a real turn in which a drop can happen.
    EXPECT_EQ(heroes.getAttackerData()[1].inputTurn, -1);
}

TEST_F(BattleStateLoad, FailedLoadsGiveTheirCodes) {
    struct Case {
        const char* body;
        int code;
    };
    // Unreadable text leaves the code at waiting on this path, while the same failure over the
    // network ends in code 4. The last row shows the least that loads: an empty "rival" and an
    // empty "lab".
    const Case cases[] = {
        {"not json", KXBattleState::kLoadWaiting},
        {R"({"rival":{},"user":{"units":[]}})", KXBattleState::kLoadFailed},
        {R"({"user":{"lab":{}}})", KXBattleState::kLoadFailed},
        {R"({"rival":{},"user":{"lab":{}}})", KXBattleState::kLoaded},
    };
    for (const Case& c : cases) {
        // A new state for each row, because the first row expects the code a state starts with; a
        // reused one could still hold an earlier result.
        KXBattleState* fresh = KXBattleState::create();
        fresh->loadDataFromJson(c.body);
        EXPECT_EQ(fresh->getLoadCode(), c.code) << c.body;
    }
}

TEST_F(BattleStateLoad, HandlersWithoutAnAnswerPostOnceAndWait) {
    NotificationCounter matched("BattleMatch");
    state->asyncLoadMatchingDataResult(nullptr, nullptr);
    EXPECT_EQ(state->getLoadCode(), KXBattleState::kLoadWaiting);
    state->asyncLoadReplayDataResult(nullptr, nullptr);
    EXPECT_EQ(state->getLoadCode(), KXBattleState::kLoadWaiting);
    EXPECT_EQ(matched.count, 2);
}

TEST_F(BattleStateLoad, RaidAnswerReadsItsDataAndDefaults) {
    load(fixture("raid_help.json"));
    ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
    EXPECT_TRUE(state->isRaid());
    EXPECT_EQ(state->getRaidMatchType(), KXBattleState::kRaidHelp);
    EXPECT_EQ(state->getRaidBossId(), "rb-\"x\"");
    EXPECT_EQ(state->getRaidBossTypeId(), 40);
    EXPECT_EQ(state->getRaidBossLevel(), 3);
    // The boss's level, 3, is made part of the displayed name.
    EXPECT_NE(state->getOpponentName().find(" Lv.3"), std::string::npos);
    EXPECT_EQ(std::make_tuple(state->getBossBonus(), state->getHelpBonus(), state->getContinueRatio()),
              std::make_tuple(1200, 1100, 2));
    EXPECT_EQ(state->getRetryPrice(), 150);
    // The answer fills two card slots, and the third reads -1.
    EXPECT_EQ(std::make_tuple(state->getSpecialCard(0), state->getSpecialCard(1), state->getSpecialCard(2)),
              std::make_tuple(301, 302, -1));
    EXPECT_EQ(state->getSpecialCardTargetBonus(0), 1500);
    EXPECT_EQ(state->getSpecialCardTargetBonus(1), 1000);
    EXPECT_EQ(state->getSpecialCardDurationBonus(1), 900);
    ASSERT_NE(state->getRaidBossData(), nullptr);
    EXPECT_EQ(state->getRaidBossData()->master->TypeId, 40);
    // The storage arrives at 0: in a raid its weight counts as destroyed from the start.
    EXPECT_EQ(state->getDestroyedWeight(), 400);
    // The share is a whole percentage kept in a float: no whole total makes 400 exactly 28
    // percent.
    EXPECT_FLOAT_EQ(state->getStartDestroyPercentage(), 28.0f);
    EXPECT_FALSE(state->isRaidWon());

    // A state without an answer has these defaults. Slot 5 lies beyond the special cards and gives
    // the default too, -1 for the card and 1000 for its bonus.
    KXBattleState* fresh = KXBattleState::create();
    EXPECT_EQ(fresh->getBossBonus(), 1000);
    EXPECT_EQ(fresh->getRetryPrice(), 100);
    EXPECT_EQ(fresh->getContinueRatio(), 1);
    EXPECT_EQ(fresh->getSpecialCard(5), -1);
    EXPECT_EQ(fresh->getSpecialCardDurationBonus(5), 1000);
    EXPECT_EQ(fresh->getRaidBossTypeId(), -1);
}

TEST_F(BattleStateLoad, TutorialCampIsFixed) {
    // Among the values checked, the flag changes just the castle's starting hit points, 1000 or
    // 250 of 1000; everything else must hold for both.
    for (bool full : {true, false}) {
        KXBattleState* tutorial = KXBattleState::create();
        tutorial->loadTutorialData(full);
        EXPECT_EQ(tutorial->getLoadCode(), KXBattleState::kLoaded);
        ASSERT_EQ(tutorial->getUnits().size(), 1u);
        EXPECT_EQ(tutorial->getUnits()[0].master->TypeId, 1);
        EXPECT_EQ(tutorial->getUnits()[0].master->Grade, 1);
        EXPECT_EQ(tutorial->getUnits()[0].remaining, 10);
        const Building* coin = findBuilding(*tutorial, 5, 27, 22);
        const Building* castle = findBuilding(*tutorial, 2, 23, 23);
        const Building* pan = findBuilding(*tutorial, 3, 22, 27);
        // All three must exist before the lines below read through the pointers.
        ASSERT_TRUE(coin && castle && pan);
        EXPECT_EQ(coin->coin, 1000);
        EXPECT_EQ(pan->pan, 1000);
        EXPECT_EQ(castle->hitPoint, full ? 1000 : 250);
        EXPECT_EQ(castle->maxHitPoint, 1000);
        // Two straight walls of five, along x = 29 and along y = 29. With the three buildings
        // above they make up the 13 counted at the end.
        for (int i = 0; i < 5; ++i) {
            EXPECT_NE(findBuilding(*tutorial, 11, 29, 19 + i), nullptr);
            EXPECT_NE(findBuilding(*tutorial, 11, 19 + i, 29), nullptr);
        }
        EXPECT_EQ(tutorial->getBuildings().size(), 13u);
        // Type 13 has a grade although the army consists of type 1 alone.
        EXPECT_EQ(tutorial->getUnitGrade(13), 1);
    }
}

}  // namespace
}  // namespace battletest
