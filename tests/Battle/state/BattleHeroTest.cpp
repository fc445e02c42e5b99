/*
 * Drives the hero manager of a loaded battle with hand-made heroes, then checks the two bonus
 * tables beside it. In the hero cases a drop marks a record by index or type, and a unit is bound
 * to the record of its own type. Skills and card bonuses then reach the unit through that binding.
 * Turn numbers are passed in by the tests, so nothing here depends on frames being run. The bonus
 * answer and the card table are also used as plain values, without starting a battle.
 */
#include <cmath>

#include "BattleTestSupport.h"

namespace battletest {
namespace {

// The attacker's heroes 1001 ("SkillCombo" 2, walking) and 1002 ("SkillCombo" 1, flying), the defender's 1001.
class BattleHeroes : public BattleTest {
protected:
    // The base set-up comes first because state and load() are inherited from it. A fatal failure
    // here makes googletest skip the test body, so a broken fixture file cannot lead to indexing
    // empty hero lists.
    void SetUp() override {
        BattleTest::SetUp();
        load(fixture("match.json"));
        ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
    }
    KXBattleHeroManager& heroes() { return state->getHeroManager(); }
};

TEST_F(BattleHeroes, DropsBindingAndAttackableHeroes) {
    // A record takes one drop. Index 0 gets turn 10, and the second call is refused although turn
    // 11 is free, so the lookup by turn 11 further down finds nothing. Index 2 is one past the two
    // records and type 1500 has none; both are refused.
    EXPECT_TRUE(heroes().setAttackerInputTurnByIndex(0, 10, 100, 200));
    EXPECT_FALSE(heroes().setAttackerInputTurnByIndex(0, 11, 100, 200));
    EXPECT_FALSE(heroes().setAttackerInputTurnByIndex(2, 11, 100, 200));
    EXPECT_FALSE(heroes().setAttackerInputTurnByType(1500, 11, 1, 1));
    EXPECT_EQ(heroes().getAttackerDataByTurn(10)->typeId(), 1001);
    EXPECT_EQ(heroes().getAttackerDataByTurn(11), nullptr);
    EXPECT_EQ(heroes().getAttackerDataByIndex(5), nullptr);

    EXPECT_TRUE(heroes().setAttackerInputTurnByIndex(1, 12, 1, 1));
    EXPECT_TRUE(heroes().hasAttackableHero());  // dropped, no unit yet
    TestHero first(1001), second(1002);
    // Binding goes by type, not by the order of the calls: the unit's index becomes the position
    // of its record, 1 for type 1002.
    ASSERT_TRUE(heroes().addAttackerHero(&first));
    ASSERT_TRUE(heroes().addAttackerHero(&second));
    EXPECT_EQ(second.index, 1);
    // With both records dropped and bound, the answer depends on the units: one living hero is
    // enough, and it turns false when the last one falls.
    first.alive = false;
    EXPECT_TRUE(heroes().hasAttackableHero());
    second.alive = false;
    EXPECT_FALSE(heroes().hasAttackableHero());

    // A defender with a starting "hp" gives it to its unit; -1 leaves the unit's own.
    TestHero defender(1001), wounded(1002);
    ASSERT_TRUE(heroes().addEnemyHero(&defender));
    ASSERT_TRUE(heroes().addEnemyHero(&wounded));
    EXPECT_EQ(defender.hitPoint, -1);
    // A starting value of 0 is passed on as it stands and is not mistaken for a missing one, which
    // is why the "none" mark is -1.
    EXPECT_EQ(wounded.hitPoint, 0);
    TestHero stranger(1999);
    EXPECT_FALSE(heroes().addAttackerHero(&stranger));
}

TEST_F(BattleHeroes, SkillQueueTakesOnePerTurnWithinTheLimit) {
    TestHero hero(1001), flyer(1002);
    heroes().addAttackerHero(&hero);
    heroes().addAttackerHero(&flyer);
    heroes().setSkillReady(0, true);
    // Queuing clears the ready flag at once, while the use is not counted until
    // checkSkillInvocation() runs for that turn. That call triggers the unit's skill, raises
    // skillUses and writes the entry for the result.
    EXPECT_TRUE(heroes().addSkillInput(1001, 50, true));
    EXPECT_FALSE(heroes().getAttackerData()[0].skillReady);
    EXPECT_FALSE(heroes().addSkillInput(1002, 50, true));  // one skill per turn for all heroes
    heroes().checkSkillInvocation(50);
    EXPECT_EQ(hero.skills, 1);
    EXPECT_EQ(heroes().getAttackerData()[0].skillUses, 1);
    EXPECT_EQ(heroes().getSkillEntries().back(), R"({"turn":50,"typeId":1001})");

    EXPECT_TRUE(heroes().addSkillInput(1001, 60, true));
    EXPECT_FALSE(heroes().addSkillInput(1001, 61, true));  // one used and one queued of two
    heroes().checkSkillInvocation(60);
    // Passing false as the last argument does not lift the limit: two uses of two are spent, so
    // the input is refused.
    EXPECT_FALSE(heroes().addSkillInput(1001, 70, false));  // used up
    EXPECT_FALSE(heroes().addSkillInput(1500, 70, false));
    EXPECT_TRUE(heroes().getSkillInputs().empty());
    EXPECT_EQ(hero.skills, 2);
    EXPECT_EQ(heroes().getSkillEntries().size(), 2u);
}

TEST_F(BattleHeroes, MagicCardBonusReachesRecordsAndUnits) {
    TestHero walker(1001);
    heroes().addAttackerHero(&walker);
    // The amounts are, in order, attack, hit points, range, interval and speed.
    const KXBattleCardEffect::Bonus faster(0.0f, 0.0f, 0.0f, 0.25f, 0.0f);
    EXPECT_EQ(heroes().getAttackerMagicCardBonus(1001), nullptr);
    // The first flag selects flying heroes and the second walking ones. A record has no bonus to
    // return until a card reaches it, hence the null pointer for 1001; afterwards it holds a
    // factor starting from 1, here 1 + 0.25 = 1.25.
    heroes().addMagicCardBonusForAttacker(true, false, faster);  // only the flyer
    EXPECT_EQ(heroes().getAttackerMagicCardBonus(1001), nullptr);
    ASSERT_NE(heroes().getAttackerMagicCardBonus(1002), nullptr);
    EXPECT_FLOAT_EQ(heroes().getAttackerMagicCardBonus(1002)->interval, 1.25f);

    const KXBattleCardEffect::Bonus all(0.2f, 0.1f, 0.3f, 0.25f, 0.4f);
    // A bound unit receives the bare amounts (0.2 for attack) at the moment the card is added,
    // while its record keeps the factor 1.2.
    heroes().addMagicCardBonusForAttacker(false, true, all);
    EXPECT_FLOAT_EQ(walker.attack, 0.2f);
    EXPECT_FLOAT_EQ(walker.maxHitPoint, 0.1f);
    EXPECT_FLOAT_EQ(walker.range, 0.3f);
    EXPECT_FLOAT_EQ(walker.speed, 0.4f);
    // A frequency-up card shortens a hero's interval as it does a unit's: the same sign.
    EXPECT_FLOAT_EQ(walker.frequency, 0.25f);
    EXPECT_FLOAT_EQ(heroes().getAttackerMagicCardBonus(1001)->attack, 1.2f);

    // With both flags false the card matches neither kind of hero, so the defender's record stays
    // unmarked.
    heroes().addMagicCardBonusForEnemy(false, false, all);
    EXPECT_FALSE(heroes().getEnemyData()[0].bonusApplied);
}

TEST_F(BattleHeroes, HeroBonusesComeFromTheAnswer) {
    KXBattleHeroBonus bonus;
    KXBattleHeroBonus::loadFromJson(fixture("raid_help.json"), bonus);  // only "special_hero"
    ASSERT_EQ(bonus.getData().size(), 3u);
    ASSERT_NE(bonus.getBonus(1001), nullptr);
    EXPECT_EQ(bonus.getBonus(1001)->attackBonus, 1100);  // the first record of the type
    EXPECT_EQ(bonus.getBonus(1001)->skillAttackBonus, 1000);
    EXPECT_EQ(bonus.getBonus(1002)->skillDurationBonus, 1200);
    EXPECT_EQ(bonus.getSkillBonus(502)->defenseBonus, 1050);
    EXPECT_EQ(bonus.getBonus(1003), nullptr);

    // When both lists are present, "hero" is taken and "special_hero" is ignored, not merged. The
    // new answer also replaces the three records loaded before.
    KXBattleHeroBonus::loadFromJson(R"({"const":{"hero":[{"typeId":1002,"skillAttackBonus":1400}],)"
                                    R"("special_hero":[{"typeId":1001}]}})",
                                    bonus);
    ASSERT_EQ(bonus.getData().size(), 1u);
    EXPECT_EQ(bonus.getBonus(1002)->skillAttackBonus, 1400);
    // Broken text, an empty list, a value of the wrong kind and a list outside "const" all leave
    // the earlier record in place. The same object goes through the whole loop without being
    // refilled.
    for (const char* nothing : {"{", R"({"const":{"hero":[]}})", R"({"const":{"hero":{}}})", R"({"hero":[]})"}) {
        KXBattleHeroBonus::loadFromJson(nothing, bonus);
        EXPECT_EQ(bonus.getData().size(), 1u) << nothing;
    }
}

TEST(BattleCardEffect, TableEntriesByType) {
    KXBattleCardEffect table;
    const KXBattleCardEffect::Bonus attack(0.2f, 0.0f, 0.0f, 0.0f, 0.0f);
    table.addCharacterBonus(static_cast<KXCharacterType::Type>(4), attack);
    // Bonuses for the same type add up and do not multiply: 1 + 0.2 + 0.2 = 1.4, where a product
    // would give 1.44.
    table.addCharacterBonus(static_cast<KXCharacterType::Type>(4), attack);
    EXPECT_EQ(KXBattleCardEffect::characterEntry(4), 34);
    EXPECT_FLOAT_EQ(table.getCharacterBonusParam(static_cast<KXCharacterType::Type>(4)).attack, 1.4f);
    // The loop runs past the last character type on purpose: types without an entry of their own
    // share entry 0, which must stay neutral too.
    for (int type = 0; type <= 20; ++type) {
        if (type == 4) continue;
        EXPECT_FLOAT_EQ(table.getCharacterBonusParam(static_cast<KXCharacterType::Type>(type)).attack, 1.0f) << type;
    }
    // Buildings and characters share one table. Building types keep their number up to 29 and
    // characters follow from 30, so type 4 lands at 34. What does not fit goes to entry 0.
    EXPECT_EQ(KXBattleCardEffect::buildingEntry(1500), 0);
    EXPECT_EQ(KXBattleCardEffect::buildingEntry(10001), 0);
    EXPECT_EQ(KXBattleCardEffect::buildingEntry(0), 0);
    EXPECT_EQ(KXBattleCardEffect::buildingEntry(29), 29);
    EXPECT_EQ(KXBattleCardEffect::characterEntry(0), 30);
    EXPECT_EQ(KXBattleCardEffect::characterEntry(14), 0);

    // Outside the table nothing changes, the shared default entry included.
    table.addBuildingBonus(KXBuildingType::kWeeds, attack);
    table.addCharacterBonus(static_cast<KXCharacterType::Type>(14), attack);
    EXPECT_FLOAT_EQ(table.getBuildingBonusParam(KXBuildingType::kNone).attack, 1.0f);

    KXBattleCardEffect::Bonus card(0.3f, -0.1f, 0.0f, 0.7f, 0.05f);
    table.addBuildingBonus(KXBuildingType::kCastle, card);
    card.reverse();
    EXPECT_FLOAT_EQ(card.range, 0.0f);
    // Negating 0.0f would give -0.0f, which compares equal to 0.0f, so the sign bit has to be
    // looked at separately.
    EXPECT_FALSE(std::signbit(card.range));
    // Adding the reversed card must cancel the first one: hit points, for example, go 1 - 0.1 +
    // 0.1 and end at 1 again.
    table.addBuildingBonus(KXBuildingType::kCastle, card);
    const KXBattleCardEffect::Bonus& castle = table.getBuildingBonusParam(KXBuildingType::kCastle);
    EXPECT_FLOAT_EQ(castle.attack, 1.0f);
    EXPECT_FLOAT_EQ(castle.hitPoint, 1.0f);
    EXPECT_FLOAT_EQ(castle.interval, 1.0f);
    EXPECT_FLOAT_EQ(castle.speed, 1.0f);
}

TEST_F(BattleHeroes, StateForwardsCardBonuses) {
    state->addCharacterBonus(static_cast<KXCharacterType::Type>(2), KXBattleCardEffect::Bonus(0, 0.5f, 0, 0, 0));
    state->addBuildingBonus(KXBuildingType::kCastle, KXBattleCardEffect::Bonus(0, 0, 0.5f, 0, 0));
    // The attack amount is added across the character types, 1 + 0.1 for type 13, but guild units
    // are left at 1.
    state->updateAllCharacterAttack(0.1f);
    const KXBattleCardEffect& table = state->getCardEffect();
    EXPECT_FLOAT_EQ(table.getCharacterBonusParam(static_cast<KXCharacterType::Type>(2)).hitPoint, 1.5f);
    EXPECT_FLOAT_EQ(table.getCharacterBonusParam(static_cast<KXCharacterType::Type>(13)).attack, 1.1f);
    EXPECT_FLOAT_EQ(table.getCharacterBonusParam(KXCharacterType::kGuildUnit).attack, 1.0f);
    EXPECT_FLOAT_EQ(table.getBuildingBonusParam(KXBuildingType::kCastle).range, 1.5f);
}

}  // namespace
}  // namespace battletest
