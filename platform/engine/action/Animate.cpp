/*
 * Shows the frames of an Animation on a Sprite as the action's time runs. init() turns the frame
 * delays into start fractions of one loop, and update() uses them to map t to a loop and a frame.
 * stop() puts back the frame kept at the start, if there is one.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/resource/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return createWithInit<Animate>(animation);
}

Animate::~Animate() {
    safeRelease(m_originalFrame);
    safeRelease(m_animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    assignRetained(m_animation, animation);
    float totalUnits = animation->getTotalDelayUnits();
    float units = 0.0f;
    for (const AnimationFrame* frame : animation->getFrames()) {
        // The fraction of one loop at which this frame starts: delays of 1, 2 and 1 units give 0,
        // 0.25 and 0.75.
        m_splitTimes.push_back(totalUnits > 0.0f ? units / totalUnits : 0.0f);
        units += frame->getDelayUnits();
    }
    return initWithDuration(animation->getDuration() * static_cast<float>(std::max(1u, animation->getLoops())));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index equals -1, so the first update() of a run sets a frame.
    m_shownFrame = -1;
    m_shownLoop = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!m_animation->getRestoreOriginalFrame() || !sprite) {
        // With no frame kept, stop() leaves the last one shown.
        safeRelease(m_originalFrame);
        return;
    }
    // Repeated, each loop starts on the frame the last one restored: the frame kept from then still holds.
    if (!sprite->isFrameDisplayed(m_originalFrame)) assignRetained(m_originalFrame, sprite->displayFrame());
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    if (sprite && m_originalFrame) sprite->setDisplayFrame(m_originalFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned int loops = std::max(1u, m_animation->getLoops());
    float progress = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(loops);
    // At t = 1 with 2 loops, progress is 2; the cap keeps loop at 1, so within is 1 rather than 0.
    unsigned int loop = std::min(loops - 1, static_cast<unsigned int>(std::floor(progress)));
    float within = progress - static_cast<float>(loop);  // 1 only at the very end
    // Finds the first start later than within; the frame before it is due. Starts 0, 0.25, 0.75
    // and within 0.5 give index 1.
    auto after = std::upper_bound(m_splitTimes.begin(), m_splitTimes.end(), within);
    int index = std::max(0, static_cast<int>(after - m_splitTimes.begin()) - 1);
    if (index == m_shownFrame && loop == m_shownLoop) return;
    m_shownFrame = index;
    m_shownLoop = loop;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]->getSpriteFrame());
}

Animate* Animate::copy() const {
    return create(m_animation);
}

Animate* Animate::reverse() const {
    // The same frame objects in reverse order, so each brings its own delay; create() works out
    // new start fractions.
    std::vector<AnimationFrame*> frames(m_animation->getFrames().rbegin(), m_animation->getFrames().rend());
    Animation* reversed =
        Animation::createWithAnimationFrames(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace engine
