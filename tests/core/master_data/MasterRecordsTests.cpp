/*
 * Checks how a row of master data becomes a record, and how the loaded tables are searched. The
 * record tests turn a JSON literal into a document, hand it to readFromJson and compare fields,
 * while the curve tests call the hero interpolation directly; neither group uses the fixture. The
 * HeroTables tests do: it points the file search at the packaged resources and resets the shared
 * store around each test, so a failure there can come from changed data as well as from changed
 * code.
 */
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>

#include "MasterDataFixture.h"

namespace {

// Parse copies strings into the document, so the result does not depend on the text staying alive.
// Malformed JSON raises nothing here; the error stays recorded in the returned document.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

struct InterpolationCase {
    int level;
    int maxLevel;
    int min;
    int max;
    int experienceType;
    int expected;
};

class HeroInterpolation : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(HeroInterpolation, FollowsTheGrowthCurveInSinglePrecision) {
    const InterpolationCase& c = GetParam();
    EXPECT_EQ(KXHeroData::interpolateParameter(c.level, c.maxLevel, c.min, c.max, c.experienceType), c.expected);
}

// With growth type 1 the result is min + t * (max - min), where t = (level - 1) / (maxLevel - 1).
// Level 79 of 40 gives t = 78 / 39 = 2, so 50 + 2 * 200 = 450: t is not capped at 1. Type 2 takes
// the square root of t and type 3 its square. With maxLevel 1 the divisor would be 0, so that case
// has to yield min by itself. At level 0 t is negative, and the root row expects 0, not min.
INSTANTIATE_TEST_SUITE_P(
    Curves, HeroInterpolation,
    ::testing::Values(InterpolationCase{1, 40, 50, 250, 1, 50},    // level 1 is exactly Min
                      InterpolationCase{40, 40, 50, 250, 1, 250},  // the maximum level is exactly Max
                      InterpolationCase{79, 40, 50, 250, 1, 450},  // beyond the maximum it extrapolates
                      InterpolationCase{11, 21, 0, 100, 1, 50},
                      InterpolationCase{11, 21, 0, 100, 2, 70},   // sqrt(0.5) = 0.7071...
                      InterpolationCase{11, 21, 0, 100, 3, 25},   // 0.5 squared
                      InterpolationCase{4, 10, 0, 10, 1, 3},      // 3.333 truncated
                      InterpolationCase{4, 10, 0, -10, 1, -3},    // truncated toward zero
                      InterpolationCase{5, 1, 77, 99, 1, 77},     // a one-level hero stays at Min
                      InterpolationCase{0, 40, 50, 250, 2, 0}));  // below level 1 the root has no value

// Level 7 of 40 gives sqrt(6 / 39), about 0.392, and 800 + 0.392 * 2200 comes to about 1662.9,
// truncated to 1662. The expected value is worked out in float because double arithmetic can land
// on the other side of a whole number and truncate differently.
TEST(HeroInterpolation, MatchesTheFloatFormula) {
    const float t = std::sqrt(static_cast<float>(6) / static_cast<float>(39));
    const int expected = static_cast<int>(800.0f + t * (3000.0f - 800.0f));
    EXPECT_EQ(KXHeroData::interpolateParameter(7, 40, 800, 3000, 2), expected);
}

// Rarities 0 to 3 and 9 are not in the map and must give an empty name, so the loop checks both
// sides of the named range.
TEST(HeroRecord, AuraEffectByRarity) {
    const std::map<int, std::string> expected{{4, "Hero_aura_yellow"},
                                              {5, "Hero_aura_blue"},
                                              {6, "Hero_aura_blue"},
                                              {7, "Hero_aura_super"},
                                              {8, "Hero_aura_super"}};
    KXHeroData hero;
    for (int rarity = 0; rarity <= 9; ++rarity) {
        hero.RarityId = static_cast<uint8_t>(rarity);
        auto it = expected.find(rarity);
        EXPECT_EQ(hero.getAuraEffectName(), it == expected.end() ? "" : it->second) << rarity;
    }
}

// X and Y of one missile land side by side in MissileOffset, X first. Stats run from level 1 to
// GradeLimitMax: getAttackValue(6) has t = 5 / 10, so 10 + 0.5 * 10 = 15. IsGroundTarget and
// SkillId are not in the row and read as false and -1.
TEST(HeroRecord, ReadsMissileOffsetsInPairsAndStatsThroughTheCurve) {
    auto row = parse(R"({"TypeId":5,"MissileOffset1X":1,"MissileOffset1Y":2,"MissileOffset2X":3,"MissileOffset2Y":4,
        "MissileOffset3X":5,"MissileOffset3Y":6,"AttackValueMin":10,"AttackValueMax":20,"HpMin":100,"HpMax":200,
        "MoveSpeedMin":8,"MoveSpeedMax":16,"GradeLimitMax":11,"ExperienceType":1,"RarityId":300,"IsAirTarget":true})");
    KXHeroData hero;
    hero.readFromJson(row);
    EXPECT_EQ(std::vector<int>(hero.MissileOffset, hero.MissileOffset + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(hero.getAttackValue(6), 15);
    EXPECT_EQ(hero.getHP(11), 200);
    EXPECT_EQ(hero.getMoveSpeed(1), 8);
    EXPECT_EQ(hero.RarityId, 300 % 256);  // the file's integer truncated to the field
    EXPECT_TRUE(hero.IsAirTarget);
    EXPECT_FALSE(hero.IsGroundTarget);
    EXPECT_EQ(hero.SkillId, -1);
}

struct WeedCase {
    const char* name;
    const char* row;
    // The rows expect 1 for pan, 2 for coin, 3 for gem, 4 for friend points and 0 for no cost.
    int costType;
    int cost;
};

// GoogleTest finds this operator through the argument's namespace and prints the case name in
// failures; without it the parameter shows as raw bytes.
std::ostream& operator<<(std::ostream& out, const WeedCase& c) {
    return out << c.name;
}

class WeedCost : public ::testing::TestWithParam<WeedCase> {};

TEST_P(WeedCost, IsTheFirstNonZeroCostKeyInResourceOrder) {
    KXGameParameter::WeedsData weed;
    weed.readFromJson(parse(GetParam().row));
    EXPECT_EQ(weed.CostType, GetParam().costType);
    EXPECT_EQ(weed.Cost, GetParam().cost);
}

// The first key whose value is not 0 wins, and coin is looked at before pan although its type
// number is higher. A missing or non-numeric key reads as -1, which is not 0: in {"PanCost":50}
// the absent coin key already ends the search with type 2 and cost -1, and the 50 is not reached.
// A free row therefore has to spell out its zeros. The case names become part of the test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeedCost,
    ::testing::Values(WeedCase{"Coin", R"({"CoinCost":100,"PanCost":0,"GemCost":0,"FriendPointCost":0})", 2, 100},
                      WeedCase{"Pan", R"({"CoinCost":0,"PanCost":50,"GemCost":0,"FriendPointCost":0})", 1, 50},
                      WeedCase{"Gem", R"({"CoinCost":0,"PanCost":0,"GemCost":5,"FriendPointCost":9})", 3, 5},
                      WeedCase{"FriendPoint", R"({"CoinCost":0,"PanCost":0,"GemCost":0,"FriendPointCost":9})", 4, 9},
                      WeedCase{"Free", R"({"CoinCost":0,"PanCost":0,"GemCost":0,"FriendPointCost":0})", 0, 0},
                      WeedCase{"OnlyPanCostsMinusOneCoin", R"({"PanCost":50})", 2, -1},
                      WeedCase{"CoinAsTextReadsMinusOne", R"({"CoinCost":"100","PanCost":50})", 2, -1}),
    [](const ::testing::TestParamInfo<WeedCase>& info) { return std::string(info.param.name); });

TEST(UnitRecord, MissingKeysReadMinusOneAndMissingBooleansFalse) {
    KXGameParameter::CharacterData unit;
    unit.readFromJson(parse(R"({"TypeId":4,"Grade":2})"));
    EXPECT_EQ(unit.HousingCost, -1);
    EXPECT_EQ(unit.AnimationInterval, -1);
    EXPECT_EQ(unit.LabCostType, -1);
    EXPECT_FALSE(unit.IsGroundTarget);  // the loader overwrites the default true
    EXPECT_EQ(unit.Type, "");
    EXPECT_EQ(unit.Bullet, "None");  // a missing text keeps its default
    EXPECT_EQ(unit.ImageGrade, -1);
}

// Rows of one table usually share their key order; rows that do not, or that lack a key, still read right.
TEST(UnitRecord, RowsInAnyKeyOrderReadTheirOwnValues) {
    // The second row reverses the first, the third lacks TypeId and Hp, and the fourth has the
    // first row's keys in another order.
    const char* rows[] = {
        R"({"TypeId":1,"Grade":2,"Hp":30,"Type":"a"})",
        R"({"Type":"b","Hp":31,"Grade":3,"TypeId":4})",
        R"({"Grade":5,"Type":"c"})",
        R"({"TypeId":6,"Hp":32,"Grade":7,"Type":"d"})",
    };
    const struct {
        int typeId;
        int grade;
        int hp;
        const char* type;
    } expected[] = {{1, 2, 30, "a"}, {4, 3, 31, "b"}, {-1, 5, -1, "c"}, {6, 7, 32, "d"}};
    // The second pass begins right after the last row, so the first row is now also read after one
    // with a different key order. Anything remembered from an earlier row would show up as a wrong
    // value.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            KXGameParameter::CharacterData unit;
            unit.readFromJson(parse(rows[i]));
            EXPECT_EQ(unit.TypeId, expected[i].typeId) << i;
            EXPECT_EQ(unit.Grade, expected[i].grade) << i;
            EXPECT_EQ(unit.Hp, expected[i].hp) << i;
            EXPECT_EQ(unit.Type, expected[i].type) << i;
        }
    }
}

TEST(BuildingRecord, ConstructionTimeAndFieldWidths) {
    KXGameParameter::BuildingData building;
    building.readFromJson(parse(R"({"TypeId":9,"Grade":1,"BuildingTimeD":1,"BuildingTimeH":2,"BuildingTimeM":3,
        "ShopId":258,"HasMat":1,"IsTrap":true})"));
    // 86400 + 7200 + 180 = 93780 seconds.
    EXPECT_EQ(building.getBuildingTime(), 86400 + 2 * 3600 + 3 * 60);
    EXPECT_EQ(building.ShopId, 2);  // stored in eight bits
    EXPECT_FALSE(building.HasMat);  // only the literal true counts
    EXPECT_TRUE(building.IsTrap);
    // RecoverTime is absent from the row yet reads 10, unlike the two fields below, which read -1
    // when absent.
    EXPECT_EQ(building.RecoverTime, 10);
    EXPECT_EQ(building.ReplaceableTypeId, -1);
    EXPECT_EQ(building.CastleLevel, -1);
    EXPECT_EQ(KXGameParameter::BuildingData().getBuildingTime(), 0);
}

// A skill keeps its card values in the nested magic record, and convertToCardData copies the id
// into both TypeId and MagicTypeId. Cost is still 4 afterwards, so the conversion must leave it
// alone. The MagicType text in the row is not taken over.
TEST(CardRecord, HeroSkillActsAsAMagicCard) {
    KXHeroSkillData skill;
    skill.readFromJson(parse(R"({"MagicTypeId":5003,"MagicType":"ignored","TargetBuildingType":2,
        "TargetCharacterType":3,"Img":"skill_img","Hit":"skill_hit","EffectValue1Base":40})"));
    EXPECT_EQ(skill.getId(), 5003);
    EXPECT_EQ(skill.magic.MagicType, "");
    EXPECT_EQ(skill.magic.EffectValue1Base, 40);
    EXPECT_EQ(skill.magic.CardType, -1);
    KXCardListData card;
    card.Cost = 4;
    skill.convertToCardData(&card);
    EXPECT_EQ(card.TypeId, 5003);
    EXPECT_EQ(card.MagicTypeId, 5003);
    EXPECT_EQ(card.TargetBuildingType, 2);
    EXPECT_EQ(card.TargetCharacterType, 3);
    EXPECT_EQ(card.Img, "skill_img");
    EXPECT_EQ(card.Hit, "skill_hit");
    EXPECT_EQ(card.Cost, 4);
    // A null target has to be tolerated; the check is simply that the call returns.
    skill.convertToCardData(nullptr);
}

// These defaults differ from what a row with missing keys gives: CardType is 1 here but -1 after
// the skill row above was read.
TEST(CardRecord, DefaultsOfRecordsBuiltWithoutARow) {
    const KXCardListData card;
    EXPECT_EQ(card.Cost, 1);
    EXPECT_EQ(card.TargetBuildingType, 1);
    EXPECT_EQ(card.DefaultMaxLevel, 0);
    const KXMagicCardData magic;
    EXPECT_EQ(magic.CardType, 1);
    EXPECT_EQ(magic.Triger, 2);
    EXPECT_EQ(magic.EffectType, 1);
}

using HeroTables = MasterDataTest;

// getData returns the first record not below the pair (TypeId, Grade), so (10001, 4) runs on to
// (10002, 1), and (10002, 4) is past the end and gives null. Callers who need that very grade must
// use getHeroCampData or compare the fields. Type 0 gives null from both, although records with
// larger ids follow.
TEST_F(HeroTables, CampRecordLookUpIsExactWhileGetDataGivesTheNextRecord) {
    // The packaged camps lie out of order in the file; the table is sorted on load.
    ASSERT_NE(master()->getHeroCampData(10001, 2), nullptr);
    EXPECT_EQ(master()->getHeroCampData(10001, 2)->Grade, 2);
    const KXHeroCampData* next = KXHeroCampData::getData(10001, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->TypeId, 10001);
    EXPECT_EQ(next->Grade, 1);
    next = KXHeroCampData::getData(10001, 4);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->TypeId, 10002);
    EXPECT_EQ(next->Grade, 1);
    EXPECT_EQ(master()->getHeroCampData(10002, 4), nullptr);
    EXPECT_EQ(master()->getHeroCampData(0, 1), nullptr);
    EXPECT_EQ(master()->getHeroCampData(10001, 0), nullptr);
    EXPECT_EQ(master()->getHeroCampData(10001, 4), nullptr);
    EXPECT_EQ(KXHeroCampData::getData(10002, 4), nullptr);
    EXPECT_EQ(KXHeroCampData::getData(0, 1), nullptr);
}

TEST_F(HeroTables, HeroesAndSkillsAreSortedAndSearchedExactly) {
    const std::vector<KXHeroData>& heroes = master()->getHeroTable();
    ASSERT_EQ(heroes.size(), 8u);
    // The strict comparison also rules out two heroes with the same id.
    for (std::size_t i = 1; i < heroes.size(); ++i) EXPECT_LT(heroes[i - 1].TypeId, heroes[i].TypeId);
    // Comparing addresses shows that the look-up returns a pointer into the table itself, not to a
    // copy.
    EXPECT_EQ(KXHeroData::getData(2001), &heroes[0]);
    EXPECT_EQ(KXHeroData::search(heroes, 2000), nullptr);
    EXPECT_EQ(KXHeroData::search(heroes, 2009), nullptr);
    const KXHeroSkillData* skill = KXHeroSkillData::getData(heroes[0].SkillId);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getId(), heroes[0].SkillId);
    EXPECT_EQ(KXHeroSkillData::getData(5000), nullptr);
}

// A hero may have no skill (SkillId 0), and the experience and sale cards cast nothing (MagicTypeId 0).
TEST_F(HeroTables, EveryPackagedHeroHasItsSkillAndCampAndEveryCardItsMagic) {
    for (const KXHeroData& hero : master()->getHeroTable()) {
        if (hero.SkillId != 0) {
            EXPECT_NE(master()->getHeroSkillData(hero.SkillId), nullptr) << hero.Name;
        }
        EXPECT_NE(master()->getBuildingData(hero.HeroCampId, 1), nullptr) << hero.Name;
        EXPECT_NE(master()->getHeroCampData(hero.HeroCampId, 1), nullptr) << hero.Name;
        // Attack values may be negative, so sizes are compared: the value at the top grade must be
        // at least as large as at level 1, whatever its sign.
        EXPECT_GE(std::abs(hero.getAttackValue(hero.GradeLimitMax)), std::abs(hero.getAttackValue(1))) << hero.Name;
    }
    for (const KXCardListData& card : master()->getCardTable()) {
        if (card.MagicTypeId != 0) {
            EXPECT_NE(master()->getMagicCardData(card.MagicTypeId), nullptr) << card.TypeId;
        }
        EXPECT_GT(card.DefaultMaxLevel, 0) << card.TypeId;
    }
}

}  // namespace
