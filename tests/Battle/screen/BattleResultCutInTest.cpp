// The result card and the cut-in overlays under a manual clock: when each step shows, what a tap skips to, and how
// the overlays end and hand the battle back.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Battle/Screens/KXBattleCutInLayer.h"
#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/field/FieldTestSupport.h"
#include "BattleScreenFixture.h"
#include "core/KXAudioEngine.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"

namespace {

// Steps the result card and the cut-in overlays through their timelines and reads their sprites,
// labels and counters at chosen moments. The card tests build a battle record from one small camp,
// start a card on it and release the record before the next one is made. The overlay tests first
// use overlays on their own, then queue them in a real battle screen opened through the server's
// match answer, where the turn clock must pause while an overlay plays and run again afterwards.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr double kWait = 15.0;
// Fine enough for the card tests, which look 0.02 s before and after a step is due.
constexpr float kStep = 0.01f;

// One castle: destroying it is a 100 % win with all three stars.
std::string campAnswer() {
    // Several checks rest on these values: the castle's 500 coins appear on the reward label, a
    // maxElixir of 0 hides the elixir row, and card 1001 and hero 3001 are the ones the overlays
    // are queued with.
    return R"({"id": "b-9", "rival": {"name": "Camp", "buildings": )" +
           fieldtest::list({fieldtest::building(2, 25, 25, R"(, "coin": 500, "pan": 300)")}) +
           R"(, "walls": []}, "user": {"maxCoin": 100000, "maxPan": 100000, "maxElixir": 0, )"
           R"("units": [{"type_id": 1, "count": 3}], "attackDeck": [{"cardTypeId": 1001}], )"
           R"("hero": [{"typeId": 3001, "level": 1, "skillLevel": 1}]}})";
}

class ResultCutInTest : public battlescreen::BattleScreenFixture {
protected:
    ResultCutInTest() : BattleScreenFixture({"battle/heroes", "battle/field"}, "s-result") {}
    void SetUp() override {
        BattleScreenFixture::SetUp();
        // Starts each test with a fresh audio engine. Music is switched on because the card test
        // reads which track is current.
        KXAudioEngine::purgeSharedEngine();
        KXAudioEngine::sharedEngine()->preLoadAllEffects();
        KXAudioEngine::sharedEngine()->setEnableBGM(true);
        gameServer.setHandler([](const testsupport::RecordedRequest& request) {
            return testsupport::CannedResponse::ok(request.uri == "/battle/match" ? campAnswer() : "{}");
        });
    }
    void TearDown() override {
        // Covers a test that ends with its record still held. Tests that build several records
        // release each one themselves and set the pointer to null, so it is not released twice.
        if (m_state != nullptr) m_state->release();
        KXAudioEngine::purgeSharedEngine();
        BattleScreenFixture::TearDown();
    }

    void stepSeconds(float seconds, float dt = kStep) { BattleScreenFixture::stepSeconds(seconds, dt); }

    // A record of the camp with the castle destroyed or untouched, shown on a fresh result card.
    KXBattleResultLayer* showResult(bool destroyed, int winCup) {
        m_state = new KXBattleState();
        m_state->loadDataFromJson(campAnswer());
        if (destroyed) {
            // Damage equal to a building's full hit points destroys it; with the castle as the
            // only building this gives 100 % and three stars.
            for (const auto& building : m_state->getBuildings()) m_state->addDamage(building, building.hitPoint, true);
        }
        // Set before the card starts, since the card takes the trophies from the record.
        m_state->setWinCup(winCup);
        auto* card = dynamic_cast<KXBattleResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("BattleResult"));
        if (card == nullptr) return nullptr;
        director()->getRunningScene()->addChild(card, 5);
        card->startResultLayer(m_state, nullptr);
        return card;
    }

    KXBattleState* m_state = nullptr;
};

// ---- result card

// What is on the card at a moment after the start.
struct Shown {
    int stars = 0;
    bool win = false;
    bool lose = false;
    bool home = false;
};

Shown shownOn(const KXBattleResultLayer* card) {
    Shown shown;
    for (int i = 0; i < 3; ++i) shown.stars += card->getStar(i)->isVisible() ? 1 : 0;
    shown.win = card->getWinSprite()->isVisible();
    shown.lose = card->getLoseSprite()->isVisible();
    shown.home = card->getHomeButton()->isVisible();
    return shown;
}

TEST_F(ResultCutInTest, TheCardShowsEachStepOnTime) {
    struct Moment {
        float at;
        int stars;
        bool win, lose, home;
        const char* destruction;
    };
    struct Case {
        bool destroyed;
        const char* music;
        std::vector<Moment> moments;
    };
    // A 3-star win at 100 %: stars at 1.0, 1.25, 1.5 s, the count-up from 2.0 s, the logo at 3.1 s, home at 4.4 s.
    // A loss at 0 %: the lose logo at 1.1 s, home at 2.1 s.
    const Case cases[] = {
        {true,
         "FANFARE",
         {{0.98f, 0, false, false, false, ""},
          {1.02f, 1, false, false, false, ""},
          {1.27f, 2, false, false, false, ""},
          {1.52f, 3, false, false, false, ""},
          {2.505f, 3, false, false, false, "50"},
          {3.08f, 3, false, false, false, "100"},
          {3.12f, 3, true, false, false, "100"},
          {4.38f, 3, true, false, false, "100"},
          {4.42f, 3, true, false, true, "100"}}},
        {false,
         "DEFEAT",
         {{1.08f, 0, false, false, false, "0"},
          {1.12f, 0, false, true, false, "0"},
          {2.08f, 0, false, true, false, "0"},
          {2.12f, 0, false, true, true, "0"}}},
    };
    for (const Case& c : cases) {
        KXBattleResultLayer* card = showResult(c.destroyed, 0);
        ASSERT_NE(nullptr, card);
        // The music is chosen when the card starts, before the first frame is stepped.
        EXPECT_EQ(c.music, KXAudioEngine::sharedEngine()->getCurrentBGMKey());
        float now = 0.0f;
        for (const Moment& m : c.moments) {
            // Moments count from the start of the card, so only the difference is stepped: from
            // 0.98 to 1.02 s is four steps. The moment at 2.505 s lies about halfway through the
            // count-up that begins at 2.0 s, hence the 50.
            stepSeconds(m.at - now);
            now = m.at;
            const Shown shown = shownOn(card);
            EXPECT_EQ(m.stars, shown.stars) << m.at;
            EXPECT_EQ(m.win, shown.win) << m.at;
            EXPECT_EQ(m.lose, shown.lose) << m.at;
            EXPECT_EQ(m.home, shown.home) << m.at;
            EXPECT_EQ(m.destruction, card->getDestroyRateLabel()->getString()) << m.at;
        }
        card->removeFromParentAndCleanup(true);
        m_state->release();
        m_state = nullptr;
        // Stops the track so the next case cannot find the previous one still current.
        KXAudioEngine::sharedEngine()->stopBGM();
    }
}

TEST_F(ResultCutInTest, TrophiesAndTheElixirRowFollowTheRecordAndThePlayer) {
    struct Case {
        int winCup;
        const char* trophies;
    };
    // Zero trophies are shown as dashes, not as a number.
    for (const Case& c : {Case{0, "---"}, Case{14, "14"}}) {
        KXBattleResultLayer* card = showResult(true, c.winCup);
        ASSERT_NE(nullptr, card);
        EXPECT_EQ(c.trophies, card->getRewardKarmaLabel()->getString());
        EXPECT_EQ("500", card->getRewardCoinLabel()->getString());
        EXPECT_FALSE(card->getElixirLine()->isVisible());  // no elixir storage for this player
        card->removeFromParentAndCleanup(true);
        m_state->release();
        m_state = nullptr;
    }
}

TEST_F(ResultCutInTest, ATapShowsTheFinalStateAtOnceAndLaterTapsDoNothing) {
    struct Case {
        bool destroyed;
        int stars;
        const char* destruction;
    };
    for (const Case& c : {Case{true, 3, "100"}, Case{false, 0, "0"}}) {
        KXBattleResultLayer* card = showResult(c.destroyed, 0);
        ASSERT_NE(nullptr, card);
        // At 1.1 s both cards are in the middle of their sequence: the win has one star of three
        // and no logo, and the home button is still to come on either.
        stepSeconds(1.1f);
        EXPECT_TRUE(card->onTouchBegan(nullptr));
        const Shown shown = shownOn(card);
        EXPECT_EQ(c.stars, shown.stars);
        EXPECT_EQ(c.stars > 0, shown.win);
        EXPECT_EQ(c.stars == 0, shown.lose);
        EXPECT_TRUE(shown.home);
        EXPECT_EQ(c.destruction, card->getDestroyRateLabel()->getString());
        // A star caught while fading in must jump to full opacity, not only become visible.
        for (int i = 0; i < c.stars; ++i) EXPECT_EQ(255, card->getStar(i)->getOpacity()) << i;
        EXPECT_EQ(0u, card->numberOfRunningActions());
        // Together with the first 1.1 s this passes 4.4 s, when the last step of a win would be
        // due, so a step that the tap failed to cancel would have run by now.
        stepSeconds(4.0f, 0.1f);
        EXPECT_TRUE(card->onTouchBegan(nullptr));
        EXPECT_EQ(c.destruction, card->getDestroyRateLabel()->getString());
        EXPECT_EQ(0.0f, card->getPosition().x);  // a running shake was undone
        card->removeFromParentAndCleanup(true);
        m_state->release();
        m_state = nullptr;
    }
}

TEST_F(ResultCutInTest, ALevelRiseShowsOnceAfterTheHomeButtonEvenWhenSkipped) {
    KXBattleResultLayer* card = showResult(false, 0);
    ASSERT_NE(nullptr, card);
    // The levels are set after the card has started and the rise still appears, so the card looks
    // at them when the sequence ends.
    m_state->setPlayerLevels(4, 5);
    card->onTouchBegan(nullptr);
    EXPECT_TRUE(card->isLevelUpShown());
    EXPECT_FALSE(card->isTouchEnabled());
    // The level display blocks touches on the card while it runs, and after about three seconds
    // the card takes them again.
    stepSeconds(3.05f, 0.05f);
    EXPECT_TRUE(card->isTouchEnabled());
}

// ---- cut-ins

KXBattleCutInLayer* cutInFrom(const char* layout) {
    return dynamic_cast<KXBattleCutInLayer*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
}

TEST_F(ResultCutInTest, TheBackgroundJittersOnlyWhereItIsLargerThanTheScreen) {
    struct Case {
        const char* layout;
        float spareX, spareY;  // the background's size beyond 1280 x 720
    };
    for (const Case& c : {Case{"HeroAttackAnimation", 0.0f, 0.0f}, Case{"CardAttackAnimation", 160.0f, 100.0f}}) {
        KXBattleCutInLayer* cutIn = cutInFrom(c.layout);
        ASSERT_NE(nullptr, cutIn);
        ASSERT_NE(nullptr, cutIn->getBackgroundSprite());
        director()->getRunningScene()->addChild(cutIn);
        cutIn->startCardCutin();
        // Collects the whole pixel positions seen over twenty frames; a single entry means that
        // the background never moved.
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 20; ++i) {
            stepFrame(1.0f / 30.0f);
            const engine::Point p = cutIn->getBackgroundSprite()->getPosition();
            // The background may shift left and down only by its spare size, so it keeps covering
            // the screen: for the card layout x stays above -161 and y above -101.
            EXPECT_TRUE(p.x <= 0.0f && p.x > -c.spareX - 1.0f && p.y <= 0.0f && p.y > -c.spareY - 1.0f) << c.layout;
            seen.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
        }
        EXPECT_EQ(c.spareX == 0.0f, seen.size() == 1) << c.layout;
        cutIn->finishEffect(0.0f);
    }
}

TEST_F(ResultCutInTest, ACardShowsItsFramesAndAMissingCardStillPlays) {
    KXBattleCutInLayer* card = cutInFrom("CardAttackAnimation");
    ASSERT_NE(nullptr, card);
    // These overlays are never added to a scene, so the test holds a reference of its own to keep
    // them alive through finishEffect.
    card->retain();
    card->setCardType(1001);
    EXPECT_EQ(2u, card->getCardSprite()->getChildren().size());  // frame and back of its rarity
    EXPECT_FALSE(card->getNameLabel()->getString().empty());
    card->finishEffect(0.0f);
    card->release();

    KXBattleCutInLayer* missing = cutInFrom("CardAttackAnimation");
    missing->retain();
    missing->setCardType(999999);
    EXPECT_TRUE(missing->getCardSprite()->getChildren().empty());
    // Even without a picture the overlay has scheduled its own end, so an unknown card cannot
    // leave a battle waiting.
    EXPECT_TRUE(missing->isScheduled(schedule_selector(KXBattleCutInLayer::finishEffect)));
    missing->finishEffect(0.0f);
    missing->release();
}

class CutInBattleTest : public ResultCutInTest {
protected:
    // Returns null while no scene runs or the running one has no main battle layer, which lets
    // openBattle use it as a wait condition.
    static KXBattleMenuLayerMain* screen() {
        engine::Scene* scene = director()->getRunningScene();
        if (scene == nullptr) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<KXBattleMenuLayerMain*>(child)) return layer;
        }
        return nullptr;
    }
    void openBattle() {
        KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuMatch, "");
        ASSERT_NE(nullptr, scene);
        director()->replaceScene(scene);
        ASSERT_TRUE(
            stepUntil([scene] { return director()->getRunningScene() == scene && screen() != nullptr; }, kWait));
    }
    // Needs an open battle screen. Null means that no overlay is on it, which is how the test sees
    // that one has ended.
    static KXBattleCutInLayer* playing() {
        for (engine::Node* child : screen()->getChildren()) {
            if (auto* cutIn = dynamic_cast<KXBattleCutInLayer*>(child)) return cutIn;
        }
        return nullptr;
    }
};

TEST_F(CutInBattleTest, EachOverlayEndsOnTimeOrOnATapAndTheBattleGoesOnFromNow) {
    struct Case {
        int kind;
        int typeId;
        float seconds;
        bool tap;
    };
    // Kind 0 queues a card and kind 1 a hero skill, each with its own length. The third case is
    // tapped after 0.25 s, long before its end.
    const Case cases[] = {{0, 1001, KXBattleCutInLayer::kCardSeconds, false},
                          {1, 3001, KXBattleCutInLayer::kHeroSkillSeconds, false},
                          {0, 1001, 0.3f, true}};
    openBattle();
    for (const Case& c : cases) {
        KXBattleTurnClock* clock = screen()->getTurnClock();
        screen()->queueCutIn(c.kind, c.typeId);
        ASSERT_NE(nullptr, playing());
        // Stops 0.05 s short of the end, where the overlay must still be there and the clock
        // paused; the 0.1 s stepped later goes 0.05 s past it.
        stepSeconds(c.seconds - 0.05f, 0.05f);
        ASSERT_NE(nullptr, playing()) << c.kind;
        EXPECT_TRUE(clock->isPaused());
        if (c.tap) {
            // Kept in a local so that both halves of the tap go to the same overlay.
            KXBattleCutInLayer* cutIn = playing();
            EXPECT_TRUE(cutIn->onTouchBegan(nullptr));
            cutIn->onTouchEnded(nullptr);
        } else {
            stepSeconds(0.1f, 0.05f);
        }
        EXPECT_EQ(nullptr, playing()) << c.kind;
        EXPECT_FALSE(clock->isPaused());
        EXPECT_FALSE(screen()->isCutInPlaying());
    }
}

}  // namespace
