/*
 * Runs the tutorial scene over small step and text files written by the tests, and checks which
 * step is current, what progress is stored and what stands in the camp. The fixture's constructor
 * writes a four-step list. A test may replace that list or the saved state, but must do so before
 * start(), which creates the scene and runs it. From there events sent through KXTutorial::notify,
 * or direct calls such as nextState(), move the tutorial on, and the result is read back from its
 * step, camp and view. The event and arrow tables need no scene, because they call static
 * functions with steps made by hand.
 */
#include <string>

#include "StoryLayerFixture.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "core/KXBackButton.h"
#include "core/KXGameParameter.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "shell/KXIndicator.h"
#include "shell/OpeningScene.h"
#include "story/KXTutorial.h"
#include "story/TutorialBaseCamp.h"
#include "story/TutorialIntroLayer.h"
#include "story/TutorialMarketView.h"
#include "story/TutorialView.h"

namespace storytest {
namespace {

using Step = KXTutorial::StateData;

// One step as a JSON object with plain numbers. Commas between rows and the brackets around them
// are left to the caller, so a list of one row still needs both brackets.
std::string stepRow(int state, int type, int target, int x = 0, int y = 0) {
    return "{\"TutorialState\":" + std::to_string(state) + ",\"TutorialType\":" + std::to_string(type) +
           ",\"TargetBuilding\":" + std::to_string(target) + ",\"PositionX\":" + std::to_string(x) +
           ",\"PositionY\":" + std::to_string(y) + "}";
}

// The tile step 10 gives for its building. None of the buildings listed for the default camp
// stands on it, so whatever a test finds here was put there by the tutorial.
constexpr int kHutX = 36;
constexpr int kHutY = 30;

// Steps 10 (build a builders' hut on free ground), 20 (upgrade the default camp's castle), 30 (training in its
// training building) and 40 (end), each with one text.
class KXTutorialTest : public StoryLayerTest {
protected:
    // The text keys carry the step's state number, so TUTORIAL_20_11 belongs to step 20. A test
    // that writes either file again replaces the whole file, not single rows.
    KXTutorialTest() {
        writeSteps("[" + stepRow(10, 1, 16, kHutX, kHutY) + "," + stepRow(20, 2, 1, 32, 21) + "," +
                   stepRow(30, 3, 7, 26, 30) + "," + stepRow(40, 0, 0) + "]");
        m_env.writeTexts("TUTORIAL_10_11,Build\nTUTORIAL_20_11,Upgrade <name>\nTUTORIAL_30_11,Train\n");
    }
    void writeSteps(const std::string& rows) const {
        m_env.write(KXTutorial::kStepFile, "{\"tutorial\":" + rows + "}");
    }
    static void save(int state) { engine::UserDefault::getInstance()->setIntegerForKey(KXTutorial::kStateKey, state); }
    // Gives -1 when nothing is stored under the key, which keeps a missing value apart from a
    // stored 0.
    static int saved() { return engine::UserDefault::getInstance()->getIntegerForKey(KXTutorial::kStateKey, -1); }
    // A scene that could not be created comes back as null and is not run, so callers assert on
    // the result before using state() or m_tutorial. A second call in one test replaces
    // m_tutorial, and pointers taken from the earlier scene should not be used after it.
    KXTutorial* start() {
        KXRootScene* scene = KXTutorial::createScene();
        m_tutorial = dynamic_cast<KXTutorial*>(scene);
        if (m_tutorial) runScene(m_tutorial);
        return m_tutorial;
    }
    int state() const { return m_tutorial->getStep().tutorialState; }
    KXStaticObject* buildingAt(int x, int y) const {
        return m_tutorial->getCamp()->getStaticObjectFromTileCoordinate(x, y, nullptr);
    }

    KXTutorial* m_tutorial = nullptr;
};

TEST_F(KXTutorialTest, TheDefaultCampHasTheStartingBuildingsAndResources) {
    ASSERT_NE(start(), nullptr);
    KXGameParameter* master = KXGameParameter::sharedParameter();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    EXPECT_EQ(status->getGem(), master->getStartingGem());
    EXPECT_EQ(status->getCoin(), master->getStartingCoin());
    // The two rows of type 16 in the table below, at tiles 29,28 and 29,30, are these huts.
    EXPECT_EQ(status->getMaxConstructor(), 2) << "the two huts";
    const struct {
        int x, y, type;
    } expected[] = {{29, 28, 16}, {29, 30, 16}, {32, 21, 1},  {26, 26, 2},  {26, 30, 7}, {22, 18, 15},
                    {22, 22, 11}, {22, 27, 11}, {24, 27, 11}, {27, 22, 11}, {27, 24, 11}};
    for (const auto& e : expected) {
        KXStaticObject* building = buildingAt(e.x, e.y);
        ASSERT_NE(building, nullptr) << e.x << "," << e.y;
        EXPECT_EQ(building->getType(), e.type) << e.x << "," << e.y;
        EXPECT_EQ(building->getGrade(), 1);
    }
    EXPECT_EQ(KXMainGameLayer::sharedMainGameLayer(), nullptr) << "the view is not the shared home layer";
}

TEST_F(KXTutorialTest, ResumingReplaysThePassedStepsSilently) {
    // A cannon that costs, the default camp's army camp upgraded, then the step resumed at.
    constexpr int kCannon = 9;
    // Same list as the fixture's except for the target of step 10, which is now a building whose
    // price shows in the player's coins.
    writeSteps("[" + stepRow(10, 1, kCannon, kHutX, kHutY) + "," + stepRow(20, 2, 1, 32, 21) + "," +
               stepRow(30, 3, 7, 26, 30) + "," + stepRow(40, 0, 0) + "]");
    // With 30 stored, steps 10 and 20 count as passed and have to be applied while the scene is
    // set up, and step 30 is only shown.
    save(30);
    // The fixture has already preloaded effects and run a scene, so the log is emptied here to
    // count only what start() causes.
    VqSoundTest_ClearLog();
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(state(), 30);
    KXStaticObject* cannon = buildingAt(kHutX, kHutY);
    ASSERT_NE(cannon, nullptr) << "step 10's building is built again";
    EXPECT_EQ(cannon->getType(), kCannon);
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const auto* record = master->getBuildingData(kCannon, 1);
    ASSERT_NE(record, nullptr);
    // The comparison below looks at coins only, so it would mean nothing for a building paid in
    // another resource.
    ASSERT_EQ(record->BuildingCostType, KXResourceData::kCoin);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getCoin(), master->getStartingCoin() - record->BuildingCost) << "and paid";
    EXPECT_EQ(buildingAt(32, 21)->getGrade(), 2) << "step 20's upgrade is applied";
    EXPECT_EQ(VqSoundTest::callsOf("SoundCtrl_Start").size(), 0u) << "without a sound";
    // The silence must not outlast the replay: effects are enabled again by the time the scene is
    // up.
    EXPECT_TRUE(KXAudioEngine::sharedEngine()->isEnableEffect());
}

TEST_F(KXTutorialTest, TheSecondBattleStepEndsWithItsTexts) {
    // Three steps before the end one, with a text only for the middle one. Resuming at 65 puts
    // that text on screen at once.
    writeSteps("[" + stepRow(60, 4, 0) + "," + stepRow(65, 6, 0) + "," + stepRow(70, 4, 0) + "," + stepRow(80, 0, 0) +
               "]");
    m_env.writeTexts("TUTORIAL_65_11,Well done\n");
    save(65);
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(m_tutorial->getSpeechBox(), nullptr);
    // Calls the delegate method directly, as the box would after its last text, so no taps are
    // needed.
    m_tutorial->showTextEnded(m_tutorial->getSpeechBox());
    EXPECT_EQ(state(), 70) << "no screen sends its own event";
}

TEST_F(KXTutorialTest, PlacingTheTargetBuildsItAtTheStepsTile) {
    ASSERT_NE(start(), nullptr);
    // Read before anything is built, because the hut raises it by one: the two starting huts give
    // 2, and the placed one makes it 3.
    const int builders = KXUserStatus::sharedStatus()->getMaxConstructor();
    // Placing takes two events in this order. The first puts the camp map into setting mode, moves
    // to sub step 2 and shows the check hint; the second builds at the step's own tile, with no
    // drag or tap in between, and takes the hint away.
    KXTutorial::notify(KXTutorial::kEventStartPlacing);
    EXPECT_EQ(m_tutorial->getCamp()->getMode(), KXBaseCampMap::kModeSetting);
    EXPECT_EQ(m_tutorial->getSubState(), 2);
    EXPECT_NE(m_tutorial->getView()->getChildByTag(KXTutorial::kCheckHintTag), nullptr);
    KXTutorial::notify(KXTutorial::kEventPlaced);
    ASSERT_NE(buildingAt(kHutX, kHutY), nullptr);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getMaxConstructor(), builders + 1);
    EXPECT_EQ(m_tutorial->getView()->getChildByTag(KXTutorial::kCheckHintTag), nullptr);
    EXPECT_EQ(state(), 20) << "the hut's step ends with it";
}

TEST_F(KXTutorialTest, ResumesAtTheSavedStepOrShowsTheLastOneForAnUnknownState) {
    struct Case {
        int saved;
        int state;
        // What the key holds once the scene has started. A stored 0 starts at the first row and
        // stays 0 until a step is passed. 30 has a row and is kept. 35 has no row, so the last
        // row, 40, is shown and the stored value goes back to 0.
        int storedAfter;
    } const cases[] = {{0, 10, 0}, {30, 30, 30}, {35, 40, 0}};
    for (const Case& c : cases) {
        save(c.saved);
        ASSERT_NE(start(), nullptr) << c.saved;
        EXPECT_EQ(state(), c.state) << c.saved;
        EXPECT_EQ(saved(), c.storedAfter) << c.saved;
    }
}

TEST_F(KXTutorialTest, ASavedHundredRunsTheStepBeforeItAgainAndStaysOnAFirstStep) {
    writeSteps("[" + stepRow(90, 4, 0) + "," + stepRow(100, 4, 0) + "," + stepRow(110, 0, 0) + "]");
    // Row 100 has row 90 before it, so the tutorial steps back to 90. In the second list 100 is
    // the first row and there is nothing to step back to.
    save(100);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(state(), 90);
    // save() is not called again, so the second start works from whatever progress the first one
    // left stored.
    writeSteps("[" + stepRow(100, 4, 0) + "," + stepRow(110, 0, 0) + "]");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(state(), 100);
}

TEST_F(KXTutorialTest, CreatingTheSceneSavesStageOneAsLastTouchedAndNeedsTheStepFile) {
    // Any value other than 1 would do; it makes the change by createScene() visible.
    KXSaveData::sharedData()->setLastTouchMapID(7);
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(KXSaveData::sharedData()->getLastTouchMapID(), 1);
    // Valid JSON, but a number where the list of steps belongs, so there is no step to show and no
    // scene is made. createScene() is called directly here, which leaves m_tutorial on the scene
    // that is running.
    m_env.write(KXTutorial::kStepFile, "{\"tutorial\":7}");
    EXPECT_EQ(KXTutorial::createScene(), nullptr);
}

TEST_F(KXTutorialTest, NextStateStoresTheNewStepAndTheEndStepEndsTheTutorial) {
    save(20);
    ASSERT_NE(start(), nullptr);
    m_tutorial->nextState();
    EXPECT_EQ(state(), 30);
    EXPECT_EQ(saved(), 30);
    EXPECT_FALSE(m_tutorial->isEnded());
    // Moves from 30 to row 40, the end step. Only isEnded() changes; the stored progress keeps the
    // last step that was played.
    m_tutorial->nextState();
    EXPECT_TRUE(m_tutorial->isEnded());
    EXPECT_EQ(saved(), 30) << "the end step is not stored as progress";
}

TEST_F(KXTutorialTest, ALastStepThatIsNotTheEndStepEndsInsteadOfReadingPastTheList) {
    // A single row, so nextState() finds no row after it and has to end the tutorial by itself.
    writeSteps("[" + stepRow(10, 4, 0) + "]");
    ASSERT_NE(start(), nullptr);
    m_tutorial->nextState();
    EXPECT_TRUE(m_tutorial->isEnded());
    EXPECT_EQ(m_tutorial->getTargetBuilding(), 0);
    // An event that arrives after the end must do nothing. No expectation follows: the test passes
    // when the call returns.
    KXTutorial::notify(KXTutorial::kEventNextState);
}

TEST_F(KXTutorialTest, StepTextsShowInTheSpeechBoxWithThePlayersName) {
    // Step 20's text has a place for the player's name, so the name is set before the scene builds
    // its speech box.
    KXUserStatus::sharedStatus()->setName("Ann");
    save(20);
    ASSERT_NE(start(), nullptr);
    ASSERT_NE(m_tutorial->getSpeechBox(), nullptr);
    EXPECT_EQ(m_tutorial->getView()->getChildByTag(KXTutorial::kSpeechBoxTag), m_tutorial->getSpeechBox());
}

// Searches the direct children of the tutorial scene by type. Null means the introduction has
// left, which the test below also uses to stop its tapping.
TutorialIntroLayer* introOf(KXTutorial* tutorial) {
    for (engine::Node* child : tutorial->getChildren()) {
        if (auto* intro = dynamic_cast<TutorialIntroLayer*>(child)) return intro;
    }
    return nullptr;
}

TEST_F(KXTutorialTest, TheIntroductionTakesEachPageTouchAfterItsWaitThenPlaysTheOpeningStory) {
    // The test's own folder comes first in the search paths, so this short script is found before
    // a packaged one of the same name.
    writeScript("st_tutorial_1_1_ja.ls", "Once\r\nupon\r\na time\r\n");
    ASSERT_NE(start(), nullptr);
    TutorialIntroLayer* intro = introOf(m_tutorial);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(m_tutorial->getSpeechBox(), nullptr) << "the first step waits for the introduction";
    // Seconds that pages 1 to 5 each hold before a touch turns them, counted from the moment the
    // page appears.
    const float waits[] = {10, 10, 5, 7, 7};
    for (int page = 1; page <= 5; ++page) {
        // Taps once just before the wait ends and once just after. On page 1 the tap at 9.9 s is
        // ignored and the one at 10.1 s turns the page; the clock then starts anew for page 2.
        step(waits[page - 1] - 0.1);
        tap();
        EXPECT_EQ(intro->getPage(), page) << "too early on page " << page;
        step(0.2);
        tap();
        EXPECT_EQ(intro->getPage(), page + 1);
    }
    // After the fifth turn the story opens by itself at about two seconds: not yet at 1.9 s, but
    // there at 2.1 s.
    step(1.9);
    EXPECT_EQ(intro->getStory(), nullptr);
    step(0.2);
    ASSERT_NE(intro->getStory(), nullptr);
    auto* black = static_cast<engine::LayerColor*>(intro->getChildByTag(TutorialIntroLayer::kBlackLayerTag));
    EXPECT_EQ(black->getOpacity(), 255);
    // One tap may only reveal the rest of a page and the next one turn it, so the loop taps until
    // the fade starts. The limit of four keeps a fade that never comes from hanging the test.
    for (int i = 0; i < 4 && black->getOpacity() == 255; ++i) {
        tap();
        step(0.5);
    }
    EXPECT_LT(black->getOpacity(), 255) << "fades from the first page turn";
    // The black layer belongs to the introduction and may go with it, so this loop looks only at
    // whether the introduction is still there.
    for (int i = 0; i < 8 && introOf(m_tutorial); ++i) {
        tap();
        step(0.5);
    }
    EXPECT_EQ(introOf(m_tutorial), nullptr);
    EXPECT_NE(m_tutorial->getSpeechBox(), nullptr) << "the first step shows once the introduction ends";
}

TEST_F(KXTutorialTest, TheBackKeyDuringTheIntroductionGoesToTheTitle) {
    ASSERT_NE(start(), nullptr);
    engine::NotificationCenter::getInstance()->postNotification(KXBackButton::kNotification, nullptr);
    // Gives the scene change a moment to happen, since the running scene is read right after.
    step(0.1);
    // The title is looked for as the first child of the running scene, not as the scene itself.
    // The check for an empty list comes first because front() on one is undefined.
    EXPECT_NE(dynamic_cast<OpeningScene*>(director()->getRunningScene()->getChildren().empty()
                                              ? nullptr
                                              : director()->getRunningScene()->getChildren().front()),
              nullptr);
}

// Acceptance depends on the event, the step's type, its target and the sub step together. For a
// build step at sub step 1, target 16 takes the builders' shop event and refuses the plain shop
// one, and target 3 takes the plain one. At sub step 2 the plain shop is refused for target 3 as
// well. An event number without a rule, such as 99, is refused.
TEST(KXTutorialEvents, AreAcceptedOnlyInTheirSteps) {
    struct Case {
        int event;
        int type;
        int target;
        int subState;
        bool accepted;
    } const cases[] = {
        {KXTutorial::kEventOpenShop, KXTutorial::kTypeBuild, 16, 1, false},
        {KXTutorial::kEventOpenBuilderShop, KXTutorial::kTypeBuild, 16, 1, true},
        {KXTutorial::kEventOpenShop, KXTutorial::kTypeBuild, 3, 1, true},
        {KXTutorial::kEventOpenShop, KXTutorial::kTypeBuild, 3, 2, false},
        {KXTutorial::kEventOpenWorldMap, KXTutorial::kTypeWorldMap, 0, 1, true},
        {KXTutorial::kEventOpenWorldMap, KXTutorial::kTypeQuest, 0, 1, false},
        {KXTutorial::kEventOpenQuest, KXTutorial::kTypeQuest, 0, 1, true},
        {KXTutorial::kEventOpenUpgrade, KXTutorial::kTypeTraining, 7, 1, false},
        {KXTutorial::kEventBattleEnded, KXTutorial::kTypeQuest, 0, 1, true},
        {99, KXTutorial::kTypeQuest, 0, 1, false},
    };
    for (const Case& c : cases) {
        Step step;
        step.tutorialType = c.type;
        step.targetBuilding = c.target;
        EXPECT_EQ(KXTutorial::acceptsEvent(c.event, step, c.subState), c.accepted) << c.event << " in " << c.type;
    }
}

TEST_F(KXTutorialTest, ARefusedEventLeavesTheStepAsItIs) {
    ASSERT_NE(start(), nullptr);
    KXText* box = m_tutorial->getSpeechBox();
    // Step 10 targets type 16, so the plain shop is the wrong one. The event is still remembered
    // as the last one, and the unchanged box pointer shows that the step was not set up again.
    KXTutorial::notify(KXTutorial::kEventOpenShop);
    EXPECT_EQ(KXTutorial::getLastEvent(), KXTutorial::kEventOpenShop);
    EXPECT_EQ(m_tutorial->getSpeechBox(), box) << "not even a refresh";
    KXTutorial::notify(KXTutorial::kEventOpenBuilderShop);
    EXPECT_NE(dynamic_cast<TutorialMarketView*>(m_tutorial->getView()->getUIManager()->getTopUILayer()), nullptr)
        << "the builders' shop instead";
}

// The arrow is worked out from the step and the sub step alone. Type is looked at before the
// general rows, so sub step 2 points into the camp for a build step but not for an upgrade step,
// and a battle step has its own place at sub step 3.
TEST(KXTutorialArrows, BuildQuestAndBattleStepsReplaceTheSubStepArrow) {
    Step build;
    build.tutorialType = KXTutorial::kTypeBuild;
    build.targetBuilding = 16;
    EXPECT_EQ(KXTutorial::arrowFor(build, 1).direction, KXIndicator::kUp);
    build.targetBuilding = 3;
    EXPECT_EQ(KXTutorial::arrowFor(build, 1).point.x, 100);
    const KXTutorial::Arrow onCamp = KXTutorial::arrowFor(build, 2);
    EXPECT_TRUE(onCamp.onCamp);
    EXPECT_EQ(KXTutorial::arrowFor(build, 3).point.x, 790);
    Step upgrade;
    upgrade.tutorialType = KXTutorial::kTypeUpgrade;
    upgrade.targetBuilding = 1;
    EXPECT_FALSE(KXTutorial::arrowFor(upgrade, 2).onCamp) << "the upgrade row comes before the camp row";
    EXPECT_EQ(KXTutorial::arrowFor(upgrade, 5).direction, 0);
    Step battle;
    battle.tutorialType = KXTutorial::kTypeBattle;
    EXPECT_EQ(KXTutorial::arrowFor(battle, 3).point.x, 1195);
}

}  // namespace
}  // namespace storytest
