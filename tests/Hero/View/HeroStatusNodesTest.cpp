// The value rows and the three pages of the hero status view.
#include <string>
#include <vector>

#include "Hero/View/HeroStatusNodes.h"
#include "HeroViewFixture.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"

namespace heroviewtest {
namespace {

using Tovin::HeroData;
using Tovin::HeroDataManager;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

std::string shown(engine::LabelTTF* label) {
    return label && label->isVisible() ? label->getString() : std::string("<hidden>");
}

class HeroStatusNodes : public HeroViewTest {
protected:
    HeroValueGageNode* gauge() {
        auto* row = read<HeroValueGageNode>("HeroValueGageNode");
        EXPECT_NE(row, nullptr);
        if (row) m_scene->addChild(row);
        return row;
    }
    static float percent(HeroValueGageNode* row, int i) { return row->getGauge(i)->getPercentage(); }
    static std::string caption(HeroValueNode* row) { return row->getTagLabel()->getString(); }
    static std::string caption(HeroValueGageNode* row) { return caption(row->getValueNode()); }
};

TEST_F(HeroStatusNodes, GaugeRowsReadTheirPartsAndFillTheirThreeGauges) {
    struct Case {
        int base, bonus, increase;
        float max;
        const char* value;  // "<hidden>" when the row shows a plain value
        const char* add;
        float gauges[3];
    } const cases[] = {
        {10, 5, -1, 20.0f, "10", " + 5", {50.0f, 75.0f, 75.0f}},
        {-1, 7, -1, 10.0f, "<hidden>", "7", {0.0f, 70.0f, 70.0f}},
        {-1, 7, 2, 10.0f, "7", " + 2", {0.0f, 70.0f, 70.0f}},
        {10, 5, -1, 0.0f, "10", " + 5", {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        HeroValueGageNode* row = gauge();
        ASSERT_NE(row, nullptr);
        row->setGageValue(c.base, c.bonus, c.increase, c.max);
        EXPECT_EQ(shown(row->getValueNode()->getValueLabel()), c.value) << c.base << "/" << c.bonus;
        EXPECT_EQ(shown(row->getValueNode()->getAddLabel()), c.add) << c.base << "/" << c.bonus;
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(percent(row, i + 1), c.gauges[i]) << c.base << " gauge " << i + 1;
    }
}

TEST_F(HeroStatusNodes, AnIncreaseGrowsTheTotalGaugeInAThirdOfASecond) {
    HeroValueGageNode* row = gauge();
    ASSERT_NE(row, nullptr);
    row->setGageValue(10, 5, 3, 20.0f);
    EXPECT_EQ(row->getValueNode()->getValueLabel()->getString(), "15");
    EXPECT_EQ(row->getValueNode()->getAddLabel()->getString(), " + 3");
    EXPECT_FLOAT_EQ(percent(row, 1), 50.0f);
    EXPECT_FLOAT_EQ(percent(row, 2), 75.0f);
    EXPECT_FLOAT_EQ(percent(row, 3), 75.0f);
    step(0.15f);
    EXPECT_GT(percent(row, 3), 75.0f);
    EXPECT_LT(percent(row, 3), 90.0f);
    step(0.2f);
    EXPECT_FLOAT_EQ(percent(row, 3), 90.0f);
}

TEST_F(HeroStatusNodes, ValueRowsKeepOneSeparatorAndPlaceTheirTwoParts) {
    auto* row = read<HeroValueNode>("HeroValueNode");
    ASSERT_NE(row, nullptr);
    row->setTagString("HP", true);
    row->setTagString("Attack", true);
    int separators = 0;
    for (engine::Node* child : row->getChildren()) separators += child->getTag() == HeroValueNode::kSeparatorTag;
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(caption(row), "Attack");
    EXPECT_TRUE(row->getTagLabel()->isShadowEnabled());
    EXPECT_FLOAT_EQ(row->getSemiColon()->getPositionX(), row->getTagLabel()->boundingBox().getMaxX() + 10.0f);

    row->setPlusValue(4, 2);
    EXPECT_EQ(shown(row->getValueLabel()), "4");
    EXPECT_EQ(shown(row->getAddLabel()), " + 2");
    EXPECT_FLOAT_EQ(row->getValueLabel()->getPositionX(), row->getAddLabel()->boundingBox().getMinX());
    row->setSeparatedValue(3, 10);
    EXPECT_EQ(shown(row->getValueLabel()), "3");
    EXPECT_EQ(shown(row->getAddLabel()), "/10");
    row->setValue(1.5f);
    EXPECT_EQ(shown(row->getValueLabel()), "<hidden>");
    EXPECT_EQ(shown(row->getAddLabel()), "1.5");
}

TEST_F(HeroStatusNodes, AHealersHeroPageReadsTheHealCaptionsAndAbsoluteValues) {
    const HeroData healer = HeroDataManager::createData(kHealer, 2, 3, 1);
    auto* page = read<HeroStatusNode>("HeroStatusNode");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(caption(page->getGauge("atkGage")), text("UI_HERO_STATUS_ATTACK")) << "the captions when loaded";
    page->setData(&healer);
    EXPECT_EQ(caption(page->getGauge("atkGage")), text("UI_HERO_STATUS_HEAL"));
    EXPECT_EQ(caption(page->getRow("attackRangeLabel")), text("UI_HERO_STATUS_HEAL_RANGE"));
    EXPECT_EQ(caption(page->getRow("atkSpeedLabel")), text("UI_HERO_STATUS_HEAL_SPPED"));
    EXPECT_EQ(caption(page->getRow("atkTypeLabel")), text("UI_HERO_STATUS_HEAL_TYPE"));
    EXPECT_EQ(caption(page->getRow("atkTargetLabel")), text("UI_HERO_STATUS_HEAL_TARGET"));
    HeroValueGageNode* attack = page->getGauge("atkGage");
    EXPECT_EQ(attack->getValueNode()->getValueLabel()->getString(), "30");
    EXPECT_EQ(attack->getValueNode()->getAddLabel()->getString(), " + 5");
    EXPECT_GT(percent(attack, 1), 0.0f);
    EXPECT_EQ(shown(page->getRow("lvLabel")->getValueLabel()), "2");
    EXPECT_EQ(shown(page->getRow("lvLabel")->getAddLabel()), "/3");
    EXPECT_EQ(shown(page->getRow("atkSpeedLabel")->getAddLabel()), "0.5");
    EXPECT_EQ(shown(page->getRow("moveTypeLabel")->getAddLabel()), text("UI_HERO_STATUS_MOVE_TYPE_YES"));
}

TEST_F(HeroStatusNodes, TheLevelUpPreviewShowsTheReachedGradeAndTheIncrease) {
    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    auto* page = read<HeroStatusNode>("HeroStatusNode");
    ASSERT_NE(page, nullptr);
    page->setIsAdvanced(true, 3);
    page->setData(&knight);
    EXPECT_EQ(shown(page->getRow("lvLabel")->getValueLabel()), "3");
    HeroValueGageNode* hp = page->getGauge("hpGage");
    EXPECT_EQ(hp->getValueNode()->getValueLabel()->getString(), "510") << "hit points and the camp's bonus";
    EXPECT_EQ(hp->getValueNode()->getAddLabel()->getString(), " + 20");
}

TEST_F(HeroStatusNodes, TheSkillPageGrowsItsEffectBetweenBaseAndMaximum) {
    struct Case {
        int typeId;
        int skillLevel;
        const char* effect;
    } const cases[] = {{kKnight, 1, "20"}, {kKnight, 2, "35"}, {kKnight, 3, "50"}, {kMage, 1, "7"}};
    for (const Case& c : cases) {
        HeroData hero = HeroDataManager::createData(c.typeId, 1, 3, 1);
        hero.skillLevel = c.skillLevel;
        auto* page = read<HeroSkillStatusNode>("HeroSkillStatusNode");
        ASSERT_NE(page, nullptr);
        page->setData(&hero);
        EXPECT_EQ(shown(page->getRow("atkValueLabel")->getAddLabel()), c.effect) << c.typeId << " " << c.skillLevel;
        EXPECT_EQ(shown(page->getRow("lvLabel")->getAddLabel()), std::to_string(c.skillLevel));
    }
    HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    auto* page = read<HeroSkillStatusNode>("HeroSkillStatusNode");
    page->setData(&knight);
    EXPECT_EQ(shown(page->getRow("delayLabel")->getAddLabel()), "1.5");
    EXPECT_EQ(shown(page->getRow("atkRangeLabel")->getAddLabel()),
              KXLocalizedString::replaceWithNumber(text("UI_HERO_SKILL_RANGE_VALUE"), 4));
    EXPECT_EQ(shown(page->getRow("typeLabel")->getAddLabel()), text("UI_HERO_SKILL_PROPERTIES_ATTACK"));

    const HeroData rookie = HeroDataManager::createData(kRookie, 1, 5, 1);
    page->setData(&rookie);
    EXPECT_EQ(shown(page->getRow("lvLabel")->getAddLabel()), "1") << "a hero without a skill leaves the page as it was";
}

TEST_F(HeroStatusNodes, TheJobPageOffersTheNextGradeOnlyForAHeroStandingInACamp) {
    HeroData* knight = addHero(kKnight, 1, 3, 1, "hero-1");
    ASSERT_NE(knight, nullptr);
    ASSERT_TRUE(knight->canCampUpgrade());
    auto* page = read<HeroCampStatusNode>("HeroCampStatusNode");
    ASSERT_NE(page, nullptr);
    page->setData(knight);
    EXPECT_FALSE(page->getNormalNode()->isVisible());
    EXPECT_FALSE(page->getUpgradeBack()->isVisible());
    EXPECT_FALSE(page->getUpgradeNode()->isVisible());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(page->getCostRow(i)->isVisible()) << i;
    EXPECT_EQ(shown(page->getLvLabel()->getValueLabel()), "1");
    EXPECT_EQ(shown(page->getLvLabel()->getAddLabel()), "/2");

    placeInCamp(*knight, "camp-1");
    page->setData(knight);
    EXPECT_TRUE(page->getNormalNode()->isVisible());
    EXPECT_TRUE(page->getUpgradeBack()->isVisible());
    const char* costs[3] = {"500", "200", "0"};
    const float heights[3] = {165.0f, 135.0f, 105.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(page->getCostRow(i)->isVisible()) << i;
        EXPECT_EQ(page->getCost(i)->getString(), costs[i]) << i;
        EXPECT_FLOAT_EQ(page->getCostRow(i)->getPositionY(), heights[i]) << i;
    }
    HeroValueGageNode* attack = page->getGauge("atkBonusLabel");
    EXPECT_EQ(shown(attack->getValueNode()->getAddLabel()), "5") << "the absolute attack bonus";
    EXPECT_NEAR(attack->getGauge(2)->getPercentage(), 5.0f / 8.0f * 100.0f, 0.01f);
    EXPECT_EQ(shown(page->getHealSpeedLabel()->getAddLabel()), "100");
}

TEST_F(HeroStatusNodes, TheAdvancedJobPagePreviewsTheNextGradeAndItsPrice) {
    HeroData* knight = addHero(kKnight, 1, 3, 1, "hero-1");
    auto* page = read<HeroCampStatusNode>("HeroCampStatusNode");
    ASSERT_NE(page, nullptr);
    page->setIsAdvanced(true, 0);
    page->setData(knight);
    EXPECT_TRUE(page->getUpgradeNode()->isVisible());
    EXPECT_FALSE(page->getNormalNode()->isVisible());
    EXPECT_TRUE(page->getUpgradeBack()->isVisible());
    EXPECT_EQ(shown(page->getLvLabel()->getAddLabel()), "1 → 2 / 2");
    HeroValueGageNode* hp = page->getGauge("hpBonusLabel");
    EXPECT_EQ(hp->getValueNode()->getValueLabel()->getString(), "10");
    EXPECT_EQ(hp->getValueNode()->getAddLabel()->getString(), " + 20");
    EXPECT_EQ(shown(page->getHealSpeedLabel()->getAddLabel()), " + 50");
    const float heights[3] = {125.0f, 85.0f, 45.0f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(page->getCostRow(i)->getPositionY(), heights[i]) << i;
}

TEST_F(HeroStatusNodes, ACampGradeWithoutACampRecordShowsNoNextGrade) {
    // The building table knows grade 4, the camp table does not.
    HeroData* knight = addHero(kKnight, 3, 5, 3, "hero-1");
    ASSERT_TRUE(knight->canCampUpgrade());
    placeInCamp(*knight, "camp-1");
    auto* page = read<HeroCampStatusNode>("HeroCampStatusNode");
    ASSERT_NE(page, nullptr);
    page->setIsAdvanced(true, 0);
    page->setData(knight);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(page->getCostRow(i)->isVisible()) << i;
    EXPECT_EQ(shown(page->getLvLabel()->getValueLabel()), "3");
    EXPECT_EQ(shown(page->getLvLabel()->getAddLabel()), "/4");
}

}  // namespace
}  // namespace heroviewtest
