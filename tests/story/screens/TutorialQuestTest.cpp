// The tutorial's quest list: the task file's first quests without the server, and its closing ending the step.
#include <gtest/gtest.h>

#include <vector>

#include "TutorialScreenFixture.h"
#include "UILayer/KXQuestCell.h"
#include "engine/ui/Label.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "story/TutorialQuest.h"

namespace tutorialtest {
namespace {

// Four tasks: the first and the third are the tutorial's, the third shown first.
const char* const kTasks = R"({"tasks":[
    {"Id":11,"TypeId":1,"TargetId":3,"Count":1,"Pan":300,"Orders":2,"NameId":"BUILD","InfoId":"BUILD_INFO",
     "ResetTypeId":1},
    {"Id":12,"TypeId":1,"TargetId":4,"Count":1,"Pan":300,"Orders":1,"NameId":"OTHER","ResetTypeId":0},
    {"Id":13,"TypeId":3,"TargetId":1,"Count":10,"Gem":5,"Orders":1,"NameId":"TRAIN","ResetTypeId":1},
    {"Id":14,"TypeId":3,"TargetId":1,"Count":10,"Gem":5,"Orders":0,"NameId":"NONE"}]})";

// Starts at the quest step, followed by the world map step, so a closed list can be seen to move
// the state from 50 to 60.
class TutorialQuestTest : public TutorialScreenTest {
protected:
    TutorialQuestTest() {
        // The task file must be there before a list is created, since the list is filled from it
        // and not from the server.
        m_env.write(KXUIQuestLayer::kTaskFile, kTasks);
        writeSteps(stepRow(50, KXTutorial::kTypeQuest, 0) + "," + stepRow(60, KXTutorial::kTypeWorldMap, 0) + "," +
                   stepRow(70, KXTutorial::kTypeEnd, 0));
        // EXPECT is used because ASSERT contains a return statement that a constructor does not
        // allow.
        EXPECT_NE(start(50), nullptr);
    }
};

TEST_F(TutorialQuestTest, ListsTheTutorialsTasksInTheirOrderWithoutAskingTheServerOrOfferingAClaim) {
    TutorialQuest* list = TutorialQuest::create();
    ASSERT_NE(list, nullptr);
    // The list is pushed on the home view's panel stack, where the closing test later sees it
    // leave.
    m_home->getUIManager()->pushUILayer(list, false);
    EXPECT_FALSE(list->isRequestPending()) << "no mission request";
    std::vector<int> ids;
    for (const KXQuestCell::QuestInfo& quest : list->getQuests()) {
        ids.push_back(quest.id);
        EXPECT_EQ(quest.progress, KXQuestCell::QuestProgress::kListed);
    }
    // These are places counted from one, not the file's Id values. Tasks 12 and 14 drop out,
    // having a ResetTypeId of 0 or none. Of the others, task 13 is third in the file with order 1
    // and task 11 is first with order 2, which gives 3, 1.
    EXPECT_EQ(ids, (std::vector<int>{3, 1})) << "places in the file, by their order";
    EXPECT_EQ(list->getQuests()[0].rewardAmount, 5);
    EXPECT_EQ(list->getQuests()[1].name, "BUILD");
    EXPECT_EQ(list->getQuests()[1].info, "BUILD_INFO");
    for (unsigned int row = 0; row < 2; ++row) {
        // The cell is asked for directly, so the check does not depend on which rows the table has
        // on screen.
        auto* cell = dynamic_cast<KXQuestCell*>(list->tableCellAtIndex(list->getTable(), row));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->getDoneStamp()->isVisible()) << row;
        EXPECT_FALSE(cell->getProgressLabel()->isVisible()) << row;
    }
    EXPECT_EQ(list->getButtonMenu()->getChildrenCount(), 0u) << "no claim button";
    const engine::TableView* table = list->getTable();
    // The content hangs from its upper edge when its offset is the view's height less its own. A
    // view of 500 over content of 800 would need -300.
    EXPECT_EQ(table->getContentOffset().y, table->getViewSize().height - table->getContainer()->getContentSize().height)
        << "at the top";
    ASSERT_NE(list->getArrow(), nullptr);
    EXPECT_EQ(list->getArrow()->getPosition(), engine::Point(1040, 650));
    EXPECT_EQ(list->getArrow()->getDirection(), KXIndicator::kRight);
}

TEST_F(TutorialQuestTest, ClosingTheListEndsTheQuestStepOnce) {
    TutorialQuest* list = TutorialQuest::create();
    m_home->getUIManager()->pushUILayer(list, false);
    list->quitLayer();
    EXPECT_EQ(m_home->getUIManager()->size(), 0u);
    EXPECT_EQ(KXTutorial::getLastEvent(), KXTutorial::kEventNextState);
    EXPECT_EQ(state(), 60);
    // Pressed again with no frame in between, while the first closing has just been done. The
    // state must stay where that one put it.
    list->quitLayer();
    EXPECT_EQ(state(), 60) << "a second press of a leaving list sends nothing";
}

}  // namespace
}  // namespace tutorialtest
