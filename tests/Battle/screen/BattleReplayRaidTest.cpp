// The replay screen, the raid encounter card and the raid result against the loopback game server under a manual
// clock.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <mutex>
#include <string>

#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"
#include "Battle/Screens/KXBattleMenuLayerReplay.h"
#include "Battle/Screens/KXBattleMenuLayerTutorial.h"
#include "Battle/Screens/KXBattleRaidBossInfoLayer.h"
#include "Battle/Screens/KXBattleRaidBossResultLayer.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "Battle/field/FieldTestSupport.h"
#include "Battle/state/BattleTestSupport.h"
#include "BattleScreenFixture.h"
#include "core/KXBackButton.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"
#include "story/KXText.h"
#include "story/KXTutorial.h"
#include "support/LoopbackRoad.h"
#include "support/MasterDataScope.h"

using testsupport::CannedResponse;

namespace {

// Opens replay, raid and tutorial battle screens in a running scene, steps frames by hand and
// checks what the screens show, what they send and which phase the battle record reaches. One
// fixture keeps the server's answers behind a mutex; a test swaps an answer before the step that
// asks for it, and the derived fixtures add ways to open the raid and tutorial battles. Button
// handlers are called directly, mostly with a null sender, and their effect is awaited frame by
// frame. Tests that count requests clear the server's list just before the action they measure.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr double kWait = 15.0;
// Default step for the timed tests; at this rate 1.9 s is 57 frames.
constexpr float kFrame = 1.0f / 30.0f;

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// One castle and a recorded drop of three footmen next to it.
std::string replayAnswer() {
    // The end turn of 300 is read back from the turn engine once the replay has started, and the
    // start test expects no coin or pan to be taken by this attack.
    return R"({"id": "rp-3", "end_turn": 300, "rival": {"name": "Camp", "buildings": )" +
           fieldtest::list({fieldtest::building(2, 25, 25)}) +
           R"(, "walls": []}, "user": {"lab": {}, "units": [{"type_id": 1, "count": 3}]}, )"
           R"("turn_data": [{"turn": 1, "type": 1, "x": 22, "y": 22}]})";
}

class ReplayRaidTest : public battlescreen::BattleScreenFixture {
protected:
    ReplayRaidTest() : BattleScreenFixture({"battle/raidcards", "battle/master", "battle/field"}, "s-replay") {}
    void SetUp() override {
        BattleScreenFixture::SetUp();
        // The answers are read when a request comes in, under the same lock as the setters, so
        // whatever was set last decides the reply. A route not named here gets an empty object
        // with an OK status.
        gameServer.setHandler([this](const testsupport::RecordedRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request.uri == "/battle/replay") return CannedResponse::ok(m_replay);
            if (request.uri == "/raidboss/call_for_help") return m_help;
            if (request.uri == "/raidboss/result") return m_raidResult;
            return CannedResponse::ok("{}");
        });
    }

    // Looked up again on each call, so it follows the running scene after a replacement. It is
    // static so that lambdas without captures can use it in wait conditions.
    static KXBattleMenuLayerReplay* replay() { return layerOf<KXBattleMenuLayerReplay>(); }
    void stepSeconds(float seconds, float dt = kFrame) { BattleScreenFixture::stepSeconds(seconds, dt); }
    // Waits until the running scene is the new one, so a replay screen left over from an earlier
    // call cannot satisfy the condition. A failed ASSERT in here returns from this helper only;
    // the calling test carries on.
    void openReplay() {
        KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuReplay, "rp-3");
        ASSERT_NE(nullptr, scene);
        director()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([scene] { return running() == scene && replay() != nullptr; }, kWait));
    }
    // Must be called before openReplay, because the screen asks for its replay while it opens.
    // This one takes only a body, which is sent with an OK status; the two setters below take a
    // whole response and can so carry a refusal.
    void setReplay(std::string answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replay = std::move(answer);
    }
    void setRaidResult(CannedResponse answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raidResult = std::move(answer);
    }
    void setHelpAnswer(CannedResponse answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_help = std::move(answer);
    }

    // Guards the three answers below, which the tests write and the server handler reads.
    std::mutex m_mutex;
    std::string m_replay = replayAnswer();
    CannedResponse m_help = CannedResponse::ok("{}");
    // Damage 7 and destroyBonus 2 make the total of 9 that the lost attempt test reads on the
    // result screen.
    CannedResponse m_raidResult = CannedResponse::ok(R"({"win": false, "damage": 7, "destroyBonus": 2, "hp": 10})");
};

// ---- replay

TEST_F(ReplayRaidTest, TheSpeedButtonCyclesTurnsPerStepAndLeavesTheStepInterval) {
    openReplay();
    KXBattleEventScheduler* engine = replay()->getTurnEngine();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ("X 1", replay()->getSpeedLabel()->getString());
    ASSERT_NE(nullptr, replay()->getMenuItemByTag(KXBattleMenuLayerReplay::kSpeedButtonTag));
    struct Step {
        const char* label;
        int speed;
    };
    // The screen opens at X 1, so three presses double the speed to 8 and the fourth wraps round
    // to 1. Label and engine are both checked after each press, since either could change without
    // the other.
    for (const Step& s : {Step{"X 2", 2}, Step{"X 4", 4}, Step{"X 8", 8}, Step{"X 1", 1}}) {
        replay()->pushBattleSpeed(nullptr);
        EXPECT_EQ(s.label, replay()->getSpeedLabel()->getString());
        EXPECT_EQ(s.speed, engine->getSpeed());
    }
}

TEST_F(ReplayRaidTest, TheReplayStartsTwoSecondsAfterTheScreenOpensAndEndsOnTheReplayAgainOffer) {
    openReplay();
    KXBattleState* state = replay()->getBattleState();
    EXPECT_TRUE(state->isReplay());
    // 1.9 s and then 2.1 s bracket the start delay of two seconds: the phase must still be the
    // first one before it and must have moved on after it.
    stepSeconds(1.9f);
    EXPECT_EQ(KXBattleState::kPhaseBefore, state->getPhase());
    stepSeconds(0.2f);
    EXPECT_NE(KXBattleState::kPhaseBefore, state->getPhase());
    EXPECT_EQ(300, replay()->getTurnEngine()->getEndTurn());
    // Three presses take the speed from 1 through 2 and 4 to 8, so the 300 turns run out in far
    // fewer frames than at the opening speed.
    replay()->pushBattleSpeed(nullptr);
    replay()->pushBattleSpeed(nullptr);
    replay()->pushBattleSpeed(nullptr);
    ASSERT_TRUE(stepUntil([] { return replay()->getChildByTag(KXBattleMenuLayerReplay::kReplayAgainTag) != nullptr; },
                          60.0, kFrame));
    // A replay ends on its own offer in place of the ordinary result layer, and its record must
    // show no loot.
    EXPECT_EQ(nullptr, replay()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    EXPECT_EQ(0, state->getTakenCoin() + state->getTakenPan());
    // The button is hidden at the end but stays in the menu, so looking it up by tag still works
    // here.
    EXPECT_FALSE(replay()->getMenuItemByTag(KXBattleMenuLayerReplay::kSpeedButtonTag)->isVisible());
}

// A replay answer without its camp or its attacker takes the failure path: the error popup, never a battle.
TEST_F(ReplayRaidTest, AReplayWithoutCampOrAttackerShowsTheErrorAndNeverStarts) {
    // The first answer lacks everything; the second has an end turn and a rival but an empty
    // building list and no user.
    for (const char* answer : {"{}", R"({"end_turn": 300, "rival": {"name": "Camp", "buildings": []}})"}) {
        setReplay(answer);
        openReplay();
        KXUILayer* popup = replay()->getPanelManager().getTopUILayer();
        ASSERT_NE(nullptr, popup) << answer;
        EXPECT_EQ(KXBattleMenuLayer::kErrorPopupTag, popup->getTag()) << answer;
        EXPECT_EQ(text("UI_ATTACKFIND_CONTENT_NORESULT"), static_cast<KXMessageLayer*>(popup)->getText()->getString());
        // After a refused answer the speed button does not exist at all, unlike at the end of a
        // finished replay, where it is only hidden.
        EXPECT_EQ(nullptr, replay()->getMenuItemByTag(KXBattleMenuLayerReplay::kSpeedButtonTag)) << answer;
        // 2.5 s is longer than the two second start delay, so a start that had been scheduled in
        // spite of the error would show in the phase.
        stepSeconds(2.5f);
        EXPECT_EQ(KXBattleState::kPhaseBefore, replay()->getBattleState()->getPhase()) << answer;
    }
}

// The answer of a replay: the camp's answer with the end turn and the inputs of a played battle's document.
std::string replayOf(const std::string& answer, const std::string& document) {
    rapidjson::Document replay;
    replay.Parse(answer.c_str());
    rapidjson::Document played;
    played.Parse(document.c_str());
    auto& allocator = replay.GetAllocator();
    // The played document must hold all four keys, since operator[] on a missing member is an
    // assertion failure in rapidjson. AddMember does not look for an existing member, so a key the
    // camp already had would end up in the answer twice.
    for (const char* key : {"end_turn", "turn_data", "card_data", "hero_skill_data"}) {
        // A deep copy into the replay's own allocator: the played document and its memory are gone
        // when this function returns, and values may not be shared between two documents'
        // allocators.
        rapidjson::Value value(played[key], allocator);
        replay.AddMember(rapidjson::Value(key, allocator), value, allocator);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    replay.Accept(writer);
    return buffer.GetString();
}

// Runs the battle once in the simulator without a screen, turns its document into a replay answer,
// then plays that answer on screen at one speed after another and compares the outcome with the
// simulator's.
TEST_F(ReplayRaidTest, AReplayOnScreenReproducesThePlayedBattleAtEverySpeed) {
    const std::string camp = battletest::fixture("sim/ring_camp.json");
    KXBattleSimulator live;
    ASSERT_TRUE(live.run(camp, KXBattleSimulator::kMatching, battletest::fixture("sim/ring_log.json")))
        << live.getError();
    rapidjson::Document played;
    played.Parse(live.getDocument().c_str());
    setReplay(replayOf(camp, live.getDocument()));
    for (int presses = 0; presses < KXBattleMenuLayerReplay::kSpeedCount; ++presses) {
        openReplay();
        // The number of presses picks the speed: none leaves X 1, one gives X 2 and three give X
        // 8. Each round opens a fresh screen, so the presses count from X 1 again.
        for (int i = 0; i < presses; ++i) replay()->pushBattleSpeed(nullptr);
        ASSERT_TRUE(stepUntil(
            [] { return replay()->getChildByTag(KXBattleMenuLayerReplay::kReplayAgainTag) != nullptr; }, 400.0, kFrame))
            << presses;
        const KXBattleState* state = replay()->getBattleState();
        // Equal end turns matter most here: a faster speed handles several turns in one step and
        // must still stop on the very turn where the simulated battle ended.
        EXPECT_EQ(played["end_turn"].GetInt(), state->getCurrentTurn()) << presses;
        EXPECT_EQ(played["destroy_rate"].GetInt(), state->getDestroyPercentage()) << presses;
        EXPECT_EQ(played["star"].GetInt(), state->getDestructionStarCount()) << presses;
        EXPECT_EQ(played["turn_data"].Size(), state->getUnitInputs().size()) << presses;
        // The replay may leave no result document. If there is one, its turn_data must be empty,
        // although the state itself still holds the replayed inputs that were counted just above.
        if (!state->getResultJson().empty()) {
            rapidjson::Document replayed;
            replayed.Parse(state->getResultJson().c_str());
            EXPECT_EQ(0u, replayed["turn_data"].Size()) << presses;
        }
    }
}

// ---- raid encounter and result

class RaidRecord {
public:
    // Owns the one reference that comes from new. The destructor gives it back unless take() has
    // handed it on.
    explicit RaidRecord(const std::string& answer) : m_state(new KXBattleState()) { m_state->loadDataFromJson(answer); }
    ~RaidRecord() {
        if (m_state != nullptr) m_state->release();
    }
    KXBattleState* get() const { return m_state; }
    // Passes the reference to the caller and forgets it, so the destructor does not release it a
    // second time. From then on get() returns null, and anything needed from the record has to be
    // read beforehand.
    KXBattleState* take() {
        KXBattleState* state = m_state;
        m_state = nullptr;
        return state;
    }

private:
    KXBattleState* m_state;
};

// Counts the posts of one notification for as long as it lives. It sits on the stack of a test, so
// the destructor takes it off the center before a later post could reach a dead object.
class Counter : public engine::Ref {
public:
    explicit Counter(const char* name) {
        engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(Counter::onPost), name);
    }
    ~Counter() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPost(engine::Ref*) { ++count; }
    int count = 0;
};

TEST_F(ReplayRaidTest, TheEncounterCardShowsTheBossAndFightsByItselfAfterThirtySeconds) {
    RaidRecord record(battletest::fixture("raid_help.json"));
    ASSERT_NE(nullptr, record.get()->getRaidBossData());
    auto* card =
        dynamic_cast<KXBattleRaidBossInfoLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossEncount"));
    ASSERT_NE(nullptr, card);
    running()->addChild(card);
    card->updateInfo(record.get());
    const KXBattleState::BuildingData* boss = record.get()->getRaidBossData();
    EXPECT_EQ(std::to_string(boss->hitPoint) + "/" + std::to_string(boss->maxHitPoint),
              card->getHitPointLabel()->getString());
    EXPECT_EQ(std::to_string(record.get()->getAvailablePan()), card->getCoinLabel()->getString());
    EXPECT_EQ(std::to_string(record.get()->getAvailableCoin()), card->getPanLabel()->getString());
    EXPECT_TRUE(card->getBossImage()->isVisible());
    EXPECT_EQ("3/1", card->getLevelLabel()->getString());  // the boss has no grade 2, so its top level is 1
    Counter fight("FightRaidBoss");
    Counter escape("EscapeRaidBoss");
    // The two steps add up to 29.9 s and then 30.1 s, on either side of the moment when the card
    // decides to fight without a tap.
    stepSeconds(29.9f, 0.1f);
    EXPECT_EQ(0, fight.count);
    stepSeconds(0.2f, 0.1f);
    EXPECT_EQ(1, fight.count);
    // Declining posts the escape notification right away, with no frame in between.
    card->pushNotFight(nullptr);
    EXPECT_EQ(1, escape.count);
    // Another span longer than the whole countdown passes, which shows that the timer fires once
    // and does not repeat.
    stepSeconds(31.0f, 1.0f);
    EXPECT_EQ(1, fight.count);
}

TEST_F(ReplayRaidTest, TheRaidResultShowsTheBossOnlyWhenTheRecordHasOne) {
    struct Case {
        std::string answer;
        bool boss;
    };
    // The second record is the replay answer, which has no raid boss, so the screen has to cope
    // with a null boss and leave the name and the health bar empty.
    const Case cases[] = {{battletest::fixture("raid_help.json"), true}, {replayAnswer(), false}};
    for (const Case& c : cases) {
        RaidRecord record(c.answer);
        auto* screen =
            dynamic_cast<KXBattleRaidBossResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossResult"));
        ASSERT_NE(nullptr, screen);
        running()->addChild(screen);
        KXBattleRaidBossResultLayer::ResultDesc desc;
        // A negative total must appear as 0 on the label. The fields of the description that are
        // not set here keep their defaults, and with those the reward node stays hidden.
        desc.totalPoints = -5;
        desc.hitPoint = 10;
        // take() hands the record's reference to the screen, so the RaidRecord no longer releases
        // it at the end of the round.
        screen->deferredInit(record.take(), desc);
        EXPECT_EQ("0", screen->getTotalPointLabel()->getString());
        EXPECT_EQ(c.boss, !screen->getBossNameLabel()->getString().empty());
        EXPECT_EQ(c.boss, !screen->getHpBarNode()->getChildren().empty());
        EXPECT_TRUE(screen->getHomeButton()->isVisible());
        EXPECT_FALSE(screen->getRewardNode()->isVisible());
        screen->removeFromParentAndCleanup(true);
    }
}

TEST_F(ReplayRaidTest, EachRefusalOfTheHelpCallGivesItsAlert) {
    struct Case {
        CannedResponse answer;
        const char* title;
        const char* message;
    };
    // Builds a refusal: status 403 with the reason in the body's status field, which is what
    // selects the alert text.
    auto refused = [](const char* word) {
        return CannedResponse::withStatus(403, std::string(R"({"status": ")") + word + R"("})");
    };
    // A null title or message means that the popup has none and is compared as an empty string.
    // The last row is a reason the screen does not know: it still opens a popup, but with neither
    // title nor text.
    const Case cases[] = {
        {CannedResponse::ok("{}"), "UI_RAID_SEND_HELP_TITLE_SUCCESS", "UI_RAID_SEND_HELP_CONTENT_SUCCESS"},
        {refused("GuildNotFound"), nullptr, "UI_RAID_SEND_HELP_ALERT_NOT_JOINED"},
        {refused("RaidbossNotFound"), nullptr, "UI_RAID_SEND_HELP_ALERT_INVALID_BOSS"},
        {refused("AleadyCalled"), nullptr, "UI_RAID_SEND_HELP_ALERT_ALREADY_CALLED"},
        {refused("Other"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        setHelpAnswer(c.answer);
        RaidRecord record(battletest::fixture("raid_help.json"));
        auto* screen =
            dynamic_cast<KXBattleRaidBossResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossResult"));
        ASSERT_NE(nullptr, screen);
        running()->addChild(screen);
        // Copied before take(), because the record can no longer be asked for its boss afterwards.
        const std::string bossId = record.get()->getRaidBossId();
        // Marks the boss as one that help can be called for. The check at the end of the round
        // finds this mark gone after a successful call and still there after each refusal, so a
        // refused player can try again.
        KXNetwork::sharedNetrork()->getNetworkCache()->setRaidBossSos(bossId);
        screen->deferredInit(record.take(), KXBattleRaidBossResultLayer::ResultDesc());
        // Drops whatever was requested earlier, so that the count of exactly one below belongs to
        // the help call.
        gameServer.clearRequests();
        screen->comfirmToSendHelp(nullptr);
        KXMessageLayer* answer = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
                // The popup is added as a child of the result screen, so it is searched for by
                // type among the children and remembered for the checks after the wait.
                for (engine::Node* child : screen->getChildren()) {
                    if (auto* popup = dynamic_cast<KXMessageLayer*>(child)) answer = popup;
                }
                return answer != nullptr;
            },
            kWait));
        ASSERT_EQ(1u, gameServer.requestCount());
        EXPECT_EQ("/raidboss/call_for_help", gameServer.requests().front().uri);
        EXPECT_EQ(c.title ? text(c.title) : std::string(), answer->getTitle() ? answer->getTitle()->getString() : "");
        EXPECT_EQ(c.message ? text(c.message) : std::string(), answer->getText() ? answer->getText()->getString() : "");
        EXPECT_EQ(c.title != nullptr, !KXNetwork::sharedNetrork()->getNetworkCache()->isAbleRaidBossSos(bossId));
        screen->removeFromParentAndCleanup(true);
    }
}

TEST_F(ReplayRaidTest, AHelpAnswerArrivingAfterTheScreenLeftReachesNothing) {
    RaidRecord record(battletest::fixture("raid_help.json"));
    auto* screen =
        dynamic_cast<KXBattleRaidBossResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossResult"));
    ASSERT_NE(nullptr, screen);
    running()->addChild(screen);
    screen->deferredInit(record.take(), KXBattleRaidBossResultLayer::ResultDesc());
    // The request is started and the screen is removed before a single frame is stepped, so the
    // answer can only come back once the screen has left.
    screen->comfirmToSendHelp(nullptr);
    screen->removeFromParentAndCleanup(true);
    stepSeconds(1.0f);  // the sanitizer build fails here if the answer reaches the freed screen
    // Keeps stepping until the server has seen the request; the half second after it leaves time
    // for the answer to be delivered. The test has no expectation of its own and passes by running
    // through.
    stepUntil([this] { return gameServer.requestCount() > 0; }, kWait);
    stepSeconds(0.5f);
}

// ---- raid battle

// The help battle of the fixture with a deck of two damage cards, a double card naming one and a plain card.
std::string raidAnswer() {
    std::string answer = battletest::fixture("raid_help.json");
    const std::string deck =
        R"("attackDeck": [{"cardTypeId": 101, "level": 2}, {"cardTypeId": 102}, {"cardTypeId": 0, "level": 5}])";
    // The text must match the fixture exactly, spaces included. If it is not found, the fixture's
    // answer is returned with its own deck.
    const std::size_t at = answer.find(deck);
    if (at != std::string::npos) {
        answer.replace(
            at, deck.size(),
            R"("attackDeck": [{"cardTypeId": 1001}, {"cardTypeId": 1002}, {"cardTypeId": 1016}, {"cardTypeId": 1006}])");
    }
    return answer;
}

class RaidBattleTest : public ReplayRaidTest {
protected:
    static KXBattleMenuLayerRaidBoss* raid() { return layerOf<KXBattleMenuLayerRaidBoss>(); }
    // Builds the layer and its scene by hand around a given record instead of going through
    // createScene, so each test can choose the battle it starts from.
    void showRaid(const std::string& answer) {
        auto* state = new KXBattleState();
        state->loadDataFromJson(answer);
        auto* layer = new KXBattleMenuLayerRaidBoss(state);
        ASSERT_TRUE(layer->init("rb-1"));
        KXRootScene* scene = KXRootScene::create();
        scene->addChild(layer, 1, 1);
        // The scene holds its own reference after addChild, so the one from new is given back
        // here.
        layer->release();
        director()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([scene] { return running() == scene; }, kWait));
    }
    // A help battle: it starts without a start request.
    void openRaid() {
        showRaid(raidAnswer());
        raid()->callBattleStartAPI();
        // No frame has been stepped since the call, so the start must have been handled within it,
        // without waiting for the server.
        ASSERT_TRUE(raid()->isStartHandled());
    }
    static KXUILayer* topPanel() { return raid()->getPanelManager().getTopUILayer(); }
    // Gives 0 when no panel is open, so a test can compare tags without a null check.
    static int topTag() { return topPanel() ? topPanel()->getTag() : 0; }
    // The countdown label is a child of the continue popup and carries the same tag as the popup
    // itself. A panel must be open when this is called; a panel without the label gives an empty
    // string.
    static std::string countdown() {
        auto* label =
            dynamic_cast<engine::LabelTTF*>(topPanel()->getChildByTag(KXBattleMenuLayerRaidBoss::kContinuePopupTag));
        return label ? label->getString() : std::string();
    }
    // Bodies of the result requests only, in the order the server lists them, so other traffic
    // does not disturb the counts.
    std::vector<std::string> raidResults() const {
        std::vector<std::string> bodies;
        for (const auto& request : gameServer.requests()) {
            if (request.uri == "/raidboss/result") bodies.push_back(request.body);
        }
        return bodies;
    }
};

TEST_F(RaidBattleTest, DamageCardsAndDoubleCardsNamingOneAreRefused) {
    openRaid();
    std::vector<bool> enabled;
    for (const auto& entry : raid()->getPalette()) {
        // Entries of other kinds are skipped, so the flags below are those of the four cards in
        // palette order. One card stays usable, and checkInvalidCard still answers false for the
        // deck as a whole.
        if (entry.kind == KXBattleUnitCellData::kCard) enabled.push_back(entry.enabled);
    }
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), enabled);
    EXPECT_FALSE(raid()->checkInvalidCard());
}

TEST_F(RaidBattleTest, TheBossRefusingACardAlertsOverTheScene) {
    openRaid();
    auto* alert = new engine::String("refused");
    engine::NotificationCenter::getInstance()->postNotification(KXBattleRaidBoss::kRefusedCardNotification, alert);
    // The post is handled before it returns, as the toast is read without stepping a frame, so the
    // test's reference can go here.
    alert->release();
    auto* toast = dynamic_cast<engine::LabelTTF*>(running()->getChildByTag(KXRootScene::kToastTag));
    ASSERT_NE(nullptr, toast);
    EXPECT_EQ("refused", toast->getString());
}

TEST_F(RaidBattleTest, OnlyThePlayersOwnAttackAsksTheServerToStart) {
    struct Case {
        const char* matchType;
        bool request;
    };
    for (const Case& c : {Case{"help", false}, Case{"normal", true}}) {
        std::string answer = raidAnswer();
        const std::string help = R"("matchType": "help")";
        // Needs the fixture to contain this exact text: replace throws std::out_of_range when find
        // has returned npos.
        answer.replace(answer.find(help), help.size(), std::string(R"("matchType": ")") + c.matchType + "\"");
        showRaid(answer);
        gameServer.clearRequests();
        raid()->callBattleStartAPI();
        // A help battle is handled inside the call itself, while the player's own attack stays
        // unhandled until the server has answered.
        EXPECT_EQ(!c.request, raid()->isStartHandled()) << c.matchType;
        if (c.request) {
            ASSERT_TRUE(stepUntil([] { return raid()->isStartHandled(); }, kWait));
            ASSERT_EQ(1u, gameServer.requestCount());
            EXPECT_EQ("/raidboss/start", gameServer.requests().front().uri);
        } else {
            // A few frames give a request sent by mistake the time to reach the server before the
            // count is checked.
            stepSeconds(0.2f);
            EXPECT_EQ(0u, gameServer.requestCount());
        }
        EXPECT_NE(KXBattleState::kPhaseBefore, raid()->getBattleState()->getPhase()) << c.matchType;
    }
}

TEST_F(RaidBattleTest, ALostAttemptOffersToContinueForThirtySecondsThenSendsThePlainResult) {
    openRaid();
    gameServer.clearRequests();
    // Ends the battle with the boss still standing, which is what makes it a lost attempt with an
    // offer to continue.
    raid()->getBattleState()->finishBattle();
    ASSERT_EQ(KXBattleMenuLayerRaidBoss::kContinuePopupTag, topTag());
    EXPECT_EQ(text("UI_RAID_CONTINUE_TITLE"), static_cast<KXMessageLayer*>(topPanel())->getTitle()->getString());
    const std::string done = text("UI_NOTICECLAN_CONTENT_DONATE");
    const std::string second = text("UI_TIME_CONTENT_SECOND");
    EXPECT_EQ(done + " 30" + second, countdown());
    // The label rounds up: after 20.5 s there are 9.5 s left and it reads 10, and one second later
    // 8.5 s are left and it reads 9.
    stepSeconds(20.5f, 0.25f);
    EXPECT_EQ(done + " 10" + second, countdown());
    stepSeconds(1.0f, 0.25f);
    auto* label =
        dynamic_cast<engine::LabelTTF*>(topPanel()->getChildByTag(KXBattleMenuLayerRaidBoss::kContinuePopupTag));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(done + " 9" + second, label->getString());
    // By the time the label reads 9, its colour has no green left.
    EXPECT_EQ(0, label->getColor().g);
    EXPECT_TRUE(raidResults().empty());
    // About 8.5 s of the countdown remain, so a limit of 10 covers its end. Nobody presses
    // anything: running out of time alone sends the result, marked as no retry.
    ASSERT_TRUE(stepUntil([this] { return !raidResults().empty(); }, 10.0, 0.25f));
    const std::string sent = raidResults().front();
    EXPECT_NE(std::string::npos, sent.find(R"("retry":false)"));
    ASSERT_TRUE(stepUntil([] { return layerOf<KXBattleRaidBossResultLayer>() != nullptr; }, kWait));
    EXPECT_EQ("9", layerOf<KXBattleRaidBossResultLayer>()->getTotalPointLabel()->getString());
}

TEST_F(RaidBattleTest, ContinuingForGemsSendsTheRetryDocumentAndBuildsANewRaidScreen) {
    struct Case {
        int gems;
        bool continues;
    };
    // The price lies somewhere above 10 and at most at 1000 gems. The poor player is offered a
    // different popup and nothing is sent.
    for (const Case& c : {Case{10, false}, Case{1000, true}}) {
        openRaid();
        KXUserStatus::sharedStatus()->setGem(c.gems);
        // The server answers the retry with a whole raid battle, from which the new screen is
        // built.
        setRaidResult(CannedResponse::ok(raidAnswer()));
        gameServer.clearRequests();
        KXBattleMenuLayerRaidBoss* first = raid();
        raid()->getBattleState()->finishBattle();
        // Read before OK is pressed, because the screen that holds this record is then replaced.
        const std::string document = raid()->getBattleState()->getResultJson();
        static_cast<KXMessageLayer*>(topPanel())->onOK(nullptr);
        if (!c.continues) {
            EXPECT_EQ(KXBattleMenuLayerRaidBoss::kNotEnoughGemsTag, topTag());
            EXPECT_TRUE(raidResults().empty());
            continue;
        }
        // The old pointer serves only for comparison; it must not be followed once the scene has
        // changed.
        ASSERT_TRUE(stepUntil([first] { return raid() != nullptr && raid() != first; }, kWait));
        ASSERT_EQ(1u, raidResults().size());
        EXPECT_EQ(KXBattleState::rewriteRaidRetry(document), raidResults().front());
        EXPECT_NE(std::string::npos, raidResults().front().find(R"("retry":true)"));
        EXPECT_TRUE(raid()->getBattleState()->isContinuedRaid());
    }
}

TEST_F(RaidBattleTest, TheEndButtonOrABeatenBossNeverOffersToContinue) {
    for (const bool beaten : {false, true}) {
        openRaid();
        gameServer.clearRequests();
        KXBattleState* state = raid()->getBattleState();
        if (beaten) {
            const KXBattleState::BuildingData* boss = state->getRaidBossData();
            ASSERT_NE(nullptr, boss);
            // Damage equal to the remaining hit points beats the boss, so finishing the battle
            // afterwards is a win.
            state->addDamage(*boss, boss->hitPoint, true);
            state->finishBattle();
        } else {
            // The other way to an early end goes through a confirmation, and giving up on purpose
            // must lead straight to the result as well.
            raid()->pushEndBattle(nullptr);
            ASSERT_EQ(KXBattleMenuLayer::kEndConfirmTag, topTag());
            static_cast<KXMessageLayer*>(topPanel())->onOK(nullptr);
        }
        EXPECT_NE(KXBattleMenuLayerRaidBoss::kContinuePopupTag, topTag()) << beaten;
        ASSERT_TRUE(stepUntil([this] { return !raidResults().empty(); }, kWait)) << beaten;
        ASSERT_TRUE(stepUntil([] { return layerOf<KXBattleRaidBossResultLayer>() != nullptr; }, kWait));
    }
}

// ---- tutorial battle

// The tutorial scene's own back-key handler, under the battle's.
class BackListener : public engine::Ref {
public:
    void onPost(engine::Ref*) { ++count; }
    int count = 0;
};

class TutorialBattleTest : public ReplayRaidTest {
protected:
    static KXBattleMenuLayerTutorial* tutorial() { return layerOf<KXBattleMenuLayerTutorial>(); }
    void openTutorial(KXBattleMenuLayer::MenuType type) {
        // Replaces the last tutorial event, so that a later check for the battle ended event
        // cannot be met by one from an earlier test.
        KXTutorial::notify(0);
        KXRootScene* scene = KXBattleMenuLayer::createScene(type, "");
        ASSERT_NE(nullptr, scene);
        director()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([scene] { return running() == scene; }, kWait));
        ASSERT_NE(nullptr, tutorial());
    }
    // The point for a tile in the coordinates that the map's touch handler takes, so that tap()
    // can go through the same handler as a finger.
    static engine::Point pointOf(int x, int y) {
        const KXVec2 p = tutorial()->getFieldLayer()->getField().getPositionAt(x, y);
        return engine::Point(p.x, p.y - 36.0f);
    }
    static void tap(int x, int y) {
        const engine::Point p = pointOf(x, y);
        tutorial()->onBattleMapTouchEnd(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The n-th tile of the third row outside the camp's territory.
    static int freeColumn(int n) {
        KXBattleMapLayer* field = tutorial()->getFieldLayer();
        for (int x = 3; x < 48; ++x) {
            // The counter goes down only on free tiles, because the territory check comes first: n
            // = 0 gives the first free column, n = 1 the second. The result is -1 when the row has
            // fewer.
            if (!field->isViolateTerritory(x, 3) && n-- == 0) return x;
        }
        return -1;
    }
};

TEST_F(TutorialBattleTest, TheAutomaticBattleStartsAndDropsOnItsScheduleAndHandsBackAtTheEnd) {
    openTutorial(KXBattleMenuLayer::kMenuTutorialAuto);
    KXBattleState* state = tutorial()->getBattleState();
    struct Moment {
        float at;
        bool started;
        std::size_t drops;
    };
    float now = 0.0f;
    // The moments come in pairs around each event: the start falls between 1.2 and 1.3 s and the
    // drops between 3.2 and 3.3 s and between 5.2 and 5.3 s. The last one, at 8 s, shows that no
    // third drop follows.
    for (const Moment& m : {Moment{1.2f, false, 0}, Moment{1.3f, true, 0}, Moment{3.2f, true, 0}, Moment{3.3f, true, 1},
                            Moment{5.2f, true, 1}, Moment{5.3f, true, 2}, Moment{8.0f, true, 2}}) {
        // Moments count from the opening, so only the difference is stepped; from 1.2 to 1.3 s
        // that is two steps of 0.05.
        stepSeconds(m.at - now, 0.05f);
        now = m.at;
        EXPECT_EQ(m.started, state->getPhase() != KXBattleState::kPhaseBefore) << m.at;
        EXPECT_EQ(m.drops, state->getUnitInputs().size()) << m.at;
    }
    const auto& inputs = state->getUnitInputs();
    EXPECT_EQ(1890, inputs[0].x);
    EXPECT_EQ(2108, inputs[0].y);
    EXPECT_EQ(1852, inputs[1].x);
    EXPECT_EQ(2075, inputs[1].y);
    // Finishing takes the tutorial layer off the scene at once, so neither the state nor the
    // inputs are read after this.
    state->finishBattle();
    EXPECT_EQ(KXTutorial::kEventBattleEnded, KXTutorial::getLastEvent());
    EXPECT_EQ(nullptr, tutorial());
}

TEST_F(TutorialBattleTest, GuidedTapsStartAndDropAndTheResultLeadsToTheSpeechBox) {
    openTutorial(KXBattleMenuLayer::kMenuTutorial);
    KXBattleState* state = tutorial()->getBattleState();
    // A tap far outside the map must neither start the battle nor drop a unit.
    tutorial()->onBattleMapTouchEnd(-5000, -5000);
    EXPECT_EQ(KXBattleState::kPhaseBefore, state->getPhase());
    // A second free column implies a first one, so this single check covers both taps below.
    ASSERT_GE(freeColumn(1), 0);
    // The first valid tap does two things in one call: it starts the battle and drops a unit. It
    // also removes the pointing finger.
    tap(freeColumn(0), 3);
    EXPECT_NE(KXBattleState::kPhaseBefore, state->getPhase());
    EXPECT_EQ(1u, state->getUnitInputs().size());
    EXPECT_EQ(KXBattleMenuLayerTutorial::kGuidedEndTurn, tutorial()->getTurnEngine()->getEndTurn());
    EXPECT_EQ(nullptr, tutorial()->getChildByTag(KXBattleMenuLayerTutorial::kFingerTag));
    // Moves the record on by hand, so the second drop falls in a later turn than the first.
    state->setCurrentTurn(state->getCurrentTurn() + 1);
    tap(freeColumn(1), 3);
    EXPECT_EQ(2u, state->getUnitInputs().size());
    state->finishBattle();
    // 0.95 s and then 1.05 s bracket the delay of one second between the end of the battle and the
    // result card.
    stepSeconds(0.95f, 0.05f);
    EXPECT_EQ(nullptr, tutorial()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    stepSeconds(0.1f, 0.05f);
    ASSERT_NE(nullptr, tutorial()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    tutorial()->pushResultMenu();
    KXText* box = nullptr;
    for (engine::Node* child : tutorial()->getChildren()) {
        if (auto* found = dynamic_cast<KXText*>(child)) box = found;
    }
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(text("TUTORIAL_6_41"), box->getUpperLabel()->getString());
    EXPECT_EQ(1u, box->getQueuedCount());  // the keys end at the first gap
    // One line is showing and one is queued, so the first touch moves on to the queued line and
    // the second closes the box and leaves the battle.
    box->onTouchEnded(nullptr);
    EXPECT_NE(nullptr, tutorial());
    box->onTouchEnded(nullptr);
    EXPECT_EQ(nullptr, tutorial());
    EXPECT_EQ(KXTutorial::kEventBattleEnded, KXTutorial::getLastEvent());
}

TEST_F(TutorialBattleTest, TheQuitPopupHidesTheTutorialButtonAndLeavingKeepsTheSceneHandler) {
    BackListener back;
    // Registered before the battle opens, so the battle's own handler lies on top of it and
    // receives the key first.
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(&back, callfuncO_selector(BackListener::onPost));
    openTutorial(KXBattleMenuLayer::kMenuTutorial);
    engine::Node* button = engine::Node::create();
    // A plain node with the right tag is enough, since the popup hides and shows whatever carries
    // that tag on the running scene.
    running()->addChild(button, 5, KXBattleMenuLayerTutorial::kTutorialBackButtonTag);
    engine::NotificationCenter::getInstance()->postNotification(KXBackButton::kNotification, nullptr);
    ASSERT_NE(nullptr, tutorial()->getPanelManager().getTopUILayer());
    EXPECT_EQ(KXBattleMenuLayerTutorial::kQuitPopupTag, tutorial()->getPanelManager().getTopUILayer()->getTag());
    EXPECT_FALSE(button->isVisible());
    // The same key closes the popup again, and the button comes back with it.
    engine::NotificationCenter::getInstance()->postNotification(KXBackButton::kNotification, nullptr);
    EXPECT_EQ(nullptr, tutorial()->getPanelManager().getTopUILayer());
    EXPECT_TRUE(button->isVisible());
    const int before = back.count;
    tutorial()->removeFromParentAndCleanup(true);
    // One frame passes after the removal before the key is pressed again. The key must then reach
    // the scene's handler exactly once.
    stepFrame();
    engine::NotificationCenter::getInstance()->postNotification(KXBackButton::kNotification, nullptr);
    EXPECT_EQ(before + 1, back.count);
    // Taken off before the listener goes out of scope, so the manager keeps no pointer to it.
    Tovin::NotificationManager::instance()->popBackButtonHandler(&back);
}

}  // namespace
