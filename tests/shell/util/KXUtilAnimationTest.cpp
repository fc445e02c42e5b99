/*
 * Runs the helpers that build frame animations, one-shot effects, counting labels and removal
 * actions. Most tests first register numbered sprite frames, then call a helper, which collects
 * them into an animation stored by name in the shared animation cache. Results are read back from
 * that cache, from the action manager or from the node itself. Where time matters, the node goes
 * on a running scene and step() drives the frames. Since the caches are looked up by name, frames
 * have to be registered before the helper that needs them is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilFixture.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "shell/KXUtil.h"

namespace {

using engine::Size;
using AnimationTest = utiltest::UtilTest;

void addFrames(const std::string& stem, int count, float width = 10, float height = 10) {
    for (int n = 1; n <= count; ++n) utiltest::UtilTest::addFrame(stem + std::to_string(n) + ".png", width, height);
}

engine::LabelBMFont* counterLabel() {
    return engine::LabelBMFont::create("", KXUtil::kCounterFont);
}

TEST_F(AnimationTest, FrameAnimationsTakeNumberedFramesUpToTheFirstGapAndAreCached) {
    addFrames("spark", 3);
    // There is no spark4.png, so the search stops before this frame and the animation has 3
    // frames, not 4.
    addFrame("spark5.png", 10, 10);
    engine::Animation* animation = KXUtil::createFrameAnimationCache("spark", "spark_anim", 0.2f);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(engine::AnimationCache::getInstance()->animationByName("spark_anim"), animation);
    // The cached name wins: the other stem and the delay of 1.0 are ignored and the same object
    // comes back.
    EXPECT_EQ(KXUtil::createFrameAnimationCache("other", "spark_anim", 1.0f), animation);

    // Without a first frame nothing is stored under the name, which is why both actions below are
    // null too.
    EXPECT_EQ(KXUtil::createFrameAnimationCache("nothing", "nothing_anim", 0.1f), nullptr);
    EXPECT_EQ(KXUtil::frameActionOnce("nothing_anim"), nullptr);
    EXPECT_EQ(KXUtil::frameActionForever("nothing_anim"), nullptr);
    EXPECT_NE(KXUtil::frameActionOnce("spark_anim"), nullptr);
}

TEST_F(AnimationTest, AnAnimatedSpriteFallsBackToTheImageOfThatName) {
    addFrames("glow", 2);
    KXUtil::createFrameAnimationCache("glow", "glow", 0.1f);
    engine::Sprite* animated = KXUtil::spriteAnimation("glow");
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(animated), 1u);
    // No animation is cached under this name, so it is taken as an image file, and the 7 by 7 size
    // shows which picture was used.
    addImage("still.png", 7, 7);
    EXPECT_EQ(KXUtil::spriteAnimation("still.png")->getContentSize(), Size(7, 7));
}

TEST_F(AnimationTest, AnEffectPlaysOnceThenCallsBackAndRemovesItself) {
    engine::Scene* scene = runScene();
    // Each frame has its own size, so the size of the new sprite tells which frame it was made
    // from.
    for (int n = 1; n <= 4; ++n) addFrame("fx_hit_" + std::to_string(n) + ".png", 10.0f * n, 10.0f * n);
    int calls = 0;
    engine::Sprite* effect =
        KXUtil::createEffectAnimation("fx", "hit", engine::CallFunc::create([&calls] { ++calls; }), true, 0.1f);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getContentSize(), Size(30, 30));  // frame 3 of 4: the middle one
    EXPECT_NE(engine::AnimationCache::getInstance()->animationByName("fx_hit"), nullptr);
    // The effect takes itself off the scene when done, so this reference keeps it alive for the
    // getParent() check. Four frames of 0.1 seconds last 0.4 seconds, which the sixty steps cover.
    effect->retain();
    scene->addChild(effect);
    step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();
    EXPECT_EQ(KXUtil::createEffectAnimation("fx", "missing", nullptr, false, 0.1f), nullptr);
}

TEST_F(AnimationTest, TheLoadingHourglassIsBuiltOnceAndIsEmptyWithoutFrames) {
    // Called before any frames exist, it still returns a sprite, one with no action. That first
    // miss is not remembered: once the frames are there, the next call animates.
    engine::Sprite* empty = KXUtil::createLoadingAnimation();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(empty), 0u);
    addFrames("hourglass_anim_", 2);
    engine::Sprite* hourglass = KXUtil::createLoadingAnimation();
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(hourglass), 1u);
    EXPECT_FLOAT_EQ(engine::AnimationCache::getInstance()->animationByName("hourglass_anim")->getDelayPerUnit(), 0.25f);
}

TEST_F(AnimationTest, BattleMenuAnimationsAndTheBombComeFromTheirFrames) {
    addFrames("destruct", 2);
    addFrames("tap_effect_", 3);
    addFrames("effect_bomb_", 2);
    // Stores animations under names that differ from their frame stems: "destruct" becomes
    // destruct_building and "tap_effect_" becomes unit_tap. The bomb is stored by its own helper
    // further down.
    KXUtil::checkSpriteFrameCacheOfBattleMenu();
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    EXPECT_FLOAT_EQ(cache->animationByName("destruct_building")->getDelayPerUnit(), 0.075f);
    EXPECT_EQ(cache->animationByName("unit_tap")->getFrames().size(), 3u);
    EXPECT_NE(KXUtil::createEffectBomb(), nullptr);
    EXPECT_FLOAT_EQ(cache->animationByName("effect_bomb")->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(KXUtil::createHealingEffect(nullptr, true), nullptr);
}

TEST_F(AnimationTest, TheCountingLabelEndsExactlyOnTheTargetValue) {
    engine::Scene* scene = runScene();
    engine::LabelBMFont* label = counterLabel();
    scene->addChild(label);
    KXUtil::numberAction(0, 7, 1.0f, label, 42);
    EXPECT_NE(engine::Director::getInstance()->getActionManager()->getActionByTag(42, label), nullptr);
    // Fifteen steps land inside the one-second count, so the label must show a value strictly
    // between the two ends.
    step(15);
    const int midway = std::stoi(label->getString());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 7);
    step(60);
    EXPECT_EQ(label->getString(), "7");

    // Counts down through zero on the label already used, and must still stop on the exact target.
    KXUtil::numberAction(100, -3, 0.5f, label, 1);
    step(60);
    EXPECT_EQ(label->getString(), "-3");
}

TEST_F(AnimationTest, TheCountingActionTruncatesTowardZero) {
    engine::LabelBMFont* label = counterLabel();
    // Driven by hand, without the action manager. After 0.55 of the second the value is -5.5,
    // which becomes -5; rounding down would give -6.
    KXActionLabelBMFCountDown* action = KXActionLabelBMFCountDown::createWithLabelBMF(label, 0, -10, 1.0f);
    action->startWithTarget(label);
    action->step(0.0f);
    action->step(0.55f);  // -5.5
    EXPECT_EQ(label->getString(), "-5");
    EXPECT_EQ(action->copy(), nullptr);
    EXPECT_EQ(KXActionLabelBMFCountDown::createWithLabelBMF(nullptr, 0, 1, 1.0f), nullptr);
    // There is nothing to check afterwards: a null label must simply be tolerated.
    KXUtil::numberAction(0, 1, 1.0f, nullptr, 1);
}

TEST_F(AnimationTest, TheNumberLabelStartsAsAPercentageOfTheFromValue) {
    engine::LabelBMFont* label = KXUtil::createNumberLabelWithAction(5, 9, 1.0f);
    ASSERT_NE(label, nullptr);
    // No frame has run yet, so this is the text set at creation, from the first value and not from
    // the target 9.
    EXPECT_EQ(label->getString(), "5 %");
    EXPECT_EQ(label->getFntFile(), KXUtil::kCounterFont);
}

TEST_F(AnimationTest, TheRemoveActionTakesItsNodeOffTheParent) {
    engine::Scene* scene = runScene();
    engine::Node* node = engine::Node::create();
    node->retain();
    scene->addChild(node);
    // The scene runs the action, but the node given at creation is the one removed, so the two
    // need not be the same.
    scene->runAction(KXUtil::createRemoveFromParentAction(node));
    step();
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
}

TEST_F(AnimationTest, ANodeMayRunItsOwnRemovalAsTheLastStepOfASequence) {
    engine::Scene* scene = runScene();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    // Here the node is removed while its own sequence is still being run. The test holds no
    // reference, so afterwards it asks the scene for its child count and does not touch the node.
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.1f), KXUtil::createRemoveFromParentAction(node)}));
    step(30);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
