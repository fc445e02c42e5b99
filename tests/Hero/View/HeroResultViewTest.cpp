// The experience result: counting rows, level-ups, the level-up pages in row order and bad entries.
#include <string>
#include <vector>

#include "Hero/View/HeroResultNode.h"
#include "Hero/View/HeroResultView.h"
#include "Hero/View/HeroStatusNodes.h"
#include "Hero/View/HeroStatusView.h"
#include "HeroViewFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"

namespace heroviewtest {
namespace {

using Tovin::HeroData;
using Tovin::HeroDataManager;

// The rarity-3 column reads 10, 100, 250, 450, 700, then ends; the rarity-1 column 0, 100, then -1 rows.
class HeroResultViewTest : public HeroViewTest {
protected:
    HeroResultView* open() {
        auto* view = read<HeroResultView>("HeroResultView");
        EXPECT_NE(view, nullptr);
        return view;
    }
    static HeroData record(int typeId, int grade, int gradeLimit, int xp) {
        HeroData hero = HeroDataManager::createData(typeId, grade, gradeLimit, 1);
        hero.xp = xp;
        return hero;
    }
    static std::string label(HeroResultNode* row, const char* name) { return row->getLabel(name)->getString(); }
    HeroStatusView* topStatus() const { return dynamic_cast<HeroStatusView*>(m_panels.getTopUILayer()); }
};

TEST_F(HeroResultViewTest, ConfirmCountsEveryRowAtOnceWithOneFlash) {
    HeroResultView* view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getRow(0)->isVisible()) << "rows stay hidden until filled";
    view->pushData(record(kKnight, 1, 3, 50), 350);
    m_panels.pushUILayer(view, false);
    view->confirm();
    HeroResultNode* row = view->getRow(0);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->getLevel(), 3);
    EXPECT_EQ(label(row, "lvLabel"), "3");
    EXPECT_EQ(label(row, "lvMaxLabel"), "3");
    EXPECT_EQ(label(row, "expLabel"), "300");
    EXPECT_EQ(label(row, "xpNextLabel"), "");
    EXPECT_EQ(row->getFlashCount(), 1);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->getPending(), 0);

    step(0.05f);
    EXPECT_EQ(topStatus(), nullptr) << "the level-up page waits a tenth of a second";
    step(0.1f);
    HeroStatusView* status = topStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getViewType(), HeroStatusView::kViewLevelUp);
    EXPECT_EQ(status->getPage()->getAdvancedValue(), 3);
    EXPECT_GE(status->getScale(), 0.4f);
    EXPECT_LT(status->getScale(), 1.0f) << "the page grows";
    step(0.3f);
    EXPECT_FLOAT_EQ(status->getScale(), 1.0f);
    EXPECT_NE(view->getParent(), nullptr) << "the result view stays under the page";
    status->quitLayer();
    EXPECT_EQ(m_panels.getTopUILayer(), view);
    view->confirm();
    EXPECT_EQ(m_panels.size(), 0u) << "confirm after the level-ups closes the view";
}

TEST_F(HeroResultViewTest, RowsCountOnTheClock) {
    HeroResultView* view = open();
    ASSERT_NE(view, nullptr);
    view->pushData(record(kKnight, 1, 3, 20), 65);     // inside the level: 45 of a span of 90 in one second
    view->pushData(record(kKnight, 1, 5, 50), 300);    // two levels passed
    view->pushData(record(kKnight, 1, 2, 50), 350);    // the limit stops the level, the rest still counts
    view->pushData(record(kKnight, 5, 10, 700), 800);  // the end of the column
    view->pushData(record(kRookie, 2, 5, 150), 200);   // a -1 row ends the column too
    m_panels.pushUILayer(view, false);
    HeroResultNode* inside = view->getRow(0);
    EXPECT_FLOAT_EQ(inside->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(inside->getStartGauge()->getPercentage(), 10.0f / 90.0f * 100.0f);
    run(0.3f);
    EXPECT_TRUE(inside->isCounting());
    EXPECT_GT(inside->getRemaining(), 0);
    EXPECT_FALSE(view->getRow(3)->isCounting()) << "a row without a span counts its rest at once";
    EXPECT_FALSE(view->getRow(4)->isCounting());
    run(0.9f);
    EXPECT_FALSE(inside->isCounting());
    EXPECT_EQ(label(inside, "expLabel"), "45");
    EXPECT_EQ(label(inside, "xpNextLabel"), "35");
    EXPECT_EQ(inside->getLevel(), 1);
    run(10.0f);
    HeroResultNode* twoLevels = view->getRow(1);
    EXPECT_EQ(twoLevels->getLevel(), 3);
    EXPECT_EQ(twoLevels->getFlashCount(), 2);
    EXPECT_EQ(label(twoLevels, "expLabel"), "250");
    EXPECT_EQ(label(twoLevels, "xpNextLabel"), "150");
    HeroResultNode* limited = view->getRow(2);
    EXPECT_FALSE(limited->isCounting());
    EXPECT_EQ(limited->getLevel(), 2);
    EXPECT_EQ(label(limited, "expLabel"), "300");
    EXPECT_EQ(label(limited, "xpNextLabel"), "");
    EXPECT_EQ(view->getRow(3)->getLevel(), 5);
    EXPECT_EQ(label(view->getRow(3), "expLabel"), "100");
    EXPECT_EQ(view->getRow(4)->getLevel(), 2);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(HeroResultViewTest, LevelledRowsArePresentedInRowOrder) {
    HeroResultView* view = open();
    ASSERT_NE(view, nullptr);
    const int gains[5] = {5, 100, 5, 300, 5};
    for (int i = 0; i < 5; ++i) view->pushData(record(i == 3 ? kMage : kKnight, 1, 3, 50), 50 + gains[i]);
    view->pushData(record(kKnight, 1, 3, 50), 500);
    view->pushData(record(4242, 1, 3, 50), 500);
    EXPECT_EQ(view->getRowCount(), 5u) << "a sixth entry and one without a master record are ignored";
    m_panels.pushUILayer(view, false);
    view->confirm();
    run(0.2f);
    HeroStatusView* first = topStatus();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getHeroData()->typeId, kKnight);
    EXPECT_EQ(first->getPage()->getAdvancedValue(), 2);
    first->quitLayer();
    HeroStatusView* second = topStatus();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getHeroData()->typeId, kMage);
    EXPECT_EQ(second->getPage()->getAdvancedValue(), 3);
    second->quitLayer();
    EXPECT_EQ(m_panels.getTopUILayer(), view);
    EXPECT_EQ(view->getQueuedCount(), 0u);
}

TEST_F(HeroResultViewTest, BadEntriesNeitherHangNorLevelUp) {
    struct Case {
        const char* what;
        HeroData record;
        int newXp;
        int level;
    };
    const std::vector<Case> cases{
        {"a loss", record(kKnight, 1, 3, 50), 40, 1},
        {"no gain", record(kKnight, 1, 3, 50), 50, 1},
        {"a level beyond the column", record(kKnight, 9, 12, 900), 5000, 9},
        {"a huge gain past the limit", record(kKnight, 1, 3, 0), 2000000000, 3},
    };
    for (const Case& c : cases) {
        HeroResultView* view = open();
        ASSERT_NE(view, nullptr);
        view->pushData(c.record, c.newXp);
        m_panels.pushUILayer(view, false);
        view->confirm();
        EXPECT_FALSE(view->isAnimating()) << c.what;
        EXPECT_EQ(view->getPending(), 0) << c.what;
        EXPECT_EQ(view->getRow(0)->getLevel(), c.level) << c.what;
        m_panels.clearUI(false);
    }
    HeroResultView* view = open();
    view->pushData(record(kKnight, 1, 3, 50), 40);
    m_panels.pushUILayer(view, false);
    step(0.1f);
    EXPECT_FALSE(view->getRow(0)->isCounting()) << "a loss finishes on the first frame";
    EXPECT_EQ(view->getRow(0)->getFlashCount(), 0);
    view->confirm();
    EXPECT_EQ(view->getPending(), 0) << "a finished row is not finished twice";
}

}  // namespace
}  // namespace heroviewtest
