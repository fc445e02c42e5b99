/*
 * Checks the card arithmetic of CardUtil on small master tables: experience, enhance and sale
 * prices, deck cost, lottery prices, effect growth, and the labels and badges that show such
 * values. Where a rule reads master data, the test first loads its own card rows, constants or
 * castle level through the fixture, then builds CardData records with card() and compares the
 * results with worked numbers. Prices and affordability also depend on shared state, such as the
 * castle level and the gems and lottery points in KXUserStatus, so these are set before the rule
 * is asked.
 */
#include <vector>

#include "Card/CardUtil.h"
#include "Card/View/ParamaterNode.h"
#include "CardFixture.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/ui/Label.h"

namespace cardtest {
namespace {

using Tovin::CardUtil;

class CardRules : public CardTest {};

// The threshold is the type's base experience times the level to the power 1.3, rounded up. Type 1
// at level 2 gives 100 * 2.462 = 246.2, so 247; type 2 at level 3 gives 7 * 4.171 = 29.2, so 30.
// Type 99 has no row and yields 0.
TEST_F(CardRules, ExperienceThresholdsGrowWithLevelToTheOnePointThree) {
    useCards({{1, 1, 100}, {2, 1, 7}});
    struct Case {
        int typeId;
        int level;
        int threshold;
    };
    const std::vector<Case> cases{{1, 1, 100},   {1, 2, 247}, {1, 3, 418}, {1, 4, 607}, {1, 5, 811},
                                  {1, 10, 1996}, {2, 1, 7},   {2, 2, 18},  {2, 3, 30},  {99, 3, 0}};
    for (const Case& c : cases) {
        const CardData data = card(c.typeId);
        EXPECT_EQ(CardUtil::calcXpToLvUp(&data, c.level), c.threshold) << c.typeId << " level " << c.level;
    }
}

TEST_F(CardRules, ProgressInsideALevelStopsAtTheCap) {
    useCards({{1, 1, 100}});
    CardData data = card(1, 3);
    data.maxLevel = 10;
    data.xp = 500;
    int current = -1;
    int span = -1;
    // Level 3 begins at 418 and level 4 at 607, so the span is 189 and 500 experience stands 500 -
    // 418 = 82 into it.
    CardUtil::getCurrentAndNextXp(&data, current, span);
    EXPECT_EQ(current, 82);
    EXPECT_EQ(span, 189);
    data.xp = 0;
    CardUtil::getCurrentAndNextXp(&data, current, span);
    EXPECT_EQ(current, 0) << "below what the level asks";
    // 5000 - 418 = 4582 would run far past the span, so the progress is held at 189.
    data.xp = 5000;
    CardUtil::getCurrentAndNextXp(&data, current, span);
    EXPECT_EQ(current, 189) << "past the next level";
    // At the maximum level there is no next threshold, so both outputs become 0; a caller that
    // divides by the span has to handle that.
    data.level = 10;
    CardUtil::getCurrentAndNextXp(&data, current, span);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(span, 0);
}

TEST_F(CardRules, GainPreviewCountsMaterialsAndTheIntegerSameTypeBonus) {
    useCards({{7, 1, 100}, {9, 1, 50}, {10, 10, 500}});
    struct Case {
        int percent;
        int gain;
    };
    // 150 gives a bonus of 1, not 1.5: a same-type material is then worth no more than any other.
    for (const Case& c : {Case{200, 1460}, Case{150, 1042}}) {
        useConstants("\"EnhanceTypeIdBonusPercent\":" + std::to_string(c.percent));
        const CardData base = card(7);
        CardData material = card(10);
        CardData sameType = card(7, 3);
        CardData otherType = card(9, 2);
        CardData unknown = card(42, 5);
        // A material is worth the threshold of its own type and level: 500 for type 10, 418 for
        // type 7 at level 3, 124 for type 9 at level 2, and nothing for the unknown type. With the
        // same-type bonus at 2 the sum is 500 + 836 + 124 = 1460; with 1 it is 1042.
        const CardUtil::CardList materials{&material, &sameType, &otherType, &unknown};
        EXPECT_EQ(CardUtil::getGainXp(&base, materials, 1), c.gain) << c.percent;
        EXPECT_EQ(CardUtil::getGainXp(&unknown, materials, 1), 0);
    }
}

TEST_F(CardRules, EnhancePriceIsCastleLevelTimesWheatTimesMaterials) {
    useCards({{1, 1, 1, 25}});
    useCastleLevel(4);
    CardData base = card(1);
    CardData material = card(1);
    // The list holds the same pointer three times and each entry is charged: castle level 4 *
    // wheat 25 * 3 = 300.
    const CardUtil::CardList materials{&material, &material, &material};
    EXPECT_EQ(CardUtil::calcEnhanceCost(&base, materials), 300);
    CardData unknown = card(99);
    EXPECT_EQ(CardUtil::calcEnhanceCost(&unknown, materials), 0);
}

TEST_F(CardRules, SalePriceTruncatesAfterEachCardAndAddsSaleCardsExactly) {
    useCards({{1, 1, 1, 7}, {2, 2, 1, 3}, {11, 11, 1, 100}});
    struct Case {
        int castleLevel;
        int rate;
        std::vector<int> types;
        int price;
    };
    // The rate is in thousandths. At castle level 3, a type 1 card brings 3 * 7 * 0.5 = 10.5, cut
    // to 10, so three bring 30 and not 31. In the second case 10.5 and 4.5 are cut to 10 and 4,
    // and type 11 adds its full 5 * 100 without the rate: 514.
    const std::vector<Case> cases{{3, 500, {1, 1, 1}, 30}, {5, 300, {1, 2, 11}, 514}};
    for (const Case& c : cases) {
        useConstants("\"SellOutWheatRate\":" + std::to_string(c.rate));
        useCastleLevel(c.castleLevel);
        std::vector<CardData> cards;
        for (int type : c.types) cards.push_back(card(type));
        CardUtil::CardList list;
        // Pointers are taken only after the vector is filled, because a push_back that reallocates
        // would leave earlier ones dangling.
        for (CardData& data : cards) list.push_back(&data);
        EXPECT_EQ(CardUtil::calcSellGainMoney(list), c.price) << c.castleLevel << "/" << c.rate;
    }
}

TEST_F(CardRules, ADeckMayCostUpToTheCastleLimit) {
    useCards({{5, 1, 1, 1, 5}, {7, 1, 1, 1, 7}, {8, 1, 1, 1, 8}});
    useCastleLevel(1);
    CardData five = card(5);
    CardData seven = card(7);
    CardData eight = card(8);
    // The empty card costs nothing, so the sum is 5 + 7 = 12. That equals the limit at this castle
    // level and still passes, while 5 + 8 = 13 does not.
    EXPECT_EQ(CardUtil::calcDeckCost({&five, &seven, &Tovin::CardManager::EmptyCard}), 12);
    EXPECT_FALSE(CardUtil::isDeckCostOver({&five, &seven, &Tovin::CardManager::EmptyCard}));
    EXPECT_TRUE(CardUtil::isDeckCostOver({&five, &eight}));
}

TEST_F(CardRules, LotteryPricesFollowTheDrawAndThePremiumCount) {
    useConstants(R"("GachaSoulCost1":100,"PremiumGachaGemCost1":50,"FirstDiscountedGachaGemCost1":0,)"
                 R"("SecondDiscountedGachaGemCost1":25)");
    struct Case {
        int apiType;
        int premiumCount;
        int price;
    };
    // Draw 160 costs the same whatever the premium count. Draw 161 is priced by the count: 0 takes
    // the first discount, 1 the second, 2 the full 50. Draw 162 costs ten full prices, 500, and an
    // unlisted draw such as 170 costs 0.
    const std::vector<Case> cases{{160, 0, 100}, {160, 7, 100}, {161, 0, 0}, {161, 1, 25},
                                  {161, 2, 50},  {162, 0, 500}, {170, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CardUtil::getLotteryCost(c.apiType, c.premiumCount), c.price) << c.apiType << "/" << c.premiumCount;
    }

    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->setGem(24);
    status->setLotteryPoint(0);
    EXPECT_FALSE(CardUtil::checkLotteryCost(160, 0)) << "the normal draw is paid in lottery points";
    EXPECT_FALSE(CardUtil::checkLotteryCost(161, 1));
    EXPECT_TRUE(CardUtil::checkLotteryCost(161, 0)) << "a free first draw";
    status->setGem(25);
    EXPECT_TRUE(CardUtil::checkLotteryCost(161, 1));
    EXPECT_FALSE(CardUtil::checkLotteryCost(162, 0));
    // A price of 0 is not enough to pass: draw 170 is refused because it is no known lottery.
    EXPECT_FALSE(CardUtil::checkLotteryCost(170, 0));
}

TEST_F(CardRules, EffectAndDurationGrowWithTheLevelByGrowType) {
    useCards({{1, 1, 1, 1, 1, 1, 11}, {2, 1, 1, 1, 1, 1, 12}, {3, 1}},
             {{11, 1, 100, 200, 30, 90}, {12, 2, 10, 20, 1000, 3000}});
    struct Case {
        int typeId;
        int level;
        int maxLevel;
        float effect;
        float duration;
    };
    // Growth is linear from level 1 to the maximum level, with the fraction dropped. Grow type 1
    // raises the effect: level 4 of 10 gives 100 + 100 * 3 / 9 = 133. Grow type 2 raises the
    // duration: 1000 + 2000 * 3 / 9 = 1666. A maximum level of 0 or 1 leaves no range to divide
    // by, so the starting values hold.
    const std::vector<Case> cases{{1, 4, 10, 133, 30},  {1, 10, 10, 200, 30}, {1, 1, 0, 100, 30},
                                  {1, 1, 1, 100, 30},   {1, 5, 0, 100, 30},   {2, 10, 10, 10, 3000},
                                  {2, 4, 10, 10, 1666}, {2, 3, 1, 10, 1000}};
    for (const Case& c : cases) {
        CardData data = card(c.typeId, c.level);
        data.maxLevel = static_cast<int16_t>(c.maxLevel);
        CardUtil::updateParameter(&data);
        EXPECT_EQ(data.effectValue, c.effect) << c.typeId << " " << c.level << "/" << c.maxLevel;
        EXPECT_EQ(data.duration, c.duration) << c.typeId << " " << c.level << "/" << c.maxLevel;
    }
    CardData noMagic = card(3, 4);
    noMagic.effectValue = 7.0f;
    CardUtil::updateParameter(&noMagic);
    EXPECT_EQ(noMagic.effectValue, 7.0f) << "a card without an effect record is left alone";
}

TEST_F(CardRules, ATwoEffectCardFillsOneRecordForEachOfItsTypes) {
    useCards({{1, 1, 1, 1, 1, 1, 11}, {2, 1, 1, 1, 1, 1, 12}, {3, 1, 1, 1, 1, 5, 13}},
             {{11, 1, 100, 200, 30, 90}, {12, 2, 10, 20, 1000, 3000}, {13, 0, 0, 0, 0, 0, 777, 1, 2}});
    // Record 13 names types 1 and 2, and each output is computed as a card of that type at this
    // card's level, 10 of 10, hence the full 200 and 3000. Experience and maximum level are
    // carried over.
    CardData both = card(3, 10);
    both.maxLevel = 10;
    both.xp = 1234;
    CardData first;
    CardData second;
    ASSERT_TRUE(CardUtil::getDoubleMagicParamater(&both, first, second));
    EXPECT_EQ(first.typeId, 1);
    EXPECT_EQ(first.effectValue, 200.0f);
    EXPECT_EQ(second.typeId, 2);
    EXPECT_EQ(second.duration, 3000.0f);
    EXPECT_EQ(second.xp, 1234);
    EXPECT_EQ(second.maxLevel, 10);
    EXPECT_NE(second.cardListData, nullptr);
    CardData single = card(1, 10);
    EXPECT_FALSE(CardUtil::getDoubleMagicParamater(&single, first, second));

    // The rows hear of a two-effect card only; either may be missing.
    ParamaterNode* rows[] = {ParamaterNode::create(), ParamaterNode::create()};
    rows[0]->setVisible(false);
    rows[1]->setVisible(false);
    CardUtil::updateDoubleMagicParamater(&single, 1, rows[0], rows[1]);
    EXPECT_FALSE(rows[0]->isVisible()) << "a single-effect card leaves the rows alone";
    CardUtil::updateDoubleMagicParamater(&both, 1, rows[0], nullptr);
    EXPECT_TRUE(rows[0]->isVisible()) << "the row took the first effect";
    CardUtil::updateDoubleMagicParamater(&both, 1, nullptr, rows[1]);
    EXPECT_TRUE(rows[1]->isVisible());
}

TEST_F(CardRules, RarityBadgesAndLabels) {
    const char* const badges[] = {"N.png", "N_plus.png", "R.png", "R_plus.png", "SR.png", "SR_plus.png"};
    for (int rarity = 1; rarity <= 6; ++rarity) {
        // Each badge gets its own width, 11 to 16, so the width alone tells which image a rarity
        // picked. Rarity 7 has no badge and gives a sprite of width 0.
        engine::Image::registerVirtualImage(badges[rarity - 1], 10 + rarity, 5);
    }
    for (int rarity = 1; rarity <= 6; ++rarity) {
        EXPECT_EQ(CardUtil::getRarityImage(rarity)->getContentSize().width, 10 + rarity) << rarity;
    }
    EXPECT_EQ(CardUtil::getRarityImage(7)->getContentSize().width, 0);

    engine::LabelTTF* label = engine::LabelTTF::create("", "TBUDGothic-B.ttf", 20);
    KXUserStatus::sharedStatus()->setGem(30);
    // A cost equal to the gems owned is still affordable and stays white; one gem more turns it
    // red.
    CardUtil::setCostLabel(label, 30, KXResourceData::kGem);
    EXPECT_EQ(label->getString(), "30");
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    CardUtil::setCostLabel(label, 31, KXResourceData::kGem);
    EXPECT_EQ(label->getColor(), engine::Color3B::RED);
    CardUtil::setPlusLabel(label, 25);
    EXPECT_EQ(label->getString(), "+25%");
    CardUtil::setPlusLabel(label, 0);
    EXPECT_EQ(label->getString(), "0%");
    // Null labels must be accepted by both setters; the test passes here by not crashing.
    CardUtil::setPlusLabel(nullptr, 25);
    CardUtil::setCostLabel(nullptr, 25, KXResourceData::kGem);
    engine::Image::clearVirtualImages();
}

}  // namespace
}  // namespace cardtest
