/*
 * Checks the hero rules without any view: values derived from master data, merging of duplicates,
 * binding to camps, sorting, healing times, lottery prices and image names. Most tests build a
 * hero either as a free value with createData or inside the shared manager with addHero or
 * setHeroes, then compare it with numbers worked out from the fixture's tables. Healing and offer
 * tests move the manual clock and read times on the server's scale. The last test leaves the
 * fixture aside and reads the packaged resources instead.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Hero/HeroUtil.h"
#include "HeroFixture.h"
#include "core/KXJson.h"
#include "core/KXResourceData.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"

namespace herotest {
namespace {

using Tovin::HeroData;
using Tovin::HeroDataManager;
using Tovin::HeroUtil;

engine::Dictionary* dictionary(const std::string& json) {
    return KXJson::parseJsonToDictionary(json);
}

class HeroModel : public HeroTest {};

// Health is derived from the time left, not stored. The camp restores 100 points an hour, so 3600
// seconds left means 500 - 100 = 400 and 1800 seconds means 450. With one second left the missing
// fraction still costs a whole point, giving 499, so a hero never looks full before it has
// recovered.
TEST_F(HeroModel, HitPointsClimbToFullAtTheCampsRecoverySpeed) {
    struct Case {
        int secondsLeft;  // 0: not healing
        int hp;
    };
    const std::vector<Case> cases{{3600, 400}, {1800, 450}, {1, 499}, {0, 500}, {-30, 500}};
    for (const Case& c : cases) {
        HeroData hero = HeroDataManager::createData(kKnight, 1, 3, 1);
        ASSERT_EQ(hero.bonusHp(), 500);
        hero.setHealingCompleteTime(c.secondsLeft == 0 ? 0 : serverNow() + c.secondsLeft);
        EXPECT_EQ(hero.currentHp(), c.hp) << c.secondsLeft;
        EXPECT_EQ(hero.isRecovered(), c.hp == 500) << c.secondsLeft;
        // A passed deadline is not clamped: the -30 case expects a remaining time of -30. The zero
        // case is left out because zero means no deadline is set, not a moment in time.
        if (c.secondsLeft != 0) {
            EXPECT_EQ(hero.remainingRecoveryTime(), c.secondsLeft);
        }
    }
}

// The knight uses camp grade 2: 500 + 50 health, 40 + 5 attack, 10 + 2 movement, and an interval
// of 1000 milliseconds gives one attack per second. It is below its level cap of 3, while the
// healer stands exactly on it.
TEST_F(HeroModel, DerivedValuesComeFromTheMasterAndTheCamp) {
    HeroData knight = HeroDataManager::createData(kKnight, 2, 3, 2);
    EXPECT_EQ(knight.bonusHp(), 550);
    EXPECT_EQ(knight.bonusAtk(), 45);
    EXPECT_EQ(knight.bonusMove(), 12);
    EXPECT_FLOAT_EQ(knight.atkPerSec(), 1.0f);
    EXPECT_FALSE(knight.isHealer());
    EXPECT_FALSE(knight.isLvMax());
    EXPECT_NE(knight.getSkill(), nullptr);
    HeroData healer = HeroDataManager::createData(kHealer, 3, 3, 1);
    EXPECT_TRUE(healer.isHealer());
    // Healing is stored as a negative attack value and damage reports its size. The result is 30,
    // so the grade 1 camp's attack bonus of -5 does not enter it.
    EXPECT_EQ(healer.damage(), 30);
    EXPECT_EQ(healer.atkPerSec(), 0.0f) << "no attack interval, no rate";
    EXPECT_TRUE(healer.isLvMax());
    EXPECT_EQ(healer.getSkill(), nullptr);
    // A boost lasts only while its end lies strictly in the future; at the very second it ends it
    // is already over.
    healer.boostTime = serverNow() + 10;
    EXPECT_TRUE(healer.isBoost());
    healer.boostTime = serverNow();
    EXPECT_FALSE(healer.isBoost());
}

// The camp's cap grows by its own speed for each full step the hero's cap has risen above the
// master value. For a knight at 5 that is (5 - 3) / 2 = 1 step, so 2 + 1 * 1 = 3. At 4 the integer
// division gives no step and the cap stays 2. A speed of 0 cannot be divided by, so such a hero
// takes the fallback.
TEST_F(HeroModel, TheCampGradeLimitFollowsTheHerosLimit) {
    struct Case {
        int typeId;
        int gradeLimit;
        int campGrade;
        int campLimit;
    };
    // Knight: master 3 / 2, camp 2 / 1. The healer's limit speed is 0, grade 9 has no camp record and 4242 has
    // no master: each keeps the camp where it stands.
    const std::vector<Case> cases{
        {kKnight, 5, 1, 3}, {kKnight, 4, 1, 2}, {kHealer, 9, 1, 1}, {kKnight, 5, 9, 9}, {4242, 5, 2, 2}};
    for (const Case& c : cases) {
        const HeroData hero = HeroDataManager::createData(c.typeId, 1, c.gradeLimit, c.campGrade);
        EXPECT_EQ(hero.heroCampGradeLimit, c.campLimit) << c.typeId << " " << c.gradeLimit << "/" << c.campGrade;
    }
    // A missing camp record drops the bonuses but keeps the hero's own 500 health, whereas a
    // missing master leaves zero health. Neither case may dereference the absent record.
    HeroData noCamp = HeroDataManager::createData(kKnight, 1, 5, 9);
    EXPECT_EQ(noCamp.getCampData(), nullptr);
    EXPECT_EQ(noCamp.bonusHp(), 500);
    EXPECT_FALSE(noCamp.canCampUpgrade());
    HeroData noMaster = HeroDataManager::createData(4242, 3, 5, 2);
    EXPECT_EQ(noMaster.hp, 0);
    EXPECT_EQ(noMaster.currentHp(), 0);

    HeroData knight = HeroDataManager::createData(kKnight, 1, 5, 1);
    EXPECT_TRUE(knight.canCampUpgrade()) << "grade 2 of the camp exists";
    knight.setExtraDataByDictionary(dictionary(R"({"heroCampGradeLimit":7})"));
    EXPECT_EQ(knight.heroCampGradeLimit, 7) << "the server's limit overrides";
    // The maximum form raises the level to the given cap and the camp to the cap derived from it,
    // 3 here, even though the table has no camp record for that grade.
    const HeroData max = HeroDataManager::createMaxData(kKnight, 5);
    EXPECT_EQ(max.grade, 5);
    EXPECT_EQ(max.heroCampGrade, 3);
}

// One merge of a level 2 knight: experience and level cap before, then whether the merge happened
// and the state expected after it. The healing flag tells whether the running recovery survives.
struct MergeCase {
    int xp;
    int gradeLimit;
    bool merged;
    int grade;
    int newLimit;
    int xpAfter;
    bool healing;
};

class HeroMerge : public HeroTest, public ::testing::WithParamInterface<MergeCase> {};

// A merge adds 10 experience, raises the cap by the master's speed of 2, and lifts the skill by
// one. It then climbs levels while the experience exceeds what the next level needs. Gaining a
// level ends healing, while a merge without a level gain leaves the deadline alone. A knight
// already at the absolute cap of 10 is refused and stays entirely unchanged.
TEST_P(HeroMerge, ADuplicateRaisesTheCapTheSkillAndTheExperience) {
    const MergeCase& c = GetParam();
    HeroData* hero = heroes()->addHero(kKnight, 2, c.gradeLimit, 1, "h1");
    ASSERT_NE(hero, nullptr);
    const int healEnd = serverNow() + 600;
    // Skill level 2 is one below the maximum of 3, so the first merge can raise it and the second
    // must not.
    hero->setExtraDataByDictionary(dictionary(R"({"xp":)" + std::to_string(c.xp) +
                                              R"(,"skillLevel":2,"heroCampGradeLimit":1,"healingCompleteTime":)" +
                                              std::to_string(healEnd) + "}"));
    EXPECT_EQ(heroes()->enhanceHero("h1", 1), c.merged);
    EXPECT_EQ(hero->grade, c.grade);
    EXPECT_EQ(hero->gradeLimit, c.newLimit);
    EXPECT_EQ(hero->xp, c.xpAfter);
    EXPECT_EQ(hero->skillLevel, c.merged ? 3 : 2);
    EXPECT_EQ(hero->healingCompleteTime, c.healing ? healEnd : 0);
    if (c.merged) {
        heroes()->enhanceHero("h1", 1);
        EXPECT_EQ(hero->skillLevel, 3) << "the skill stops at its maximum level";
    }
}

// The rarity-3 column is [10, 100, 250, 450, 700]; the table reads 0 for level 5.
INSTANTIATE_TEST_SUITE_P(Merges, HeroMerge,
                         ::testing::Values(MergeCase{240, 3, true, 2, 5, 250, true},
                                           MergeCase{241, 3, true, 3, 5, 251, false},
                                           MergeCase{2000, 3, true, 4, 5, 2010, false},
                                           MergeCase{2000, 10, false, 2, 10, 2000, true}));

// The merge lifts the cap from 1 to 5, so the cap is not what holds the rookie at level 2. A
// requirement of 0 has to mean the end of the column; read as a price, it would let 5000
// experience climb on.
TEST_F(HeroModel, AMergeStopsAtTheEndOfTheExperienceColumn) {
    HeroData* rookie = heroes()->addHero(kRookie, 1, 1, 1, "r1");
    ASSERT_NE(rookie, nullptr);
    rookie->xp = 5000;
    ASSERT_TRUE(heroes()->enhanceHero("r1", 1));
    EXPECT_EQ(rookie->gradeLimit, 5);
    EXPECT_EQ(rookie->grade, 2) << "the rows after the column's last level need nothing and are never climbed";
}

TEST_F(HeroModel, UserDataBindsEachCampOnceAndSkipsUnknownHeroes) {
    // The camps must be registered before the user data arrives, because setHeroes binds heroes to
    // them by building id.
    KXHeroCamp* first = addCamp("b1");
    KXHeroCamp* second = addCamp("b2");
    // The first hero naming a building gets it, so h2 is kept but stays off the map. The unknown
    // h3 is dropped before it can occupy b2, which leaves that camp for h4.
    heroes()->setHeroes(KXJson::parseJsonToArray(R"([
        {"id":"h1","typeId":1001,"grade":2,"gradeLimit":3,"heroCampGrade":1,"buildingId":"b1","xp":5,"createdAt":30},
        {"id":"h2","typeId":1001,"grade":1,"gradeLimit":3,"heroCampGrade":1,"buildingId":"b1","createdAt":20},
        {"id":"h3","typeId":4242,"grade":1,"gradeLimit":3,"heroCampGrade":1,"buildingId":"b2"},
        {"id":"h4","typeId":1002,"grade":1,"gradeLimit":3,"heroCampGrade":1,"buildingId":"b2","createdAt":10}])"));
    ASSERT_EQ(heroes()->getHeroCount(), 3);
    EXPECT_EQ(heroes()->getHeroByUniqueId("h3"), nullptr);
    EXPECT_EQ(first->getHeroId(), "h1");
    EXPECT_EQ(second->getHeroId(), "h4") << "the unknown hero bound no camp";
    EXPECT_EQ(second->getHero(), heroes()->getHeroByUniqueId("h4"));
    EXPECT_TRUE(heroes()->getHeroByUniqueId("h1")->isOnMap());
    EXPECT_FALSE(heroes()->getHeroByUniqueId("h2")->isOnMap()) << "b1 was taken";
    EXPECT_EQ(heroes()->getHeroByUniqueId("h1")->xp, 5);
    EXPECT_EQ(heroes()->getHeroByIndex(0)->id, "h1") << "newest first";
    EXPECT_EQ(heroes()->getHeroByIndex(3), nullptr);
    EXPECT_EQ(heroes()->getHeroByTypeId(1002)->id, "h4");

    // Moving h2 into b1 takes h1 off the map.
    first->setHero(heroes()->getHeroByUniqueId("h2"), "b1");
    EXPECT_FALSE(heroes()->getHeroByUniqueId("h1")->isOnMap());
    EXPECT_TRUE(heroes()->getHeroByUniqueId("h2")->isOnMap());

    // Each sort has one expected winner or loser: h4 has rarity 5 against 3, h1 is the only hero
    // without a camp after the move, and h1 alone has level 2.
    heroes()->sort(HeroDataManager::kSortRarity);
    EXPECT_EQ(heroes()->getHeroByIndex(0)->id, "h4");
    heroes()->sort(HeroDataManager::kSortOnMap);
    EXPECT_EQ(heroes()->getHeroByIndex(2)->id, "h1") << "the one hero off the map goes last";
    heroes()->sort(HeroDataManager::kSortLevel);
    EXPECT_EQ(heroes()->getHeroByIndex(0)->id, "h1");
    heroes()->sort(17);
    EXPECT_EQ(heroes()->getSortType(), HeroDataManager::kSortLevel) << "an unknown sort type is not kept";
    heroes()->removeHero("h1");
    EXPECT_EQ(heroes()->getHeroByUniqueId("h1"), nullptr);
    EXPECT_EQ(heroes()->getHeroCount(), 2);
}

// Two heroes without a master are needed here: std::sort requires a strict weak ordering, so the
// comparison must return false both ways for such a pair.
TEST_F(HeroModel, RaritySortPutsHeroesWithoutAMasterLast) {
    std::vector<HeroData> values{
        HeroDataManager::createData(4242, 1, 1, 1), HeroDataManager::createData(kKnight, 1, 3, 1),
        HeroDataManager::createData(4343, 1, 1, 1), HeroDataManager::createData(kHealer, 1, 3, 1)};
    // The pointers refer to elements of values, which must not grow or be reordered while order is
    // in use.
    std::vector<const HeroData*> order;
    for (const HeroData& value : values) order.push_back(&value);
    std::sort(order.begin(), order.end(), &HeroData::compRarity);
    EXPECT_EQ(order[0]->typeId, kHealer);
    EXPECT_EQ(order[1]->typeId, kKnight);
    EXPECT_EQ(order[2]->getData(), nullptr);
    EXPECT_EQ(order[3]->getData(), nullptr);
    // The healer leads although 4242 and 4343 are larger numbers, so heroes without a master do
    // not come first by their raw id.
    std::sort(order.begin(), order.end(), &HeroData::compTypeID);
    EXPECT_EQ(order[0]->typeId, kHealer) << "the hero type order is descending";
}

// The check returns true only for a hero that stands on the map and can fight. A hero on the map
// that is still healing makes it return false and sets the flag instead. Callers must clear the
// flag themselves before each query.
TEST_F(HeroModel, TheFighterCheckAndTheHealingTimeReadTheOnMapHeroes) {
    HeroData* away = heroes()->addHero(kKnight, 1, 3, 1, "away");
    heroes()->updateHeroExtraData("away", 0, serverNow() + 900, 0);
    bool someHealing = true;
    EXPECT_FALSE(heroes()->isAnyHeroOnMap(someHealing));
    EXPECT_TRUE(someHealing) << "the flag is only ever set";
    someHealing = false;
    EXPECT_FALSE(heroes()->isAnyHeroOnMap(someHealing));
    EXPECT_FALSE(someHealing) << "a hero off the map does not count";

    addCamp("b1")->setHero(away, "b1");
    EXPECT_FALSE(heroes()->isAnyHeroOnMap(someHealing));
    EXPECT_TRUE(someHealing);
    EXPECT_EQ(heroes()->getAllHeroRevivedTime(), 900);
    heroes()->setStale(true);
    EXPECT_EQ(heroes()->getAllHeroRevivedTime(), 0) << "stale times say nothing";
    heroes()->setStale(false);
    // This lands exactly on the stored deadline, which already counts as recovered.
    m_clock.advanceSeconds(900);
    EXPECT_TRUE(heroes()->isAnyHeroOnMap(someHealing));
    EXPECT_EQ(heroes()->getAllHeroRevivedTime(), 0);

    // Zero arguments leave a field unchanged in both update methods. Skill level 4 is taken as
    // given although the master's maximum is 3, so only merging applies that limit.
    heroes()->updateHeroExtraData("away", 4, 0, 0);
    EXPECT_EQ(away->skillLevel, 4);
    EXPECT_EQ(away->healingCompleteTime, serverNow()) << "0 keeps the old value";
    heroes()->updateHero("away", 3, 0, 2);
    EXPECT_EQ(away->grade, 3);
    EXPECT_EQ(away->gradeLimit, 3);
    EXPECT_EQ(away->heroCampGrade, 2);
}

// The offer's text replaces the general campaign text while time remains, with its gem price
// filled into the placeholder. After exactly 100 seconds the rest time is 0 and the general text
// returns.
TEST_F(HeroModel, TheFirstRareOfferShowsInTheMenuUntilItEnds) {
    m_env.writeTexts("UI_HERO_FIRST_GACHA_CAMPAIGN,first draw for <count> gems\n");
    heroes()->setCampaignText("weekly campaign");
    heroes()->setFirstHeroRareGachaInfo(true, 120, serverNow() + 100, serverNow());
    EXPECT_EQ(heroes()->getRestTimeForFirstHeroGacha(), 100);
    EXPECT_EQ(heroes()->getMenuCampaign(), "first draw for 120 gems");
    m_clock.advanceSeconds(100);
    EXPECT_EQ(heroes()->getRestTimeForFirstHeroGacha(), 0);
    EXPECT_EQ(heroes()->getMenuCampaign(), "weekly campaign");
    heroes()->setFirstHeroRareGachaInfo(true, 120, 0, 0);
    EXPECT_EQ(heroes()->getMenuCampaign(), "weekly campaign") << "no end time, no offer";
}

TEST_F(HeroModel, LotteryPricesAndWhatPaysThem) {
    m_env.write("constants.json", R"({"constants":{"SoulHeroGachaCost":200,"GemHeroGachaCost":30,
        "HeroElixir3":70,"HeroElixir5":90}})");
    // Dropping the parameter singleton makes the next read load the constants just written.
    KXGameParameter::destroy();
    heroes()->setFirstHeroRareGachaInfo(true, 77, serverNow() + 10, serverNow());
    // The offer has now been over for 10 seconds, yet kind 248 still costs 77: the price depends
    // on the stored offer, not on its end time.
    m_clock.advanceSeconds(20);
    struct Case {
        int kind;
        int price;
    };
    for (const Case& c : {Case{246, 200}, Case{247, 30}, Case{248, 77}, Case{250, 0}}) {
        EXPECT_EQ(HeroUtil::getLotteryCost(c.kind), c.price) << c.kind;
    }
    heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
    EXPECT_EQ(HeroUtil::getLotteryCost(248), 300);

    KXUserStatus* status = KXUserStatus::sharedStatus();
    // The balances sit at the edges: 30 gems exactly cover kind 247, while 199 lottery points fall
    // one short of the 200 for kind 246. Kind 250 has price 0 and is still refused, so a zero
    // price does not mean a draw can be paid.
    status->setGem(30);
    status->setLotteryPoint(199);
    EXPECT_FALSE(HeroUtil::checkLotteryCost(246));
    EXPECT_TRUE(HeroUtil::checkLotteryCost(247));
    EXPECT_FALSE(HeroUtil::checkLotteryCost(248));
    EXPECT_TRUE(HeroUtil::checkLotteryCost(251));
    EXPECT_FALSE(HeroUtil::checkLotteryCost(250));

    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    const HeroData healer = HeroDataManager::createData(kHealer, 1, 3, 1);
    const HeroData unknown = HeroDataManager::createData(4242, 1, 3, 1);
    // The value is looked up by rarity, HeroElixir3 for the knight and HeroElixir5 for the healer;
    // without a master there is no rarity and the result is 0.
    EXPECT_EQ(HeroUtil::getImportanceOfHeroLife(&knight), 70);
    EXPECT_EQ(HeroUtil::getImportanceOfHeroLife(&healer), 90);
    EXPECT_EQ(HeroUtil::getImportanceOfHeroLife(&unknown), 0);
}

// Names keep at most 31 bytes. In the mixed name, byte 31 is the first of a three-byte UTF-8
// character, so the cut moves back to 30 rather than leave an invalid sequence.
TEST_F(HeroModel, ImageNamesAreCutOnACharacterBoundary) {
    EXPECT_EQ(HeroUtil::imageName("hero_frame_1.png"), "hero_frame_1.png");
    const std::string ascii(40, 'a');
    EXPECT_EQ(HeroUtil::imageName(ascii), std::string(31, 'a'));
    // 30 ASCII bytes and a three-byte character straddle the limit: the character goes whole.
    const std::string mixed = std::string(30, 'a') + "\xE5\x90\x8D" + ".webp";
    EXPECT_EQ(HeroUtil::imageName(mixed), std::string(30, 'a'));
}

// This runs without the fixture, so it supplies its own autorelease pool and resource paths. The
// parameters are destroyed at the start to drop data loaded by earlier tests, and at the end so
// later tests do not read the packaged tables.
TEST(PackagedHeroes, AHealerAndAHeroWithoutASkillComeWithTheGame) {
    engine::AutoreleasePool pool;
    engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    KXGameParameter::destroy();
    const HeroData healer = HeroDataManager::createData(2007, 25, 25, 3);
    EXPECT_TRUE(healer.isHealer());
    EXPECT_NE(healer.getSkill(), nullptr);
    EXPECT_GT(healer.damage(), HeroDataManager::createData(2007, 1, 25, 1).damage()) << "healing grows with the level";
    const HeroData squire = HeroDataManager::createData(2008, 1, 10, 1);
    EXPECT_EQ(squire.getSkill(), nullptr);
    EXPECT_GT(squire.bonusHp(), 0);
    EXPECT_GT(HeroUtil::requiredXpForLv(1, 15), 0) << "the first column reaches the squire's cap";
    // A level past the end of the column is reported as -1, which callers must not treat as an
    // experience amount.
    EXPECT_EQ(HeroUtil::requiredXpForLv(1, 16), -1);
    KXGameParameter::destroy();
}

}  // namespace
}  // namespace herotest
