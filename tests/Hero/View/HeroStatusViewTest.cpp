// The hero status view's pages, buttons, level-up lines and figure timer.
#include <string>
#include <vector>

#include "Hero/View/HeroStatusNodes.h"
#include "Hero/View/HeroStatusView.h"
#include "HeroViewFixture.h"
#include "camp/KXCityHero.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"

namespace heroviewtest {
namespace {

using Tovin::HeroData;
using Tovin::HeroDataManager;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

class HeroStatusViewTest : public HeroViewTest {
protected:
    // A status view on the panel stack showing the hero on the page.
    HeroStatusView* open(const HeroData& hero, int type, int value = 0) {
        auto* view = read<HeroStatusView>("HeroStatusView");
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        view->setHeroData(&hero);
        view->setViewType(type, value);
        m_panels.pushUILayer(view, false);
        return view;
    }
    static void press(HeroStatusView* view, int tag) { view->pushMenu(view->getItem(tag)); }
    // The level-up lines: the children of the figure's window that are no figure.
    static std::vector<engine::Node*> lines(HeroStatusView* view) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : view->getInfoWindow()->getChildren()) {
            if (!dynamic_cast<KXCityHero*>(child)) found.push_back(child);
        }
        return found;
    }
};

TEST_F(HeroStatusViewTest, AHeroWithoutASkillOffersOnlyThePagesItHas) {
    const HeroData rookie = HeroDataManager::createData(kRookie, 1, 5, 1);
    HeroStatusView* view = open(rookie, HeroStatusView::kViewHero);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getItem(1)->isVisible());
    EXPECT_TRUE(view->getItem(2)->isVisible());
    EXPECT_EQ(view->getItem(2)->getPosition(), engine::Point(260.0f, 45.0f));
    EXPECT_EQ(view->getCaption(2)->getString(), text("UI_HERO_INFO_JOB"));
    EXPECT_EQ(view->getCaption(2)->getPosition(), view->getItem(2)->getPosition());
    EXPECT_FALSE(view->getCaption(1)->isVisible());
    EXPECT_EQ(view->getNodeTitle()->getString(), text("UI_HERO_INFO_HERO"));
    EXPECT_NE(dynamic_cast<HeroStatusNode*>(view->getPage()), nullptr);

    view->setViewType(HeroStatusView::kViewSkill, 0);
    auto* notice = dynamic_cast<KXMessageLayer*>(m_panels.getTopUILayer());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getTitle()->getString(), text("UI_HERO_POP_NOSKILL_TITLE"));
    EXPECT_EQ(view->getViewType(), HeroStatusView::kViewHero);
    EXPECT_NE(view->getParent(), nullptr) << "the notice is pushed over the view";
    m_panels.popUILayer(false);

    view->setViewType(HeroStatusView::kViewJob, 0);
    EXPECT_TRUE(view->getItem(1)->isVisible());
    EXPECT_FALSE(view->getItem(2)->isVisible());
    EXPECT_EQ(view->getItem(1)->getPosition(), engine::Point(260.0f, 45.0f));
    EXPECT_EQ(view->getCaption(1)->getString(), text("UI_HERO_INFO_HERO"));
    EXPECT_NE(dynamic_cast<HeroCampStatusNode*>(view->getPage()), nullptr);
}

TEST_F(HeroStatusViewTest, EachPageButtonLeadsToItsPage) {
    struct Case {
        int from;
        int tag;
        int to;
    } const cases[] = {{1, 1, 3}, {1, 2, 4}, {3, 1, 1}, {3, 2, 4}, {4, 1, 1}, {4, 2, 3}, {1, 7, 1}};
    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    for (const Case& c : cases) {
        HeroStatusView* view = open(knight, c.from);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->getItem(1)->isVisible() && view->getItem(2)->isVisible());
        EXPECT_EQ(view->getItem(1)->getPosition(), engine::Point(130.0f, 45.0f));
        press(view, c.tag);
        EXPECT_EQ(view->getViewType(), c.to) << c.from << " tag " << c.tag;
        m_panels.clearUI(false);
    }
}

TEST_F(HeroStatusViewTest, TheSameTypeTwiceRebuildsNothing) {
    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    HeroStatusView* view = open(knight, HeroStatusView::kViewSkill);
    ASSERT_NE(view, nullptr);
    HeroStatusBaseNode* page = view->getPage();
    ASSERT_NE(dynamic_cast<HeroSkillStatusNode*>(page), nullptr);
    view->setViewType(HeroStatusView::kViewSkill, 0);
    EXPECT_EQ(view->getPage(), page);
    EXPECT_EQ(view->getStatusNode()->getChildrenCount(), 1u);
}

TEST_F(HeroStatusViewTest, TheCampUpgradePageAtTheLimitHasNoButtonAndReturnsToTheJobPage) {
    const HeroData atLimit = HeroDataManager::createData(kKnight, 3, 3, 3);
    ASSERT_EQ(atLimit.heroCampGrade, atLimit.heroCampGradeLimit);
    HeroStatusView* view = open(atLimit, HeroStatusView::kViewJob);
    ASSERT_NE(view, nullptr);
    view->openCampUpgradeMenu(nullptr);
    EXPECT_EQ(view->getViewType(), HeroStatusView::kViewCampUpgrade);
    EXPECT_FALSE(view->getItem(1)->isVisible());
    EXPECT_FALSE(view->getCaption(1)->isVisible());
    EXPECT_FALSE(view->getItem(2)->isVisible());
    EXPECT_EQ(view->getTitleLabel()->getString(), "");
    EXPECT_TRUE(view->getMenuItemByTag(KXUILayer::kReturnMenuTag)->isVisible());
    EXPECT_FALSE(view->getHeroRarity()->isVisible());
    view->returnLayer();
    EXPECT_EQ(view->getViewType(), HeroStatusView::kViewJob);
    EXPECT_FALSE(view->getMenuItemByTag(KXUILayer::kReturnMenuTag)->isVisible());

    const HeroData below = HeroDataManager::createData(kKnight, 1, 3, 1);
    HeroStatusView* upgrade = open(below, HeroStatusView::kViewCampUpgrade);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_TRUE(upgrade->getItem(1)->isVisible());
    EXPECT_EQ(upgrade->getCaption(1)->getString(), text("UI_HERO_STATUS_BUTTON_JOBLVUP"));
    EXPECT_EQ(upgrade->getTitleLabel()->getString(),
              KXLocalizedString::replaceWithCount(text("UI_HERO_INFO_UPGRADE"), 2));
    EXPECT_TRUE(upgrade->getPage()->isAdvanced());
}

TEST_F(HeroStatusViewTest, TheLevelUpSummaryShowsALineForEachValueThatChanged) {
    struct Case {
        int typeId;
        std::size_t lines;
    } const cases[] = {{kKnight, 1}, {kRookie, 0}};
    for (const Case& c : cases) {
        const HeroData hero = HeroDataManager::createData(c.typeId, 1, 3, 1);
        HeroStatusView* view = open(hero, HeroStatusView::kViewLevelUp, 3);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(lines(view).size(), c.lines) << c.typeId;
        EXPECT_TRUE(view->getPage()->isAdvanced());
        EXPECT_FALSE(view->getDesc()->isVisible());
        EXPECT_EQ(view->getCaption(1)->getString(), text("UI_HERO_CONFIRM"));
        m_panels.clearUI(false);
    }
    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    HeroStatusView* view = open(knight, HeroStatusView::kViewLevelUp, 3);
    engine::Node* line = lines(view).at(0);
    ASSERT_EQ(line->getChildrenCount(), 4u);
    const float rest = view->getInfoWindow()->getContentSize().height - 45.0f - 30.0f;
    EXPECT_FLOAT_EQ(line->getPositionY(), rest - 25.0f);
    auto* caption = dynamic_cast<engine::LabelTTF*>(line->getChildren().at(0));
    auto* amount = dynamic_cast<engine::LabelTTF*>(line->getChildren().at(2));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(caption->getString(), text("UI_HERO_STATUS_HP"));
    EXPECT_EQ(amount->getString(), "20");
    EXPECT_EQ(amount->getOpacity(), 0);
    EXPECT_GT(amount->getPositionX(), caption->getPositionX());
    run(0.5f);
    EXPECT_FLOAT_EQ(line->getPositionY(), rest);
    EXPECT_EQ(amount->getOpacity(), 255);

    press(view, 1);
    EXPECT_EQ(m_panels.size(), 0u) << "confirm closes the summary";
}

TEST_F(HeroStatusViewTest, TheFigureTimerStopsWithoutAFigure) {
    const HeroData knight = HeroDataManager::createData(kKnight, 1, 3, 1);
    HeroStatusView* view = open(knight, HeroStatusView::kViewHero);
    ASSERT_NE(view, nullptr);
    const auto timer = schedule_selector(HeroStatusView::updateUnitDirection);
    step(0.1f);
    ASSERT_TRUE(view->isScheduled(timer));
    EXPECT_EQ(view->getFigure(), nullptr) << "the test heroes have no walking pictures";
    run(2.1f);
    EXPECT_FALSE(view->isScheduled(timer));
}

}  // namespace
}  // namespace heroviewtest
