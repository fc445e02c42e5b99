// The story battle screen against the loopback game server with a manual clock: the script before the battle,
// the start without a request, the story result and the cleared stage, the unlock popup and leaving before the
// first tap.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"
#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/field/FieldTestSupport.h"
#include "BattleScreenFixture.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/ui/Label.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "story/KXStoryLayer.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Initialized before main runs, which registers the environment in time for the first test.
// GoogleTest takes ownership of it, so it must not be deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr double kWait = 15.0;
// One frame is as long as one battle turn, so half a second of frames is about 15 turns.
constexpr float kFrame = 1.0f / 30.0f;
constexpr const char* kBeforeScript = "st_map_3_2_ja.ls";

// Reads the file in binary mode so its bytes arrive unchanged. A file that cannot be opened gives
// an empty string and no error here.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/story/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

class StoryBattleTest : public battlescreen::BattleScreenFixture {
protected:
    StoryBattleTest() : BattleScreenFixture({"battle/heroes", "battle/field"}, "s-story") {}
    void SetUp() override {
        // The cleared stage lives in shared save data and would otherwise carry over from an
        // earlier test.
        KXSaveData::purgeSharedData();
        BattleScreenFixture::SetUp();
        // A folder of this test's own in front of the packaged assets, for the scripts it installs.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        // Search paths are tried in order, so a script in this folder is found ahead of a packaged
        // one with the same name.
        paths.insert(paths.begin(), m_scripts.path());
        files->setSearchPaths(paths);
        // A static member keeps its value between tests, so it is set again for each one.
        KXWorldMapScrollable::nextUnlockedStage = -1;
        setResult(R"({"star": 1})");
        gameServer.setHandler([this](const RecordedRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // This check has to come first: "/story/battle/3/result" also begins with the stage
            // prefix below and would otherwise be answered with the camp.
            if (request.uri.find("/result") != std::string::npos) {
                return CannedResponse::withStatus(m_resultStatus, m_result);
            }
            // 14 is the length of "/story/battle/", so every stage number gets the same camp.
            if (request.uri.compare(0, 14, "/story/battle/") == 0)
                return CannedResponse::ok(fixture("stage_camp.json"));
            return CannedResponse::ok("{}");
        });
    }
    // Replaces the body for result requests answered from now on, so call it before fight(). It
    // takes m_mutex itself, so the caller must not be holding it.
    void setResult(const std::string& body) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = body;
    }
    std::string scriptPath() const { return m_scripts.file(kBeforeScript); }
    void installScript() const {
        std::ofstream out(scriptPath(), std::ios::binary);
        out << fixture(kBeforeScript);
    }

    // The world map's part: the stage's record is loaded, then the screen goes into a new root scene.
    void openStage(int stageId) {
        auto* record = new KXBattleState();
        record->asyncLoadSinglePlayStage(stageId);
        // The record has to be loaded before the screen is created from it. A failed ASSERT leaves
        // just this helper; the calling test goes on.
        ASSERT_TRUE(stepUntil([record] { return record->getLoadCode() == KXBattleState::kLoaded; }, kWait));
        KXBattleMenuLayerSinglePlay* layer = KXBattleMenuLayerSinglePlay::create(stageId, record);
        ASSERT_NE(layer, nullptr);
        KXRootScene* scene = KXRootScene::create();
        scene->addChild(layer, 1, 1);
        director()->replaceScene(scene);
        // Checking the scene itself matters when a test opens several stages: until the
        // replacement happens, screen() would still find the previous stage's layer.
        ASSERT_TRUE(stepUntil([scene] { return running() == scene && screen() != nullptr; }, kWait));
    }
    // Plays a short battle from start to answered result. The wait also ends when the server
    // answers with an error, which the failed-result test relies on. Call openStage() first, since
    // screen() must not be null.
    void fight() {
        screen()->callBattleStartAPI();
        stepSeconds(0.5f);
        screen()->finishBattle();
        ASSERT_TRUE(
            stepUntil([] { return screen()->getResultState() == KXBattleMenuLayerMain::kResultAnswered; }, kWait));
    }

    static KXRootScene* running() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    template <class T>
    static T* childOf(engine::Node* parent) {
        // Looks at direct children only and returns the first that is a T or derives from it, or
        // null if there is none. The parent must not be null.
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // Looked up anew on each call, because replacing the scene would leave a stored pointer stale.
    // Null when the running scene is no KXRootScene or holds no such layer.
    static KXBattleMenuLayerSinglePlay* screen() {
        return running() ? childOf<KXBattleMenuLayerSinglePlay>(running()) : nullptr;
    }
    void stepSeconds(float seconds) { BattleScreenFixture::stepSeconds(seconds, kFrame); }
    // Returns copies of the requests whose URI matches exactly, in the order the server lists
    // them.
    std::vector<RecordedRequest> requestsTo(const std::string& uri) const {
        std::vector<RecordedRequest> found;
        for (const auto& request : gameServer.requests()) {
            if (request.uri == uri) found.push_back(request);
        }
        return found;
    }

    testsupport::TempDir m_scripts;
    // Guards m_result and m_resultStatus, which the tests write and the server's handler reads.
    std::mutex m_mutex;
    std::string m_result;
    int m_resultStatus = 200;
};

TEST_F(StoryBattleTest, TheStoryBeforeTheBattleHoldsTheTurnEngineAndNothingIsCaughtUp) {
    // Must come before openStage(), because the story is expected to be up as soon as the screen
    // runs.
    installScript();
    openStage(3);
    auto* story = dynamic_cast<KXUILayer*>(screen()->getChildByTag(KXBattleMenuLayerSinglePlay::kStoryTag));
    ASSERT_NE(story, nullptr);
    KXBattleTurnClock* clock = screen()->getTurnClock();
    EXPECT_TRUE(clock->isPaused());
    EXPECT_FALSE(screen()->getDefaultMenu()->isVisible()) << "the head-up display hides behind the story";
    EXPECT_EQ(running()->getAppFlag(), KXRootScene::kAppFlagModal) << "the back key waits";
    auto* pages = dynamic_cast<KXStoryLayer*>(story);
    ASSERT_NE(pages, nullptr);
    stepSeconds(2.0f);
    EXPECT_EQ(pages->getTextLabel(0)->getString(), "The gate is shut. Break it!") << "its first page plays";
    EXPECT_TRUE(clock->isPaused());
    // The checks below follow without a frame in between, so closing the story has to lift the
    // pause and bring the menu back at once.
    story->quitLayer();
    EXPECT_FALSE(clock->isPaused());
    EXPECT_TRUE(screen()->getDefaultMenu()->isVisible());
    EXPECT_EQ(running()->getAppFlag(), 0);

    // The same script over a running battle: its time is not battle time.
    screen()->callBattleStartAPI();
    stepSeconds(0.5f);
    story = screen()->checkStory(KXBattleMenuLayerSinglePlay::kStoryBeforeBattle);
    ASSERT_NE(story, nullptr);
    // The test opened this story itself, so it also sets the callback that lets the screen finish
    // it.
    story->setFinishCallback(screen(), callfuncN_selector(KXBattleMenuLayerSinglePlay::finishStory));
    const int held = screen()->getBattleState()->getCurrentTurn();
    stepSeconds(3.0f);
    EXPECT_EQ(screen()->getBattleState()->getCurrentTurn(), held);
    story->quitLayer();
    // Three seconds of story would be about 90 turns. One frame may add one turn, or two with
    // carried time, so the limit of held + 2 tells a dropped hold from a replayed one.
    stepFrame(kFrame);
    EXPECT_LE(screen()->getBattleState()->getCurrentTurn(), held + 2) << "the story's three seconds are not replayed";
    EXPECT_GT(screen()->getBattleState()->getCurrentTurn(), held);
}

TEST_F(StoryBattleTest, WithoutAScriptTheStageWaitsForTheFirstTapAndStartsWithoutARequest) {
    openStage(3);
    EXPECT_EQ(screen()->getChildByTag(KXBattleMenuLayerSinglePlay::kStoryTag), nullptr);
    EXPECT_FALSE(screen()->getTurnClock()->isPaused());
    EXPECT_EQ(screen()->getEndButtonLabel()->getString(), text("UI_BATTLE_BUTTON_BACKTOMAP"));
    EXPECT_EQ(screen()->getDefaultMenu()->getChildByTag(KXBattleMenuLayerMain::kNextButtonTag), nullptr);
    screen()->callBattleStartAPI();
    EXPECT_TRUE(screen()->isStartHandled());
    EXPECT_EQ(screen()->getBattleState()->getPhase(), KXBattleState::kPhaseRunning);
    // Gives a start request time to reach the server before its absence is checked.
    stepSeconds(0.5f);
    for (const char* route : {"/battle/start", "/battle/revenge"}) EXPECT_TRUE(requestsTo(route).empty()) << route;
}

TEST_F(StoryBattleTest, TheResultGoesToTheStageRouteWithTheBattleDocument) {
    openStage(3);
    fight();
    const std::vector<RecordedRequest> sent = requestsTo("/story/battle/3/result");
    // Has to stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().body, screen()->getBattleState()->getResultJson());
    EXPECT_FALSE(sent.front().body.empty());
    EXPECT_NE(screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag), nullptr) << "the result card follows";
}

TEST_F(StoryBattleTest, OnlyAStarredEarlyStageAboveTheSavedOneIsRecorded) {
    // Stage 3 with stars replaces a saved 2. Stage 7 does not, though stage 6 replaces a saved 5,
    // so the limit for early stages lies between them. No star records nothing, and a saved 5 is
    // not lowered to 3.
    struct Case {
        int stage;
        int star;
        int saved;
        int expected;
    } const cases[] = {{3, 2, 2, 3}, {7, 2, 2, 2}, {3, 0, 2, 2}, {3, 1, 5, 5}, {6, 3, 5, 6}};
    for (const Case& c : cases) {
        // Set for each case, because the previous one may have changed it.
        KXSaveData::sharedData()->setClearedStage(c.saved);
        setResult(R"({"star": )" + std::to_string(c.star) + R"(, "result": {"coin": 120, "pan": 80}})");
        openStage(c.stage);
        fight();
        EXPECT_EQ(KXSaveData::sharedData()->getClearedStage(), c.expected) << "stage " << c.stage << " star " << c.star;
        // The coins are taken in every case, also where there is no star or the stage is not
        // recorded.
        EXPECT_EQ(screen()->getBattleState()->getTakenCoin(), 120);
    }
}

TEST_F(StoryBattleTest, AFailedResultExplainsItselfAndRecordsNothing) {
    KXSaveData::sharedData()->setClearedStage(2);
    {
        // The inner block releases the lock before setResult() takes it; locking a std::mutex
        // twice on one thread is undefined and usually hangs.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_resultStatus = 500;
    }
    // Three stars on stage 3 would raise the saved 2 if the body were used, so an unchanged 2
    // shows that the error status decides.
    setResult(R"({"star": 3})");
    openStage(3);
    fight();
    KXUILayer* popup = screen()->getPanelManager().getTopUILayer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTag(), KXBattleMenuLayer::kErrorPopupTag);
    EXPECT_EQ(KXSaveData::sharedData()->getClearedStage(), 2);
    EXPECT_EQ(screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag), nullptr);
}

TEST_F(StoryBattleTest, TheUnlockPopupShowsTheUnitBeforeTheBuilding) {
    // The second case unlocks a building and a unit in one answer, and the popup is expected to
    // name the unit.
    struct Case {
        const char* unlocked;
        const char* title;
        std::string name;
    } const cases[] = {
        {R"("unlockedBuildings": [{"typeId": 2, "grade": 1}])", "UI_BATTLERESULT_UNLOCK_TITLE",
         KXLocalizedString::getBuildingNameByID(2)},
        {R"("unlockedBuildings": [{"typeId": 2, "grade": 1}], "unlockedUnits": [{"typeId": 10, "grade": 2}])",
         "UI_BATTLERESULT_UNLOCKUNIT_TITLE", KXLocalizedString::getUnitNameByID(10)},
    };
    for (const Case& c : cases) {
        setResult(std::string(R"({"star": 1, )") + c.unlocked + "}");
        openStage(3);
        fight();
        // The popup is looked for after this call, on the root scene and not on the battle screen.
        screen()->pushResultMenu();
        auto* popup =
            dynamic_cast<KXMessageLayer*>(running()->getChildByTag(KXBattleMenuLayerSinglePlay::kUnlockPopupTag));
        ASSERT_NE(popup, nullptr) << c.title;
        EXPECT_EQ(popup->getTitle()->getString(), text(c.title));
        bool named = false;
        for (engine::Node* child : popup->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
                // The name may stand inside a longer text, so each label is searched for it and
                // one match is enough.
                named |= label->getString().find(c.name) != std::string::npos;
            }
        }
        EXPECT_TRUE(named) << c.name;
        screen()->handleBackButton(KXBattleMenuLayerSinglePlay::kUnlockPopupTag);
        EXPECT_EQ(running()->getChildByTag(KXBattleMenuLayerSinglePlay::kUnlockPopupTag), nullptr)
            << "the back key closes the popup and the chain goes on";
    }
}

TEST_F(StoryBattleTest, LeavingBeforeTheFirstTapReturnsToTheWorldMapWithTheArmyGivenBack) {
    openStage(3);
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Both counts are cleared once the stage is open, so the 3 and 20 expected below can only come
    // from the army being given back.
    status->setCharacter(1, 0);
    status->setCharacter(10, 0);
    // Called without a start before it, so this leaves the stage: no result is sent and the world
    // map takes over the scene.
    screen()->finishBattle();
    ASSERT_TRUE(stepUntil([] { return running() && childOf<KXWorldMap>(running()) != nullptr; }, kWait));
    EXPECT_EQ(status->getCharacterCount(1), 3);
    EXPECT_EQ(status->getCharacterCount(10), 20);
    EXPECT_TRUE(requestsTo("/story/battle/3/result").empty());
}

}  // namespace
