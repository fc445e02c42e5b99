// The tutorial's world map: its one local stage, the step's texts and arrows, the guided battle from the start
// button, and the back key.
#include <gtest/gtest.h>

#include "TutorialScreenFixture.h"
#include "WorldMap/KXStageInfoLayer.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "WorldMap/KXWorldMapStage.h"
#include "WorldMap/KXWorldPullLayer.h"
#include "core/KXBackButton.h"
#include "core/KXNetwork.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/OpeningScene.h"
#include "story/TutorialWorldMap.h"

namespace tutorialtest {
namespace {

// Any tag will do here: the tests reach the map through the pointer that openMap() returns.
constexpr int kMapTag = 473829;

// Step 60 goes to the world map with texts for the map's parts 2 and 3.
class TutorialWorldMapTest : public TutorialScreenTest {
protected:
    TutorialWorldMapTest() {
        writeSteps(stepRow(60, KXTutorial::kTypeWorldMap, 0) + "," + stepRow(65, KXTutorial::kTypeBattle, 0) + "," +
                   stepRow(70, KXTutorial::kTypeEnd, 0));
        m_env.writeTexts(
            "TUTORIAL_60_11,Off to the map\nTUTORIAL_60_21,Pick the stage\nTUTORIAL_60_31,Fight\n"
            "TUTORIAL_STORY_STAGE_NAME,The hill\nUI_FINISH_MAIN_TITLE,Title\nUI_FINISH_MAIN_CONTENT,Back?\n");
        EXPECT_NE(start(60), nullptr);
    }
    // Builds the map directly, without the home view's attack button. The network's sequence
    // number is compared across creation and setTutorial(), so a request sent in either of them
    // sets m_requested.
    TutorialWorldMap* openMap() {
        const int sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
        TutorialWorldMap* map = TutorialWorldMap::create();
        if (!map) return nullptr;
        m_tutorial->addChild(map, 2, kMapTag);
        // The map is already a child of the tutorial at this point, and this call hands it the
        // scene whose texts and speech box it works with.
        map->setTutorial(m_tutorial);
        m_requested = KXNetwork::sharedNetrork()->getCurrentSequence() != sequence;
        return map;
    }
    // Posts the notification of the back key itself, so whichever listener is in charge at that
    // moment answers it.
    static void pushBack() {
        engine::NotificationCenter::getInstance()->postNotification(KXBackButton::kNotification, nullptr);
    }
    // Null both when the map has no arrow and when the tagged child is something else; the tests
    // use null for "no arrow".
    static KXIndicator* arrowOf(TutorialWorldMap* map) {
        return dynamic_cast<KXIndicator*>(map->getChildByTag(TutorialWorldMap::kArrowTag));
    }
    bool m_requested = false;
};

TEST_F(TutorialWorldMapTest, ShowsItsOneStageWithoutAskingForTheStageListThenPointsAtIt) {
    TutorialWorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(m_requested) << "no stage list request";
    ASSERT_EQ(map->getStages().size(), 1u);
    const KXStageData* stage = map->getStages().find(TutorialWorldMap::kStageId);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->canPlay);
    EXPECT_EQ(stage->name, "The hill");
    EXPECT_EQ(map->getWorldIndex(), 1);
    ASSERT_NE(map->getWorld(), nullptr);
    // The world has a single marker for the local stage, so index 0 is the one to tap in these
    // tests.
    EXPECT_EQ(map->getWorld()->convertMapIDToIndex(TutorialWorldMap::kStageId), 0);
    EXPECT_EQ(map->getHomeButton(), nullptr) << "no way home from here";

    ASSERT_NE(map->getSpeechBox(), nullptr);
    EXPECT_EQ(map->getPart(), 2);
    // The speech box belongs to the tutorial scene, which lets it stay on screen when the map's
    // own children are removed.
    EXPECT_EQ(m_tutorial->getChildByTag(TutorialWorldMap::kSpeechBoxTag), map->getSpeechBox());
    EXPECT_EQ(arrowOf(map), nullptr) << "the arrow waits for the texts";
    map->showTextEnded(map->getSpeechBox());
    EXPECT_EQ(map->getSpeechBox(), nullptr);
    EXPECT_TRUE(pointsAt(arrowOf(map), map->getWorld()->getMarker(0).getButton())) << "at the stage";
}

TEST_F(TutorialWorldMapTest, TheStagesStartButtonRunsTheGuidedBattleInTheTutorialScene) {
    TutorialWorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    map->showTextEnded(map->getSpeechBox());
    map->pushStageIcon(map->getWorld()->getMarker(0).getButton());
    EXPECT_EQ(map->getSelectedStage(), TutorialWorldMap::kStageId);
    EXPECT_EQ(arrowOf(map), nullptr) << "the stage arrow goes with the choice";
    // The arrow at the start button comes with a delay after the choice: it is still missing at
    // 0.7 seconds and present at 0.8.
    step(0.7);
    EXPECT_EQ(arrowOf(map), nullptr);
    step(0.1);
    ASSERT_NE(arrowOf(map), nullptr);
    EXPECT_TRUE(pointsAt(arrowOf(map), map->getStartButton())) << "at the start button";

    ASSERT_NE(map->getStartButton(), nullptr);
    map->getStartButton()->activate();
    engine::Node* battle = map->getBattle();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getParent(), m_tutorial);
    EXPECT_EQ(battle->getZOrder(), TutorialWorldMap::kBattleZOrder);
    // The map object stays alive while the battle runs but gives up its children, and so its stage
    // arrow and buttons. The speech box below is still found because it hangs on the tutorial.
    EXPECT_EQ(map->getChildrenCount(), 0u);
    EXPECT_EQ(map->getPart(), 3) << "the texts of the battle";
    ASSERT_NE(map->getSpeechBox(), nullptr);
    map->showTextEnded(map->getSpeechBox());
    // Ending texts in part 2 brings up the stage arrow; in part 3 the same call must not.
    EXPECT_EQ(arrowOf(map), nullptr) << "no stage arrow over the battle";

    pushBack();
    // An empty panel manager shows that the map did not put up its question about leaving, as it
    // does when no battle is running.
    EXPECT_EQ(map->getPanelManager().size(), 0u) << "the battle hears the back key";
    step(0.1);
}

TEST_F(TutorialWorldMapTest, TheBackKeyAsksBeforeLeavingForTheTitleAndHidesTheSpeechBoxMeanwhile) {
    TutorialWorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    // The first press opens the question and the second closes it, so the key works as a toggle.
    // The speech box is hidden only for that time.
    pushBack();
    KXUILayer* popup = map->getPanelManager().getTopUILayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTag(), TutorialWorldMap::kQuitPopupTag);
    EXPECT_FALSE(map->getSpeechBox()->isVisible());
    pushBack();
    EXPECT_EQ(map->getPanelManager().size(), 0u);
    EXPECT_TRUE(map->getSpeechBox()->isVisible());

    // Opened a third time, now to accept. The press before it had closed the popup, so this one is
    // a new object and has to be fetched again.
    pushBack();
    auto* quit = dynamic_cast<KXMessageLayer*>(map->getPanelManager().getTopUILayer());
    ASSERT_NE(quit, nullptr);
    auto* ok = dynamic_cast<engine::MenuItem*>(quit->getMenuItemByTag(KXMessageLayer::kOKTag));
    ASSERT_NE(ok, nullptr);
    ok->activate();
    // The change of scene takes effect with a frame, so one is stepped before the running scene is
    // read.
    step(0.1);
    engine::Scene* running = director()->getRunningScene();
    // From here on m_tutorial is only compared as an address, since the scene may already have
    // been released.
    ASSERT_NE(running, m_tutorial);
    ASSERT_FALSE(running->getChildren().empty());
    // The title is a child of the running scene, not the scene itself.
    EXPECT_NE(dynamic_cast<OpeningScene*>(running->getChildren().front()), nullptr);
}

}  // namespace
}  // namespace tutorialtest
