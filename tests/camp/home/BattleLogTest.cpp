// The battle log page of the home screen against the loopback game server: the rows it fills from the history
// answer, the replay limit of old rows, revenge and replay from a row, and a log answer without rows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../HomeTestSupport.h"
#include "Battle/Screens/BattleLogCell.h"
#include "Battle/Screens/KXUIHistoryLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXTabView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Runs the real home scene against local servers and works the battle log as a player would. SetUp
// builds a fresh director, root scene and session, and answer() decides what the game server
// returns per path. A test calls load() to enter home and wait for its requests, then openLog() to
// open the log tab and row() to reach a cell. From there it reads labels or presses the row's
// buttons, and watches the running scene, the toast or the recorded requests. The environment
// registered here belongs to the test framework, which deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Upper limit in seconds for stepUntil, which then reports false, so an answer that never comes
// fails the test instead of hanging it.
constexpr double kWait = 15.0;

// A file that cannot be opened gives an empty string and no failure here; a wrong name shows up
// later as an empty server answer.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/home/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

class BattleLogTest : public testsupport::LoopbackRoadFixture {
protected:
    // The order matters. The old director goes before the base fixture starts, the shared status,
    // parameters and saved data are cleared before a scene can read them, and the view is set
    // before the first scene runs. The session and the server answers are in place before a test
    // calls load().
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        engine::UserDefault::getInstance()->setBoolForKey("isSocialVisit", false);
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        // One frame is stepped so that the root scene is running before scene() is asked for it.
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok(""));
        answer(fixture("battle_log.json"));
        // Gives the guild flag of the first row an image to display; shows() later compares with
        // this name.
        engine::Image::registerVirtualImage("flag_3.png", 80, 80);
    }
    // Takes things down from the top: the director with its scenes first, then the shared status
    // and images those scenes used, and the servers of the base fixture last.
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        engine::Image::clearVirtualImages();
        LoopbackRoadFixture::TearDown();
    }

    // Sets what the game server says from now on. The texts are captured by value, because the
    // handler is still called long after this function has returned.
    void answer(const std::string& history) {
        const std::string userData = fixture("user_plain.json");
        gameServer.setHandler([=](const RecordedRequest& request) {
            // The exact path has to be tested before the prefix: "/user/history" also starts with
            // "/user/" and would otherwise be answered with the user data.
            if (request.uri == "/user/history") return CannedResponse::ok(history);
            if (request.uri.compare(0, 6, "/user/") == 0) return CannedResponse::ok(userData);
            return CannedResponse::ok("{}");
        });
    }
    // Enters a new home scene and steps until the layer exists, has loaded and has no request
    // pending. It can be called again within a test, which is how the looping cases return home
    // after a battle scene replaced it.
    void load() {
        director()->replaceScene(KXMainGameLayer::createScene());
        stepFrame();
        ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }, kWait));
    }
    // The log page, open and filled from the history answer.
    KXUIHistoryLayer* openLog() {
        // Goes through the menu dispatcher like the real button. The result is null when no tab
        // view opened or when its first tab is another page.
        home()->sendPushMenu(KXMainGameLayer::kMenuBattleLog);
        KXTabView* tabs = home()->getCurrentTabView();
        if (!tabs) return nullptr;
        auto* log = dynamic_cast<KXUIHistoryLayer*>(tabs->getTab(0));
        if (!log) return nullptr;
        // The result of the wait is not passed on: the page is returned even if the rows did not
        // arrive in time, and the caller's own checks then fail.
        stepUntil([log] { return !log->isRequestPending() && log->getRowCount() > 0; }, kWait);
        return log;
    }
    // Null when the table has no such cell or the cell is of another class.
    static BattleLogCell* row(KXUIHistoryLayer* log, unsigned int index) {
        return dynamic_cast<BattleLogCell*>(log->getTable()->cellAtIndex(index));
    }

    // Counts recorded requests whose path matches exactly; each comparison adds 0 or 1. The count
    // runs from the last clearRequests().
    std::size_t requestsTo(const std::string& uri) const {
        std::size_t count = 0;
        for (const auto& request : gameServer.requests()) count += request.uri == uri;
        return count;
    }
    // Counts each frame as a sixtieth of a second, so 3 seconds are about 180 frames.
    void stepSeconds(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) stepFrame();
    }

    // Asked anew on each call instead of being stored, because SetUp destroys the old director and
    // creates another.
    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    // Found by its tag in the running scene, so it turns null as soon as a battle or title scene
    // has taken over. Tests use that to wait until the player has left, and must not keep the old
    // pointer after it.
    static KXMainGameLayer* home() {
        return scene() ? dynamic_cast<KXMainGameLayer*>(scene()->getChildByTag(KXMainGameLayer::kLayerTag)) : nullptr;
    }
    // An empty string stands for no toast, so it can be compared directly with the expected text.
    static std::string toast() {
        auto* label =
            scene() ? dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    // Compares the displayed frame with that of a new sprite made from the image name, since a
    // sprite is not asked for its file name here.
    static bool shows(engine::Sprite* sprite, const char* image) {
        return sprite && sprite->isFrameDisplayed(KXUtil::sprite(image)->displayFrame());
    }
};

// The camp includes nothing of the battle: the log page comes from the hook the battle screens install.
TEST_F(BattleLogTest, TheBattleScreensInstallTheHomeScreensLogPage) {
    // Needs no load(): the hook must be set by linking the battle screens. It is checked before it
    // is called, as calling an empty one would end the whole run instead of failing one test.
    ASSERT_TRUE(KXMainGameLayer::battleLogPage());
    EXPECT_NE(nullptr, dynamic_cast<KXUIHistoryLayer*>(KXMainGameLayer::battleLogPage()()));
}

// Each row is compared label by label. The first name contains %s and %n and must come out
// unchanged, so names may not be used as a format. A trophy gain is shown without a plus sign, and
// a player without a guild has an empty label.
TEST_F(BattleLogTest, RowsShowTheAttackAsSent) {
    load();
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->getRowCount(), 3u);
    // Result and stars look at the attack from opposite sides: the rows with 2 and 3 stars show
    // the lose image and the row with none the win image, as the stars are the attacker's and the
    // result is the defender's.
    struct Case {
        unsigned int index;
        const char* name;
        const char* guild;
        const char* trophies;
        const char* loot;
        const char* change;
        const char* rate;
        int stars;
        const char* result;
        bool revenge;
        std::string revengeText;
    } const cases[] = {
        {0, "Rook %s%n", "Night Owls", "1520", "3400", "-12", "64%", 2, "lose_ja.png", true,
         text("UI_BATTLELOG_BUTTON_REVENGE")},
        {1, "Mira", "", "900", "0", "8", "100%", 3, "lose_ja.png", false,
         text("UI_BATTLELOG_CONTENT_REVENGENOTAVAILABLE")},
        {2, "Tam", "Tide", "700", "6", "0", "10%", 0, "win_ja.png", false, ""},
    };
    for (const Case& c : cases) {
        BattleLogCell* cell = row(log, c.index);
        ASSERT_NE(cell, nullptr) << c.index;
        EXPECT_EQ(cell->getLabel("name")->getString(), c.name);
        EXPECT_EQ(cell->getLabel("guild")->getString(), c.guild);
        EXPECT_EQ(cell->getLabel("trophy")->getString(), c.trophies);
        EXPECT_EQ(cell->getLabel("coin")->getString(), c.loot);
        EXPECT_EQ(cell->getLabel("winTrophy")->getString(), c.change);
        EXPECT_EQ(cell->getLabel("winRate")->getString(), c.rate);
        // Counts the visible stars out of kMaxStars, so a star left on from another row would be
        // noticed.
        int visible = 0;
        for (int i = 0; i < BattleLogCell::kMaxStars; ++i) visible += cell->getStar(i)->isVisible();
        EXPECT_EQ(visible, c.stars) << c.name;
        EXPECT_TRUE(shows(cell->getResultSprite(), c.result)) << c.name;
        EXPECT_EQ(cell->getRevengeMenu()->isVisible(), c.revenge) << c.name;
        EXPECT_EQ(cell->getLabel("revenge")->getString(), c.revengeText) << c.name;
    }
    BattleLogCell* first = row(log, 0);
    EXPECT_TRUE(shows(first->getGuildFlag(), "flag_3.png"));
    // The unit list is the first child of its node and scrolls; the entries themselves hang in the
    // scroll view's container.
    const engine::Node* units = first->getUnitsNode()->getChildren().front();
    auto* scroll = dynamic_cast<const engine::ScrollView*>(units);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getContainer()->getChildrenCount(), 2u)
        << "one unit with a count and one hero; the empty, wrong-typed and typeless entries are skipped";
}

// The update time is stored before load(). The three rows then give three outcomes: one can be
// replayed, one is refused because of the update and one for another reason, which the differing
// text keys tell apart.
TEST_F(BattleLogTest, ARowFromBeforeTheLastUpdateCannotBeReplayed) {
    KXSaveData::sharedData()->setLastUpdatedTime(1500);
    load();
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        unsigned int index;
        bool replay;
        const char* key;
    } const cases[] = {{0, true, "UI_BATTLELOG_BUTTON_REPLAY"},
                       {1, false, "UI_BATTLELOG_CONTENT_REPLAYNOTAVAILABLE_UPDATE"},
                       {2, false, "UI_BATTLELOG_CONTENT_REPLAYNOTAVAILABLE"}};
    for (const Case& c : cases) {
        BattleLogCell* cell = row(log, c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getReplayMenu()->isVisible(), c.replay) << c.index;
        EXPECT_EQ(cell->getLabel("replay")->getString(), text(c.key)) << c.index;
    }
}

// Calls the handler directly, as both rows hide their revenge button. The ten units rule out an
// empty army as the reason why no battle starts.
TEST_F(BattleLogTest, RevengeOnAnUnreachableOpponentOnlyAlerts) {
    load();
    KXUserStatus::sharedStatus()->setCharacter(1, 10);
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    struct Case {
        unsigned int index;
        const char* alert;
    } const cases[] = {{1, "UI_BATTLE_CONTENT_RIVAL_LOGIN"}, {2, "UI_BATTLE_CONTENT_SHIELDACTIVATED"}};
    for (const Case& c : cases) {
        // The running scene is remembered and compared by address after the press; together with
        // the absence of a "/battle/spy" request this shows that no battle was begun.
        KXRootScene* before = scene();
        row(log, c.index)->pushRevenge(nullptr);
        EXPECT_EQ(toast(), text(c.alert));
        EXPECT_EQ(scene(), before);
        stepSeconds(0.1f);
    }
    EXPECT_EQ(requestsTo("/battle/spy"), 0u);
}

// Uses row 0, the one that offers revenge, with an army and a shield that ends far in the future.
// What remains to stop the press is the player's own shield, which must first bring up a question.
TEST_F(BattleLogTest, RevengeWithTheOwnShieldActiveAsksFirst) {
    load();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->setCharacter(1, 10);
    status->setShieldFinishTime(2100000000);
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    row(log, 0)->pushRevenge(nullptr);
    auto* question = dynamic_cast<KXMessageLayer*>(home()->getUIManager()->getTopUILayer());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitle()->getString(), text("UI_ATTACK_TITLE_SHIELDDISABLE"));
    EXPECT_EQ(scene()->getChildByTag(KXMainGameLayer::kLayerTag), home()) << "nothing leaves before the answer";
}

// Each button must lead to its own route and carry its own id: revenge sends the opponent's,
// replay the record's. Home is loaded again for each, because the press before has replaced it.
TEST_F(BattleLogTest, RevengeAndReplayOpenTheBattleSceneForTheRow) {
    struct Case {
        bool revenge;
        const char* route;
        const char* id;
    } const cases[] = {{true, "/battle/spy", "u-rook"}, {false, "/battle/replay", "r-1"}};
    for (const Case& c : cases) {
        load();
        KXUserStatus::sharedStatus()->setCharacter(1, 10);
        KXUIHistoryLayer* log = openLog();
        ASSERT_NE(log, nullptr);
        // Emptied just before the press, so that the requests made while loading home cannot
        // satisfy the checks below.
        gameServer.clearRequests();
        BattleLogCell* cell = row(log, 0);
        if (c.revenge) {
            cell->pushRevenge(nullptr);
        } else {
            cell->pushReplay(nullptr);
        }
        // Waits for home to go first and for the request second, as the battle scene may still
        // need some frames before it asks the server.
        ASSERT_TRUE(stepUntil([] { return scene() && !home(); }, kWait)) << c.route;
        ASSERT_TRUE(stepUntil([&] { return requestsTo(c.route) > 0; }, kWait)) << c.route;
        EXPECT_NE(gameServer.requests().back().body.find(c.id), std::string::npos) << gameServer.requests().back().body;
    }
}

// An air mine's new-building request is still out when the player leaves home: its answer must never reach the
// camp that went with home, whichever way out was taken.
TEST_F(BattleLogTest, EveryWayOutOfHomeDropsTheAnswersOfTheCampLeftBehind) {
    // Printed as numbers in failure messages, from 0 for kAttack to 3 for kTitle.
    enum Way { kAttack, kReplay, kRevenge, kTitle };
    for (const Way way : {kAttack, kReplay, kRevenge, kTitle}) {
        load();
        KXUserStatus* status = KXUserStatus::sharedStatus();
        status->setCharacter(1, 10);
        status->setCoinLimit(100000);
        status->setCoin(50000);
        KXGameParameter::sharedParameter()->loadCastleData(5);
        // The log is opened just for the two ways that start from one of its rows; attack and
        // title are pressed with no panel in front.
        KXUIHistoryLayer* log = way == kReplay || way == kRevenge ? openLog() : nullptr;
        KXBaseCampMap* camp = home()->getBaseCampMap();
        const int hut = 16;
        // A builder hut is put on the map and registered as the one constructor, so that there is
        // somebody to build the mine. addStaticObject answers 0 when it cannot place an object.
        KXStaticObject* builder = KXTileCreator::createStaticObject(KXUserStatus::createTileData(40, 40, hut, 1, "h"));
        ASSERT_NE(camp->addStaticObject(builder, 40, 40), 0);
        status->setMaxConstructor(1);
        status->registerObservedTile(builder);
        const int airMine = 28;
        camp->setSettingMode(airMine, {20, 20});
        // OK is pressed twice before the building stands. The assertion after it makes sure that
        // the mine was really placed, for otherwise no request would be under way and the rest
        // would prove nothing.
        camp->getSettingTile()->pushOKMenu(nullptr);
        camp->getSettingTile()->pushOKMenu(nullptr);
        ASSERT_NE(camp->getStaticObjectFromTileCoordinate(20, 20, nullptr), nullptr) << way;
        switch (way) {
            case kAttack:
                home()->sendPushMenu(KXMainGameLayer::kMenuAttack);
                break;
            case kReplay:
                row(log, 0)->pushReplay(nullptr);
                break;
            case kRevenge:
                row(log, 0)->pushRevenge(nullptr);
                break;
            case kTitle:
                home()->restartGame();
                break;
        }
        ASSERT_TRUE(stepUntil([] { return scene() && !home(); }, kWait)) << way;
        // There is no expectation after this on purpose. The three seconds give the late answer
        // time to arrive, and the test passes if handling it does not reach into the camp that is
        // gone.
        stepSeconds(3.0f);
    }
}

// The text is valid JSON but has no "log" list, which counts as a log without rows. The page may
// be gone after the next frame, so the checks ask home() and leave the log pointer alone.
TEST_F(BattleLogTest, ALogWithoutRowsClosesThePanel) {
    load();
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    log->loadBattleLog(R"({"rows": []})");
    stepFrame();
    EXPECT_EQ(home()->getCurrentTabView(), nullptr);
    EXPECT_EQ(home()->getUIManager()->size(), 0u);
}

// Opening the page reads the three rows it received. The next log also has three entries, but the
// one at 2000000900 is no newer than what was read, so two are unread.
TEST_F(BattleLogTest, TheOpenedLogIsReadAndTheNextOneCountsOnlyNewerRows) {
    load();
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    KXUIHistoryLayer* log = openLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(cache->getBattleLogCount(), 3);
    EXPECT_EQ(cache->getUnreadBattleLogCount(), 0) << "the panel read what it showed";
    cache->updateBattleLog(R"({"log": [{"time": 2000000999}, {"time": 2000000950}, {"time": 2000000900}]})");
    EXPECT_EQ(cache->getUnreadBattleLogCount(), 2);
    // readBattleLog() does two things: it returns the stored text and marks it as read. That is
    // why the unread count drops to 0 on the next line.
    EXPECT_EQ(cache->readBattleLog().find("2000000999") != std::string::npos, true);
    EXPECT_EQ(cache->getUnreadBattleLogCount(), 0);
}

}  // namespace
