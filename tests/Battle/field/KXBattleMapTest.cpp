/*
 * Checks what the battle map does when it is set up and when things are added to it: which
 * buildings it owns, which ones the manager can find, what walls cost a path, and how heroes,
 * cards and bullets are entered. Many tests need init alone, since the camp is placed there; those
 * with shooting or bullets call start as well. The map's unit list is the measure of ownership,
 * while the manager's lookups show what takes part in the battle.
 */
#include <algorithm>

#include "Battle/Sim/KXBattleBullet.h"
#include "FieldTestSupport.h"

namespace {

using fieldtest::answer;
using fieldtest::building;
using fieldtest::Field;
using fieldtest::list;
using fieldtest::wall;

bool owns(Field& field, const KXBattleUnit* unit) {
    const auto& units = field.map().getUnits();
    return std::any_of(units.begin(), units.end(), [unit](const auto& owned) { return owned.get() == unit; });
}

// What placing each kind of building does: owned always, indexed for targeting and stepped only when it takes
// part in the battle.
struct PlacementCase {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores.
    const char* name;
    std::string entry;
    int x;
    int y;
    bool indexed;
    KXVec2 position;
};

class FieldPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FieldPlacement, OwnsEveryBuildingAndIndexesOnlyThoseThatTakePart) {
    const PlacementCase& c = GetParam();
    Field field(answer(R"("buildings": )" + list({c.entry})));
    field.init();
    KXBattleBuilding* placed = field.buildingAt(c.x, c.y);
    ASSERT_NE(nullptr, placed);
    EXPECT_TRUE(owns(field, placed));
    // Compares two truths, so a building that takes no part must also be absent from the manager's
    // lookup.
    EXPECT_EQ(c.indexed, field.manager().getBuilding(c.x, c.y) == placed);
    EXPECT_EQ(c.position, placed->getPosition());
}

// Tile (20, 20) is at (2400, 2124), and these buildings stand 36 lower in y, at 2088. The one
// whose footprint leaves the valid range is still owned but keeps the default position.
INSTANTIATE_TEST_SUITE_P(
    Field, FieldPlacement,
    ::testing::Values(PlacementCase{"storage", building(6, 20, 20, R"(, "coin": 10)"), 20, 20, true,
                                    KXVec2(2400.0f, 2088.0f)},
                      PlacementCase{"footprint_leaves_the_valid_range", building(6, 4, 20), 4, 20, false, KXVec2()},
                      PlacementCase{"decoration", building(30, 20, 20), 20, 20, false, KXVec2(2400.0f, 2088.0f)},
                      PlacementCase{"under_construction", building(9, 20, 20, R"(, "isConstructing": true)"), 20, 20,
                                    false, KXVec2(2400.0f, 2088.0f)},
                      PlacementCase{"hero_camp", building(10001, 20, 20), 20, 20, false, KXVec2(2400.0f, 2088.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Field, AnUnderConstructionDefenceNeverActsWhileABuiltOneShoots) {
    for (const bool constructing : {true, false}) {
        Field field(answer(
            R"("buildings": )" +
            list({building(9, 20, 20, constructing ? R"(, "isConstructing": true)" : ""), building(2, 40, 40)})));
        field.init();
        field.start();
        KXBattleCharacter* footman = field.drop(1, 22, 22);
        ASSERT_NE(nullptr, footman);
        EXPECT_EQ(constructing, field.buildingAt(20, 20)->hasState(KXBattleUnit::kStateInactive));
        field.advance(120);
        // Works in both directions: the footman must be unhurt beside the unfinished defence and
        // must have lost hit points beside the finished one.
        EXPECT_EQ(constructing, footman->getHitPoint() == footman->getMaxHitPoint()) << constructing;
    }
}

TEST(Field, AFactoryThatAnswersNullPlacesAndOwnsNothing) {
    Field field(answer(R"("buildings": )" + list({building(2, 30, 30)})));
    field.init();
    const size_t owned = field.map().getUnits().size();
    const KXVec2 point = field.map().getPositionAt(10, 10);
    // A character, a hero and a card with unknown types. None may leave a trace in the unit list,
    // the character list or the deployment count; the valid unit at the end shows that the count
    // does move.
    EXPECT_EQ(nullptr, field.map().addCharacterUnit(99, 1, false, point));
    EXPECT_EQ(nullptr, field.map().addHeroUnit(2999, 1, 1, 1, false, point));
    EXPECT_EQ(nullptr, field.map().addCardUnit(9999, 1, 10, 10));
    EXPECT_EQ(owned, field.map().getUnits().size());
    EXPECT_TRUE(field.manager().getCharacterList().empty());
    EXPECT_EQ(0, field.map().getDeploymentCount());
    EXPECT_NE(nullptr, field.map().addCharacterUnit(1, 1, false, point));
    EXPECT_EQ(1, field.map().getDeploymentCount());
}

TEST(Field, EachWallPutsTheWallCostOnItsTileAndItsFallClearsIt) {
    Field field(answer(R"("buildings": [], "walls": )" + list({wall(10, 10), wall(11, 10)})));
    field.init();
    KXPathFinder& paths = field.map().getPathFinder();
    EXPECT_EQ(1800, paths.getCost(10, 10));
    EXPECT_EQ(1800, paths.getCost(11, 10));
    EXPECT_EQ(0, paths.getCost(12, 10));
    // The cost goes at once with the wall's fall, without a turn in between, so paths searched in
    // the same turn can already use the tile.
    field.buildingAt(10, 10)->onDamage(100000, 0x401, 1);
    EXPECT_EQ(0, paths.getCost(10, 10));
    EXPECT_EQ(nullptr, field.manager().getWall(10, 10));
}

// A field that notes the heroes it is asked to place.
class HeroRecordingField : public KXBattleMap {
public:
    using KXBattleMap::KXBattleMap;
    // Notes the call and then passes it on, so the hero is really placed. This catches the camp's
    // heroes because init runs after construction, when virtual calls reach this override.
    KXBattleMoveUnit* addHeroUnit(int typeId, int level, int skillLevel, int campLevel, bool defender,
                                  const KXVec2& position) override {
        heroes.emplace_back(typeId, position);
        return KXBattleMap::addHeroUnit(typeId, level, skillLevel, campLevel, defender, position);
    }
    std::vector<std::pair<int, KXVec2>> heroes;
};

TEST(Field, ADefendingHeroWithoutHitPointsIsNotPlacedAndTheOthersStandBeforeTheirCamp) {
    fieldtest::MasterScope master;
    KXBattleState* state = new KXBattleState();
    state->loadDataFromJson(answer(
        R"("buildings": [{"typeId": 10002, "grade": 1, "x": 30, "y": 30}], "hero": [{"typeId": 2001, "x": 20, "y": 20, "level": 1, "hp": 0}, )"
        R"({"typeId": 2002, "x": 30, "y": 30, "level": 1}])"));
    {
        // The field works on the state, so the inner block destroys it before the state is
        // released.
        HeroRecordingField field(*state);
        ASSERT_TRUE(field.init());
        ASSERT_EQ(1u, field.heroes.size());
        EXPECT_EQ(2002, field.heroes[0].first);
        const KXGameParameter::BuildingData* camp = KXGameParameter::sharedParameter()->getBuildingData(
            KXGameParameter::sharedParameter()->getHeroData(2002)->HeroCampId, 1);
        ASSERT_NE(nullptr, camp);
        // The hero stands (Width + Height) * 18 pixels from the camp's tile in y; a camp of 3 by 3
        // would give 108.
        EXPECT_EQ(field.getPositionAt(30, 30) + KXVec2(0.0f, static_cast<float>(camp->Width + camp->Height) * 18.0f),
                  field.heroes[0].second);
    }
    state->release();
}

TEST(Field, FourHideCardsHideTheTypesOfTheFirstThreeOnly) {
    Field field(answer(R"("defenceDeck": [{"cardTypeId": 7001}, {"cardTypeId": 7002}, {"cardTypeId": 7003}, )"
                       R"({"cardTypeId": 7004}, {"cardTypeId": 7006}], "buildings": )" +
                       list({building(4, 10, 10), building(5, 20, 10), building(3, 30, 10)})));
    field.init();
    // Types come in the order of the deck and are kept even if the camp lacks them: there is no
    // building of type 6. The building of type 5 stays visible, as the fourth hide card does not
    // count.
    EXPECT_EQ((std::vector<int>{4, 6, 3}), field.map().getHiddenTypes());
    const auto& hidden = field.map().getHiddenBuildings();
    // In the camp's order: by type first.
    EXPECT_EQ((std::vector<KXBattleBuilding*>{field.buildingAt(30, 10), field.buildingAt(10, 10)}), hidden);
}

TEST(Field, AutomaticCardsOfBothDecksAreRecordedAtTurnZeroAndTileZero) {
    Field field(answer(R"("defenceDeck": [{"cardTypeId": 7005, "level": 2}, {"cardTypeId": 7006}], "buildings": [])",
                       R"(, "attackDeck": [{"cardTypeId": 7006}, {"cardTypeId": 7005, "level": 3}])"));
    field.init();
    // Whichever of the two flags is set, the cards of both decks are recorded, the defence's level
    // 2 before the attack's level 3. The list of cast types names 7005 once although two cards
    // were cast. Two rounds leave the attack card with a use count of 2.
    for (const auto& [defence, attack] : {std::pair(true, false), std::pair(false, true)}) {
        std::vector<int> cast;
        const size_t before = field.state().getCardInputs().size();
        field.map().invokeAutomaticMagicCard(cast, defence, attack);
        EXPECT_EQ(std::vector<int>{7005}, cast);
        const auto& inputs = field.state().getCardInputs();
        ASSERT_EQ(before + 2, inputs.size());
        for (size_t i = before; i < inputs.size(); ++i) {
            EXPECT_EQ(7005, inputs[i].typeId);
            EXPECT_EQ(0, inputs[i].turn);
            EXPECT_EQ(0, inputs[i].x);
            EXPECT_EQ(0, inputs[i].y);
        }
        EXPECT_EQ(2, inputs[before].level);
        EXPECT_EQ(3, inputs[before + 1].level);
    }
    EXPECT_EQ(0, field.state().getAttackDeck()[0].used);
    EXPECT_EQ(2, field.state().getAttackDeck()[1].used);
}

TEST(Field, ClearAttackShotSwapsTheListsAndDeletesOnlyRemovableBullets) {
    Field field(answer(R"("buildings": )" + list({building(9, 20, 20)})));
    field.init();
    field.start();
    KXBattleBuilding& cannon = *field.buildingAt(20, 20);
    KXBattleBullet::AttackInfo attack;
    attack.flightTurns = 10;
    // create enters the bullet in the map's current list by itself. onDestroy just marks it, so
    // the list still holds two until clearAttackShot runs.
    KXBattleBullet* spent = KXBattleBullet::create(cannon, attack, {}, nullptr, field.map().getBattleUtil());
    KXBattleBullet* flying = KXBattleBullet::create(cannon, attack, {}, nullptr, field.map().getBattleUtil());
    ASSERT_NE(nullptr, spent);
    ASSERT_NE(nullptr, flying);
    spent->onDestroy();
    EXPECT_EQ(2u, field.map().getCurrentBullets().size());
    field.map().clearAttackShot(false);
    // From here on spent is deleted and must not be touched. The survivor is back in the current
    // list and the other list is empty.
    EXPECT_EQ(std::vector<KXBattleBullet*>{flying}, field.map().getCurrentBullets());
    EXPECT_TRUE(field.map().getOtherBullets().empty());
    field.map().clearAttackShot(true);
    EXPECT_TRUE(field.map().getCurrentBullets().empty());
    EXPECT_TRUE(field.map().getOtherBullets().empty());
}

TEST(Field, TheTileFormulaAndItsInverse) {
    Field field(answer(R"("buildings": [])"));
    // Both points fit x = 2400 + 48 * (tx - ty) and y = 3564 - 36 * (tx + ty): for (29, 38) that
    // is 2400 - 432 = 1968 and 3564 - 2412 = 1152.
    EXPECT_EQ(KXVec2(2400.0f, 3564.0f), field.map().getPositionAt(0, 0));
    EXPECT_EQ(KXVec2(1968.0f, 1152.0f), field.map().getPositionAt(29, 38));
    const KXVec2 tile = field.map().convertToTileCoordinate(field.map().getPositionAt(29, 38));
    EXPECT_EQ(KXVec2(29.0f, 38.0f), tile);
}

}  // namespace
