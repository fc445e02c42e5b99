/*
 * Feeds written task definitions and server answers to the quest panel and checks the list, the
 * claim buttons and the saved stage rewards that result. Definitions go into tasks.json in the
 * test environment's directory, an answer goes straight into the panel's response handler, and the
 * merged quests are read back from the panel and its table cells. The definitions must be written
 * before the panel is created and answered. Expected orders are lists of strings, with a daily
 * quest named by its mission id and a task by its number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UILayer/KXQuestCell.h"
#include "UILayer/KXUIQuestLayer.h"
#include "core/CoreTestSupport.h"
#include "core/KXJson.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "support/EngineTest.h"

using Quest = KXQuestCell::QuestInfo;
using Progress = KXQuestCell::QuestProgress;

namespace {

// The panel without its request: the list comes from the test, as the tutorial's list replaces the request.
class ListOnlyQuestLayer : public KXUIQuestLayer {
public:
    static ListOnlyQuestLayer* create() { return engine::createWithInit<ListOnlyQuestLayer>(); }
    void setupDataSources() override {}
    // Plays the server's part by calling the handler that a real request would end in. The
    // response lives on this stack frame, so it is valid for the length of the call only.
    void answer(int status, const std::string& body) {
        KXApi::ResponseData response;
        response.status = status;
        response.body = body;
        receiveSResponseForGetQuestList(nullptr, &response);
    }
};

class QuestPanelTest : public testsupport::EngineTest {
protected:
    QuestPanelTest() {
        // The test's own directory comes first, so the tasks.json and texts written below are
        // found ahead of the game's resources of the same name.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        m_env.writeTexts(
            "UI_QUEST_LABEL_LIMIT,<name> left\nUI_QUEST_LABEL_LIMIT_LESS,under <name>\nUI_TIME_CONTENT_HOUR,h\n"
            "UI_TIME_CONTENT_MINUTES,m\nUI_TIME_CONTENT_DAY,d\nUI_TIME_CONTENT_SECOND,s\n");
        // Ids and "Orders" disagree on purpose: task 5 has order 1 and task 3 order 2, so sorting
        // by id would be noticed. Task 5 also requires task 3, which lets one set of tasks cover
        // the locked case.
        writeTasks(R"([{"Id": 3, "Orders": 2, "Coin": 50, "Count": 2, "TypeId": 1, "TargetId": 3},
                       {"Id": 5, "Orders": 1, "RequiredMission": 3, "Gem": 5, "Count": 1},
                       {"Id": 7, "Orders": 3, "Count": 4, "Pan": 20}])");
    }
    // Replaces the whole file, so a test that calls it again drops the three tasks of the
    // constructor.
    void writeTasks(const std::string& tasks) { m_env.write("tasks.json", "{\"tasks\": " + tasks + "}"); }
    // One daily mission as a JSON array, expiring the given number of seconds from now; the time
    // is taken at the call, so the remaining time does not depend on when the test runs.
    static std::string missions(int current, int target, int64_t expiresIn) {
        const int64_t at = KXTimeStamp().absoluteTime() + expiresIn;
        return R"([{"missionId": "m-1", "rewardId": "r-1", "title": "Win", "description": "Win battles",
                    "currentCount": )" +
               std::to_string(current) + R"(, "targetCount": )" + std::to_string(target) +
               R"(, "itemTypeId": 2, "itemAmount": 30, "expiredAt": )" + std::to_string(at) + R"(, "extraId": 0}])";
    }
    static std::vector<std::string> order(const KXUIQuestLayer* panel) {
        std::vector<std::string> ids;
        for (const Quest& quest : panel->getQuests())
            ids.push_back(quest.isDaily() ? quest.missionId : std::to_string(quest.id));
        return ids;
    }
    // Points into the panel's own list, so don't use it after another answer has changed that
    // list. Null means the task is not listed, which includes a locked one; daily quests are
    // passed over.
    static const Quest* quest(const KXUIQuestLayer* panel, int id) {
        for (const Quest& q : panel->getQuests()) {
            if (!q.isDaily() && q.id == id) return &q;
        }
        return nullptr;
    }
    static KXQuestCell* cellOf(const KXUIQuestLayer* panel, unsigned int row) {
        return dynamic_cast<KXQuestCell*>(panel->getTable()->cellAtIndex(row));
    }

    coretest::CoreEnvironment m_env;
};

TEST_F(QuestPanelTest, TheListHidesLockedTasksMarksMissingOnesDoneAndSortsDailyThenOpenThenDone) {
    ListOnlyQuestLayer* panel = ListOnlyQuestLayer::create();
    ASSERT_NE(panel, nullptr);
    panel->answer(200, R"({"tasks": {"3": {"complete": false, "count": 1}, "5": {"complete": false, "count": 0}},
                          "missions": )" +
                           missions(2, 5, 30 * 60) + "}");
    // Task 3 is at 1 of 2 and open. Task 5 requires it and is hidden, although its order 1 would
    // put it first. Task 7 is absent from the answer, which means done, so it goes last.
    EXPECT_EQ(order(panel), (std::vector<std::string>{"m-1", "3", "7"})) << "task 5 waits for task 3";
    const Quest* done = quest(panel, 7);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->progress, Progress::kDone);
    // The answer holds no count for task 7; the 4 is the target from its definition.
    EXPECT_EQ(done->currentCount, 4);
    EXPECT_TRUE(cellOf(panel, 2)->getDoneStamp()->isVisible());
    const Quest* open = quest(panel, 3);
    EXPECT_EQ(open->rewardType, KXResourceData::kCoin);
    EXPECT_EQ(open->rewardAmount, 50);
    // Neither the daily quest at 2 of 5 nor task 3 is complete, and the finished task 7 has
    // nothing left to claim.
    EXPECT_EQ(panel->getClaimableCount(), 0);
    EXPECT_EQ(panel->getOpenDailyCount(), 1);
    KXQuestCell* daily = cellOf(panel, 0);
    ASSERT_TRUE(daily->getTimeLabel()->isVisible());
    // With half an hour left, the label names the next full hour with the "under" text instead of
    // counting minutes.
    EXPECT_EQ(daily->getTimeLabel()->getString(), "under " + KXTimeStamp::formatTimeWithAbsoluteTime(3600000, 1));
    EXPECT_EQ(daily->getProgressLabel()->getString(), "2/5");

    panel->answer(200, R"({"tasks": {"3": {"complete": true, "count": 2}, "5": {"complete": false, "count": 0}},
                          "missions": []})");
    // Among unfinished rows "Orders" decides, so task 5 with 1 precedes task 3 with 2. Task 3 is
    // complete but not yet claimed, and so stays ahead of task 7. The empty mission list removes
    // the daily row.
    EXPECT_EQ(order(panel), (std::vector<std::string>{"5", "3", "7"})) << "task 3 finished: task 5 shows";
    EXPECT_EQ(panel->getClaimableCount(), 1);
}

TEST_F(QuestPanelTest, TheProgressTextBreaksAndShrinksWithTheTarget) {
    const struct {
        int current, target;
        const char* text;
        float scale;
    } cases[] = {{5, 999, "5/999", 0.65f}, {5, 1000, "5\n /1000", 0.55f}, {5000, 12000, "5000\n /12000", 0.45f}};
    for (const auto& c : cases) {
        // Output parameter of progressText, reset for each case so that a value from the previous
        // one cannot pass. The first two cases sit on either side of a limit: a target of 999
        // stays on one line, 1000 breaks and shrinks.
        float scale = 0.0f;
        EXPECT_EQ(KXQuestCell::progressText(c.current, c.target, scale), c.text);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.text;
    }
}

TEST_F(QuestPanelTest, AClaimButtonSitsInTheTablesContainerAtItsRowTaggedRowPlusTen) {
    ListOnlyQuestLayer* panel = ListOnlyQuestLayer::create();
    panel->answer(200, R"({"tasks": {"3": {"complete": true, "count": 2}}, "missions": )" + missions(5, 5, 7200) + "}");
    ASSERT_EQ(order(panel), (std::vector<std::string>{"m-1", "3", "5", "7"})) << "5 and 7 done, by their order";
    KXMenu* buttons = panel->getButtonMenu();
    // As a child of the scrolled container the menu moves with the rows; anywhere else the buttons
    // would stay put while the list scrolls.
    EXPECT_EQ(buttons->getParent(), panel->getTable()->getContainer());
    const float cellHeight = KXQuestCell::cellSize().height;
    for (int row : {0, 1}) {
        auto* button = dynamic_cast<engine::MenuItemSprite*>(buttons->getChildByTag(row + 10));
        ASSERT_NE(button, nullptr) << "row " << row;
        // The container's y grows upwards and row 0 is at the top: with 4 rows, row 0 is centred
        // at 3.5 cell heights and row 1 at 2.5.
        EXPECT_FLOAT_EQ(button->getPositionY(), cellHeight * (4 - row) - cellHeight / 2.0f);
        EXPECT_FLOAT_EQ(button->getPositionX(), KXQuestCell::cellSize().width - 20.0f);
        // Compares addresses: the button must lead to the listed quest itself, not to a copy.
        EXPECT_EQ(panel->questForButton(row + 10), &panel->getQuests()[row]);
    }
    EXPECT_EQ(buttons->getChildByTag(12), nullptr) << "done tasks have no button";
    EXPECT_EQ(buttons->getChildByTag(13), nullptr);
}

TEST_F(QuestPanelTest, AFinishedStoryStageTaskRecordsItsStageRewardOnce) {
    writeTasks(R"([{"Id": 9, "TypeId": 22, "TargetId": 4, "Count": 1, "Gem": 3}])");
    ListOnlyQuestLayer* panel = ListOnlyQuestLayer::create();
    EXPECT_FALSE(KXSaveData::sharedData()->isReceiveStageQuestReward(4));
    // Task 9 is not in the answer and so counts as done, which records stage 4, its TargetId. The
    // check before this shows that the record was not there already.
    panel->answer(200, R"({"tasks": {}, "missions": []})");
    EXPECT_TRUE(KXSaveData::sharedData()->isReceiveStageQuestReward(4));
    panel->answer(200, R"({"tasks": {"9": {"complete": false, "count": 0}}, "missions": []})");
    EXPECT_TRUE(KXSaveData::sharedData()->isReceiveStageQuestReward(4)) << "an open task takes nothing back";
}

// Both parts are required: "tasks" as an object and "missions" as an array, or nothing is listed.
// In the last case the text count drops task 3 without hiding task 5 behind it, and of the
// missions only "y" has usable fields; tasks 5 and 7 are absent from the answer and appear as
// done.
TEST_F(QuestPanelTest, BadListAnswersShowNoListAndSkipMalformedEntries) {
    const struct {
        int status;
        const char* body;
        std::vector<std::string> rows;
    } cases[] = {
        {200, "not json", {}},
        {200, R"({"tasks": [], "missions": []})", {}},
        {200, R"({"tasks": {}, "missions": {}})", {}},
        {200, R"({"missions": []})", {}},
        {500, R"({"tasks": {}, "missions": []})", {}},
        {200,
         R"({"tasks": {"3": {"complete": false, "count": "lots"}}, "missions": [{"missionId": "x",
                  "currentCount": "two", "targetCount": 5}, 7, {"missionId": "y", "currentCount": 1, "targetCount": 2}]})",
         {"y", "5", "7"}},
    };
    for (const auto& c : cases) {
        ListOnlyQuestLayer* panel = ListOnlyQuestLayer::create();
        panel->answer(c.status, c.body);
        EXPECT_EQ(order(panel), c.rows) << c.body;
        // The failure label depends on the status alone; a 200 with an unreadable body shows an
        // empty panel without it.
        EXPECT_EQ(panel->getChildByTag(KXUILayer::kFailedLabelTag) != nullptr, c.status != 200) << c.body;
    }
    // The same tolerance for the definitions: one bad entry is left out and the next still loads.
    writeTasks(R"([{"Id": "three", "Count": 1}, {"Id": 7, "Count": 4}])");
    ListOnlyQuestLayer* panel = ListOnlyQuestLayer::create();
    panel->answer(200, R"({"tasks": {}, "missions": []})");
    EXPECT_EQ(order(panel), std::vector<std::string>{"7"}) << "a task whose id is no number";
}

}  // namespace
