/*
 * Builds frame animations as lists of timed sprite frames that hold references to their parts.
 * Both list factories start from an empty animation and pass each entry through addAnimationFrame,
 * which takes the retain that the destructor gives back. Lengths are stored in delay units and
 * summed afresh whenever the total is asked for.
 */
#include "engine/resource/Animation.h"

#include "engine/resource/SpriteFrame.h"

namespace engine {

AnimationFrame::~AnimationFrame() {
    safeRelease(m_spriteFrame);
}

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
    return createWithInit<AnimationFrame>(spriteFrame, delayUnits);
}

bool AnimationFrame::init(SpriteFrame* spriteFrame, float delayUnits) {
    if (!spriteFrame) return false;
    assignRetained(m_spriteFrame, spriteFrame);
    m_delayUnits = delayUnits;
    return true;
}

Animation::~Animation() {
    for (AnimationFrame* frame : m_frames) frame->release();
}

Animation* Animation::create() {
    return createWithInit<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    return animation;
}

Animation* Animation::createWithAnimationFrames(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                                                unsigned int loops) {
    Animation* animation = create();
    for (AnimationFrame* frame : frames) animation->addAnimationFrame(frame);
    animation->m_delayPerUnit = delayPerUnit;
    animation->m_loops = loops;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // One unit per frame: three sprite frames at 0.1 seconds per unit make a loop of 3 x 0.1 = 0.3
    // seconds.
    addAnimationFrame(AnimationFrame::create(frame, 1.0f));
}

void Animation::addAnimationFrame(AnimationFrame* frame) {
    // Dropping null here keeps m_frames free of null entries, so the destructor and the unit sum
    // can dereference each one unchecked. The animation cache passes null for a frame it can't
    // find.
    if (!frame) return;
    frame->retain();
    m_frames.push_back(frame);
}

float Animation::getTotalDelayUnits() const {
    float total = 0.0f;
    for (const AnimationFrame* frame : m_frames) total += frame->getDelayUnits();
    return total;
}

}  // namespace engine
