// The training, quest and world-map steps played through the home view's own buttons and building menu, as the
// player reaches their screens.
#include <gtest/gtest.h>

#include "TutorialScreenFixture.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "WorldMap/KXWorldMapStage.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileMenuView.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "story/TutorialQuest.h"
#include "story/TutorialTrainingLayer.h"
#include "story/TutorialWorldMap.h"

namespace tutorialtest {
namespace {

// Passed both as the building type of step 40 and as the type expected of the building whose menu
// that step opens.
constexpr int kTrainingCentre = 7;  // on the default camp at (26, 30)

// After a first step (the one the introduction leads to), 40 trains, 50 lists the quests, 60 goes to the world map,
// 65 follows the battle, 70 ends.
class TutorialStepsTest : public TutorialScreenTest {
protected:
    // Step 60 has texts for two parts: in TUTORIAL_60_21 the 60 is the step and the 2 is the part
    // that the map reports through getPart().
    TutorialStepsTest() {
        writeSteps(stepRow(30, KXTutorial::kTypeQuest, 0) + "," +
                   stepRow(40, KXTutorial::kTypeTraining, kTrainingCentre, 26, 30) + "," +
                   stepRow(50, KXTutorial::kTypeQuest, 0) + "," + stepRow(60, KXTutorial::kTypeWorldMap, 0) + "," +
                   stepRow(65, KXTutorial::kTypeBattle, 0) + "," + stepRow(70, KXTutorial::kTypeEnd, 0));
        m_env.writeTexts(
            "TUTORIAL_40_11,Train\nTUTORIAL_50_11,Quests\nTUTORIAL_60_11,Map\nTUTORIAL_60_21,Stage\nTUTORIAL_65_11,"
            "Home\n");
    }
    TutorialView* view() const { return m_tutorial->getView(); }
    KXUILayer* top() const { return view()->getUIManager()->getTopUILayer(); }
    // Ends the step's texts at once, without playing them. With no speech box on show it does
    // nothing, so it can be called at any point of a step.
    void endTexts() {
        if (KXText* box = m_tutorial->getSpeechBox()) m_tutorial->showTextEnded(box);
    }
    // ASSERT_NE needs a function returning void, and when it fails it leaves only this helper: the
    // caller goes on with its next line.
    static void activate(engine::Node* item) {
        auto* button = dynamic_cast<engine::MenuItem*>(item);
        ASSERT_NE(button, nullptr);
        button->activate();
    }
};

TEST_F(TutorialStepsTest, TheTrainButtonOfTheSelectedCentreOpensTheTrainingAndTheTenthFootmanEndsTheStep) {
    ASSERT_NE(start(40), nullptr);
    status()->setCharacterGrade(TutorialTrainingLayer::kUnitType, 1);
    endTexts();
    // The test opens no menu itself; the end of the texts does, on the step's building.
    KXTileMenuView* menu = view()->getTileMenuView();
    ASSERT_TRUE(menu->isOpen()) << "the step selects its building";
    ASSERT_NE(menu->getBuilding(), nullptr);
    EXPECT_EQ(menu->getBuilding()->getType(), kTrainingCentre);
    menu->pushMenu(menu->getMenu()->getChildByTag(KXStaticObject::kMenuOwnFirst));
    auto* panel = dynamic_cast<TutorialTrainingSwitchLayer*>(top());
    ASSERT_NE(panel, nullptr);
    TutorialTrainingLayer* page = panel->getTutorialPage();
    ASSERT_NE(page, nullptr);
    // One tap is enough for the tenth footman, because opening the panel in this step already
    // brings the count to nine.
    page->pushCharacter(page->getUnitGrid(), 0);
    // Finishing the queued unit closes the panel and the building menu, and the tutorial moves
    // from step 40 to step 50.
    page->pushFinishUsingGem(nullptr);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(m_tutorial->getStep().tutorialState, 50);
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(TutorialStepsTest, TheQuestButtonOpensTheTutorialsListAndClosingItEndsTheStep) {
    ASSERT_NE(start(50), nullptr);
    endTexts();
    view()->sendPushMenu(KXMainGameLayer::kMenuQuest);
    auto* list = dynamic_cast<TutorialQuest*>(top());
    ASSERT_NE(list, nullptr);
    // The list is left through its own quit button, and that closing is what moves step 50 to step
    // 60.
    activate(list->getMenuItemByTag(KXUILayer::kQuitMenuTag));
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(m_tutorial->getStep().tutorialState, 60);
}

TEST_F(TutorialStepsTest, TheWorldMapStepRunsTheGuidedBattleAndTheViewComesBackAfterIt) {
    ASSERT_NE(start(60), nullptr);
    endTexts();
    view()->sendPushMenu(KXMainGameLayer::kMenuAttack);
    auto* map = dynamic_cast<TutorialWorldMap*>(m_tutorial->getChildByTag(KXTutorial::kWorldMapTag));
    ASSERT_NE(map, nullptr);
    // The home view is only taken out of the scene. The tutorial still holds it, so view() stays
    // usable and the same object is put back later.
    EXPECT_EQ(view()->getParent(), nullptr) << "the map in place of the home view";
    ASSERT_NE(map->getSpeechBox(), nullptr);
    EXPECT_EQ(map->getPart(), 2);
    map->showTextEnded(map->getSpeechBox());
    map->pushStageIcon(map->getWorld()->getMarker(0).getButton());
    activate(map->getStartButton());
    // The battle hangs on the tutorial and not on the map, so it has to be looked up and removed
    // there.
    engine::Node* battle = m_tutorial->getChildByTag(TutorialWorldMap::kBattleTag);
    ASSERT_NE(battle, nullptr);

    // What the guided battle does once its result has been read.
    battle->removeFromParentAndCleanup(true);
    // This one event takes the map away, puts the home view back under the tutorial and moves step
    // 60 to step 65. The battle node must be gone first, as it is in a real run.
    KXTutorial::notify(KXTutorial::kEventBattleEnded);
    EXPECT_EQ(m_tutorial->getChildByTag(KXTutorial::kWorldMapTag), nullptr);
    EXPECT_EQ(view()->getParent(), m_tutorial);
    EXPECT_EQ(m_tutorial->getStep().tutorialState, 65);
    // A further frame runs with the map and the battle gone, so that anything they left for the
    // next frame is carried out within the test.
    step(0.1);
}

}  // namespace
}  // namespace tutorialtest
