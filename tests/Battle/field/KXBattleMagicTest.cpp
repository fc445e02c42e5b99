/*
 * Checks magic cards from cast to expiry: what they hit, how strongly, on which turn, and what
 * they give back at the end. A record names a target, a duration and an effect kind;
 * KXBattleMagic::create joins them into one magic, and addHeroSkill puts it on the field, where
 * advance steps it. The results are read from the hit points and states of units or from the
 * battle's shared table of card bonuses.
 */
#include <memory>
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleMagicModule.h"
#include "FieldTestSupport.h"
#include "core/KXCardListData.h"
#include "core/KXMagicCardData.h"

namespace {

using fieldtest::answer;
using fieldtest::building;
using fieldtest::Field;
using fieldtest::list;

// The duration kind decides how durationBase is read: with kind 1 it counts steps, with kind 2 it
// is a time in milliseconds and period is the gap between passes. A base of 3 is thus three turns
// in one case and 3000 is ninety in the other.
KXMagicCardData magicRecord(int target, int duration, int effect, int durationBase, int period, int value) {
    KXMagicCardData magic;
    magic.MagicTypeId = 901;
    magic.TargetType = target;
    magic.DurationType = duration;
    magic.EffectType = effect;
    magic.DurationValue1Base = durationBase;
    magic.DurationValue2 = period;
    magic.EffectValue1Base = value;
    return magic;
}

// A field of four gold mines (type 5) and a castle, with the hand-made records a test casts.
class Magic : public ::testing::Test {
protected:
    explicit Magic(const std::string& constants = "")
        : field(withConstants(R"("buildings": )" + list({building(2, 27, 27), building(5, 10, 10), building(5, 14, 10),
                                                         building(5, 10, 14), building(5, 40, 40)}),
                              constants),
                "battle/heroes") {
        field.init();
        field.start();
        card.TypeId = 7901;
        card.MagicTypeId = 901;
        card.DefaultMaxLevel = 10;
    }
    static std::string withConstants(const std::string& rival, const std::string& constants) {
        const std::string text = answer(rival, R"(, "hero": [{"typeId": 3001, "level": 1, "skillLevel": 1}])");
        // Splices the constants in as the first member: substr(1) drops the opening brace of the
        // answer, and the new text supplies its own.
        return constants.empty() ? text : R"({"const": )" + constants + ", " + text.substr(1);
    }
    KXBattleMagic* cast(const KXMagicCardData& record, int level = 1, int x = 10, int y = 10) {
        // The magic gets a pointer to the record, so a heap copy is kept: its address stays the
        // same when the vector grows, and a test may change and recast its own record. A null
        // magic is passed on to addHeroSkill as well.
        records.push_back(std::make_unique<KXMagicCardData>(record));
        KXBattleMagic* magic = KXBattleMagic::create(&card, records.back().get(), level, field.map().getBattleUtil());
        field.map().addHeroSkill(magic, field.map().getPositionAt(x, y));
        return magic;
    }
    int damagedMines() {
        int count = 0;
        for (const auto& unit : field.map().getUnits()) {
            if (unit->getUnitType() == 5 && unit->calcHitPointPercentage() < 100.0f) ++count;
        }
        return count;
    }
    int turn() { return field.state().getCurrentTurn(); }

    Field field;
    KXCardListData card;
    std::vector<std::unique_ptr<KXMagicCardData>> records;
};

TEST_F(Magic, UnknownModuleKindsMakeNoMagic) {
    // The records put one kind after another out of range: target 13, duration 6, effect 11. One
    // unknown kind is enough for create to answer null.
    const KXMagicCardData cases[] = {magicRecord(13, 1, 1, 1, 0, 1), magicRecord(3, 6, 1, 1, 0, 1),
                                     magicRecord(3, 1, 11, 1, 0, 1)};
    for (const KXMagicCardData& record : cases) {
        EXPECT_EQ(nullptr, cast(record));
    }
    EXPECT_EQ(nullptr, KXBattleMagic::create(nullptr, &cases[0], 1, field.map().getBattleUtil()));
    EXPECT_EQ(nullptr, field.map().addCardUnit(9999, 1, 10, 10));
}

TEST_F(Magic, TheEffectValueGrowsWithTheLevel) {
    KXMagicCardData record = magicRecord(777, 1, 1, 1, 0, 100);
    record.GrowType = 1;
    record.EffectValue1Max = 200;
    // Level 5 of 10 is 4 of 9 steps above level 1: 100 + 100 * 4 / 9 = 144.4, cut to 144. Level 1
    // gives the base.
    EXPECT_EQ(144, KXBattleMagicModule::Base::interpolate(5, 10, 100, 200));
    EXPECT_EQ(100, KXBattleMagicModule::Base::interpolate(5, 1, 100, 200));
    KXBattleMagic* magic = cast(record, 5);
    ASSERT_NE(nullptr, magic);
    EXPECT_EQ(144, magic->getEffector().getEffectorValue1());
    // Changed after the cast, and the value follows, so it is worked out from the card at each
    // read. A top level of 1 leaves no steps to divide by and gives the base.
    card.DefaultMaxLevel = 1;
    EXPECT_EQ(100, magic->getEffector().getEffectorValue1());
}

// A bonus of 1500 stands for half as much again: the 144 of level 5 becomes 144 * 1.5 = 216. The
// record's magic type ties it to the hero, while the card keeps 901.
class SkillBonusMagic : public Magic {
protected:
    SkillBonusMagic() : Magic(R"({"hero": [{"typeId": 3001, "skillAttackBonus": 1500}]})") {}
};

TEST_F(SkillBonusMagic, AHeroSkillBonusScalesTheValue) {
    KXMagicCardData record = magicRecord(777, 1, 1, 1, 0, 100);
    record.MagicTypeId = 5001;  // the skill of hero 3001
    record.GrowType = 1;
    record.EffectValue1Max = 200;
    KXBattleMagic* magic = cast(record, 5);
    ASSERT_NE(nullptr, magic);
    EXPECT_EQ(216, magic->getEffector().getEffectorValue1());
}

TEST_F(Magic, ACountDurationActsOnceOnItsLastStep) {
    cast(magicRecord(2, 1, 1, 0, 0, 10));
    field.advance(1);
    EXPECT_EQ(0, damagedMines());  // count 0: nothing

    card.TargetBuildingType = 5;
    KXBattleMagic* magic = cast(magicRecord(2, 1, 1, 3, 0, 10));
    // The first of the three steps falls on this turn. Two advances reach the second step with the
    // mines still whole; the third hits the four of them and ends the magic.
    const int castTurn = turn() + 1;
    field.advance(2);
    EXPECT_EQ(castTurn + 1, turn());
    EXPECT_EQ(0, damagedMines());
    EXPECT_TRUE(magic->isAlive());
    field.advance(1);
    EXPECT_EQ(4, damagedMines());
    EXPECT_FALSE(magic->isAlive());
}

TEST_F(Magic, ATimeDurationPassesEveryPeriodAndCancelsAtItsEnd) {
    card.TargetBuildingType = 5;
    // 3000 ms are 90 turns. A period of 1000 ms gives three passes, a period of 0 one pass per
    // turn. The loop runs 120 turns, so a magic that went on after its end would show up as extra
    // hits.
    const std::pair<int, int> cases[] = {{1000, 3}, {0, 90}};  // period -> passes
    for (const auto& [period, passes] : cases) {
        KXBattleMagic* magic = cast(magicRecord(2, 2, 1, 3000, period, 1));
        int hits = 0;
        float last = 100.0f;
        for (int i = 0; i < 120; ++i) {
            field.advance(1);
            float now = 100.0f;
            for (const auto& unit : field.map().getUnits()) {
                if (unit->getUnitType() == 5) now = std::min(now, unit->calcHitPointPercentage());
            }
            hits += now < last ? 1 : 0;
            last = now;
        }
        EXPECT_EQ(passes, hits) << period;
        EXPECT_FALSE(magic->isAlive());
    }
}

TEST_F(Magic, AStatusCardChangesTheTypeForItsTime) {
    KXMagicCardData record = magicRecord(7, 2, 2, 5000, 0, 20);
    record.CardType = 2;
    record.Triger = 1;
    record.TargetValue1 = 4;
    const KXBattleCardEffect& table = field.state().getCardEffect();
    const auto multiplier = [&table] {
        return table.getCharacterBonusParam(static_cast<KXCharacterType::Type>(4)).attack;
    };
    KXBattleMagic* magic = cast(record);
    field.advance(1);
    const int applied = turn();
    EXPECT_FLOAT_EQ(1.2f, multiplier());
    KXBattleCharacter* later = field.drop(4, 20, 20);
    ASSERT_NE(nullptr, later);
    // Dropped after the card took effect, so the unit must pick up the bonus from the table when
    // it is made; the product is cut to a whole number.
    EXPECT_EQ(static_cast<int>(static_cast<float>(later->getBaseAttackValue()) * 1.2f), later->getAttackValue());
    // 5000 ms are 150 turns, so 149 more turns still show the bonus.
    field.advance(149);
    EXPECT_EQ(applied + 149, turn());
    EXPECT_FLOAT_EQ(1.2f, multiplier());  // the 150th turn after it took effect gives it back
    field.advance(1);
    EXPECT_FLOAT_EQ(1.0f, multiplier());
    EXPECT_FALSE(magic->isAlive());

    // The same card with a count duration is still in force after 300 turns, twice the life of the
    // timed one.
    record.DurationType = 1;
    cast(record);
    field.advance(300);
    EXPECT_FLOAT_EQ(1.2f, multiplier());
}

TEST_F(Magic, OnlyTheCardThatOwnsAnEffectLiftsIt) {
    KXBattleCharacter* unit = field.drop(1, 30, 30);
    const std::pair<int, int> effects[] = {{9, KXBattleUnit::kStateStopped},
                                           {7, KXBattleUnit::kStateHidden},
                                           {8, KXBattleUnit::kStateAirborne},
                                           {10, KXBattleUnit::kStateGuarded}};
    for (const auto& [effect, bit] : effects) {
        // 1000 ms are 30 turns, and the second card starts 10 turns after the first. At 31 turns
        // the first has ended but the second still holds the state; at 41 both are over. If the
        // first cleared the state outright, the second would lose its last turns.
        KXMagicCardData record = magicRecord(7, 2, effect, 1000, 10000, 1);
        record.TargetValue1 = 1;
        cast(record);
        field.advance(10);
        cast(record);
        field.advance(21);  // the first card's end
        EXPECT_TRUE(unit->hasState(bit)) << effect;
        field.advance(10);  // the second card's end
        EXPECT_FALSE(unit->hasState(bit)) << effect;
    }
}

TEST(MagicRandom, ARandomCardCastAtTheSameTurnHitsTheSameBuildings) {
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        // Both runs build a new field and cast after 7 turns, so the choice of buildings must
        // depend on the battle alone. The 100 turns afterwards cover the card's whole 3000 ms.
        Field field(answer(R"("buildings": )" + list({building(5, 10, 10), building(5, 14, 10), building(5, 18, 18),
                                                      building(5, 24, 12), building(5, 30, 30)})));
        field.init();
        field.start();
        field.advance(7);
        KXCardListData card;
        card.TypeId = 7902;
        KXMagicCardData record = magicRecord(10, 2, 1, 3000, 1000, 50);
        record.TargetValue1 = 3;
        record.TargetValue2 = 2;
        field.map().addHeroSkill(KXBattleMagic::create(&card, &record, 1, field.map().getBattleUtil()),
                                 field.map().getPositionAt(14, 14));
        field.advance(100);
        std::vector<float> health;
        for (const auto& unit : field.map().getUnits()) health.push_back(unit->calcHitPointPercentage());
        runs.push_back(health);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

namespace {

// A status card for a building type also changes the defences standing on the field, and gives it back.
TEST(MagicStatus, ABuildingTypeCardChangesTheLivingDefencesForItsTime) {
    Field field(fieldtest::answer(R"("buildings": )" + fieldtest::list({fieldtest::building(9, 20, 20)})));
    field.init();
    field.start();
    KXBattleBuilding* tower = field.buildingAt(20, 20);
    ASSERT_NE(nullptr, tower);
    const int attack = tower->getAttackValue();
    KXCardListData card;
    card.TypeId = 7903;
    KXMagicCardData record = magicRecord(2, 2, 2, 5000, 0, 20);
    record.CardType = 2;
    record.Triger = 1;
    record.TargetValue1 = 9;
    field.map().addHeroSkill(KXBattleMagic::create(&card, &record, 1, field.map().getBattleUtil()),
                             field.map().getPositionAt(20, 20));
    field.advance(1);
    // The tower stood before the cast, so its own attack must change along with the table. The
    // bonus is cut to a whole number first and then added; an attack of 53 would gain 10.
    EXPECT_EQ(attack + static_cast<int>(static_cast<float>(attack) * 0.2f), tower->getAttackValue());
    EXPECT_FLOAT_EQ(1.2f,
                    field.state().getCardEffect().getBuildingBonusParam(static_cast<KXBuildingType::Type>(9)).attack);
    field.advance(150);
    EXPECT_EQ(attack, tower->getAttackValue());
    EXPECT_FLOAT_EQ(1.0f,
                    field.state().getCardEffect().getBuildingBonusParam(static_cast<KXBuildingType::Type>(9)).attack);
}

}  // namespace
