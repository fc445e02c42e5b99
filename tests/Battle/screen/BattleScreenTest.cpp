// The battle scenes against the loopback game server with a manual clock: the transition, the taps, the start
// and result requests with their no-answer rules, the end button, the back key, the pause and the palette.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Battle/Screens/KXBattleCutInLayer.h"
#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "Battle/field/FieldTestSupport.h"
#include "Battle/state/BattleTestSupport.h"
#include "BattleScreenFixture.h"
#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroResultNode.h"
#include "Hero/View/HeroResultView.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "shell/OpeningScene.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Created during static initialisation, before the tests run. googletest takes ownership of the
// environment and deletes it, so nothing here may free it; the pointer just gives the registration
// a place to happen.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The usual limit for stepUntil. Tests that have to play the battle clock itself a long way pass a
// larger one of their own.
constexpr double kWait = 15.0;
// The step that stepSeconds uses by default. Tests that cover minutes of battle time pass coarser
// steps instead.
constexpr float kFrame = 1.0f / 30.0f;

// Expected texts are looked up by key in the same table as the screen's, so the checks do not
// depend on the wording of a language.
std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// A camp of one building in the middle, a deck of cards of every rarity, two heroes and guild units.
std::string campAnswer(bool withClan = true, bool withHeroes = true) {
    // Starts with a comma because it is spliced in straight after the "units" array of the user
    // object. The six cards have the rarities 1 to 6 in this order, which the frame test relies
    // on.
    std::string user = R"(, "attackDeck": [{"cardTypeId": 1001}, {"cardTypeId": 1002}, {"cardTypeId": 1003}, )"
                       R"({"cardTypeId": 1004}, {"cardTypeId": 1005}, {"cardTypeId": 1012}])";
    if (withHeroes) {
        user += R"(, "hero": [{"typeId": 3001, "level": 1, "skillLevel": 1}, )"
                R"({"typeId": 3006, "level": 1, "skillLevel": 1}])";
    }
    // One fortress entry makes one palette entry, whatever its count.
    if (withClan) user += R"(, "fortress": [{"type_id": 1, "grade": 1, "count": 2}])";
    // The tests depend on several of these values: "b-7" comes back as the replayId of the start
    // request, the building on tile 25,25 is where a drop is refused, and army type 1 has three
    // units while type 10 has twenty, enough for tests that must not run out.
    return R"({"id": "b-7", "rival": {"name": "Camp", "buildings": )" +
           fieldtest::list({fieldtest::building(2, 25, 25, R"(, "coin": 500, "pan": 300)")}) +
           R"(, "walls": []}, "user": {"maxCoin": 100000, "maxPan": 100000, "maxElixir": 100000, )"
           R"("lab": {"1": {"grade": 1}, "5": {"grade": 1}, "10": {"grade": 1}}, )"
           R"("units": [{"type_id": 1, "count": 3}, {"type_id": 10, "count": 20}])" +
           user + "}}";
}

// The server: the battle routes answer from what the test set; anything else gets an empty object.
class BattleServer {
public:
    // The handler keeps a pointer to this object, so the object has to stay in place for as long
    // as requests can arrive.
    void install(testsupport::LoopbackHttpServer& server) {
        server.setHandler([this](const RecordedRequest& request) { return answer(request); });
    }
    void setMatch(const std::string& body) { setMatch(CannedResponse::ok(body)); }
    void setMatch(CannedResponse match) {
        // The setters and answer() take the same lock, so a test can change an answer while a
        // request is being served on another thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_match = std::move(match);
    }
    void setStart(CannedResponse start) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_start = std::move(start);
    }
    // Results are served in the order they were queued, one for each request, unlike the match and
    // start answers, which stay until they are replaced.
    void queueResult(CannedResponse result) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(result));
    }

private:
    // Picks the answer by exact URI. The match and start answers are returned again for repeated
    // requests, while a queued result is used up: after three queued entries, a fourth result
    // request gets "{}".
    CannedResponse answer(const RecordedRequest& request) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string& uri = request.uri;
        if (uri == "/battle/match" || uri == "/battle/spy" || uri == "/raidboss/help") return m_match;
        if (uri == "/battle/start" || uri == "/battle/revenge") return m_start;
        if (uri == "/battle/result") {
            // A test that queues nothing still gets its result answered, with no trophies or
            // bonuses in it. The end-to-end test relies on this to reach kResultAnswered.
            if (m_results.empty()) return CannedResponse::ok("{}");
            CannedResponse next = m_results.front();
            m_results.pop_front();
            return next;
        }
        return CannedResponse::ok("{}");
    }

    std::mutex m_mutex;
    // The default camp has guild units and heroes. The end-to-end test feeds the same campAnswer()
    // to the simulator, so the two must stay equal.
    CannedResponse m_match = CannedResponse::ok(campAnswer());
    CannedResponse m_start = CannedResponse::ok("{}");
    std::deque<CannedResponse> m_results;
};

// Differs from a default response in its ending alone. Queued several times, it drives the result
// request through its resends.
CannedResponse noAnswer() {
    CannedResponse response;
    response.ending = CannedResponse::Ending::NoAnswer;
    return response;
}

// Puts a BattleServer behind the loopback fixture and adds the shorthand the tests share. The
// helpers look the screen up in the running scene on each call, so they keep working after a scene
// change but must not be used for tapping before a battle is open.
class BattleScreenTest : public battlescreen::BattleScreenFixture {
protected:
    BattleScreenTest() : BattleScreenFixture({"battle/heroes", "battle/field"}, "s-battle") {}
    void SetUp() override {
        BattleScreenFixture::SetUp();
        server.install(gameServer);
    }

    // Null while the running scene holds no battle screen, for instance during the transition or
    // once the player is home. Tests that wait across a scene change check for that.
    static KXBattleMenuLayerMain* screen() { return layerOf<KXBattleMenuLayerMain>(); }
    // Gives an empty string when there is no scene, no toast, or a node of another class under the
    // toast tag, so callers can compare without a null check.
    static std::string toast() {
        auto* label =
            running() ? dynamic_cast<engine::LabelTTF*>(running()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    static KXUILayer* topPanel() { return screen() ? screen()->getPanelManager().getTopUILayer() : nullptr; }
    // Zero stands for no open panel, which is what the tests compare with after a panel has been
    // closed.
    static int topTag() { return topPanel() ? topPanel()->getTag() : 0; }

    void stepSeconds(float seconds, float dt = kFrame) { BattleScreenFixture::stepSeconds(seconds, dt); }
    // Counts exact URI matches in the server's log since it was last cleared. A test that opens
    // several battles therefore gets the sum over them.
    std::size_t requestsTo(const std::string& uri) const {
        std::size_t count = 0;
        for (const auto& request : gameServer.requests()) count += request.uri == uri;
        return count;
    }
    std::vector<std::string> bodiesTo(const std::string& uri) const {
        std::vector<std::string> bodies;
        for (const auto& request : gameServer.requests()) {
            if (request.uri == uri) bodies.push_back(request.body);
        }
        return bodies;
    }

    // Both conditions of the wait are needed: when a battle is already open, screen() is not null
    // even before the new scene has taken over. A failed assertion leaves this helper alone, and
    // the calling test goes on.
    void openBattle(KXBattleMenuLayer::MenuType type = KXBattleMenuLayer::kMenuMatch, const std::string& id = "") {
        KXRootScene* scene = KXBattleMenuLayer::createScene(type, id);
        ASSERT_NE(nullptr, scene);
        director()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([scene] { return running() == scene && screen() != nullptr; }, kWait));
    }
    // A map point in the middle of a tile.
    static engine::Point pointOf(int x, int y) {
        const KXVec2 p = screen()->getFieldLayer()->getField().getPositionAt(x, y);
        return engine::Point(p.x, p.y - 36.0f);
    }
    // Calls the screen's touch handler directly with map coordinates cut to whole numbers, so no
    // window position or scrolling is involved. It needs an open screen with a field layer.
    static void tap(int x, int y) {
        const engine::Point p = pointOf(x, y);
        screen()->onBattleMapTouchEnd(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The first tap asks for the start and drops nothing, so after this helper the battle runs
    // with no unit inputs. The frames in between let the server's answer arrive and be handled.
    void start() {
        tap(8, 8);
        ASSERT_TRUE(stepUntil([] { return screen()->isStartHandled(); }, kWait));
        ASSERT_EQ(KXBattleState::kPhaseRunning, screen()->getBattleState()->getPhase());
    }
    // Selects the nth entry of a kind, counted from zero. The short-circuit means nth falls on
    // matching entries alone: with kinds 0, 0, 1, 2, 2, a call with kind 0 and nth 1 passes over
    // entry 0 and selects entry 1.
    void selectKind(int kind, int nth = 0) {
        auto& palette = screen()->getPalette();
        for (unsigned i = 0; i < palette.size(); ++i) {
            if (palette[i].kind == kind && nth-- == 0) {
                screen()->selectPaletteEntry(i);
                return;
            }
        }
        FAIL() << "no entry of kind " << kind;
    }
    // Presses the end button and confirms. The battle must be running, because before the start
    // the button leaves without asking; the tag is checked first since the cast below trusts the
    // panel's class.
    void surrender() {
        screen()->pushEndBattle(nullptr);
        ASSERT_EQ(KXBattleMenuLayer::kEndConfirmTag, topTag());
        static_cast<KXMessageLayer*>(topPanel())->onOK(nullptr);
    }

    BattleServer server;
};

// ---- transition

TEST_F(BattleScreenTest, EachModeAsksItsOwnRequest) {
    struct Case {
        KXBattleTransitionLayer::Mode mode;
        const char* id;
        const char* uri;
    };
    const Case cases[] = {
        {KXBattleTransitionLayer::kModeReplay, "rp-1", "/battle/replay"},
        {KXBattleTransitionLayer::kModeRaidHelp, "rb-1", "/raidboss/help"},
        {KXBattleTransitionLayer::kModeMatch, "u-9", "/battle/spy"},
        {KXBattleTransitionLayer::kModeMatch, "", "/battle/match"},
    };
    // The last two cases share a mode and differ in the id: with an opponent's id the match
    // becomes a spy request, with an empty one a search for an opponent.
    for (const Case& c : cases) {
        // With the log emptied, the first request found afterwards belongs to this case.
        gameServer.clearRequests();
        KXBattleTransitionLayer* layer = KXBattleTransitionLayer::create(c.mode, c.id);
        ASSERT_NE(nullptr, layer);
        // The layer is never added to a parent, so the test has to hold a reference of its own
        // while frames are stepped.
        layer->retain();
        ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() > 0; }, kWait)) << c.uri;
        EXPECT_EQ(c.uri, gameServer.requests().front().uri);
        layer->release();  // an answer still on its way is discarded with the layer
        // Gives a late answer time to come in before the next case starts.
        stepSeconds(0.2f);
    }
}

TEST_F(BattleScreenTest, OnlyARaidMetInAMatchShowsTheBossAppearance) {
    std::string raid = battletest::fixture("raid_help.json");
    const std::string help = R"("matchType": "help")";
    struct Case {
        KXBattleTransitionLayer::Mode mode;
        std::string answer;
        bool appearance;
    };
    // The second document differs from the first in its matchType alone, so whatever differs on
    // screen comes from that and the mode. If the fixture lost the searched text, replace would
    // throw on the npos position.
    std::string matchedRaid = raid;
    matchedRaid.replace(matchedRaid.find(help), help.size(), R"("matchType": "normal")");
    const Case cases[] = {{KXBattleTransitionLayer::kModeRaidHelp, raid, false},
                          {KXBattleTransitionLayer::kModeMatch, matchedRaid, true}};
    for (const Case& c : cases) {
        server.setMatch(c.answer);
        KXRootScene* scene = KXRootScene::create();
        KXBattleTransitionLayer* layer = KXBattleTransitionLayer::create(c.mode, "rb-1");
        scene->addChild(layer, 1, 1);
        director()->replaceScene(scene);
        bool shattered = false;
        // The flag latches, so the shatter node counts even if it is gone a frame later. The wait
        // ends when the node is seen or when the layer no longer holds a battle state.
        ASSERT_TRUE(stepUntil(
            [&] {
                shattered = shattered || layer->getChildByTag(KXBattleTransitionLayer::kShatterTag) != nullptr;
                return layer->getBattleState() == nullptr || shattered;
            },
            kWait));
        EXPECT_EQ(c.appearance, shattered);
        if (c.appearance) {
            // Just past the encounter delay, the shatter node must have made way for the encounter
            // node.
            stepSeconds(KXBattleTransitionLayer::kEncounterDelay + 0.1f);
            EXPECT_EQ(nullptr, layer->getChildByTag(KXBattleTransitionLayer::kShatterTag));
            ASSERT_NE(nullptr, layer->getChildByTag(KXBattleTransitionLayer::kEncounterTag));
            // Posted by the test so that the transition can go on from the encounter. Without an
            // appearance, the raid screen has to come up with no such step.
            engine::NotificationCenter::getInstance()->postNotification("FightRaidBoss", nullptr);
        }
        ASSERT_TRUE(stepUntil([] { return layerOf<KXBattleMenuLayerRaidBoss>() != nullptr; }, kWait));
    }
}

TEST_F(BattleScreenTest, AScreenThatCannotBeBuiltSendsThePlayerToTheTitleAndFreesTheRecord) {
    openBattle();  // the first battle loads the packaged assets the second one lacks
    testsupport::TempDir empty;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A copy of the paths, since setSearchPaths replaces the list in an object shared by the whole
    // process.
    const std::vector<std::string> saved = files->getSearchPaths();
    KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuMatch, "");
    director()->replaceScene(scene);
    // Lets the new scene take over before the assets disappear, so that the failure falls on the
    // building of the battle screen.
    stepFrame();
    // Both steps are needed: textures left in the cache would still be found with the search paths
    // pointing at an empty folder.
    engine::TextureCache::getInstance()->removeAllTextures();
    files->setSearchPaths({empty.path()});
    // The title counts as reached whether it is the running scene itself or a layer inside it.
    const bool title =
        stepUntil([] { return layerOf<OpeningScene>() != nullptr || dynamic_cast<OpeningScene*>(running()); }, kWait);
    // Restored before the checks, so that a failing expectation cannot leave later tests without
    // their assets.
    files->setSearchPaths(saved);
    EXPECT_TRUE(title);
    EXPECT_EQ(nullptr, screen());
}

TEST_F(BattleScreenTest, TheLoadingLayerIsHandedOnTwiceWithoutRestarting) {
    auto* root = static_cast<KXRootScene*>(running());
    // The loading layer is put on the root scene first, so the transition has one to take over.
    // Comparing pointers then shows that the same object moves to the transition and on to the
    // battle screen, not a new one of the same look.
    root->addLoadingLayer(nullptr, nullptr, -777);
    KXLoadingLayer* loading = root->getLoadingLayer();
    ASSERT_NE(nullptr, loading);
    KXBattleTransitionLayer* layer = KXBattleTransitionLayer::create(KXBattleTransitionLayer::kModeMatch, "");
    root->addChild(layer, 1, 1);
    EXPECT_EQ(loading, layer->getChildByTag(KXBattleTransitionLayer::kLoadingTag));
    const std::size_t actions = loading->numberOfRunningActions();
    ASSERT_TRUE(stepUntil([] { return screen() != nullptr; }, kWait));
    EXPECT_EQ(loading, screen()->getChildByTag(KXBattleTransitionLayer::kLoadingTag));
    // Allows one action to have ended on the way: a layer that had three running actions passes
    // with two and fails with one.
    EXPECT_GE(loading->numberOfRunningActions() + 1, actions);
}

TEST_F(BattleScreenTest, AFailedMatchExplainsItselfOverTheFieldAndItsButtonGoesHome) {
    struct Case {
        CannedResponse answer;
        const char* text;
    };
    const Case cases[] = {
        {CannedResponse::withStatus(403, battletest::fixture("forbidden_OpponentIsLoggedIn.json")),
         "UI_BATTLE_CONTENT_RIVAL_LOGIN"},
        {CannedResponse::withStatus(403, battletest::fixture("forbidden_ShieldIsActive.json")),
         "UI_BATTLE_CONTENT_SHIELDACTIVATED"},
        {CannedResponse::withStatus(500, "{}"), "UI_NET_ERROR_CONTENT"},
        {CannedResponse::ok(R"({"user": {"lab": {}}})"), "UI_ATTACKFIND_CONTENT_NORESULT"},
    };
    // Two refusals share the status 403 and are told apart by their bodies, a 500 gives the
    // general network text, and a successful answer without an opponent counts as no result. The
    // title is the same in all four.
    for (const Case& c : cases) {
        server.setMatch(c.answer);
        openBattle();
        ASSERT_EQ(KXBattleMenuLayer::kErrorPopupTag, topTag()) << c.text;
        auto* popup = static_cast<KXMessageLayer*>(topPanel());
        EXPECT_EQ(text("UI_ATTACKFIND_TITLE_NORESULT"), popup->getTitle()->getString());
        EXPECT_EQ(text(c.text), popup->getText()->getString());
        // A failed match still builds a field layer. The tap below needs it to work out its point,
        // and must then be refused because there is nothing to start.
        EXPECT_NE(nullptr, screen()->getFieldLayer());
        tap(8, 8);
        EXPECT_FALSE(screen()->isStartRequested());
    }
    static_cast<KXMessageLayer*>(topPanel())->onOK(nullptr);
    ASSERT_TRUE(stepUntil([] { return layerOf<KXMainGameLayer>() != nullptr; }, kWait));
}

TEST_F(BattleScreenTest, OnlyAMatchOffersTheNextOpponentAndAPoorPlayerIsOnlyTold) {
    struct Case {
        KXBattleMenuLayer::MenuType type;
        const char* id;
        bool offered;
    };
    // The match comes last on purpose: the check of the coins after the loop presses the button on
    // the screen that was opened last.
    for (const Case& c :
         {Case{KXBattleMenuLayer::kMenuRevenge, "u-9", false}, Case{KXBattleMenuLayer::kMenuMatch, "", true}}) {
        openBattle(c.type, c.id);
        engine::Node* next = screen()->getDefaultMenu()->getChildByTag(KXBattleMenuLayerMain::kNextButtonTag);
        EXPECT_EQ(c.offered, next != nullptr) << c.id;
    }
    KXGameParameter::sharedParameter()->loadCastleData(1);
    screen()->pushNext(nullptr);  // the player has none of the match's coins
    EXPECT_EQ(text("UI_ATTACK_TITLE_NO_COIN"), toast());
    // Being told about the coins must leave the current battle in place.
    EXPECT_NE(nullptr, screen()->getFieldLayer());
}

// ---- taps

TEST_F(BattleScreenTest, BorderTilesMoveOntoTheUsableGrid) {
    openBattle();
    const KXBattleMap& field = screen()->getFieldLayer()->getField();
    struct Case {
        int x, y, wantX, wantY;
    };
    // The cases put the usable range at 3 to 47: 1 and 0 move up to 3, 48 moves down to 47, and 10
    // stays. The coordinate that is already inside keeps its value.
    for (const Case& c : {Case{1, 20, 3, 20}, Case{48, 10, 47, 10}, Case{20, 0, 20, 3}, Case{10, 10, 10, 10}}) {
        const engine::Point p = pointOf(c.x, c.y);
        int x = static_cast<int>(p.x);
        int y = static_cast<int>(p.y);
        const KXiVec2 tile = KXBattleMenuLayerMain::clampTile(field, x, y);
        EXPECT_EQ(c.wantX, tile.x) << c.x << "," << c.y;
        EXPECT_EQ(c.wantY, tile.y) << c.x << "," << c.y;
    }
}

TEST_F(BattleScreenTest, TheFirstTapOnlyStartsAndTheNextOneDrops) {
    openBattle();
    KXBattleState* state = screen()->getBattleState();
    tap(8, 8);
    // The tap has already made the start request, but it must not also count as a drop.
    EXPECT_TRUE(state->getUnitInputs().empty());
    EXPECT_TRUE(screen()->isStartRequested());
    ASSERT_TRUE(stepUntil([] { return screen()->isStartHandled(); }, kWait));
    EXPECT_EQ(1u, requestsTo("/battle/start"));
    // The id comes from the match answer, which ties the start to the opponent that was shown.
    EXPECT_EQ(R"({"replayId":"b-7"})", bodiesTo("/battle/start").front());
    tap(8, 9);
    EXPECT_EQ(1u, state->getUnitInputs().size());
}

TEST_F(BattleScreenTest, RefusedDropsAlertAndStop) {
    openBattle();
    start();
    struct Case {
        int kind;
        int taps;
        const char* alert;
    };
    // Three footmen; a hero goes once; a card once.
    const Case cases[] = {{KXBattleUnitCellData::kUnit, 4, "UI_BATTLE_CONTENT_ALLTROOPSUSED"},
                          {KXBattleUnitCellData::kHero, 2, "UI_HERO_BATTLE_ALREADY_PUT"},
                          {KXBattleUnitCellData::kClan, 2, "UI_BATTLE_CONTENT_ALLTROOPSUSED"},
                          {KXBattleUnitCellData::kCard, 2, "UI_BATTLE_NO_CARD"}};
    int turn = 1;
    // The number of taps is one more than each entry can take. Three units allow three drops,
    // while the guild entry is spent by one tap although it holds two units.
    for (const Case& c : cases) {
        selectKind(c.kind);
        for (int i = 0; i < c.taps; ++i) {
            // The turn is set by hand instead of stepping frames. The counter runs on across the
            // cases, so the ten taps use turns 1 to 10 and the one after the loop uses 11, with no
            // turn used twice.
            screen()->getBattleState()->setCurrentTurn(turn++);  // one drop per turn
            tap(10, 8 + i);
        }
        EXPECT_EQ(text(c.alert), toast()) << c.kind;
        // A leftover toast would let a later case pass without raising its own alert; two of the
        // cases even expect the same text.
        running()->removeChildByTag(KXRootScene::kToastTag, true);
    }
    // Takes the second army entry, because the first is used up and would be refused for its stock
    // before the building on the tile could matter.
    selectKind(KXBattleUnitCellData::kUnit, 1);
    screen()->getBattleState()->setCurrentTurn(turn++);
    tap(25, 25);
    EXPECT_EQ(text("UI_BATTLE_CONTENT_INVALIDPLACEMENT"), toast());
}

// ---- the result request when the server does not answer

TEST_F(BattleScreenTest, ThreeUnansweredResultsOpenTheRetryPopupThatCountsDown) {
    openBattle();
    start();
    // Covers the first send and two resends. The third silence opens the popup.
    for (int i = 0; i < 3; ++i) server.queueResult(noAnswer());
    std::vector<std::string> alerts;
    const std::string retry = text("UI_ANSWER_BUTTON_RETRY");
    surrender();
    ASSERT_TRUE(stepUntil(
        [&] {
            const std::string now = toast();
            // Tests whether the toast ends with the retry word. The length is compared first
            // because the subtraction is unsigned and would wrap around for a shorter toast.
            const bool isRetry =
                now.size() > retry.size() && now.compare(now.size() - retry.size(), retry.size(), retry) == 0;
            // A toast stays up for many frames, so a text is noted just when it differs from the
            // last one.
            if (isRetry && (alerts.empty() || alerts.back() != now)) alerts.push_back(now);
            return screen()->isRetryPopupShown();
        },
        kWait));
    // Three requests give two alerts: the first two silences announce a resend, numbered from
    // zero, and the third opens the popup instead.
    EXPECT_EQ((std::vector<std::string>{"0 " + retry, "1 " + retry}), alerts);
    EXPECT_EQ(3u, requestsTo("/battle/result"));
    ASSERT_EQ(KXBattleMenuLayerMain::kRetryPopupTag, topTag());
    EXPECT_EQ(text("UI_BATTLERESULT_RETRY_TITLE"), static_cast<KXMessageLayer*>(topPanel())->getTitle()->getString());
    // Steps from wherever the clock stands to a little past 100 seconds. The label then shows 130
    // seconds left, 2 minutes 10, which puts the end of the countdown at about 230.
    stepSeconds(100.0f - static_cast<float>(screen()->getElapsedSeconds()) + 0.25f, 0.25f);
    // The label carries the same tag as the popup that holds it, so it has to be looked up among
    // the popup's children.
    auto* label = dynamic_cast<engine::LabelBMFont*>(topPanel()->getChildByTag(KXBattleMenuLayerMain::kRetryPopupTag));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("2M 10S", label->getString());
}

TEST_F(BattleScreenTest, PastTheLastSecondTheScreenGoesHomeAndItsRequestIsDropped) {
    openBattle();
    start();
    for (int i = 0; i < 3; ++i) server.queueResult(noAnswer());
    surrender();
    ASSERT_TRUE(stepUntil([] { return screen()->isRetryPopupShown(); }, kWait));
    // Needs a much larger limit than kWait, since the battle clock has to run up to the last retry
    // second with the popup open.
    ASSERT_TRUE(stepUntil([] { return screen()->getElapsedSeconds() >= KXBattleMenuLayerMain::kLastRetrySecond; },
                          300.0, 0.05f));
    // Fourteen steps of 0.05. The screen must still be there afterwards, because both resends are
    // made on it.
    stepSeconds(0.7f, 0.05f);
    // Two resends at once: the second waits behind the first in the queue when the time runs out, and its answer
    // must never reach the screen that has gone.
    server.queueResult(noAnswer());
    server.queueResult(CannedResponse::ok(R"({"wonCup": "4"})"));
    screen()->sendBattleResult();
    screen()->sendBattleResult();
    ASSERT_TRUE(stepUntil([] { return layerOf<KXMainGameLayer>() != nullptr; }, kWait, 0.1f));
    stepSeconds(3.0f);  // the sanitizer build fails here if an answer reaches the freed screen
    EXPECT_NE(nullptr, layerOf<KXMainGameLayer>());
}

TEST_F(BattleScreenTest, AnUnansweredResultAfterTheLastSecondShowsTheResultCard) {
    openBattle();
    start();
    screen()->pauseBattle();  // the battle clock runs on while the turns are held
    stepSeconds(230.0f, 1.0f);
    for (int i = 0; i < 3; ++i) server.queueResult(noAnswer());
    surrender();
    // After the last retry second, the third silence has no time left for a retry popup, so the
    // screen goes on to the result card without an answer.
    ASSERT_TRUE(stepUntil(
        [] { return screen() != nullptr && screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag) != nullptr; },
        kWait));
    EXPECT_FALSE(screen()->isRetryPopupShown());
    // The late start changes what follows the silences, not the number of sends.
    EXPECT_EQ(3u, requestsTo("/battle/result"));
}

// ---- the rest of the matched battle

TEST_F(BattleScreenTest, AnAnsweredResultHandsOnItsTrophiesBonusesAndHeroes) {
    openBattle();
    start();
    // The trophies come as a string and the bonuses as numbers; both must be read as integers.
    server.queueResult(CannedResponse::ok(R"({"wonCup": "12", "bonusCoin": 40, "bonusPan": 30, "heroes": []})"));
    surrender();
    // Waits for the state to leave kResultSent, so it depends on the surrender having sent the
    // request already. From an earlier state it would end at its first check.
    ASSERT_TRUE(stepUntil([] { return screen()->getResultState() != KXBattleMenuLayerMain::kResultSent; }, kWait));
    EXPECT_EQ(KXBattleMenuLayerMain::kResultWonCup, screen()->getResultState());
    EXPECT_EQ(12, screen()->getBattleState()->getWinCup());
    EXPECT_EQ(40, screen()->getBonusCoin());
    EXPECT_EQ(30, screen()->getBonusPan());
    EXPECT_NE(nullptr, screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    // Leaving the result card opens the bonus popup, as there are bonuses and no heroes to show in
    // between.
    screen()->pushResultMenu();
    EXPECT_NE(nullptr, screen()->getChildByTag(KXBattleMenuLayerMain::kBonusPopupTag));
}

// The result card's pictures load in full colour even in low-memory mode, which the default comes back to.
TEST_F(BattleScreenTest, TheResultCardLoadsInFullColourAndTheLowMemoryDefaultComesBack) {
    openBattle();
    start();
    // Switched after the battle has loaded, so the card's pictures are what is loaded under the
    // low-memory default.
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA4444);
    server.queueResult(CannedResponse::ok(R"({"wonCup": "12"})"));
    surrender();
    ASSERT_TRUE(stepUntil(
        [] { return screen() != nullptr && screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag) != nullptr; },
        kWait));
    auto* card = static_cast<KXBattleResultLayer*>(screen()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    ASSERT_NE(nullptr, card->getWinSprite()->getTexture());
    EXPECT_EQ(engine::PixelFormat::RGBA8888, card->getWinSprite()->getTexture()->getPixelFormat());
    // The full colour is meant for the card alone: the default that was set before must be back
    // once it has loaded.
    EXPECT_EQ(engine::PixelFormat::RGBA4444, engine::Texture2D::defaultAlphaPixelFormat());
    // The default is shared by the whole process and would carry over into later tests.
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
}

TEST_F(BattleScreenTest, TheHeroesExperienceCountsFromBeforeTheBattleAndClosesOnConfirm) {
    // Added before the battle, under the id that the result answer uses. The second hero in that
    // answer has the same type and another id, so a match by type would wrongly give two rows.
    Tovin::HeroDataManager::Instance()->addHero(3001, 2, 10, 1, "hero-1");
    openBattle();
    start();
    server.queueResult(CannedResponse::ok(R"({"wonCup": "12", "bonusCoin": 40, "bonusPan": 30, "heroes": [
        {"id": "hero-1", "typeId": 3001, "beforeLevel": 2, "beforeXp": 250, "xp": 320},
        {"id": "someone-else", "typeId": 3001, "beforeLevel": 1, "beforeXp": 0, "xp": 50}]})"));
    surrender();
    ASSERT_TRUE(stepUntil([] { return screen()->getResultState() != KXBattleMenuLayerMain::kResultSent; }, kWait));
    screen()->pushResultMenu();
    HeroResultView* heroes = nullptr;
    // The view is found by its class, going through the children of the screen.
    for (engine::Node* child : screen()->getChildren()) {
        if (auto* view = dynamic_cast<HeroResultView*>(child)) heroes = view;
    }
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->getRowCount(), 1u) << "only the player's own hero";
    // The first confirm finishes the counting at once: no frame is stepped before the label is
    // read, and it must already show 320 - 250 = 70.
    heroes->confirm();
    EXPECT_EQ(heroes->getRow(0)->getLabel("expLabel")->getString(), "70");
    stepSeconds(0.5f, 0.1f);
    // Once the counting is over, the second confirm closes the view and lets the bonus popup
    // follow.
    heroes->confirm();
    for (engine::Node* child : screen()->getChildren()) {
        EXPECT_EQ(dynamic_cast<HeroResultView*>(child), nullptr) << "confirm closed the hero results";
    }
    EXPECT_NE(nullptr, screen()->getChildByTag(KXBattleMenuLayerMain::kBonusPopupTag)) << "the bonuses follow";
    // The hero manager is shared by the process, so the added hero has to be removed again.
    Tovin::HeroDataManager::Instance()->purgeData();
}

TEST_F(BattleScreenTest, TheEndButtonAsksOnlyOnceTheBattleRunsAndNamesWhatIsLost) {
    struct Case {
        bool started;
        int destroyed;  // per cent of the camp's weight
        const char* title;
    };
    const Case cases[] = {{false, 0, nullptr},
                          {true, 0, "UI_BATTLESURRENDER_TITLE_SURRENDERQUESTION"},
                          {true, 100, "UI_BATTLEEND_TITLE_BATTLEEND"}};
    // The unstarted case has to come first: its check for no result request counts over the whole
    // test.
    for (const Case& c : cases) {
        openBattle();
        if (c.started) start();
        // The percentage serves here as a switch. When it is above zero, each building takes
        // damage equal to its full hit points, which turns the question from surrendering into
        // ending the battle.
        if (c.destroyed > 0) {
            KXBattleState* state = screen()->getBattleState();
            for (const auto& building : state->getBuildings()) state->addDamage(building, building.hitPoint, true);
        }
        screen()->pushEndBattle(nullptr);
        // Before the start there is nothing to lose, so the button goes straight home and sends no
        // result.
        if (c.title == nullptr) {
            EXPECT_EQ(0, topTag());
            ASSERT_TRUE(stepUntil([] { return layerOf<KXMainGameLayer>() != nullptr; }, kWait));
            EXPECT_EQ(0u, requestsTo("/battle/result"));
            continue;
        }
        ASSERT_EQ(KXBattleMenuLayer::kEndConfirmTag, topTag());
        EXPECT_EQ(text(c.title), static_cast<KXMessageLayer*>(topPanel())->getTitle()->getString());
        // Cancelling closes the question without leaving, and the next case replaces the scene.
        static_cast<KXMessageLayer*>(topPanel())->onCancel(nullptr);
        EXPECT_EQ(0, topTag());
    }
}

TEST_F(BattleScreenTest, TheBackKeyClosesTheTopPanelOrPressesTheEndButton) {
    openBattle();
    start();
    screen()->receiveNotificationPushBack(nullptr);
    EXPECT_EQ(KXBattleMenuLayer::kEndConfirmTag, topTag());
    // The same key now finds a panel on top and closes it like a cancel, so the battle is still
    // running.
    screen()->receiveNotificationPushBack(nullptr);
    EXPECT_EQ(0, topTag());
    EXPECT_EQ(KXBattleState::kPhaseRunning, screen()->getBattleState()->getPhase());
}

TEST_F(BattleScreenTest, APauseAdvancesNoTurnAndIsNotCaughtUp) {
    openBattle();
    start();
    // Lets some turns pass first, so the held turn is taken from a battle in motion.
    stepSeconds(0.5f);
    KXBattleState* state = screen()->getBattleState();
    screen()->pauseBattle();
    const int held = state->getCurrentTurn();
    stepSeconds(3.0f);
    EXPECT_EQ(held, state->getCurrentTurn());
    screen()->resumeBattle();
    stepFrame(kFrame);
    // One frame may advance the battle by up to two turns. Catching up the three paused seconds
    // would go far beyond that.
    EXPECT_LE(state->getCurrentTurn(), held + 2);
}

TEST_F(BattleScreenTest, QueuedCutInsPlayOneAfterTheOtherAndHoldTheBattleMeanwhile) {
    openBattle();
    start();
    auto* root = static_cast<KXRootScene*>(running());
    KXBattleTurnClock* clock = screen()->getTurnClock();
    screen()->queueCutIn(0, 1001);
    screen()->queueCutIn(1, 3001);
    // The first cut-in starts at once and leaves the queue, so just the second is waiting.
    EXPECT_EQ(1u, screen()->getCutInQueue().size());
    EXPECT_TRUE(clock->isPaused());
    EXPECT_EQ(KXRootScene::kAppFlagModal, root->getAppFlag());
    // Just past the length of one card, the second cut-in is playing and the queue is empty, yet
    // the clock has not been released in between.
    stepSeconds(KXBattleCutInLayer::kCardSeconds + 0.1f);
    EXPECT_TRUE(screen()->isCutInPlaying());
    EXPECT_TRUE(screen()->getCutInQueue().empty());
    EXPECT_TRUE(clock->isPaused());
    // Taken during the second cut-in, so the check after it shows that no turn slipped in before
    // the release.
    const int held = screen()->getBattleState()->getCurrentTurn();
    ASSERT_TRUE(stepUntil([] { return !screen()->isCutInPlaying(); }, kWait, kFrame));
    EXPECT_EQ(held, screen()->getBattleState()->getCurrentTurn());
    EXPECT_FALSE(clock->isPaused());
    EXPECT_EQ(0, root->getAppFlag());
    stepFrame(kFrame);
    // As after a pause, the time spent on the cut-ins must not be caught up.
    EXPECT_LE(screen()->getBattleState()->getCurrentTurn(), held + 2);
}

// ---- palette

TEST_F(BattleScreenTest, ThePaletteListsArmyGuildHeroesThenCards) {
    struct Case {
        bool clan;
        std::vector<int> kinds;
    };
    // Follows campAnswer: two army types, one guild entry, two heroes and six cards, eleven
    // entries in all.
    const std::vector<int> withClan = {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3};
    std::vector<int> withoutClan = withClan;
    // Index 2 is the guild entry. Without it the others close up and keep their order.
    withoutClan.erase(withoutClan.begin() + 2);
    for (const Case& c : {Case{true, withClan}, Case{false, withoutClan}}) {
        server.setMatch(campAnswer(c.clan));
        openBattle();
        std::vector<int> kinds;
        for (const auto& entry : screen()->getPalette()) kinds.push_back(entry.kind);
        EXPECT_EQ(c.kinds, kinds);
    }
}

TEST_F(BattleScreenTest, CardCellsShareOneFramePerPairOfRarities) {
    openBattle();
    // Rarities 1 and 2 use Card1Frame.png, 3 and 4 use Card3Frame.png, 5 and 6 use Card5Frame.png.
    const int wanted[] = {1, 1, 3, 3, 5, 5};  // rarities 1 to 6 in the deck's order
    int n = 0;
    for (auto& entry : screen()->getPalette()) {
        if (entry.kind != KXBattleUnitCellData::kCard) continue;
        ASSERT_NE(nullptr, entry.cell);
        auto* frame = static_cast<engine::Sprite*>(entry.cell->getIcon()->getChildByTag(KXBattleUnitCell::kFrameTag));
        const std::string key = engine::TextureCache::getInstance()->keyForTexture(frame->getTexture());
        const std::string name = "Card" + std::to_string(wanted[n]) + "Frame.png";
        // The cache key may have a folder in front of the file name, so just its end is compared.
        EXPECT_EQ(name, key.substr(key.size() - name.size())) << n;
        ++n;
    }
    // Without this count, a palette with no cards would pass the loop unchecked.
    EXPECT_EQ(6, n);
}

TEST_F(BattleScreenTest, CountsFallWithEachDropAndDisabledEntriesRefuseTaps) {
    openBattle();
    start();
    auto& palette = screen()->getPalette();
    selectKind(KXBattleUnitCellData::kUnit);
    for (int i = 0; i < 3; ++i) {
        // Turns 10, 11 and 12, one for each drop, bring the count from 3 down to 2, 1 and 0.
        screen()->getBattleState()->setCurrentTurn(10 + i);
        tap(10, 8 + i);
        EXPECT_EQ(2 - i, palette[0].count);
    }
    // At zero the number is hidden, not shown as a nought.
    EXPECT_FALSE(palette[0].cell->getCountLabel()->isVisible());
    palette[1].enabled = false;
    screen()->selectPaletteEntry(1);
    // The refused selection leaves the earlier one in place. That entry is spent, so the tap that
    // follows must add no input either.
    EXPECT_EQ(0, screen()->getSelectedIndex());
    const std::size_t before = screen()->getBattleState()->getUnitInputs().size();
    screen()->getBattleState()->setCurrentTurn(20);
    tap(12, 8);
    EXPECT_EQ(before, screen()->getBattleState()->getUnitInputs().size());
}

TEST_F(BattleScreenTest, StatusChangesRedrawTheirArmyCellAndHeroGaugesFollowTheSkill) {
    openBattle();
    start();
    KXBattleState* state = screen()->getBattleState();
    auto& palette = screen()->getPalette();
    KXBattleCardEffect::Bonus slow(0.0f, 0.0f, 0.0f, 0.0f, -0.5f);
    // The state hands out its card effect as const, so the test casts that away to put the
    // slowdown in directly, without playing a card. Type 1 is the first army entry.
    const_cast<KXBattleCardEffect&>(state->getCardEffect())
        .addCharacterBonus(static_cast<KXCharacterType::Type>(1), slow);
    // The bonus is already in place, but the notice names type 10, so the cell of type 1 must stay
    // as it is. The icon appears with the notice for its own type.
    engine::NotificationCenter::getInstance()->postNotification("BattleUnitStatusChanged", engine::Integer::create(10));
    EXPECT_EQ(nullptr, palette[0].cell->getChildByTag(KXBattleUnitCell::kStatusIconTag));
    engine::NotificationCenter::getInstance()->postNotification("BattleUnitStatusChanged", engine::Integer::create(1));
    EXPECT_NE(nullptr, palette[0].cell->getChildByTag(KXBattleUnitCell::kStatusIconTag));

    selectKind(KXBattleUnitCellData::kHero);
    state->setCurrentTurn(30);
    tap(10, 12);
    const KXBattleHeroManager::Data* hero = state->getHeroManager().getAttackerDataByIndex(0);
    // A drop is recorded first and the hero's unit appears later, so the gauge can be compared
    // only once the unit exists.
    ASSERT_TRUE(stepUntil([&] { return hero->unit != nullptr; }, kWait));
    KXBattleUnitCell* cell = nullptr;
    for (auto& entry : palette) {
        if (entry.kind == KXBattleUnitCellData::kHero && entry.index == 0) cell = entry.cell;
    }
    ASSERT_NE(nullptr, cell);
    for (int i = 0; i < 20; ++i) {
        stepFrame(kFrame);
        // The skill rate can go past 1 while the gauge ends at 100 per cent, so it is capped
        // first. Comparing after each frame also shows that the gauge does not lag behind.
        const float rate = std::min(hero->unit->getSkillGageRate(), 1.0f);
        EXPECT_NEAR(rate * 100.0f, cell->getGauge()->getPercentage(), 0.01f) << i;
    }
}

// ---- end to end

TEST_F(BattleScreenTest, TheDocumentTheServerGetsIsTheOneTheSimulatorPlays) {
    openBattle();
    start();
    selectKind(KXBattleUnitCellData::kUnit, 1);
    // The turns are not set by hand here. Each 0.2 seconds is six frames, so the battle moves on
    // between drops and the document holds turns that were really played.
    for (int i = 0; i < 5; ++i) {
        tap(8 + i, 8);
        stepSeconds(0.2f);
    }
    selectKind(KXBattleUnitCellData::kHero);
    tap(9, 12);
    // No surrender: the battle runs to its own end, hence the long limit. The result gets the
    // empty default answer, which leads to kResultAnswered and not to kResultWonCup.
    ASSERT_TRUE(stepUntil([] { return screen()->getResultState() == KXBattleMenuLayerMain::kResultAnswered; }, 200.0));
    const std::vector<std::string> sent = bodiesTo("/battle/result");
    ASSERT_EQ(1u, sent.size());
    KXBattleSimulator simulator;
    // The simulator starts from the same match answer and the inputs in the sent document, without
    // a screen. Its own document has to match the sent one character for character, so any
    // difference in the outcome or the format between the two fails here.
    ASSERT_TRUE(simulator.run(campAnswer(), KXBattleSimulator::kMatching, sent.front())) << simulator.getError();
    EXPECT_EQ(sent.front(), simulator.getDocument());
}

}  // namespace
