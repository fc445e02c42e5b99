// The battle-log tutorial on a real home layer, its log answered over the loopback road: the battle-log button
// opens the tutorial's panel, which closes every row's revenge button, points at the first row's replay button
// when it can be pressed, and ends the tutorial when it closes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../Card/Library/CardLibraryFixture.h"
#include "Battle/Screens/BattleLogCell.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXTabView.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialHistoryLayer.h"
#include "story/TutorialMenuHandler.h"

namespace {

// Registered while static variables are initialised, so the environment is in place before gtest
// runs the first test. The variable exists to make that call; gtest takes ownership of the
// environment and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

using cardlibrary::CannedResponse;

// Passed to the save data both to reopen the tutorial in SetUp and to read at the end whether it
// counts as done.
constexpr int kHistoryTutorial = 2;

// Three attacks: the first can be replayed, the second is older than the last update, the third has no replay.
std::string battleLog() {
    // A file that cannot be opened raises no error here. The text stays empty, so the trouble
    // would show later as a log without its three rows.
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/home/battle_log.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test starts with the history tutorial unfinished, its answer waiting on the loopback road
// and its menu handler holding the home buttons.
class TutorialHistoryLayerTest : public cardlibrary::CardLibraryFixture {
protected:
    void SetUp() override {
        CardLibraryFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so this stops the lines
        // below from using a home layer that was not made.
        if (HasFatalFailure()) return;
        answer("GET /user/history", CannedResponse::ok(battleLog()));
        KXSaveData::sharedData()->resetOnGameTutorial(kHistoryTutorial);
        home()->setMenuHandler(std::make_unique<TutorialMenuHandlerForHistory>());
    }

    // The tutorial's panel, opened by the battle-log button and filled from the answer.
    TutorialHistoryLayer* openLog() {
        // The press goes through the home layer, so the installed handler is what decides which
        // panel opens. The result is null unless exactly one tab opened and it is the tutorial's
        // own layer.
        home()->sendPushMenu(KXMainGameLayer::kMenuBattleLog);
        KXTabView* tabs = home()->getCurrentTabView();
        if (!tabs || tabs->getTabCount() != 1) return nullptr;
        auto* log = dynamic_cast<TutorialHistoryLayer*>(tabs->getTab(0));
        // Waits for the answer to be turned into rows. If 15 seconds pass without any, the panel
        // is still returned, so a test that needs rows must check their count or the cells.
        if (log) stepUntil([log] { return !log->isRequestPending() && log->getRowCount() > 0; }, 15.0);
        return log;
    }
    // Null when the table has no cell at that index or the cell is of another class; tests assert
    // on it before reading the cell.
    static BattleLogCell* row(TutorialHistoryLayer* log, unsigned int index) {
        return dynamic_cast<BattleLogCell*>(log->getTable()->cellAtIndex(index));
    }
    static bool pointedAt(BattleLogCell* cell) {
        return cell && cell->getChildByTag(TutorialHistoryLayer::kArrowTag) != nullptr;
    }
};

TEST_F(TutorialHistoryLayerTest, TheButtonOpensTheOneTabLogWithRevengeClosedAndTheFirstReplayPointedAt) {
    TutorialHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    KXStoryLayer* story = nullptr;
    // The story has to be a direct child of the panel. It is found by its type, since the panel is
    // asked for no pointer to it.
    for (engine::Node* child : log->getChildren()) {
        if (auto* found = dynamic_cast<KXStoryLayer*>(child)) story = found;
    }
    ASSERT_NE(story, nullptr) << "the log's story plays on the panel";
    EXPECT_EQ(story->getZOrder(), TutorialHistoryLayer::kStoryZOrder);
    ASSERT_EQ(log->getRowCount(), 3u);
    // Revenge must be closed on all three rows, while the arrow may sit on row 0 alone.
    for (unsigned int i = 0; i < log->getRowCount(); ++i) {
        BattleLogCell* cell = row(log, i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_FALSE(cell->getRevengeMenu()->isEnabled()) << i;
        EXPECT_EQ(pointedAt(cell), i == 0) << i;
    }
    engine::Node* arrow = row(log, 0)->getChildByTag(TutorialHistoryLayer::kArrowTag);
    EXPECT_EQ(arrow->getZOrder(), TutorialHistoryLayer::kArrowZOrder);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 270.0f);
    // The arrow moves to and fro, so its x depends on the frame in which it is read. A quarter of
    // its width either way is allowed around 748.
    EXPECT_NEAR(arrow->getPositionX(), 748.0f, arrow->getContentSize().width / 4) << "give or take its nudge";
}

TEST_F(TutorialHistoryLayerTest, TheFirstRowIsPointedAtOnlyWhenItsReplayCanBePressed) {
    // The row's time is 2000000900 in each case. With the last update at 0 the row is newer and
    // its replay can be pressed; with 2000000950 the row is 50 older, so the arrow must stay away
    // although the row has a replay.
    struct Case {
        const char* name;
        bool replay;
        int64_t lastUpdate;
        bool pointed;
    } const cases[] = {
        {"replayable", true, 0, true},
        {"no replay", false, 0, false},
        {"older than the last update", true, 2000000950, false},
    };
    TutorialHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    for (const Case& c : cases) {
        // Set before the log is loaded, because the row is judged against this time as it is
        // built. The same panel is filled again for each case, so the second case also shows that
        // the arrow of the first does not linger.
        KXSaveData::sharedData()->setLastUpdatedTime(c.lastUpdate);
        log->loadBattleLog(std::string(R"({"log": [{"userName": "Rook", "isRevenge": true, "isReplay": )") +
                           (c.replay ? "true" : "false") + R"(, "time": 2000000900, "replayId": "r-1"}]})");
        BattleLogCell* cell = row(log, 0);
        ASSERT_NE(cell, nullptr) << c.name;
        EXPECT_EQ(pointedAt(cell), c.pointed) << c.name;
        EXPECT_FALSE(cell->getRevengeMenu()->isEnabled()) << c.name;
    }
}

TEST_F(TutorialHistoryLayerTest, ClosingThePanelEndsTheTutorialAndGivesTheButtonsBack) {
    TutorialHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_NE(home()->getMenuHandler(), nullptr) << "held while the panel shows";
    log->quitLayer();
    // One frame is stepped so that the closing can run its course before the home layer is looked
    // at.
    stepFrame();
    EXPECT_EQ(home()->getCurrentTabView(), nullptr);
    EXPECT_TRUE(KXSaveData::sharedData()->getOnGameTutorial(kHistoryTutorial));
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
}

}  // namespace
