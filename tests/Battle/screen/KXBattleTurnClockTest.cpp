/*
 * Drives the battle turn clock and its event scheduler with a hand-moved clock and checks how
 * elapsed time becomes turns, labels and the final result. The fixture starts a battle, and its
 * tests move the clock and call updateTurn, which reads the elapsed time from the clock and not
 * from its argument. Time that does not fit whole turns is carried into the next step, so the
 * order of steps, pauses and clock resets decides the counts. Two tests put the turn clock into a
 * running scene instead, because they depend on the director's frames. The last test plays a
 * battle without units up to its time limit.
 */
#include <string>

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/sim/SimTestSupport.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Clock.h"
#include "engine/node/Scene.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/notify/NotificationCounter.h"
#include "engine/ui/Label.h"
#include "support/EngineTest.h"

namespace {

using simtest::SimBattle;
using simtest::TestUnit;

// The unit words come from the localized strings, so the expected text follows whatever language
// is loaded. Numbers are not padded: 0 and 5 give "0", the minute word, a space, "5" and the
// second word.
std::string timeText(int minutes, int seconds) {
    return std::to_string(minutes) + KXLocalizedString::get("UI_TIME_CONTENT_MINUTES") + " " + std::to_string(seconds) +
           KXLocalizedString::get("UI_TIME_CONTENT_SECOND");
}

// A started battle with one building standing and an army that never drops, under a manual clock.
class SchedulerTest : public testsupport::EngineTest {
protected:
    SchedulerTest() {
        m_battle.addBuilding(25, 25);
        m_battle.loadCamp(1);
        m_battle.state.startBattle();
        m_turnClock->retain();
        // The step clock starts from here, so the first step of a test measures just the time that
        // test adds.
        turnClock().resetStepClock();
    }
    ~SchedulerTest() override {
        // This body runs before the members are destroyed, so the reference is given up while the
        // battle whose scheduler the turn clock was created with still exists.
        m_turnClock->release();
        KXAudioEngine::purgeSharedEngine();
    }

    KXBattleEventScheduler& scheduler() { return m_battle.scheduler(); }
    KXBattleTurnClock& turnClock() { return *m_turnClock; }
    int turn() const { return m_battle.state.getCurrentTurn(); }
    void stepAfter(int milliseconds) {
        m_clock.advanceMicros(milliseconds * 1000LL);
        turnClock().updateTurn(0.0f);
    }

    SimBattle m_battle;
    // Must stay declared after m_battle: members are initialized in declaration order, and this
    // initializer already calls m_battle.scheduler().
    KXBattleTurnClock* m_turnClock = KXBattleTurnClock::create(m_battle.scheduler(), nullptr);
};

struct CatchUpCase {
    const char* name;
    int milliseconds;
    int turns;
    // Milliseconds left after the step; negative when the step ran a turn that the elapsed time
    // did not yet cover.
    float carried;
};

class SchedulerCatchUp : public SchedulerTest, public ::testing::WithParamInterface<CatchUpCase> {};

TEST_P(SchedulerCatchUp, AdvancesTheTurnsTheElapsedTimeCoversAndCarriesTheRest) {
    const CatchUpCase& c = GetParam();
    stepAfter(c.milliseconds);
    EXPECT_EQ(c.turns, turn());
    EXPECT_FLOAT_EQ(c.carried, turnClock().getCarriedMilliseconds());
    // One clear is expected for the whole step, whether it ran 1 turn or 30.
    EXPECT_EQ(1, m_battle.field.clearCalls);
}

// A turn lasts 33.33 ms. 67 ms covers two turns (66.67) and leaves 0.33. 100 ms also gives just
// two, with a full turn's length still carried. With 0 or 10 ms this first step still runs one
// turn and goes into debt: 10 - 33.33 = -23.33.
INSTANTIATE_TEST_SUITE_P(Steps, SchedulerCatchUp,
                         ::testing::Values(CatchUpCase{"After100ms", 100, 2, 33.333332f},
                                           CatchUpCase{"After10ms", 10, 1, -23.333334f},
                                           // In single precision, as every device counts: not the 0.33333333
                                           // of a count in double precision.
                                           CatchUpCase{"After67ms", 67, 2, 0.33333459f},
                                           CatchUpCase{"After1000ms", 1000, 30, 0.00021998088f},
                                           CatchUpCase{"AfterNothing", 0, 1, -33.333332f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, CarriedTimeCountsInTheNextStep) {
    stepAfter(10);
    // The first step left -23.33 ms, so this one has 36.67 to spend: one more turn, and 3.33
    // stays.
    stepAfter(60);
    EXPECT_EQ(2, turn());
    EXPECT_NEAR(3.333333f, turnClock().getCarriedMilliseconds(), 1e-5);
}

// The elapsed time is the clock difference in whole milliseconds: 100,999 us and then 110,500 us make a step of
// 9 ms, where each reading in whole milliseconds would make 10.
TEST_F(SchedulerTest, TheStepIsTheClockDifferenceInWholeMilliseconds) {
    m_clock.advanceMicros(100999);
    turnClock().updateTurn(0.0f);
    // The first step counted 100 ms: two turns, 33.33 carried. These 9,501 us count as 9 ms, which
    // makes 42.33: a third turn, and 9 stays. A step of 10 ms would leave 10.
    m_clock.advanceMicros(110500 - 100999);
    turnClock().updateTurn(0.0f);
    EXPECT_EQ(3, turn());
    EXPECT_NEAR(9.0f, turnClock().getCarriedMilliseconds(), 1e-5);
}

TEST_F(SchedulerTest, PausedStepAdvancesNothingAndLeavesTheClock) {
    turnClock().setPaused(true);
    stepAfter(500);
    EXPECT_EQ(0, turn());
    // Lifted without resetting the step clock, the whole hold is caught up.
    turnClock().setPaused(false);
    stepAfter(10);
    // 510 ms have passed since the last counted step: 15 turns take 500 and 10 ms are carried.
    EXPECT_EQ(15, turn());
    turnClock().setPaused(true);
    stepAfter(500);
    // Resetting before the pause is lifted drops the 500 ms hold. Just the next 10 ms count, which
    // gives one turn and not about fifteen.
    turnClock().resetStepClock();
    turnClock().setPaused(false);
    stepAfter(10);
    EXPECT_EQ(16, turn());
}

TEST_F(SchedulerTest, StepWaitsForALoadedBattle) {
    // The fixture has already started the battle, so the load code alone holds the step back.
    m_battle.state.setLoadCode(4);
    stepAfter(100);
    EXPECT_EQ(0, turn());
}

TEST_F(SchedulerTest, BattleEndingInTheThirdRepetitionRunsNoFourth) {
    TestUnit& unit = m_battle.addUnit({0.0f, 0.0f});
    scheduler().addCharacterUnit(&unit);
    scheduler().setSpeed(8);
    scheduler().setEndTurn(3);
    // A single call at speed 8 repeats the turn, and the end turn of 3 cuts the repetitions short.
    // The unit's own count shows that it was not advanced again after the end.
    scheduler().advanceTurn();
    EXPECT_EQ(3, turn());
    EXPECT_EQ(3, unit.advances);
    EXPECT_EQ(2, m_battle.state.getPhase());
}

struct EndTurnCase {
    int turns;
    int seconds;
};

class SchedulerEndTurn : public SchedulerTest, public ::testing::WithParamInterface<EndTurnCase> {};

TEST_P(SchedulerEndTurn, ShowsWholeSecondsRoundedUp) {
    scheduler().setEndTurn(GetParam().turns);
    EXPECT_EQ(GetParam().seconds, scheduler().getShownSeconds());
    EXPECT_EQ(GetParam().turns, scheduler().getEndTurn());
}

// 30 turns make a second: 5401 / 30 is just over 180 and shows 181, while 5399 / 30 is just under
// 180 and shows 180.
INSTANTIATE_TEST_SUITE_P(Turns, SchedulerEndTurn,
                         ::testing::Values(EndTurnCase{5400, 180}, EndTurnCase{5401, 181}, EndTurnCase{5399, 180},
                                           EndTurnCase{30, 1}, EndTurnCase{0, 0}));

struct LabelCase {
    int turn;
    int minutes;
    int seconds;
};

class SchedulerTimeLabel : public SchedulerTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SchedulerTimeLabel, CountsDownFromThreeMinutes) {
    EXPECT_EQ(timeText(3, 0), turnClock().getTimeLabel()->getString());
    // A step of 0 ms still runs one turn here, so the state is set one turn before the wanted one.
    m_battle.state.setCurrentTurn(GetParam().turn - 1);
    stepAfter(0);
    ASSERT_EQ(GetParam().turn, turn());
    EXPECT_EQ(timeText(GetParam().minutes, GetParam().seconds), turnClock().getTimeLabel()->getString());
}

// The values fit 179 minus the whole seconds played, held at zero: turn 29 gives 179 - 0 = 2:59
// and turn 30 gives 179 - 1 = 2:58.
INSTANTIATE_TEST_SUITE_P(Turns, SchedulerTimeLabel,
                         ::testing::Values(LabelCase{1, 2, 59}, LabelCase{29, 2, 59}, LabelCase{30, 2, 58},
                                           LabelCase{5400, 0, 0}));

TEST_F(SchedulerTest, TimeLabelCanBeHidden) {
    turnClock().setTimeLabelVisibility(false);
    EXPECT_FALSE(turnClock().getTimeLabel()->isVisible());
    turnClock().setTimeLabelVisibility(true);
    EXPECT_TRUE(turnClock().getTimeLabel()->isVisible());
}

TEST_F(SchedulerTest, CountdownTurnsRedInTheLastFiveSecondsAndPostsItsEndOnEveryCall) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(&turnClock());
    runScene(scene);
    engine::NotificationCounter* ended = engine::NotificationCounter::create("BattleCountDownEnd");
    ended->retain();
    engine::LabelTTF& label = *turnClock().getTimeLabel();
    const float before = static_cast<float>(KXGameParameter::sharedParameter()->getBattleBeforeTime());
    turnClock().beginAutoBattleCountDown();
    EXPECT_FLOAT_EQ(before, turnClock().getCountDownSeconds());

    // Leaves 6.5 seconds, shown as 6 because this label rounds down.
    turnClock().countDown(before - 6.5f);
    EXPECT_EQ(timeText(0, 6), label.getString());
    EXPECT_EQ(engine::Color3B::WHITE, label.getColor());
    EXPECT_FLOAT_EQ(1.0f, label.getScale());

    // 5.5 seconds are left. The shown second changes to 5, which turns the label red and enlarges
    // it; the frames run below bring the scale back to 1.
    turnClock().countDown(1.0f);
    EXPECT_EQ(timeText(0, 5), label.getString());
    EXPECT_EQ((engine::Color3B{255, 0, 0}), label.getColor());
    EXPECT_FLOAT_EQ(1.15f, label.getScale());
    director()->advanceSeconds(0.25);
    EXPECT_FLOAT_EQ(1.0f, label.getScale());

    turnClock().countDown(0.2f);  // still within the fifth second: nothing changes
    EXPECT_FLOAT_EQ(1.0f, label.getScale());
    EXPECT_EQ(0, ended->count());

    // This goes past zero: the colour returns to white and the end is posted. The call after it
    // posts again, so a listener has to cope with repeats.
    turnClock().countDown(6.0f);
    EXPECT_EQ(engine::Color3B::WHITE, label.getColor());
    EXPECT_EQ(1, ended->count());
    turnClock().countDown(0.1f);
    EXPECT_EQ(2, ended->count());
    ended->release();
    scene->removeChild(&turnClock());
}

TEST_F(SchedulerTest, BattleStartStopsTheCountdownAndStartsTheSteps) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(&turnClock());
    runScene(scene);
    turnClock().beginAutoBattleCountDown();
    engine::NotificationCenter::getInstance()->postNotification("BattleStart");
    director()->advanceSeconds(0.5);
    // Half a second is 15 turns; one either way is allowed for how the frames fall.
    EXPECT_GE(turn(), 14);
    EXPECT_LE(turn(), 16);
    scene->removeChild(&turnClock());
}

TEST(TimeOutBattle, EmptyBattleRunsEveryTurnAndWritesAnEmptyResult) {
    engine::ScopedManualClock clock;
    SimBattle battle;
    battle.addBuilding(20, 20);
    battle.addBuilding(30, 30, 3);
    battle.loadCamp(10);
    battle.state.startBattle();
    KXBattleTurnClock* turnClock = KXBattleTurnClock::create(battle.scheduler(), nullptr);
    turnClock->retain();
    turnClock->resetStepClock();
    // The cap lies far above the 5400 turns of a battle, so one that fails to reach phase 2 ends
    // in failed expectations and not in an endless loop.
    for (int step = 0; step < 20000 && battle.state.getPhase() != 2; ++step) {
        clock.advanceMicros(33333);
        turnClock->updateTurn(0.0f);
    }
    turnClock->release();
    EXPECT_EQ(5400, battle.state.getCurrentTurn());
    // The whole string is compared, so key order and the empty arrays are part of what is
    // expected.
    EXPECT_EQ(
        "{\"retry\":false,\"end_turn\":5400,\"star\":0,\"destroy_rate\":0,\"turn_data\":[],\"card_data\":[],"
        "\"hero_skill_data\":[],\"client_result\":{\"destroy_rate\":0}}",
        battle.state.getResultJson());
}

}  // namespace
