/*
 * Plays small animation files, written to a temporary folder by the fixture, and checks completed
 * plays, frames and section events at chosen times. Players advance as the director steps, so a
 * player under timing is added to the running scene first and time is moved with advanceSeconds().
 * Files that are missing or cannot be played yield a null player.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "anim/SkeletonPlayer.h"
#include "anim/SpriteAnimationPlayer.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "support/TempDir.h"

using namespace anim;

namespace {

class AnimationPlayerTest : public ::testing::Test {
protected:
    // The folder becomes the only search path. bad.anim has zero frames, so it exists but has no
    // play length; the section in the .sam file has one event halfway through its second.
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({dir.path()});
        std::ofstream(dir.file("hit.anim")) << R"({"frames": 6, "fps": 30, "images": ["hit.png"]})";
        std::ofstream(dir.file("bad.anim")) << R"({"frames": 0, "fps": 30})";
        std::ofstream(dir.file("NEWTEXT1.sam"))
            << R"({"sections": [{"name": "motion_start", "duration": 1.0, "events": [{"time": 0.5, "name": "se"}]}]})";
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->step(1.0f / 60);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
        // Drained last, after the director has let go of the scene, so objects left in the pool do
        // not pass into the next test.
        engine::AutoreleasePool::drainNow();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    testsupport::TempDir dir;
    engine::ScopedManualClock clock;
    engine::Scene* scene = nullptr;
};

TEST_F(AnimationPlayerTest, APlayLastsFramesOverFpsTimesTheStepAndStopsAfterItsLoopCount) {
    std::unique_ptr<ImageList> images;
    std::unique_ptr<AnimationData> data;
    SpriteAnimationPlayer* player = SpriteAnimationPlayer::createFromFile("hit.anim", "", &images, &data);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(images && data);
    EXPECT_EQ(images->paths, (std::vector<std::string>{"hit.png"}));
    EXPECT_FLOAT_EQ(data->playDuration(), 0.2f);
    player->setLoopCount(2);
    // Six frames at 30 fps make 0.2 s, halved by the step of 2. After 0.15 s one play is complete;
    // after 0.25 s both are, and the player stops on frame index 5.
    player->setPlaybackStep(2.0f);  // 0.1 s a play
    scene->addChild(player);
    director()->advanceSeconds(0.15);
    EXPECT_EQ(player->getCompletedPlays(), 1);
    director()->advanceSeconds(0.1);
    EXPECT_EQ(player->getCompletedPlays(), 2);
    EXPECT_TRUE(player->isLoopFinished());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getCurrentFrame(), 5);  // rests on its last frame
}

TEST_F(AnimationPlayerTest, AnEndlessPlayerLoopsAndTheTestHookCompletesAPlayAtOnce) {
    SpriteAnimationPlayer* player = SpriteAnimationPlayer::createFromFile("hit.anim", "fx", nullptr, nullptr);
    player->setLoopCount(0);
    scene->addChild(player);
    // Neither call may stop the player; with the timers gone, 1.05 s still gives five whole plays
    // and 0.05 s of the sixth.
    player->unscheduleAllSelectors();  // the game's timers only: playing is the engine's own work
    director()->getScheduler()->unscheduleAll();
    director()->advanceSeconds(1.05);  // 5 plays of 0.2 s, with room for the float sum of frame times
    EXPECT_EQ(player->getCompletedPlays(), 5);
    EXPECT_TRUE(player->isPlaying());
    // Completing a play by hand counts it, but with a loop count of 0 the player still does not
    // report itself finished.
    player->completeCurrentPlay();
    EXPECT_EQ(player->getCompletedPlays(), 6);
    EXPECT_FALSE(player->isLoopFinished());
}

TEST_F(AnimationPlayerTest, AnEmptyPlayerReportsItsLoopFinishedAndMissingFilesGiveNothing) {
    SpriteAnimationPlayer* empty = SpriteAnimationPlayer::createEmpty();
    EXPECT_EQ(empty->getLoopCount(), 1);
    // One completed play against a loop count of 1 makes it finished from the start, so code
    // waiting for the end does not hang.
    EXPECT_EQ(empty->getCompletedPlays(), 1);
    EXPECT_TRUE(empty->isLoopFinished());
    EXPECT_EQ(SpriteAnimationPlayer::createFromFile("missing.anim", "", nullptr, nullptr), nullptr);
    EXPECT_EQ(SpriteAnimationPlayer::createFromFile("bad.anim", "", nullptr, nullptr), nullptr);
}

struct SectionEvents : SkeletonListener {
    void onSectionEnd(SkeletonPlayer*, const std::string& section) override { events.push_back("end " + section); }
    void onTimedEvent(SkeletonPlayer*, const std::string& event) override { events.push_back("event " + event); }
    std::vector<std::string> events;
};

TEST_F(AnimationPlayerTest, ASkeletonSectionReportsItsEventsAndItsEndAfterItsDuration) {
    SkeletonPlayer* player = SkeletonPlayer::create("NEWTEXT1.sam");
    ASSERT_NE(player, nullptr);
    SectionEvents listener;
    player->setListener(&listener);
    EXPECT_FALSE(player->playSection("no_such_section"));
    EXPECT_TRUE(player->playSection("motion_start"));
    scene->addChild(player);
    player->unscheduleAllSelectors();  // the game's timers only
    // 0.6 s passes the event at 0.5 s but not the end at 1.0 s; moving on to 1.1 s brings the end.
    director()->advanceSeconds(0.6);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"event se"}));
    director()->advanceSeconds(0.5);
    EXPECT_EQ(listener.events.back(), "end motion_start");
    EXPECT_TRUE(player->getCurrentSection().empty());
    EXPECT_EQ(SkeletonPlayer::create("NEWTEXT9.sam"), nullptr);
}

}  // namespace
