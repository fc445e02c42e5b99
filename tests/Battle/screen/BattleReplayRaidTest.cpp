// The replay screen, the raid encounter card and the raid result against the loopback game server under a manual
// clock.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "Battle/KXBattleEventScheduler.h"
#include "Battle/KXBattleMenuLayerReplay.h"
#include "Battle/KXBattleRaidBossInfoLayer.h"
#include "Battle/KXBattleRaidBossResultLayer.h"
#include "Battle/KXBattleState.h"
#include "Battle/field/FieldTestSupport.h"
#include "Battle/state/BattleTestSupport.h"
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
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr double kWait = 15.0;
constexpr float kFrame = 1.0f / 30.0f;

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// One castle and a recorded drop of three footmen next to it.
std::string replayAnswer() {
    return R"({"id": "rp-3", "end_turn": 300, "rival": {"name": "Camp", "buildings": )" +
           fieldtest::list({fieldtest::building(2, 25, 25)}) +
           R"(, "walls": []}, "user": {"units": [{"type_id": 1, "count": 3}]}, )"
           R"("turn_data": [{"turn": 1, "type": 1, "x": 22, "y": 22}]})";
}

class ReplayRaidTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        m_master = std::make_unique<fieldtest::MasterScope>("battle/master");
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        KXApi::ResponseData login;
        login.cookies.emplace_back("session", "s-replay");
        KXNetwork::sharedNetrork()->setSessionkey(login);
        gameServer.setHandler([this](const testsupport::RecordedRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request.uri == "/battle/replay") return CannedResponse::ok(replayAnswer());
            if (request.uri == "/raidboss/call_for_help") return m_help;
            return CannedResponse::ok("{}");
        });
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
        KXUserStatus::purgeSharedStatus();
        m_master.reset();
        KXGameParameter::destroy();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Scene* running() { return director()->getRunningScene(); }
    template <class T>
    static T* layerOf() {
        if (running() == nullptr) return nullptr;
        for (engine::Node* child : running()->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }
    static KXBattleMenuLayerReplay* replay() { return layerOf<KXBattleMenuLayerReplay>(); }
    void stepSeconds(float seconds, float dt = kFrame) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) stepFrame(dt);
    }
    void openReplay() {
        KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuReplay, "rp-3");
        ASSERT_NE(nullptr, scene);
        director()->replaceScene(scene);
        ASSERT_TRUE(stepUntil([scene] { return running() == scene && replay() != nullptr; }, kWait));
    }
    void setHelpAnswer(CannedResponse answer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_help = std::move(answer);
    }

    std::unique_ptr<fieldtest::MasterScope> m_master;
    std::mutex m_mutex;
    CannedResponse m_help = CannedResponse::ok("{}");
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
    stepSeconds(1.9f);
    EXPECT_EQ(KXBattleState::kPhaseBefore, state->getPhase());
    stepSeconds(0.2f);
    EXPECT_NE(KXBattleState::kPhaseBefore, state->getPhase());
    EXPECT_EQ(300, replay()->getTurnEngine()->getEndTurn());
    replay()->pushBattleSpeed(nullptr);
    replay()->pushBattleSpeed(nullptr);
    replay()->pushBattleSpeed(nullptr);
    ASSERT_TRUE(stepUntil([] { return replay()->getChildByTag(KXBattleMenuLayerReplay::kReplayAgainTag) != nullptr; },
                          60.0, kFrame));
    EXPECT_EQ(nullptr, replay()->getChildByTag(KXBattleMenuLayer::kResultLayerTag));
    EXPECT_EQ(0, state->getTakenCoin() + state->getTakenPan());
    EXPECT_FALSE(replay()->getMenuItemByTag(KXBattleMenuLayerReplay::kSpeedButtonTag)->isVisible());
}

// ---- raid encounter and result

class RaidRecord {
public:
    explicit RaidRecord(const std::string& answer) : m_state(new KXBattleState()) { m_state->loadDataFromJson(answer); }
    ~RaidRecord() {
        if (m_state != nullptr) m_state->release();
    }
    KXBattleState* get() const { return m_state; }
    KXBattleState* take() {
        KXBattleState* state = m_state;
        m_state = nullptr;
        return state;
    }

private:
    KXBattleState* m_state;
};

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
    Counter fight("FightRaidBoss");
    Counter escape("EscapeRaidBoss");
    stepSeconds(29.9f, 0.1f);
    EXPECT_EQ(0, fight.count);
    stepSeconds(0.2f, 0.1f);
    EXPECT_EQ(1, fight.count);
    card->pushNotFight(nullptr);
    EXPECT_EQ(1, escape.count);
    stepSeconds(31.0f, 1.0f);
    EXPECT_EQ(1, fight.count);
}

TEST_F(ReplayRaidTest, TheRaidResultShowsTheBossOnlyWhenTheRecordHasOne) {
    struct Case {
        std::string answer;
        bool boss;
    };
    const Case cases[] = {{battletest::fixture("raid_help.json"), true}, {replayAnswer(), false}};
    for (const Case& c : cases) {
        RaidRecord record(c.answer);
        auto* screen =
            dynamic_cast<KXBattleRaidBossResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossResult"));
        ASSERT_NE(nullptr, screen);
        running()->addChild(screen);
        KXBattleRaidBossResultLayer::ResultDesc desc;
        desc.totalPoints = -5;
        desc.hitPoint = 10;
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
    auto refused = [](const char* word) {
        return CannedResponse::withStatus(403, std::string(R"({"status": ")") + word + R"("})");
    };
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
        const std::string bossId = record.get()->getRaidBossId();
        KXNetwork::sharedNetrork()->getNetworkCache()->setRaidBossSos(bossId);
        screen->deferredInit(record.take(), KXBattleRaidBossResultLayer::ResultDesc());
        gameServer.clearRequests();
        screen->comfirmToSendHelp(nullptr);
        KXMessageLayer* answer = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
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
    screen->comfirmToSendHelp(nullptr);
    screen->removeFromParentAndCleanup(true);
    stepSeconds(1.0f);  // the sanitizer build fails here if the answer reaches the freed screen
    stepUntil([this] { return gameServer.requestCount() > 0; }, kWait);
    stepSeconds(0.5f);
}

}  // namespace
