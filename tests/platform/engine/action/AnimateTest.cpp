/*
 * Plays sprite-frame animations on a sprite in a running scene and checks which frame is visible
 * after a known amount of time. The fixture builds five frames on one texture, puts the sprite on
 * the fifth and keeps its own references to the frames. Tests start an action, move time on
 * through the director or the action manager, then read the result back as an index through
 * shown(). Timing, uneven frame lengths, restoring, reversing and looping are covered this way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Four 16 x 16 frames side by side on one texture; the sprite starts on a fifth.
class AnimateTest : public testsupport::EngineTest {
protected:
    AnimateTest() {
        auto* texture = static_cast<Texture2D*>((new Texture2D())->autorelease());
        // Five frames of 16 pixels need a width of 80: the loop takes x = 0, 16, 32 and 48, and
        // the idle frame takes x = 64.
        texture->initWithSize(80, 16, PixelFormat::RGBA8888);
        for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(texture, Rect(i * 16.0f, 0, 16, 16)));
        idle = SpriteFrame::create(texture, Rect(64, 0, 16, 16));
        // The tests compare against these pointers after several director steps, and each step
        // drains the autorelease pool, so the fixture holds its own references.
        for (SpriteFrame* frame : frames) frame->retain();
        idle->retain();
        Scene* scene = Scene::create();
        runScene(scene);
        sprite = Sprite::createWithSpriteFrame(idle);
        scene->addChild(sprite);
    }
    ~AnimateTest() override {
        // The director goes first, taking the scene and its sprite with it, while the frames they
        // use are still held here.
        Director::destroyInstance();
        for (SpriteFrame* frame : frames) frame->release();
        idle->release();
    }
    // Index of the frame the sprite shows (4: the idle frame, -1: none of them).
    int shown() const {
        for (int i = 0; i < 4; ++i) {
            if (sprite->isFrameDisplayed(frames[i])) return i;
        }
        return sprite->isFrameDisplayed(idle) ? 4 : -1;
    }
    // One loop lasts 4 x 0.25 = 1 second, so progress and elapsed seconds are the same number for
    // a single loop.
    Animation* animation(unsigned int loops = 1) { return Animation::createWithSpriteFrames(frames, 0.25f, loops); }

    std::vector<SpriteFrame*> frames;
    SpriteFrame* idle = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsTheFrameWhoseShareOfTheTimeCoversTheProgress) {
    sprite->runAction(Animate::create(animation()));
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        director()->step(0.2f);
        seen.push_back(shown());
    }
    // 0.2, 0.4, 0.6, 0.8, 1.0 s of a 1 s animation of four frames
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 3}));
}

TEST_F(AnimateTest, UnevenDelayUnitsLengthenTheirFrames) {
    std::vector<AnimationFrame*> uneven{AnimationFrame::create(frames[0], 3.0f),
                                        AnimationFrame::create(frames[1], 1.0f)};
    auto* action = Animate::create(Animation::createWithAnimationFrames(uneven, 0.25f));
    // Three units plus one unit at 0.25 s each make 1 s, and the first frame covers the time up to
    // 0.75 s. That puts 0.7 s in frame 0 and 0.8 s in frame 1.
    EXPECT_FLOAT_EQ(action->getDuration(), 1.0f);
    sprite->runAction(action);
    director()->step(0.7f);
    EXPECT_EQ(shown(), 0);
    director()->step(0.1f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* restoring = animation();
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring));
    director()->step(0.5f);
    // A time exactly on a boundary belongs to the later frame: 0.5 x 4 = 2.
    EXPECT_EQ(shown(), 2);
    director()->step(0.5f);
    EXPECT_EQ(shown(), 4);

    sprite->runAction(Animate::create(animation()));
    director()->step(1.0f);
    EXPECT_EQ(shown(), 3);  // without the option the last frame stays
}

TEST_F(AnimateTest, ARepeatedRestoringAnimationMakesNoFramePerLoop) {
    Animation* restoring = animation();
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(RepeatForever::create(Animate::create(restoring)));
    ActionManager* actions = director()->getActionManager();
    // The zero-length update gets the action going before the baseline is read. The manager is
    // updated directly because a director step would drain the pool and hide any growth.
    actions->update(0.0f);
    const std::size_t pending = AutoreleasePool::current().pendingCount();
    for (int step = 0; step < 12; ++step) actions->update(0.25f);  // three loops, each restoring and starting again
    EXPECT_EQ(AutoreleasePool::current().pendingCount(), pending);
    actions->update(0.1f);
    EXPECT_EQ(shown(), 0);
    // Stopping in the middle of a loop must restore the idle frame too, not just reaching the end.
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 4);
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    sprite->runAction(Animate::create(animation())->reverse());
    director()->step(0.1f);
    EXPECT_EQ(shown(), 3);
    // At 0.8 s the position is 0.8 x 4 = 3.2, the fourth frame played, which in reverse order is
    // frame 0.
    director()->step(0.7f);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, LoopsAndRepeatForeverStartOverAtTheFirstFrame) {
    sprite->runAction(Animate::create(animation(2)));
    director()->step(1.1f);
    EXPECT_EQ(shown(), 0);

    sprite->stopAllActions();
    sprite->runAction(RepeatForever::create(Animate::create(animation())));
    director()->step(0.9f);
    EXPECT_EQ(shown(), 3);
    // The total of 1.1 s lies 0.1 s into the second round, so the first frame shows again.
    director()->step(0.2f);
    EXPECT_EQ(shown(), 0);
}

}  // namespace
