/*
 * Puts heroes on a small camp with one castle and checks how damage fills the skill gauge, how
 * bonuses change blows given and taken, which state is chosen for each kind of hero, and how a
 * stop holds a skill back. heroAnswer() writes the battle text, the Heroes fixture loads and
 * starts it, and hero() adds units to the map. Some tests call a hero's methods directly, others
 * let turns pass through the field so that the states follow one another. A skill needs its steps
 * in order: a full gauge, then the preparation or the player's input, then the turn of the cast.
 */
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleHeroState.h"
#include "FieldTestSupport.h"

namespace {

using fieldtest::answer;
using fieldtest::building;
using fieldtest::Field;
using fieldtest::list;

// The heroes of the fixture: 3001 shoots ("AttackType" 2), 3002 flies, 3003 heals, 3004 splashes, 3005 sweeps a
// fan and 3006 has no gauge. Each attacks 200, has 1000 hit points and a 1000 gauge filled at speed 100.
std::string heroAnswer(const std::string& rival, const std::string& constants = "") {
    // Begins with a comma because answer() pastes it right behind the "units" array inside the
    // user object.
    const std::string user = R"(, "hero": [{"typeId": 3001, "level": 1, "skillLevel": 1}, )"
                             R"({"typeId": 3003, "level": 1, "skillLevel": 1}, )"
                             R"({"typeId": 3006, "level": 1, "skillLevel": 1}])";
    const std::string text = answer(rival, user);
    // The constants must be a member of the outermost object, so substr(1) drops the opening brace
    // of the finished text and a new one is written with "const" in front.
    return constants.empty() ? text : R"({"const": )" + constants + ", " + text.substr(1);
}

// The battle is already running when a test body begins. The castle stands at tile 40, 40, well
// away from tile 10, 10 where heroes appear by default.
class Heroes : public ::testing::Test {
protected:
    explicit Heroes(const std::string& constants = "")
        : field(heroAnswer(R"("buildings": )" + list({building(2, 40, 40)}), constants), "battle/heroes") {
        field.init();
        field.start();
    }
    KXBattleHero* hero(int typeId, bool defender = false, int x = 10, int y = 10) {
        // For a type the master data lacks the map returns null, and the cast passes it on, so a
        // test can compare the result with nullptr.
        return static_cast<KXBattleHero*>(
            field.map().addHeroUnit(typeId, 1, 1, 1, defender, field.map().getPositionAt(x, y)));
    }
    KXBattleHeroManager& heroes() { return field.state().getHeroManager(); }
    Field field;
};

TEST_F(Heroes, TheGaugeFillsFromTheAbsoluteDamageUpToItsUses) {
    // The gauge holds 1000, so 500 fills half of it whichever sign the damage has, and 5000 stops
    // at 1.0 instead of storing further uses. Each case makes a new archer, so the amounts do not
    // add up.
    const std::pair<int, float> cases[] = {{500, 0.5f}, {-500, 0.5f}, {5000, 1.0f}, {0, 0.0f}};
    for (const auto& [damage, rate] : cases) {
        KXBattleHero* archer = hero(3001);
        ASSERT_NE(nullptr, archer);
        archer->addDamageDealt(damage);
        EXPECT_FLOAT_EQ(rate, archer->getSkillGageRate()) << damage;
    }
    KXBattleHero* gaugeless = hero(3006);
    gaugeless->addDamageDealt(5000);
    EXPECT_FLOAT_EQ(0.0f, gaugeless->getSkillGageRate());
    EXPECT_FALSE(gaugeless->enableSkill());

    KXBattleHero* archer = hero(3001);
    archer->addDamageDealt(1000);
    EXPECT_TRUE(archer->enableSkill());
    archer->onAdvanceTurn();  // the ready skill is offered to the player
    EXPECT_TRUE(heroes().getAttackerData()[archer->getHeroIndex()].skillReady);
    const int turn = field.state().getCurrentTurn();
    // The input names the hero by type and the turn on which it counts, so checkSkillInvocation()
    // is given that same turn.
    ASSERT_TRUE(heroes().addSkillInput(3001, turn, true));
    heroes().checkSkillInvocation(turn);
    EXPECT_FLOAT_EQ(0.0f, archer->getSkillGageRate());  // its one use is spent
}

TEST_F(Heroes, AnUnknownHeroIsNotMadeAndAnAttackerOfThatTypeIsLost) {
    EXPECT_EQ(nullptr, hero(3999, true));
    EXPECT_EQ(nullptr, hero(3999));
    KXBattleHero* defender = hero(3001, true);
    ASSERT_NE(nullptr, defender);
    EXPECT_EQ(KXBattleHero::kNoIndex, defender->getHeroIndex());  // no record of the rival's for it
}

class BonusHeroes : public Heroes {
protected:
    // Both bonuses count in thousandths: an attack of 200 becomes 200 * 1100 / 1000 = 220, and a
    // hit of 101 becomes 101 * 800 / 1000 = 80.8, cut to 80.
    BonusHeroes() : Heroes(R"({"hero": [{"typeId": 3001, "attackBonus": 1100, "defenseBonus": 800}]})") {}
};

TEST_F(BonusHeroes, AttackAndDefenceBonusesOfAnAttacker) {
    KXBattleHero* archer = hero(3001);
    ASSERT_NE(nullptr, archer);
    EXPECT_EQ(220, archer->getAttackValue());
    const unsigned masks[] = {0x401, 0x10000};  // a unit's blow and a card's damage
    for (unsigned mask : masks) {
        const int before = archer->getHitPoint();
        EXPECT_EQ(80, archer->onDamage(101, mask, 1)) << mask;
        EXPECT_EQ(before - 80, archer->getHitPoint());
    }
    // The same type on the defending side gets neither bonus: it attacks with 200 and loses the
    // full 101.
    KXBattleHero* defender = hero(3001, true);
    EXPECT_EQ(200, defender->getAttackValue());
    EXPECT_EQ(101, defender->onDamage(101, 0x401, 1));
}

TEST(HeroGeometry, LengthOnTheTileEllipse) {
    // The result is the distance from the centre to the edge of an ellipse 0.75 as high as it is
    // wide. For (0.6, 0.8) that is 1 / sqrt(0.36 + 0.64 / 0.5625) = 0.8171, or about 196 of 240.
    // Opposite directions give the same length.
    const std::pair<KXVec2, float> cases[] = {{{1.0f, 0.0f}, 1.0f},
                                              {{0.0f, 1.0f}, 0.75f},
                                              {{0.6f, 0.8f}, 0.8171f},
                                              {{0.7071f, 0.7071f}, 0.8485f},
                                              {{-0.6f, -0.8f}, 0.8171f}};
    for (const auto& [direction, share] : cases) {
        EXPECT_NEAR(share * 240.0f, KXBattleUnit::calcLengthForEllipse(direction, 240.0f), 0.02f)
            << direction.x << "," << direction.y;
    }
}

TEST_F(Heroes, ASkillTargetBeyondReachLandsOnTheEllipseAtReach) {
    KXBattleHero* archer = hero(3001);
    KXBattleHero* near = hero(3002, true, 10, 10);
    archer->setTarget(near);
    EXPECT_EQ(near->getCenterPositioin(), archer->calcSkillTargetPosition());
    // The archer's reach is 240, so a target 1000 away is cut back to 240 along x and to 240 *
    // 0.75 = 180 along y.
    const std::pair<KXVec2, KXVec2> cases[] = {{{1000.0f, 0.0f}, {240.0f, 0.0f}}, {{0.0f, 1000.0f}, {0.0f, 180.0f}}};
    for (const auto& [offset, landing] : cases) {
        near->setPosition(archer->getPosition() + offset);
        const KXVec2 point = archer->calcSkillTargetPosition() - archer->getPosition();
        EXPECT_NEAR(landing.x, point.x, 0.01f);
        EXPECT_NEAR(landing.y, point.y, 0.01f);
    }
    archer->setTarget(nullptr);
    // Without a target the skill falls on the hero's own position.
    EXPECT_EQ(archer->getPosition(), archer->calcSkillTargetPosition());
}

// The names of the states a hero passes through, each once, until one named stop or the turns run out.
std::vector<std::string> statesUntil(Field& field, KXBattleHero* hero, const std::string& stop, int turns) {
    hero->changeState(hero->getTargetFindState());
    std::vector<std::string> names = {hero->getState()->getName()};
    // The state is read once a turn, so one that is entered and left within a single turn does not
    // show up.
    for (int i = 0; i < turns && names.back() != stop; ++i) {
        field.advance(1);
        const std::string name = hero->getState()->getName();
        // Just repeats in a row are dropped; a state the hero comes back to later is listed again.
        if (name != names.back()) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(Heroes, AGroundShooterWalksWindsUpShootsAndWaits) {
    // From tile 30, 30 the castle at 40, 40 is out of reach, which forces the path and the walk
    // into the list.
    KXBattleHero* archer = hero(3001, false, 30, 30);
    const std::vector<std::string> expected = {"TargetFind_Default", "PathFind_LongRange", "Move_Default",
                                               "Attack_Start",       "Attack_Bullet",      "Attack_Waiting"};
    EXPECT_EQ(expected, statesUntil(field, archer, "Attack_Waiting", 600));
    // The bullet may be in either list by now, so the check fails only when both are empty.
    EXPECT_FALSE(field.map().getCurrentBullets().empty() && field.map().getOtherBullets().empty());
}

TEST_F(Heroes, SelectorsPickTheVariantOfTheSideAndKind) {
    // A flying defender has variants of its own for finding a target and for moving, while its
    // path state is named for flight alone.
    KXBattleHero* flyer = hero(3002, true);
    EXPECT_STREQ("TargetFind_Enemy", flyer->getTargetFindState()->getName());
    EXPECT_STREQ("PathFind_Flying", flyer->getPathFindState()->getName());
    EXPECT_STREQ("Move_FlyingEnemy", flyer->getMoveState()->getName());
    KXBattleHero* healer = hero(3003);
    EXPECT_STREQ("TargetFind_Healer", healer->getTargetFindState()->getName());
    const std::pair<int, const char*> attacks[] = {
        {3001, "Attack_Bullet"}, {3002, "Attack_Single"}, {3004, "Attack_Multi"}, {3005, "Attack_InFan"}};
    for (const auto& [typeId, name] : attacks) {
        EXPECT_STREQ(name, hero(typeId)->getAttackState()->getName()) << typeId;
    }
}

TEST_F(Heroes, AStopWhileTheSkillWaitsReturnsToTheWait) {
    KXBattleHero* archer = hero(3001);
    archer->prepareSkill();
    EXPECT_STREQ("SkillWait", archer->getState()->getName());
    archer->stopEffect(true, KXBattleUnit::kStopByCard);
    EXPECT_STREQ("Stop", archer->getState()->getName());
    // The stop must remember the state it interrupted. Going back to the search for a target would
    // lose the prepared skill.
    archer->stopEffect(false, KXBattleUnit::kStopByCard);
    EXPECT_STREQ("SkillWait", archer->getState()->getName());
}

// A frozen hero still casts the skill whose use was counted: on its first update after the ice lets go.
TEST_F(Heroes, AHeroFrozenAcrossItsInvokeTurnCastsOnceWhenReleased) {
    KXBattleHero* archer = hero(3001);
    archer->addDamageDealt(1000);
    archer->prepareSkill();
    archer->stopEffect(true, KXBattleUnit::kStopByIceBall);
    // The invoke turn passes during the freeze, so the cast cannot depend on the current turn
    // being exactly that one.
    field.advance(200);  // past the invoke turn and the whole wait
    EXPECT_GT(field.state().getCurrentTurn(), archer->getSkillInvokeTurn());
    EXPECT_EQ(1000, archer->getDamageDealt());  // not cast while frozen
    archer->stopEffect(false, KXBattleUnit::kStopByIceBall);
    EXPECT_STREQ("SkillWait", archer->getState()->getName());
    field.advance(1);
    EXPECT_EQ(0, archer->getDamageDealt());  // the gauge starts again: cast
    // The cast empties the damage that feeds the gauge, but the running total keeps its 1000.
    EXPECT_EQ(1000, archer->getTotalAppliedDamage());
    // A second cast would set the gauge damage back to 0, so the 10 still there a turn later
    // proves there was none.
    archer->addDamageDealt(10);
    field.advance(1);
    EXPECT_EQ(10, archer->getDamageDealt());  // cast once only
}

TEST_F(Heroes, ADefenderNeverFollowsATargetOutOfItsArea) {
    KXBattleHero* guard = hero(3002, true, 20, 20);
    EXPECT_FLOAT_EQ(432.0f, guard->getDefenseRadius());
    KXBattleHero* intruder = hero(3001, false, 20, 20);
    EXPECT_TRUE(guard->isInsideDefenseArea(intruder));
    // Height counts 4/3, so 330 / 0.75 = 440, just past the radius of 432, although the plain
    // distance of 330 is well within it.
    intruder->setPosition(guard->getPosition() + KXVec2(0.0f, 330.0f));  // 440 on the ellipse
    EXPECT_FALSE(guard->isInsideDefenseArea(intruder));
    guard->setAttackTarget(intruder);
    guard->changeState(guard->getMoveState());
    // One update of the move state is enough to give up the chase and return to the search; no
    // turn of the field is needed.
    guard->getState()->onUpdate(guard);
    EXPECT_STREQ("TargetFind_Enemy", guard->getState()->getName());
}

}  // namespace
