/*
 * Checks when scheduled callbacks run by stepping the director a known number of frames and
 * looking at what the targets recorded. A Probe stamps each call with the director's frame count,
 * so an expectation reads as a list of frames such as 6, 12, 18. The tests go from plain timers
 * through pausing, rescheduling and changes made inside a callback to update priorities, engine
 * work and target ownership. The last two drive the same scheduler through Node and follow a node
 * as it enters, leaves and is cleaned up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One recorded call: the director's frame count at that moment and the time the scheduler passed
// in.
struct Fire {
    uint64_t frame;
    float dt;
};

// Records every call with the frame it came in.
class Probe : public Ref {
public:
    // The frame count is already raised when callbacks run, so the first step after start-up is
    // recorded as frame 1.
    void tick(float dt) { fires.push_back({Director::getInstance()->getTotalFrames(), dt}); }
    void other(float dt) { otherFires.push_back({Director::getInstance()->getTotalFrames(), dt}); }
    std::vector<Fire> fires;
    std::vector<Fire> otherFires;
    // Run by tickWithHook() only; a probe scheduled with tick() or other() ignores it.
    std::function<void(Probe*)> onTick;
    void tickWithHook(float dt) {
        // Recorded before the hook runs, so the call is kept even when the hook unschedules this
        // very timer.
        tick(dt);
        if (onTick) onTick(this);
    }
};

std::vector<uint64_t> framesOf(const std::vector<Fire>& fires) {
    std::vector<uint64_t> frames;
    for (const Fire& fire : fires) frames.push_back(fire.frame);
    return frames;
}

class SchedulerTest : public testsupport::EngineTest {
protected:
    // The director goes first, while the probes still hold the test's own reference, so whatever
    // the scheduler does with its targets on the way out meets live objects. The releases then
    // give up that reference.
    ~SchedulerTest() override {
        Director::destroyInstance();
        for (Probe* probe : m_probes) probe->release();
    }
    Scheduler* scheduler() { return director()->getScheduler(); }
    // Alive until the end of the test, whatever the scheduler does with it.
    Probe* makeProbe() {
        // The reference from new belongs to m_probes and is given back in the destructor; callers
        // must not release the probe themselves.
        m_probes.push_back(new Probe());
        return m_probes.back();
    }

private:
    std::vector<Probe*> m_probes;
};

struct TimerCase {
    const char* name;
    float interval;
    // Counts the fires after the first one, so 2 gives three fires in all.
    unsigned int repeat;
    // A delay of -1 makes the first fire wait one interval, while 0 lets it come on the very next
    // frame.
    float delay;
    // Can run past the last expected fire to catch one too many: the repeat case steps 40 frames,
    // where a fourth fire would show at 24.
    int frames;
    std::vector<uint64_t> expectedFrames;
};

class TimerTimingTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTimingTest, FiresAtTheFirstFrameAfterItsIntervalOrDelay) {
    const TimerCase& c = GetParam();
    Probe* probe = makeProbe();
    scheduler()->schedule(schedule_selector(Probe::tick), probe, c.interval, c.repeat, c.delay, false);
    director()->stepFrames(c.frames);
    EXPECT_EQ(framesOf(probe->fires), c.expectedFrames);
}

// A frame lasts about a sixtieth of a second, so 0.1 s is 6 frames and 1 s is 60. A delay replaces
// only the first wait: 0.5 s gives frame 30, and the 0.1 s interval then gives 36 and 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerTimingTest,
    ::testing::Values(TimerCase{"EveryFrame", 0.0f, Scheduler::kRepeatForever, -1.0f, 3, {1, 2, 3}},
                      TimerCase{"TenthOfASecond", 0.1f, Scheduler::kRepeatForever, -1.0f, 19, {6, 12, 18}},
                      TimerCase{"RepeatTwiceMeansThreeFires", 0.1f, 2, -1.0f, 40, {6, 12, 18}},
                      TimerCase{"DelayBeforeTheFirstFire", 0.1f, Scheduler::kRepeatForever, 0.5f, 42, {30, 36, 42}},
                      TimerCase{"ZeroDelayFiresNextFrame", 1.0f, 1, 0.0f, 61, {1, 61}},
                      TimerCase{"OneSecond", 1.0f, Scheduler::kRepeatForever, -1.0f, 121, {60, 120}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelayAndLetsTheTargetGo) {
    Probe* probe = makeProbe();
    scheduler()->scheduleOnce(schedule_selector(Probe::tick), probe, 0.25f, false);
    EXPECT_EQ(probe->retainCount(), 2u);  // ours and the scheduler's
    // 0.25 s is 15 frames; the other 45 would reveal a second fire.
    director()->stepFrames(60);
    EXPECT_EQ(framesOf(probe->fires), std::vector<uint64_t>{15});
    EXPECT_FALSE(scheduler()->isScheduled(schedule_selector(Probe::tick), probe));
    // The scheduler dropped its reference along with the finished timer, leaving only the one held
    // by the fixture.
    EXPECT_EQ(probe->retainCount(), 1u);
}

TEST_F(SchedulerTest, CallbackGetsTheRealElapsedTimeAndNeverCatchesUp) {
    Probe* probe = makeProbe();
    scheduler()->schedule(schedule_selector(Probe::tick), probe, 0.1f, false);
    // This step spans ten intervals but gives a single call with dt 1.0. The next call comes after
    // six ordinary frames and carries just their sum, about 0.1 s.
    director()->step(1.0f);  // a stall of a whole second
    director()->stepFrames(6);
    ASSERT_EQ(probe->fires.size(), 2u);
    EXPECT_NEAR(probe->fires[0].dt, 1.0f, 1e-6f);
    EXPECT_NEAR(probe->fires[1].dt, 6 * 0.016667f, 1e-5f);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsElapsedTime) {
    Probe* probe = makeProbe();
    scheduler()->schedule(schedule_selector(Probe::tick), probe, 0.1f, false);
    director()->stepFrames(4);
    scheduler()->pauseTarget(probe);
    // The frame count goes on while the target is paused. The 4 frames before the pause and the 2
    // after it make up the 0.1 s, so the fire lands on frame 4 + 30 + 2 = 36.
    director()->stepFrames(30);
    EXPECT_TRUE(probe->fires.empty());
    scheduler()->resumeTarget(probe);
    director()->stepFrames(2);
    EXPECT_EQ(framesOf(probe->fires), std::vector<uint64_t>{36});
}

TEST_F(SchedulerTest, ReschedulingChangesTheIntervalInsteadOfAddingATimer) {
    Probe* probe = makeProbe();
    scheduler()->schedule(schedule_selector(Probe::tick), probe, 1.0f, false);
    director()->stepFrames(3);
    scheduler()->schedule(schedule_selector(Probe::tick), probe, 0.1f, false);
    // The same selector and target find the existing timer, so the second call only changes its
    // interval.
    EXPECT_EQ(scheduler()->timerCount(), 1u);
    director()->stepFrames(9);
    // The three frames before the change count towards the new interval.
    EXPECT_EQ(framesOf(probe->fires), (std::vector<uint64_t>{6, 12}));
}

TEST_F(SchedulerTest, UnschedulingAndSchedulingAgainInsideTheCallbackStartsAFreshTimer) {
    Probe* probe = makeProbe();
    // The hook removes the timer that is calling it and adds one for the same selector. The first
    // fire comes after 0.05 s, on frame 3; each new timer starts from zero and needs 6 frames,
    // giving 9 and 15, with the next due on 21, after the last step.
    probe->onTick = [this](Probe* self) {
        scheduler()->unschedule(schedule_selector(Probe::tickWithHook), self);
        scheduler()->schedule(schedule_selector(Probe::tickWithHook), self, 0.1f, false);
    };
    scheduler()->schedule(schedule_selector(Probe::tickWithHook), probe, 0.05f, false);
    director()->stepFrames(20);
    EXPECT_EQ(framesOf(probe->fires), (std::vector<uint64_t>{3, 9, 15}));
    EXPECT_EQ(scheduler()->timerCount(), 1u);
}

TEST_F(SchedulerTest, TimerScheduledDuringAStepWaitsForTheNextFrame) {
    Probe* probe = makeProbe();
    // The hook runs on frame 1 and asks for a call every frame. The new timer is left out of the
    // pass that is under way, so its first call is on frame 2.
    probe->onTick = [this](Probe* self) { scheduler()->schedule(schedule_selector(Probe::other), self, 0.0f, false); };
    scheduler()->scheduleOnce(schedule_selector(Probe::tickWithHook), probe, 0.0f, false);
    director()->stepFrames(2);
    EXPECT_EQ(framesOf(probe->otherFires), std::vector<uint64_t>{2});
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenRegistrationBeforeTimers) {
    std::vector<std::string> order;
    struct Named : Ref {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void call(float) { order->push_back(name); }
    };
    auto make = [&](const char* name) {
        // Autoreleased, so the pool owns the first reference and the test has nothing to release.
        auto* n = static_cast<Named*>((new Named())->autorelease());
        n->order = &order;
        n->name = name;
        return n;
    };
    Named* timer = make("timer");
    Named* late = make("late");
    Named* early = make("early");
    Named* sameAsEarly = make("sameAsEarly");
    // Registered in nearly the reverse of the expected order, so the result can't come from
    // registration alone. Lower numbers run first: the two at -5 in the order they were added,
    // then 10, and the timer after all the updates.
    scheduler()->schedule(schedule_selector(Named::call), timer, 0.0f, false);
    scheduler()->scheduleUpdate(schedule_selector(Named::call), late, 10, false);
    scheduler()->scheduleUpdate(schedule_selector(Named::call), early, -5, false);
    scheduler()->scheduleUpdate(schedule_selector(Named::call), sameAsEarly, -5, false);
    director()->step();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "sameAsEarly", "late", "timer"}));
}

TEST_F(SchedulerTest, UnscheduleAllKeepsTheEnginesOwnUpdates) {
    Probe* game = makeProbe();
    Probe* engineOwn = makeProbe();
    scheduler()->scheduleUpdate(schedule_selector(Probe::tick), game, 0, false);
    scheduler()->scheduleUpdate(schedule_selector(Probe::tick), engineOwn, Scheduler::kPrioritySystem, false);
    // Removes the update at priority 0 and leaves the one at kPrioritySystem in place.
    scheduler()->unscheduleAll();
    director()->step();
    EXPECT_TRUE(game->fires.empty());
    EXPECT_EQ(engineOwn->fires.size(), 1u);
}

TEST_F(SchedulerTest, EngineWorkRunsFirstEveryFrameApartFromTheGamesTimers) {
    std::vector<std::string> order;
    struct Named : Ref {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void call(float) { order->push_back(name); }
        void engineWork(float) { order->push_back(name + " engine"); }
    };
    auto* node = new Named();
    node->order = &order;
    node->name = "node";
    scheduler()->scheduleUpdate(schedule_selector(Named::call), node, Scheduler::kPrioritySystem, false);
    // Added after the update yet expected to run before it, even though that update has the system
    // priority.
    scheduler()->scheduleEngineWork(schedule_selector(Named::engineWork), node, false);
    scheduler()->scheduleEngineWork(schedule_selector(Named::engineWork), node, false);  // once only
    director()->step();
    EXPECT_EQ(order, (std::vector<std::string>{"node engine", "node"}));

    order.clear();
    // Each of these four calls is a way for the game to drop its callbacks, the last one even
    // naming the engine work's selector. The ordinary update goes, but engine work is kept apart
    // and runs in both of the next steps.
    scheduler()->unscheduleAllForTarget(node);
    scheduler()->unscheduleAll();
    scheduler()->unscheduleUpdate(node);
    scheduler()->unschedule(schedule_selector(Named::engineWork), node);
    director()->stepFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"node engine", "node engine"}));
    EXPECT_TRUE(scheduler()->isEngineWorkScheduled(schedule_selector(Named::engineWork), node));

    order.clear();
    // The call that does end engine work, and with it the scheduler's hold on the node.
    scheduler()->unscheduleEngineWork(schedule_selector(Named::engineWork), node);
    node->release();  // the scheduler held it while it had work
    director()->step();
    EXPECT_TRUE(order.empty());
}

TEST_F(SchedulerTest, TargetRemovingAnotherTargetDuringTheStepIsSafe) {
    Probe* first = makeProbe();
    auto* second = new Probe();  // only the scheduler will hold it
    scheduler()->schedule(schedule_selector(Probe::tick), second, 0.0f, false);
    // Given up only after scheduling; before that it would have destroyed the object.
    second->release();
    // Takes away the last reference to second in the middle of a step, while the scheduler is
    // still going through its timers.
    first->onTick = [this, second](Probe*) { scheduler()->unscheduleAllForTarget(second); };
    scheduler()->schedule(schedule_selector(Probe::tickWithHook), first, 0.0f, false);
    // first was scheduled after second, so second fires once before it is removed
    director()->stepFrames(2);
    EXPECT_EQ(first->fires.size(), 2u);
    EXPECT_EQ(scheduler()->timerCount(), 1u);
}

TEST_F(SchedulerTest, TargetWhoseDestructorUnschedulesAnotherSurvivesUnscheduleAll) {
    int destroyed = 0;
    // Its destructor calls back into the scheduler, so destroying one target while the scheduler
    // empties its list starts another removal inside the first. The count lives outside the
    // objects because it is read after they are gone.
    struct Chained : Ref {
        Ref* partner = nullptr;
        int* destroyed = nullptr;
        void tick(float) {}
        ~Chained() override {
            ++*destroyed;
            if (partner) Director::getInstance()->getScheduler()->unscheduleAllForTarget(partner);
        }
    };
    auto* first = new Chained();
    auto* second = new Chained();
    // Only first has a partner, so the chain ends at second. A count of 2 means each was destroyed
    // exactly once.
    first->partner = second;
    first->destroyed = second->destroyed = &destroyed;
    scheduler()->schedule(schedule_selector(Chained::tick), first, 0.0f, false);
    scheduler()->schedule(schedule_selector(Chained::tick), second, 0.0f, false);
    first->release();  // only the scheduler holds them now
    second->release();
    scheduler()->unscheduleAll();
    EXPECT_EQ(scheduler()->timerCount(), 0u);
    EXPECT_EQ(destroyed, 2);
}

// --- Node timers follow the node's life ---

class Ticker : public Node {
public:
    static Ticker* create() { return createWithInit<Ticker>(); }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    void work(float) { ++engineWork; }
    int ticks = 0;
    int updates = 0;
    int engineWork = 0;
};

TEST_F(SchedulerTest, NodeEngineWorkOutlivesTheGamesUnschedulingPausesOnExitAndEndsWithCleanup) {
    Scene* scene = Scene::create();
    runScene(scene);
    Ticker* node = Ticker::create();
    // Keeps the node alive while it has no parent, since removal gives up the scene's reference.
    node->retain();
    scene->addChild(node);
    node->scheduleEngineWork(schedule_selector(Ticker::work));
    node->unscheduleAllSelectors();
    director()->stepFrames(2);
    EXPECT_EQ(node->engineWork, 2);
    // Leaving without cleanup only pauses the work: the count stays at 2 while the node is out and
    // reaches 3 one frame after it is back.
    node->removeFromParentAndCleanup(false);
    director()->stepFrames(2);
    EXPECT_EQ(node->engineWork, 2);
    scene->addChild(node);
    director()->step();
    EXPECT_EQ(node->engineWork, 3);
    // With cleanup the work is gone for good, so adding the node again doesn't bring it back.
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    director()->stepFrames(2);
    EXPECT_EQ(node->engineWork, 3);
    node->release();
}

TEST_F(SchedulerTest, NodeTimersWaitForEnterPauseOnExitAndEndWithCleanup) {
    Scene* scene = Scene::create();
    runScene(scene);
    Ticker* node = Ticker::create();
    // Scheduled before the node has a parent, so both callbacks exist but stay paused until
    // addChild() puts the node in the running scene.
    node->schedule(schedule_selector(Ticker::tick));
    node->scheduleUpdate();
    director()->stepFrames(3);
    EXPECT_EQ(node->ticks, 0);  // not running yet

    scene->addChild(node);
    director()->stepFrames(3);
    EXPECT_EQ(node->ticks, 3);
    EXPECT_EQ(node->updates, 3);

    node->retain();
    // Without cleanup the timers survive the removal and go on from 3 to 4 after the node returns.
    node->removeFromParentAndCleanup(false);
    director()->stepFrames(3);
    EXPECT_EQ(node->ticks, 3);
    scene->addChild(node);
    director()->step();
    EXPECT_EQ(node->ticks, 4);

    // Cleanup removes both the timer and the update, so the three frames after the node returns
    // add nothing to either count.
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    director()->stepFrames(3);
    EXPECT_EQ(node->ticks, 4);
    EXPECT_EQ(node->updates, 4);
    node->release();
}

}  // namespace
