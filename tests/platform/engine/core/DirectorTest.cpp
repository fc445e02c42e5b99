/*
 * Drives the director frame by frame and checks scene switching, object lifetime, time keeping,
 * view coordinates and cache purging. Scenes write their lifecycle calls into a journal owned by
 * the fixture, so the order of a switch can be compared as a list. A requested replacement stays
 * pending until a step, which runs timers and actions, performs the switch and finally drains the
 * autorelease pool. Time comes from the fixture's manual clock, which makes frame lengths exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/node/Scene.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A scene that writes its lifecycle into a shared journal.
class JournalScene : public Scene {
public:
    // The name and journal are set after initialisation, so the callbacks that write notes may not
    // run before this returns.
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = createWithInit<JournalScene>();
        scene->m_name = name;
        scene->m_journal = journal;
        return scene;
    }
    ~JournalScene() override {
        // The journal pointer is null until create() sets it, so a scene destroyed before then
        // writes nothing.
        if (m_journal) m_journal->push_back(m_name + " destroyed");
    }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("entered");
    }
    void onExit() override {
        // Written before the base class acts, and it asks the director which scene is running, so
        // the journal shows whether the switch has already been made at exit.
        note(Director::getInstance()->getRunningScene() == this ? "exit while running" : "exit after switch");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }
    void tick(float) { note("timer"); }

private:
    void note(const std::string& what) { m_journal->push_back(m_name + " " + what); }
    std::string m_name;
    std::vector<std::string>* m_journal = nullptr;
};

class DirectorTest : public testsupport::EngineTest {
protected:
    // The scenes write into the journal until they are gone.
    ~DirectorTest() override {
        // Scenes write to the journal from their destructors. Tearing down the director and
        // draining the pool here destroys them while the journal member still exists.
        Director::destroyInstance();
        m_pool.drain();
    }
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, ReplacementWaitsForTheFrameAndTheOldSceneExitsBeforeTheNewEnters) {
    runScene(JournalScene::create("A", &journal));
    auto* a = director()->getRunningScene();
    a->schedule(schedule_selector(JournalScene::tick));
    journal.clear();

    director()->replaceScene(JournalScene::create("B", &journal));
    // The request alone changes nothing; the old scene stays current until the next step.
    EXPECT_EQ(director()->getRunningScene(), a);
    director()->step();
    // The timer entry comes first because the old scene still gets its tick in the frame that
    // replaces it. Its destruction comes last, since the final release waits for the drain.
    EXPECT_EQ(journal, (std::vector<std::string>{"A timer", "A exit while running", "A cleanup", "B enter", "B entered",
                                                 "A destroyed"}));
    ASSERT_NE(director()->getRunningScene(), nullptr);
    // The old scene is gone by now, so its pointer is compared but not dereferenced.
    EXPECT_NE(director()->getRunningScene(), a);
}

TEST_F(DirectorTest, SecondReplacementBeforeTheSwitchDropsTheFirstWithoutEntering) {
    runScene(JournalScene::create("A", &journal));
    journal.clear();
    director()->replaceScene(JournalScene::create("B", &journal));
    // C takes the place of B while B is still pending. B gets no enter, and therefore no exit or
    // cleanup either.
    director()->replaceScene(JournalScene::create("C", &journal));
    director()->step();
    // B never entered; it goes with the frame's drain.
    EXPECT_EQ(journal, (std::vector<std::string>{"A exit while running", "A cleanup", "C enter", "C entered",
                                                 "A destroyed", "B destroyed"}));
}

TEST_F(DirectorTest, ReplacingWithTheRunningSceneDoesNothing) {
    runScene(JournalScene::create("A", &journal));
    journal.clear();
    director()->replaceScene(director()->getRunningScene());
    director()->step();
    EXPECT_TRUE(journal.empty());
}

TEST_F(DirectorTest, ReplacementFromACallbackOfTheOldSceneIsSafe) {
    runScene(JournalScene::create("A", &journal));
    auto* next = JournalScene::create("B", &journal);
    // The replacement is requested while an action of the old scene is running, and the switch
    // still happens within the same step.
    director()->getRunningScene()->runAction(CallFunc::create([next] { Director::getInstance()->replaceScene(next); }));
    director()->step();
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    auto* held = new Ref();
    held->autorelease();
    held->autorelease();  // two pending releases, applied at the same drain
    held->retain();
    held->retain();
    held->retain();
    // One reference from creation plus three retains make 4; pending releases do not lower the
    // count until the drain.
    EXPECT_EQ(held->retainCount(), 4u);

    unsigned int countInCallback = 0;
    struct Dropper : Ref {
        Ref* victim = nullptr;
        unsigned int* countInCallback = nullptr;
        void drop(float) {
            // This adds a third pending release during the frame. The count reads 4 here, and the
            // drain at the end of the step takes it to 4 - 3 = 1.
            victim->autorelease();
            *countInCallback = victim->retainCount();
        }
    };
    auto* dropper = static_cast<Dropper*>((new Dropper())->autorelease());
    dropper->victim = held;
    dropper->countInCallback = &countInCallback;
    director()->getScheduler()->scheduleOnce(schedule_selector(Dropper::drop), dropper, 0.0f, false);
    director()->step();
    EXPECT_EQ(countInCallback, 4u);      // still alive inside the frame
    EXPECT_EQ(held->retainCount(), 1u);  // one drain, three releases
    director()->step();
    EXPECT_EQ(held->retainCount(), 1u);  // nothing left pending
    held->release();
}

TEST_F(DirectorTest, TearingTheDirectorDownLeavesNoEngineObjectAlive) {
    struct Ticker : Node {
        void tick(float) {}
    };
    runScene(Scene::create());
    auto* ticker = new Ticker();
    ticker->schedule(schedule_selector(Ticker::tick), 0.1f);
    ticker->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([] {})})));
    director()->getRunningScene()->addChild(ticker);
    // From here the scene holds the node, so tearing down the director is what must free it.
    ticker->release();
    // Forty frames of 16667 microseconds are about 0.67 s, enough for the 0.1 s timer to fire and
    // for the 0.5 s sequence to finish and begin again.
    director()->stepFrames(40);
    // Finding one live scene first shows that the counter knows these names, so the zeros below
    // mean something.
    ASSERT_EQ(Ref::liveObjectCount("engine::Scene"), 1);
    Director::destroyInstance();
    // Objects may still have releases pending after the teardown, so the pool is emptied before
    // counting.
    m_pool.drain();
    for (const char* name :
         {"Scene", "Scheduler", "ActionManager", "RepeatForever", "Sequence", "CallFunc", "DelayTime", "GLView"}) {
        EXPECT_EQ(Ref::liveObjectCount(std::string("engine::") + name), 0) << name;
    }
}

TEST_F(DirectorTest, StoppedLoopOnlyLetsTimePassAndTheFirstFrameAfterARestartGetsNoTime) {
    struct Recorder : Ref {
        std::vector<float> dts;
        void tick(float dt) { dts.push_back(dt); }
    };
    auto* recorder = static_cast<Recorder*>((new Recorder())->autorelease());
    // The recorder is read after many steps, whose drains would otherwise apply its pending
    // release.
    recorder->retain();
    director()->getScheduler()->scheduleUpdate(schedule_selector(Recorder::tick), recorder, 0, false);
    director()->stopAnimation();
    int64_t before = m_clock.nowMicros();
    uint64_t frames = director()->getTotalFrames();
    // With the loop stopped, these steps move the clock by 10 x 16667 microseconds but run no
    // frame and no timer.
    director()->stepFrames(10);
    director()->advanceClockOnly(300.0);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    EXPECT_EQ(m_clock.nowMicros() - before, 10 * 16667 + 300000000LL);
    EXPECT_TRUE(recorder->dts.empty());

    director()->startAnimation();
    director()->stepFrames(2);
    ASSERT_EQ(recorder->dts.size(), 2u);
    // The pause of over 300 s must not reach the timers as one huge delta, so the first frame
    // after the restart reports 0 and normal lengths follow.
    EXPECT_EQ(recorder->dts[0], 0.0f);
    EXPECT_FLOAT_EQ(recorder->dts[1], 0.016667f);
    recorder->release();
}

TEST_F(DirectorTest, AdvanceSecondsMovesTimeExactlyWithAShorterLastFrame) {
    int64_t before = m_clock.nowMicros();
    uint64_t frames = director()->getTotalFrames();
    director()->advanceSeconds(0.5);
    EXPECT_EQ(m_clock.nowMicros() - before, 500000);
    // Twenty-nine full frames cover 29 x 16667 = 483343 microseconds. The remaining 16657 make a
    // shorter thirtieth frame, so the total is exactly 500000.
    EXPECT_EQ(director()->getTotalFrames() - frames, 30u);
    EXPECT_NEAR(director()->getDeltaTime(), 0.016657f, 1e-7f);
}

TEST_F(DirectorTest, RealTimeFramesFollowTheMonotonicClockWhenTheDeviceTimeIsSet) {
    director()->mainLoop();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);  // nothing to measure the first frame against
    m_clock.advanceMicros(20000);
    // Changing the wall clock leaves the monotonic clock at its 20000 microseconds, so the next
    // delta is 0.02 s and not a negative hour.
    m_clock.setMicros(m_clock.nowMicros() - 3600LL * 1000000);  // the user turns the device time back an hour
    director()->mainLoop();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.02f);
    m_clock.setMicros(m_clock.nowMicros() + 86400LL * 1000000);
    m_clock.advanceMicros(10000);
    director()->mainLoop();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.01f);
}

TEST_F(DirectorTest, WindowSizeFollowsTheContentScaleAndViewPointsFlipIntoGl) {
    EXPECT_EQ(director()->getWinSize(), Size(1280, 720));
    // The two systems have opposite vertical directions, so y = 20 becomes 720 - 20 = 700 and x is
    // unchanged.
    EXPECT_EQ(director()->convertToGL(Point(100, 20)), Point(100, 700));
    EXPECT_EQ(director()->convertToUI(Point(100, 700)), Point(100, 20));
    director()->setContentScaleFactor(2.0f);
    // The logical size is the pixel size divided by the scale factor, 1280 / 2 by 720 / 2.
    EXPECT_EQ(director()->getWinSize(), Size(640, 360));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1280, 720));
}

TEST_F(DirectorTest, LoopSettingsAreRecorded) {
    director()->clearRecordedCalls();
    director()->setAnimationInterval(1.0 / 60.0);
    director()->setDisplayStats(false);
    director()->stopAnimation();
    director()->startAnimation();
    EXPECT_EQ(director()->getRecordedCalls(),
              (std::vector<std::string>{"setAnimationInterval 0.016667", "setDisplayStats 0", "stopAnimation",
                                        "startAnimation"}));
}

TEST_F(DirectorTest, PurgeRunsEveryRegisteredHandlerOnce) {
    int textures = 0, frames = 0;
    Director::addPurgeHandler("test.textures", [&] { ++textures; });
    Director::addPurgeHandler("test.frames", [&] { ++frames; });
    // Registering under a name already in use replaces the handler, so the purge adds 10 and not
    // 11.
    Director::addPurgeHandler("test.frames", [&] { frames += 10; });
    director()->purgeCachedData();
    EXPECT_EQ(textures, 1);
    EXPECT_EQ(frames, 10);
    // The handlers capture local counters by reference, so they must not stay registered once this
    // test returns.
    Director::addPurgeHandler("test.textures", nullptr);
    Director::addPurgeHandler("test.frames", nullptr);
}

}  // namespace
