/*
 * Checks that views leave the outcome of a battle alone, and pins the rules by which they choose
 * pictures, animations and effects. Whole battles are played with views off and on and their
 * documents compared; the smaller tests set up a field, act on one unit or its view, and then look
 * at the sprite, its child nodes and its tagged actions. ViewsOn switches the views through global
 * state, so it is declared before the field or simulator that needs it and outlives it. Pure
 * lookup rules are tested through static members with tables of cases, without a field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleDefence.h"
#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "Battle/Sim/KXBattleTrap.h"
#include "Battle/View/KXBattleBuildingView.h"
#include "Battle/View/KXBattleBulletView.h"
#include "Battle/View/KXBattleCharacterView.h"
#include "Battle/View/KXBattleClanView.h"
#include "Battle/View/KXBattleGolemView.h"
#include "Battle/View/KXBattleHeroView.h"
#include "Battle/View/KXBattleMagicView.h"
#include "Battle/View/KXBattleRaid_DragonView.h"
#include "Battle/View/KXBattleStoryDragonView.h"
#include "Battle/View/KXBattleStoryGolemView.h"
#include "Battle/View/KXBattleTrapView.h"
#include "Battle/View/KXBattleViews.h"
#include "Battle/View/KXBattleWallView.h"
#include "Battle/field/FieldTestSupport.h"
#include "core/KXMagicCardData.h"
#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/ParticleSystem.h"
#include "engine/resource/SpriteFrameCache.h"

namespace {

// Opens the file by its full path, so the search paths that playRing changes do not affect it; a
// missing file gives an empty string.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/battle/sim/" + name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Views on for one scope, with caches that hold only what the views load themselves.
class ViewsOn {
public:
    ViewsOn() {
        // The caches are shared by the whole process: pictures kept from a run with full art would
        // hide the gap in a later run without it.
        resetCaches();
        KXBattleViews::turnOn(nullptr);
    }
    ~ViewsOn() {
        KXBattleViews::turnOff();
        resetCaches();
    }
    ViewsOn(const ViewsOn&) = delete;
    ViewsOn& operator=(const ViewsOn&) = delete;

    static void resetCaches() {
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
    }
};

// Plays a whole battle in matching mode and returns its document. EXPECT is used because ASSERT
// can't leave a function that returns a value, so a failed run is reported and still returns.
std::string play(const std::string& answer, const std::string& log) {
    KXBattleSimulator simulator;
    EXPECT_TRUE(simulator.run(answer, KXBattleSimulator::kMatching, log)) << simulator.getError();
    return simulator.getDocument();
}

// Also counts views of classes derived from View, so one unit can count for several types. A unit
// without a view adds nothing, since dynamic_cast on null gives null.
template <typename View>
int countViews(KXBattleMap& map) {
    int count = 0;
    for (const auto& unit : map.getUnits()) count += dynamic_cast<View*>(unit->getView()) != nullptr ? 1 : 0;
    return count;
}

// --- The simulation decides; the views only show it.

TEST(BattleViews, BattlesOfEveryKindGiveTheSameDocumentWithViewsOnAndOff) {
    fieldtest::MasterScope master;
    struct Case {
        KXBattleGenerator::Battle battle;
        KXBattleSimulator::Mode mode;
    };
    std::vector<Case> cases;
    // Seeds 5 and 10 raise the two raid bosses; every generated camp has defences, a fortress with guild units,
    // traps and heroes on both sides, and the attack drops guild units and casts cards.
    for (const unsigned seed : {3u, 5u, 10u, 17u, 29u}) {
        cases.push_back({KXBattleGenerator::make(seed, {}), KXBattleSimulator::kMatching});
    }
    cases.push_back({{readFixture("ring_camp.json"), readFixture("ring_log.json")}, KXBattleSimulator::kMatching});
    cases.push_back(
        {{readFixture("hero_card_camp.json"), readFixture("hero_card_log.json")}, KXBattleSimulator::kMatching});
    cases.push_back(
        {{readFixture("story_bosses.json"), readFixture("story_bosses_log.json")}, KXBattleSimulator::kStory});
    // Sums over all cases, since no single battle needs to have every kind. operator[] enters a
    // kind even at 0, so the last loop notices one that was not drawn at all.
    std::map<std::string, int> drawn;
    for (const Case& c : cases) {
        // Runs before ViewsOn exists, so this battle has no views. The shown simulator is declared
        // after it, so its units are gone before the views are turned off.
        KXBattleSimulator headless;
        ASSERT_TRUE(headless.run(c.battle.answer, c.mode, c.battle.log)) << headless.getError();
        ViewsOn views;
        KXBattleSimulator shown;
        ASSERT_TRUE(shown.run(c.battle.answer, c.mode, c.battle.log)) << shown.getError();
        EXPECT_EQ(headless.getDocument(), shown.getDocument());
        KXBattleMap& map = shown.getMap();
        drawn["building"] += countViews<KXBattleBuildingView>(map);
        drawn["character"] += countViews<KXBattleCharacterView>(map);
        drawn["golem"] += countViews<KXBattleGolemView>(map);
        drawn["raid dragon"] += countViews<KXBattleRaid_DragonView>(map);
        drawn["story golem"] += countViews<KXBattleStoryGolemView>(map);
        drawn["story dragon"] += countViews<KXBattleStoryDragonView>(map);
        drawn["trap"] += countViews<KXBattleTrapView>(map);
        drawn["hero"] += countViews<KXBattleHeroView>(map);
        drawn["magic"] += countViews<KXBattleMagicView>(map);
        drawn["guild"] += countViews<KXBattleClanView>(map);
    }
    for (const auto& [kind, count] : drawn) EXPECT_GT(count, 0) << kind;
}

struct ArtRun {
    std::string document;
    bool castleHasPicture = false;
    bool paladinWalks = false;
    // Tells a unit that stands there without a walk from a battle in which there was none to look
    // at.
    int paladins = 0;
};

// Plays the ring battle with views on, looking at the castle and the first Paladin once it has walked a little.
ArtRun playRing(const std::vector<std::string>& frontPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    std::vector<std::string> paths = frontPaths;
    // Front paths are searched first; an empty list leaves the order as it was.
    paths.insert(paths.end(), saved.begin(), saved.end());
    files->setSearchPaths(paths);
    ArtRun run;
    {
        // The block ends the simulator and then the views while the front paths still hold, before
        // the saved ones are put back.
        ViewsOn views;
        KXBattleSimulator simulator;
        EXPECT_TRUE(
            simulator.load(readFixture("ring_camp.json"), KXBattleSimulator::kMatching, readFixture("ring_log.json")));
        simulator.start();
        for (const auto& unit : simulator.getMap().getUnits()) {
            if (unit->getUnitType() != 2) continue;
            auto* view = dynamic_cast<KXBattleBuildingView*>(unit->getView());
            run.castleHasPicture = view != nullptr && view->getTexture() != nullptr;
        }
        for (int turn = 0; turn < 3; ++turn) simulator.step();
        for (const auto& unit : simulator.getMap().getUnits()) {
            auto* view = dynamic_cast<KXBattleCharacterView*>(unit->getView());
            if (view == nullptr || unit->getUnitType() != 10) continue;
            ++run.paladins;
            // With more than one such unit, the last in the list decides.
            run.paladinWalks = view->getIcon()->getActionByTag(KXBattleMoveUnitView::kWalkTag) != nullptr;
        }
        while (simulator.step()) {
        }
        run.document = simulator.getDocument();
    }
    files->setSearchPaths(saved);
    return run;
}

TEST(BattleViews, MissingBuildingPictureAndWalkAnimationLeaveTheBattleAsWithAllArt) {
    fieldtest::MasterScope master;
    const ArtRun complete = playRing({});
    // The missing directory goes in front of the real art and is expected to hide the castle's
    // picture and the Paladin's walk.
    const ArtRun missing = playRing({std::string(EMBERFALL_FIXTURES_DIR) + "/battle/view/missing"});
    EXPECT_TRUE(complete.castleHasPicture);
    EXPECT_TRUE(complete.paladinWalks);
    EXPECT_FALSE(missing.castleHasPicture);
    EXPECT_FALSE(missing.paladinWalks);
    EXPECT_GT(missing.paladins, 0);
    EXPECT_EQ(complete.document, missing.document);
    // By now both view scopes are closed, so this is a battle without views, and it has to give
    // the same document too.
    EXPECT_EQ(play(readFixture("ring_camp.json"), readFixture("ring_log.json")), missing.document);
}

TEST(BattleViews, NamesWithPathSeparatorsOrParentStepsAreRefused) {
    // Two dots in a row are refused anywhere in a name, as in x..y.png, and so are both kinds of
    // slash.
    const struct {
        const char* name;
        bool safe;
    } kCases[] = {{"Cannon_1_city_1_1.png", true},
                  {"Footman_1_walk_2", true},
                  {"../Cannon.png", false},
                  {"a/b.png", false},
                  {"a\\b.png", false},
                  {"x..y.png", false},
                  {"", false}};
    for (const auto& c : kCases) EXPECT_EQ(c.safe, KXBattleUnitView::isSafeName(c.name)) << c.name;
}

// --- Building views

std::string storageCamp() {
    return fieldtest::answer(R"("buildings": [)"
                             R"({"typeId": 6, "grade": 2, "x": 10, "y": 10, "coin": 2000},)"
                             R"({"typeId": 6, "grade": 2, "x": 14, "y": 10, "coin": 1000},)"
                             R"({"typeId": 6, "grade": 2, "x": 18, "y": 10, "coin": 0},)"
                             R"({"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": [])");
}

// Null means either no building at that tile or a view of another class; callers assert on it
// before use.
KXBattleBuildingView* buildingView(fieldtest::Field& field, int x, int y) {
    KXBattleBuilding* building = field.buildingAt(x, y);
    return building != nullptr ? dynamic_cast<KXBattleBuildingView*>(building->getView()) : nullptr;
}

TEST(BattleBuildingViews, StorageStageFollowsTheLootLeftInFloatingPoint) {
    ViewsOn views;
    fieldtest::Field field(storageCamp());
    field.init();
    // With 2000, 1000 and 0 coins the stages are 4, 3 and 1; the castle, given no coins, is at 1.
    // The computed stage and the drawn one are compared apart, so a picture that lags behind is
    // noticed.
    const struct {
        int x;
        int y;
        int stage;
    } kCases[] = {{10, 10, 4}, {14, 10, 3}, {18, 10, 1}, {30, 30, 1}};
    for (const auto& c : kCases) {
        KXBattleBuildingView* view = buildingView(field, c.x, c.y);
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(c.stage, view->getStorageIndex()) << c.x;
        EXPECT_EQ(c.stage, view->getDrawnStage()) << c.x;
    }
}

TEST(BattleBuildingViews, TargetedMarkerShowsOnceInThirtyTurns) {
    ViewsOn views;
    fieldtest::Field field(storageCamp());
    field.init();
    KXBattleBuildingView* view = buildingView(field, 10, 10);
    ASSERT_NE(nullptr, view);
    // Hits at turns 29 and 45 come 29 and 15 turns after the last marker and change nothing; 30
    // and 60 are a full thirty turns on and start a new one.
    const struct {
        int turn;
        int markerTurn;
    } kHits[] = {{0, 0}, {29, 0}, {30, 30}, {45, 30}, {60, 60}};
    for (const auto& hit : kHits) {
        field.state().setCurrentTurn(hit.turn);
        view->beginTargetedEffect();
        EXPECT_EQ(hit.markerTurn, view->getLastTargetedTurn()) << hit.turn;
        EXPECT_NE(nullptr, view->getIcon()->getChildByTag(KXBattleUnitView::kTargetTag));
    }
}

TEST(BattleBuildingViews, LootBurstsAtMostOnceInFiveTurnsAndOnlyForLootTypes) {
    const struct {
        int type;
        int kinds;
    } kTypes[] = {{2, 3}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {22, 4}, {23, 4}, {9, 0}, {11, 0}, {7, 0}};
    for (const auto& c : kTypes) EXPECT_EQ(c.kinds, KXBattleBuildingView::getLootKinds(c.type)) << c.type;

    ViewsOn views;
    fieldtest::Field field(storageCamp());
    field.init();
    KXBattleBuildingView* view = buildingView(field, 10, 10);
    ASSERT_NE(nullptr, view);
    // The last burst counts as turn 0 at the start, so turn 3 is too early and 5 bursts; turn 9 is
    // only four later. At turn 10 the hit with mask 0x10000 gives no burst and does not use up the
    // turn, so the plain hit that follows does burst.
    const struct {
        int turn;
        unsigned mask;
        int burstTurn;
    } kHits[] = {{3, 0, 0}, {5, 0, 5}, {9, 0, 5}, {10, 0x10000, 5}, {10, 0, 10}};
    for (const auto& hit : kHits) {
        field.state().setCurrentTurn(hit.turn);
        view->beginDamageEffect(1, hit.mask, false);
        EXPECT_EQ(hit.burstTurn, view->getLastLootTurn()) << hit.turn;
    }
    int particles = 0;
    for (engine::Node* child : view->getIcon()->getChildren()) {
        particles += dynamic_cast<engine::ParticleSystem*>(child) != nullptr ? 1 : 0;
    }
    // Two bursts, at turns 5 and 10, times the one kind of loot of type 6.
    EXPECT_EQ(2, particles);
}

TEST(BattleBuildingViews, WallJointsPickThePictureAndADestroyedWallLeavesItsNeighbours) {
    // Only bits 4 and 8 matter: both give picture 1, 4 alone gives 2, 8 alone 3 and neither gives
    // 4. Bits 1 and 2 change nothing, so 4 | 1 is still 2 and 15 is still 1.
    const struct {
        int bits;
        int sprite;
    } kCases[] = {{4 | 8, 1}, {4, 2}, {8, 3}, {0, 4}, {1, 4}, {2, 4}, {1 | 2, 4}, {15, 1}, {4 | 1, 2}};
    for (const auto& c : kCases) EXPECT_EQ(c.sprite, KXBattleWallView::spriteIndexForBits(c.bits)) << c.bits;

    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(
        R"("buildings": [{"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": )" +
        fieldtest::list({fieldtest::wall(10, 10), fieldtest::wall(11, 10), fieldtest::wall(10, 11)})));
    field.init();
    // Links the walls once all are placed. East is x + 1 and south is y + 1, so the corner at (10,
    // 10) gets both, and each neighbour gets one bit back towards it.
    KXBattleViews::connectWalls(field.map());
    auto wallView = [&](int x, int y) { return dynamic_cast<KXBattleWallView*>(field.buildingAt(x, y)->getView()); };
    EXPECT_EQ(KXBattleWallView::kSouth | KXBattleWallView::kEast, wallView(10, 10)->getConnectionBits());
    EXPECT_EQ(KXBattleWallView::kWest, wallView(11, 10)->getConnectionBits());
    EXPECT_EQ(KXBattleWallView::kNorth, wallView(10, 11)->getConnectionBits());
    KXBattleBuilding* corner = field.buildingAt(10, 10);
    corner->onDamage(1000000, KXBattleUnit::kKindAttacker, 1);
    ASSERT_FALSE(corner->isAlive());
    // The neighbours keep the bit that points to the destroyed corner; nothing links the walls
    // anew when one falls.
    EXPECT_EQ(KXBattleWallView::kWest, wallView(11, 10)->getConnectionBits());
    EXPECT_EQ(KXBattleWallView::kNorth, wallView(10, 11)->getConnectionBits());
}

TEST(BattleBuildingViews, DestroyedBuildingsLeaveRubbleButTheGolemLeavesNothing) {
    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(R"("buildings": [)"
                                             R"({"typeId": 6, "grade": 1, "x": 10, "y": 10, "coin": 100},)"
                                             R"({"typeId": 20, "grade": 1, "x": 16, "y": 10},)"
                                             R"({"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": [])"));
    field.init();
    const struct {
        int x;
        int y;
        bool rubble;
    } kCases[] = {{10, 10, true}, {16, 10, false}};
    for (const auto& c : kCases) {
        KXBattleBuilding* building = field.buildingAt(c.x, c.y);
        ASSERT_NE(nullptr, building);
        auto* view = dynamic_cast<KXBattleBuildingView*>(building->getView());
        building->onDamage(1000000, KXBattleUnit::kKindAttacker, 1);
        // The standing picture's copy sinks while the rubble waits its 0.2 s under it.
        EXPECT_FALSE(view->getIcon()->isVisible()) << c.x;
        // No scene is running these views, so the test resumes the icon's actions and moves their
        // time on by hand; 0.25 s is just past the 0.2 s wait.
        engine::ActionManager* actions = view->getIcon()->getActionManager();
        actions->resumeTarget(view->getIcon());
        actions->update(0.25f);
        EXPECT_EQ(c.rubble, view->getIcon()->isVisible()) << c.x;
        // The depth offset is pinned at 3600 for rubble alone; the golem's is left open.
        EXPECT_EQ(c.rubble ? 3600.0f : view->getDepthOffset(), view->getDepthOffset());
    }
}

// --- Bullets

TEST(BattleBulletViews, RotationFollowsTheHeadingAndAWideReaimKeepsTheOldOne) {
    // All five fit 180 degrees minus the heading's angle: (1, 1) lies at 45 and gives 135, and (0,
    // -1) lies at -90 and gives 270.
    const struct {
        float dx;
        float dy;
        float degrees;
    } kHeadings[] = {{1, 0, 180}, {0, 1, 90}, {-1, 0, 0}, {0, -1, 270}, {1, 1, 135}};
    for (const auto& h : kHeadings) {
        EXPECT_NEAR(h.degrees, KXBattleBulletView::headingRotation(h.dx, h.dy), 0.001f) << h.dx << "," << h.dy;
    }
    // A new rotation is minus the velocity's angle, so (0, -1) gives 90. Turns from -100 to
    // -179.427 and from 30 to -90, of 79 and 120 degrees, are taken. From 0 to -179.427 and from
    // -30 to 135, of 179 and 165 degrees, are too wide, so the old value stays.
    const struct {
        float current;
        float vx;
        float vy;
        float expected;
    } kReaims[] = {{0, 1, 0, 0},    {0, 0, -1, 90},    {0, -1, 0.01f, 0}, {-100, -1, 0.01f, -179.427f},
                   {30, 0, 1, -90}, {-30, -1, -1, -30}};
    for (const auto& r : kReaims) {
        EXPECT_NEAR(r.expected, KXBattleBulletView::reaimedRotation(r.current, r.vx, r.vy), 0.01f) << r.current;
    }
}

TEST(BattleBulletViews, ABulletIsIdleOnlyOnceItsHitHasPlayedOrWhenItHasNone) {
    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(R"("buildings": [)"
                                             R"({"typeId": 6, "grade": 1, "x": 10, "y": 10, "coin": 100},)"
                                             R"({"typeId": 10, "grade": 1, "x": 16, "y": 10},)"
                                             R"({"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": [])"));
    field.init();
    KXBattleCharacter* target = field.drop(1, 20, 20);
    ASSERT_NE(nullptr, target);
    // A bullet of the type 6 building has no hit to play and stays idle; one of the type 10
    // building plays its hit until endHitAnimation().
    const struct {
        int x;
        int y;
        bool hitPlays;
    } kOwners[] = {{10, 10, false}, {16, 10, true}};
    for (const auto& owner : kOwners) {
        KXBattleBuilding* building = field.buildingAt(owner.x, owner.y);
        KXBattleBullet::AttackInfo attack;
        attack.damage = 1;
        attack.multiplier = 1;
        attack.velocityX = 10.0f;
        attack.flightTurns = 2;
        KXBattleBullet* bullet = KXBattleBullet::create(*building, attack, {0, KXBattleUnit::kKindAttacker, 0}, target,
                                                        building->getBattleUtil());
        ASSERT_NE(nullptr, bullet);
        auto* view = dynamic_cast<KXBattleBulletView*>(bullet->getView());
        ASSERT_NE(nullptr, view);
        EXPECT_FALSE(view->isRunningAnimation());
        view->beginDamageEffect(1, 0, false);
        EXPECT_EQ(owner.hitPlays, view->isRunningAnimation()) << owner.x;
        view->endHitAnimation();
        EXPECT_FALSE(view->isRunningAnimation());
    }
}

// --- Moving units

TEST(BattleMoveUnitViews, SixteenSectorsDrawThreeDirectionsAndTheirMirrors) {
    // A sector is drawn with the direction in the first table, mirrored where the second holds 1:
    // sectors 2 and 5 both use direction 3, and only 2 is mirrored. Both tables need an entry for
    // each of the kDirections sectors.
    const int kDirection[] = {2, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 2};
    const int kFlip[] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
    for (int sector = 0; sector < KXBattleMoveUnitView::kDirections; ++sector) {
        EXPECT_EQ(kDirection[sector], KXBattleMoveUnitView::kAnimationDirection[sector]) << sector;
        EXPECT_EQ(kFlip[sector] != 0, KXBattleMoveUnitView::kFlip[sector]) << sector;
    }
}

class CharacterViews : public ::testing::Test {
protected:
    // Null means that the unit was not placed or has another kind of view. Tests call
    // m_field.init() themselves before the first drop.
    KXBattleCharacterView* drop(int type, bool defender = false) {
        KXBattleCharacter* unit = m_field.drop(type, 20, 20, defender);
        return unit != nullptr ? dynamic_cast<KXBattleCharacterView*>(unit->getView()) : nullptr;
    }

    ViewsOn m_views;
    fieldtest::Field m_field{
        fieldtest::answer(R"("buildings": [{"typeId": 2, "grade": 1, "x": 30, "y": 30}], "walls": [])")};
};

KXVec2 sectorHeading(int sector) {
    // Aims at the middle of a sector of 22.5 degrees, so that rounding can't tip it into the next
    // one; sector 1 gives 33.75 degrees.
    const float angle = (static_cast<float>(sector) + 0.5f) * 3.14159265f / 8.0f;
    return KXVec2{std::cos(angle), std::sin(angle)};
}

TEST_F(CharacterViews, AnySectorChangeRestartsTheWalk) {
    m_field.init();
    KXBattleCharacterView* view = drop(1);
    ASSERT_NE(nullptr, view);
    engine::Sprite* sprite = view->getIcon();
    // Sectors 1 and 2 are drawn with the same direction and mirror, yet the walk restarts between
    // them; the repeated 2 keeps the running action.
    for (const int sector : {1, 2, 2, 9, 0}) {
        const engine::Action* before = sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag);
        const int previous = view->getDirectionIndex();
        view->moveBy(sectorHeading(sector));
        ASSERT_EQ(sector, view->getDirectionIndex());
        const engine::Action* after = sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag);
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(previous != sector, before != after) << sector;
        EXPECT_EQ(KXBattleMoveUnitView::kFlip[sector], sprite->isFlipX()) << sector;
    }
}

TEST_F(CharacterViews, AnimationNamesAndTheWalkAndOneShotTagsExcludeEachOther) {
    m_field.init();
    KXBattleCharacterView* view = drop(1);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ("Footman_1_walk_2", view->getWalkAnimationName(2));
    EXPECT_EQ("Footman_1_attack_3", view->getAttackAnimationName(3));
    KXBattleCharacterView* glider = drop(6);
    ASSERT_NE(nullptr, glider);
    // Asked for direction 3, the Glider still names direction 1, unlike the Footman.
    EXPECT_EQ("Glider_1_attack_1", glider->getAttackAnimationName(3));

    engine::Sprite* sprite = view->getIcon();
    ASSERT_NE(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
    // Each start stops the other kind: the attack removes the walk and the walk removes the
    // attack, so the two do not both drive the sprite's frames.
    view->tryAttackAnimation();
    EXPECT_NE(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kOneShotTag));
    EXPECT_EQ(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
    view->beginAnimationWalk();
    EXPECT_NE(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
    EXPECT_EQ(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kOneShotTag));
}

// The flyer's turns keep its view walking: a walk stopped by the view comes back on the next move.
TEST_F(CharacterViews, AFlyerKeepsItsViewWalking) {
    m_field.init();
    m_field.start();
    KXBattleCharacterView* view = drop(9);
    ASSERT_NE(nullptr, view);
    m_field.advance(3);
    engine::Sprite* sprite = view->getIcon();
    // The walk is taken away without the unit being told; one further turn has to start it again.
    view->stopAllFrameAnimation();
    ASSERT_EQ(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
    m_field.advance(1);
    EXPECT_NE(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
}

TEST_F(CharacterViews, StealthHidesFromTheOtherSideAndBlinksForItsOwn) {
    m_field.init();
    // In a replay the viewer's own side is the defender's, otherwise the attacker's, so a unit
    // blinks when defender equals replay. In the other two cases its opacity is 0 and it is not
    // seen.
    const struct {
        bool defender;
        bool replay;
        bool blinks;
    } kCases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, false}};
    for (const auto& c : kCases) {
        m_field.state().setReplay(c.replay);
        KXBattleCharacterView* view = drop(4, c.defender);
        ASSERT_NE(nullptr, view);
        view->beginHideEffect(true);
        engine::Sprite* sprite = view->getIcon();
        EXPECT_EQ(c.blinks, sprite->getActionByTag(KXBattleMoveUnitView::kHideBlinkTag) != nullptr);
        // A blinking unit is still at full opacity here because its action has only just been
        // started.
        EXPECT_EQ(c.blinks ? 255 : 0, sprite->getOpacity());
    }
}

TEST_F(CharacterViews, DeploymentOffsetsRepeatEveryThirtyTwoAndADeadSapperFadesAtOnce) {
    // The offsets have a period of 32, so 5 and 37 agree, while neighbours such as 0 and 1 differ.
    EXPECT_EQ(KXBattleCharacterView::pseudoRandomOffset(0), KXBattleCharacterView::pseudoRandomOffset(32));
    EXPECT_EQ(KXBattleCharacterView::pseudoRandomOffset(5), KXBattleCharacterView::pseudoRandomOffset(37));
    EXPECT_NE(KXBattleCharacterView::pseudoRandomOffset(0), KXBattleCharacterView::pseudoRandomOffset(1));

    m_field.init();
    KXBattleCharacterView* sapper = drop(5);
    ASSERT_NE(nullptr, sapper);
    engine::Sprite* sprite = sapper->getIcon();
    ASSERT_NE(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
    // No turn is advanced after the hit, so the walk has to end within onDamage() itself.
    sapper->getUnit().onDamage(1000000, KXBattleUnit::kKindBuilding, 1);
    ASSERT_FALSE(sapper->getUnit().isAlive());
    EXPECT_EQ(nullptr, sprite->getActionByTag(KXBattleMoveUnitView::kWalkTag));
}

}  // namespace

// --- What the units show through the seam

TEST_F(CharacterViews, ChangedValuesTintTheUnitUntilTheyAreBackAtTheirBase) {
    m_field.init();
    KXBattleCharacterView* view = drop(1);
    ASSERT_NE(nullptr, view);
    KXBattleUnit& unit = view->getUnit();
    // The steps add up on one unit, so each of the first two pairs goes away from the base and
    // back. Direction matters: attack raised by 0.5 tints and attack lowered by 0.25 does not,
    // while for the frequency it is the lowered value that tints.
    const struct {
        void (KXBattleUnit::*change)(float);
        float by;
        int tag;
        bool tinted;
    } kSteps[] = {{&KXBattleUnit::addCurrentAttackValue, 0.5f, KXBattleMoveUnitView::kAttackTintTag, true},
                  {&KXBattleUnit::addCurrentAttackValue, -0.5f, KXBattleMoveUnitView::kAttackTintTag, false},
                  {&KXBattleUnit::addAttackFrequency, -0.5f, KXBattleMoveUnitView::kFrequencyTintTag, true},
                  {&KXBattleUnit::addAttackFrequency, 0.5f, KXBattleMoveUnitView::kFrequencyTintTag, false},
                  {&KXBattleUnit::addCurrentAttackValue, -0.25f, KXBattleMoveUnitView::kAttackTintTag, false}};
    for (const auto& step : kSteps) {
        (unit.*step.change)(step.by);
        EXPECT_EQ(step.tinted, view->getIcon()->getActionByTag(step.tag) != nullptr) << step.tag << " " << step.by;
    }
}

TEST(BattleBuildingViews, AStrongerBuildingGlowsAndAHiddenOneNever) {
    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(R"("buildings": [)"
                                             R"({"typeId": 2, "grade": 1, "x": 30, "y": 30},)"
                                             R"({"typeId": 6, "grade": 1, "x": 10, "y": 10}], "walls": [])"));
    field.init();
    // One x serves for both coordinates, as both buildings stand on the diagonal.
    const struct {
        int x;
        bool hidden;
        bool glows;
    } kCases[] = {{30, false, true}, {10, true, false}};
    for (const auto& c : kCases) {
        KXBattleBuilding* building = field.buildingAt(c.x, c.x);
        ASSERT_NE(nullptr, building);
        // Hidden before its hit points grow, so the glow must be held back at the moment of the
        // change.
        if (c.hidden) building->hideEffect(true);
        building->addMaxHitPoint(0.5f);
        auto* view = dynamic_cast<KXBattleBuildingView*>(building->getView());
        EXPECT_EQ(c.glows, view->getIcon()->getActionByTag(KXBattleBuildingView::kMaxHpTintTag) != nullptr) << c.x;
    }
}

TEST(BattleRaidDragonViews, TheBreathDirectionPicksTheAnimationAndTheMirror) {
    // One entry for each breath direction. The mirror covers indices 0 to 2 and those above 8, so
    // animation 4 is mirrored at index 1 but not at index 4.
    const int kNumbers[] = {3, 4, 4, 5, 4, 4, 3, 2, 2, 1, 2, 2};
    for (int index = 0; index < KXBattleRaid_Dragon::kDirections; ++index) {
        const auto [number, flip] = KXBattleRaid_DragonView::animationForDirection(index);
        EXPECT_EQ(kNumbers[index], number) << index;
        EXPECT_EQ(index < 3 || index > 8, flip) << index;
    }
}

TEST(BattleMagicViews, AnAreaThatStaysLastsItsGrownTimeAndOtherCardsNone) {
    // Times grow from 2000 ms at level 1 to 5000 ms at the highest level in equal steps: level 4
    // of 7 is 3/6 of the way, 2000 + 1500 ms = 3.5 s. GrowType 0 stays at the base, and so does a
    // highest level of 1, where the step would divide by zero. Duration type 1 or target type 1
    // gives 0.
    const struct {
        int targetType;
        int durationType;
        int growType;
        int level;
        int maxLevel;
        float seconds;
    } kCases[] = {{4, 2, 0, 5, 10, 2.0f}, {4, 4, 2, 1, 10, 2.0f}, {4, 5, 2, 10, 10, 5.0f}, {4, 2, 2, 4, 7, 3.5f},
                  {4, 2, 2, 3, 1, 2.0f},  {4, 1, 0, 5, 10, 0.0f}, {1, 2, 0, 5, 10, 0.0f}};
    for (const auto& c : kCases) {
        KXMagicCardData magic;
        magic.TargetType = c.targetType;
        magic.DurationType = c.durationType;
        magic.GrowType = c.growType;
        magic.DurationValue1Base = 2000;
        magic.DurationValue1Max = 5000;
        magic.TargetValue1 = 120;
        EXPECT_FLOAT_EQ(c.seconds, KXBattleMagicView::timedSeconds(magic, c.level, c.maxLevel))
            << c.targetType << " " << c.durationType << " " << c.level << "/" << c.maxLevel;
        // Twice TargetValue1, 2 * 120, in each case, whatever the level and duration.
        EXPECT_EQ(240, KXBattleMagicView::castLook(magic, c.level, c.maxLevel).size);
    }
}

// Heroes fall with their dying look, and every other hero of the battle keeps walking or fighting.
TEST(BattleHeroViews, AFallenHeroShowsItsDownEffectWithoutItsAura) {
    fieldtest::MasterScope master;
    ViewsOn views;
    KXBattleSimulator simulator;
    ASSERT_TRUE(simulator.load(readFixture("hero_card_camp.json"), KXBattleSimulator::kMatching,
                               readFixture("hero_card_log.json")));
    simulator.start();
    // The views are looked at only once the battle is over, when it is settled which heroes have
    // fallen.
    while (simulator.step()) {
    }
    int fallen = 0;
    int heroes = 0;
    for (const auto& unit : simulator.getMap().getUnits()) {
        auto* view = dynamic_cast<KXBattleHeroView*>(unit->getView());
        if (view == nullptr) continue;
        ++heroes;
        EXPECT_EQ(KXBattleHeroView::frameAnimationName(static_cast<KXBattleHero&>(*unit).getMaster(),
                                                       kCharacterAnimationWalk, 2),
                  view->getWalkAnimationName(2));
        if (unit->isAlive()) continue;
        ++fallen;
        // The down effect hangs on the icon and the aura on the view itself, so they are looked up
        // in different places.
        EXPECT_NE(nullptr, view->getIcon()->getChildByTag(KXBattleHeroView::kDownTag));
        EXPECT_EQ(nullptr, view->getChildByTag(KXBattleHeroView::kAuraTag));
    }
    // Without these counts the loop would also pass on a battle with no heroes or no losses.
    EXPECT_GT(heroes, 0);
    EXPECT_GT(fallen, 0);
}

// A unit in the air leaps when it passes a wall; one on the ground never does. The leap is only drawn.
TEST(BattleCharacterViews, AnAirborneUnitLeapsOverTheWallItPassesAndAWalkingOneNever) {
    const struct {
        int type;
        bool leaps;
    } kCases[] = {{12, true}, {1, false}};
    for (const auto& c : kCases) {
        ViewsOn views;
        std::vector<std::string> walls;
        // The wall at x 25, from y 20 to 36, stands between the unit's tile at x 24 and the only
        // other building at x 42, right across the straight way.
        for (int y = 20; y <= 36; ++y) walls.push_back(fieldtest::wall(25, y));
        fieldtest::Field field(fieldtest::answer(R"("buildings": )" +
                                                 fieldtest::list({fieldtest::building(2, 42, 28)}) + R"(, "walls": )" +
                                                 fieldtest::list(walls)));
        field.init();
        field.start();
        KXBattleCharacter* unit = field.drop(c.type, 24, 28);
        ASSERT_NE(nullptr, unit) << c.type;
        auto* view = dynamic_cast<KXBattleCharacterView*>(unit->getView());
        ASSERT_NE(nullptr, view);
        bool leapt = false;
        // Ends at the first leap or with the unit's death; the 600 turns bound the run of the unit
        // that is not expected to leap.
        for (int turn = 0; turn < 600 && !leapt && unit->isAlive(); ++turn) {
            field.advance(1);
            leapt = view->getIcon()->getActionByTag(KXBattleMoveUnitView::kJumpTag) != nullptr;
        }
        EXPECT_EQ(c.leaps, leapt) << c.type;
    }
}

// An attacking hero in the air leaps over the wall it passes at the end of its own move, as a unit does.
TEST(BattleHeroViews, AnAirborneHeroLeapsOverTheWallItPasses) {
    ViewsOn views;
    std::vector<std::string> walls;
    for (int y = 20; y <= 36; ++y) walls.push_back(fieldtest::wall(25, y));
    fieldtest::Field field(fieldtest::answer(R"("buildings": )" + fieldtest::list({fieldtest::building(2, 42, 28)}) +
                                             R"(, "walls": )" + fieldtest::list(walls)));
    field.init();
    field.start();
    auto* hero = static_cast<KXBattleHero*>(
        field.map().addHeroUnit(2001, 1, 1, 1, false, field.map().getPositionAt(24, 28)));
    ASSERT_NE(nullptr, hero);
    auto* view = dynamic_cast<KXBattleHeroView*>(hero->getView());
    ASSERT_NE(nullptr, view);
    // Puts the hero in the air before the first turn, as the leap belongs to airborne units.
    hero->jumpEffect(true);
    bool leapt = false;
    for (int turn = 0; turn < 600 && !leapt && hero->isAlive(); ++turn) {
        field.advance(1);
        leapt = view->getIcon()->getActionByTag(KXBattleMoveUnitView::kJumpTag) != nullptr;
    }
    EXPECT_TRUE(leapt);
}

// A trap shows itself when it arms, plays its effect on the unit it seizes, and leaves the field once used.
TEST(BattleTrapViews, ATrapShowsWhenArmedFadesItsVictimAndHidesWhenUsed) {
    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(R"("buildings": )" + fieldtest::list({fieldtest::building(18, 20, 20),
                                                                                   fieldtest::building(6, 40, 40)})),
                           "battle/kinds");
    field.init();
    field.start();
    KXBattleBuilding* trap = field.buildingAt(20, 20);
    ASSERT_NE(nullptr, trap);
    auto* view = dynamic_cast<KXBattleTrapView*>(trap->getView());
    ASSERT_NE(nullptr, view);
    // Hidden by hand first, so that being visible after the next turn can come only from the trap
    // arming.
    view->setVisible(false);
    KXBattleMoveUnit* victim =
        field.map().addCharacterUnit(1, 1, false, trap->getCenterPositioin() + KXVec2(40.0f, 0.0f));
    ASSERT_NE(nullptr, victim);
    auto* victimView = dynamic_cast<KXBattleUnitView*>(victim->getView());
    ASSERT_NE(nullptr, victimView);
    // Counted before the trap acts, so a higher number later means that the trap's effect was
    // added to the victim.
    const unsigned victimActions = victimView->getIcon()->numberOfRunningActions();
    field.advance(1);
    EXPECT_TRUE(view->isVisible());
    // The first turn armed and showed the trap; this second one seizes the victim, and
    // kRemovalTurns later the trap is out of sight.
    field.advance(1);
    ASSERT_TRUE(victim->hasState(KXBattleUnit::kStateHeld));
    EXPECT_GT(victimView->getIcon()->numberOfRunningActions(), victimActions);
    EXPECT_GT(view->getIcon()->numberOfRunningActions(), 0u);
    field.advance(KXBattleTrap::kRemovalTurns);
    EXPECT_FALSE(view->isVisible());
}

// The sleeping golem shows nothing; it rises on its attack frame with a blink once a unit comes near.
TEST(BattleGolemViews, ASleepingGolemShowsNothingAndRisesOnItsAttackFrameWhenItWakes) {
    ViewsOn views;
    fieldtest::Field field(fieldtest::answer(
        R"("buildings": )" + fieldtest::list({fieldtest::building(20, 25, 25), fieldtest::building(2, 45, 45)})));
    field.init();
    field.start();
    auto* golem = dynamic_cast<KXBattleGolem*>(field.buildingAt(25, 25));
    ASSERT_NE(nullptr, golem);
    auto* view = dynamic_cast<KXBattleGolemView*>(golem->getView());
    ASSERT_NE(nullptr, view);
    engine::Sprite* sprite = view->getIcon();
    // Frames are compared by pointer, so waking has to put a different frame on the sprite.
    const engine::SpriteFrame* sleeping = sprite->displayFrame();
    EXPECT_EQ(nullptr, sprite->getActionByTag(KXBattleUnitView::kShowTag));
    KXBattleCharacter* unit = field.drop(1, 20, 20);
    ASSERT_NE(nullptr, unit);
    // Moved near the golem and then stopped, so that it does not walk on during the one turn that
    // should wake it.
    unit->setPosition(golem->getCenterPositioin() + KXVec2(200.0f, 0.0f));
    unit->stopEffect(true, KXBattleUnit::kStopByCard);
    field.advance(1);
    // The counter is at 1, so the new frame and the blink are seen on the very turn in which the
    // golem wakes.
    ASSERT_EQ(1, golem->getAwakeCounter());
    EXPECT_NE(sleeping, sprite->displayFrame());
    EXPECT_NE(nullptr, sprite->getActionByTag(KXBattleUnitView::kShowTag));
}
