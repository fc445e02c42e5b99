// The tutorial's training panel: one queued footman, finished without gems, and no way out before ten.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TutorialScreenFixture.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileMenuView.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "shell/KXIndicator.h"
#include "shell/KXUILayerManager.h"
#include "story/TutorialTrainingLayer.h"

namespace tutorialtest {
namespace {

constexpr int kFootman = TutorialTrainingLayer::kUnitType;

using Queue = std::vector<std::pair<int, int>>;

// Lists the queue front first as pairs of unit type and count, so one queued footman reads
// {{kFootman, 1}} and a whole queue can be compared in a single expectation.
Queue queueOf(const KXMercenaryCenter* building) {
    Queue queue;
    for (int i = 0; i < building->getQueueSize(); ++i)
        queue.emplace_back(building->getCharacterFromQueue(i).type, building->getCharacterFromQueue(i).count);
    return queue;
}

// Step 40 trains in the training building at (10, 10) with texts for each of its parts; step 50 follows.
class TutorialTrainingTest : public TutorialScreenTest {
protected:
    TutorialTrainingTest() {
        writeSteps(stepRow(40, KXTutorial::kTypeTraining, 7, 10, 10) + "," + stepRow(50, KXTutorial::kTypeQuest, 0) +
                   "," + stepRow(60, KXTutorial::kTypeEnd, 0));
        m_env.writeTexts("TUTORIAL_40_11,Train\nTUTORIAL_40_21,Pick a footman\nTUTORIAL_40_31,Finish it now\n");
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // step that fails to start is reported here and the setup carries on.
        EXPECT_NE(start(40), nullptr);
        status()->setCharacterGrade(kFootman, 1);
        status()->setPanLimit(10000);
        status()->setPan(1000);
        place(1, 1, 20, 20, "camp");
        m_centre = place<KXMercenaryCenter>(7, 1, 10, 10, "centre");
        m_menu = m_home->getTileMenuView();
    }
    // The event names no building: the panel is made for the one whose menu is open, so the menu
    // has to be opened first. The result is null when no panel of the tutorial's kind is on top.
    TutorialTrainingSwitchLayer* openPanel() {
        m_menu->openMenu(m_centre, 0);
        KXTutorial::notify(KXTutorial::kEventOpenTraining);
        return dynamic_cast<TutorialTrainingSwitchLayer*>(m_home->getUIManager()->getTopUILayer());
    }
    // The toast is a child of the tutorial scene and not of the panel, so it can still be read
    // after the panel has closed. Without a toast the text is empty.
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(m_tutorial->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }

    KXMercenaryCenter* m_centre = nullptr;
    KXTileMenuView* m_menu = nullptr;
};

TEST_F(TutorialTrainingTest, TheTrainingStepsPanelClosesOnlyOnceTheTenthFootmanIsTrained) {
    TutorialTrainingSwitchLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    TutorialTrainingLayer* page = panel->getTutorialPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getBuilding(), m_centre) << "the building of the open menu";
    // Opening the panel sets the stage by bringing the footmen to nine, which leaves exactly one
    // to train.
    EXPECT_EQ(status()->getCharacterCount(kFootman), 9);
    EXPECT_EQ(page->getPart(), 2);
    EXPECT_NE(page->getSpeechBox(), nullptr);
    EXPECT_TRUE(pointsAt(page->getArrow(), page->getUnitGrid()->getMenuSprite(0))) << "at the footman";

    // Leaving is refused while the count is below ten, through the panel's own exit as well as
    // through the back key.
    panel->quitLayer();
    EXPECT_EQ(m_home->getUIManager()->getTopUILayer(), panel) << "no way out with nine";
    EXPECT_FALSE(panel->isEnableRemoveByBack());

    page->pushCharacter(page->getUnitGrid(), 0);
    EXPECT_EQ(queueOf(m_centre), (Queue{{kFootman, 1}}));
    EXPECT_EQ(page->getPart(), 3) << "the texts about finishing";
    ASSERT_NE(page->getSpeechBox(), nullptr);
    // The arrow moves on to the finish button only when the texts of part 3 have ended, so the
    // test ends them by hand.
    page->showTextEnded(page->getSpeechBox());
    EXPECT_TRUE(pointsAt(page->getArrow(), page->getFinishItem())) << "at the finish button";
    EXPECT_EQ(page->getSpeechBox(), nullptr);

    // Taken just before finishing, so that the comparison below covers the finish alone.
    const int gems = status()->getGem();
    page->pushFinishUsingGem(nullptr);
    EXPECT_EQ(status()->getCharacterCount(kFootman), 10);
    EXPECT_EQ(status()->getGem(), gems);
    EXPECT_EQ(toast(), KXLocalizedString::get("UI_TRAIN_CONTENT_FINISH"));
    EXPECT_EQ(m_home->getUIManager()->size(), 0u);
    // The closing of the panel is announced as an event, and by then the tutorial has already gone
    // from step 40 to step 50.
    EXPECT_EQ(KXTutorial::getLastEvent(), KXTutorial::kEventTrainingClosed);
    EXPECT_EQ(state(), 50);
    EXPECT_FALSE(m_menu->isOpen()) << "the building menu closes with the step";
}

// After the first tap, a second tap on the footman, a tap on another unit, a long touch, a cancel
// and a tap on the queue must each leave the queue at {{kFootman, 1}}. If the cancel worked, the
// player would be back at the start of the lesson.
TEST_F(TutorialTrainingTest, ThePageKeepsOneQueuedUnitWhateverElseIsTapped) {
    TutorialTrainingSwitchLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    TutorialTrainingLayer* page = panel->getTutorialPage();
    EXPECT_EQ(page->getCapacityLabel()->getString(), "0 / 10");
    page->pushCharacter(page->getUnitGrid(), 0);
    page->pushCharacter(page->getUnitGrid(), 0);
    page->pushCharacter(page->getUnitGrid(), 1);
    EXPECT_FALSE(page->longTouch(page->getUnitGrid()));
    page->pushCancel(kFootman);
    // The page may have no queue grid at all, in which case there is nothing to tap.
    if (page->getQueueGrid()) page->pushCharacter(page->getQueueGrid(), 0);
    EXPECT_EQ(queueOf(m_centre), (Queue{{kFootman, 1}}));
    // The label goes from "0 / 10" to "10 / 10" with a single unit queued, so it must not be read
    // as the number of queue entries.
    EXPECT_EQ(page->getCapacityLabel()->getString(), "10 / 10");
    EXPECT_FALSE(page->getArrow()->isVisible()) << "the unit arrow goes with the queued unit";
}

TEST_F(TutorialTrainingTest, OnlyThePageOfTheMenusBuildingIsTheTutorialsOtherCentresGetOrdinaryPages) {
    // The second centre is placed before the panel opens, so that the panel has another building
    // to make a page for.
    place<KXMercenaryCenter>(7, 1, 14, 10, "second");
    TutorialTrainingSwitchLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Without a second page the loop below would check nothing and still pass.
    ASSERT_GE(panel->getPages().size(), 2u);
    EXPECT_EQ(panel->getPages().front(), panel->getTutorialPage());
    EXPECT_EQ(panel->getTutorialPage()->getBuilding(), m_centre);
    // Starts at 1 because page 0 is the tutorial's own, checked above. The others must be ordinary
    // pages, parked to the left at x = -1280.
    for (std::size_t i = 1; i < panel->getPages().size(); ++i) {
        EXPECT_EQ(dynamic_cast<TutorialTrainingLayer*>(panel->getPages()[i]), nullptr) << i;
        EXPECT_EQ(panel->getPages()[i]->getPosition(), engine::Point(-1280, 0)) << i;
    }
    EXPECT_NE(panel->getMenuItemByTag(KXUITrainingSwitchLayer::kNextTag), nullptr);
}

TEST_F(TutorialTrainingTest, OpeningTheTrainingPanelNeedsATrainingStepAndATrainingBuildingsMenu) {
    KXTutorial::notify(KXTutorial::kEventOpenTraining);
    EXPECT_EQ(m_home->getUIManager()->size(), 0u) << "no building menu open";
    // Now a menu is open, but on a building of type 1, so the event is refused for the building's
    // type and not for want of a menu.
    m_menu->openMenu(place(1, 1, 30, 30, "camp2"), 0);
    KXTutorial::notify(KXTutorial::kEventOpenTraining);
    EXPECT_EQ(m_home->getUIManager()->size(), 0u) << "not a training building";
    // The nine footmen come with the panel, so a refused event must not hand them out either.
    EXPECT_EQ(status()->getCharacterCount(kFootman), 0);
}

}  // namespace
}  // namespace tutorialtest
