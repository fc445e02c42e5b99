/*
 * Plays layout timelines as interval actions. A track action samples its keyframes at the elapsed
 * time and writes the value to its target node, while a clock action fires the callbacks that have
 * come due and then reports the end to the manager. Both turn the progress from 0 to 1 back into
 * seconds by multiplying with the duration.
 */
#include "engine/layout/TimelineActions.h"

#include "engine/layout/EngineLoaders.h"
#include "engine/node/Node.h"
#include "engine/node/Sprite.h"

namespace engine {

namespace {
float eased(KeyEase ease, float f) {
    switch (ease) {
        case KeyEase::Linear:
            return f;
        case KeyEase::In:
            return f * f;
        case KeyEase::Out:
            return 1.0f - (1.0f - f) * (1.0f - f);
        case KeyEase::InOut:
            // The two halves meet at 0.5: an input of 0.25 gives 0.125 and 0.75 gives 0.875.
            return f < 0.5f ? 2.0f * f * f : 1.0f - 2.0f * (1.0f - f) * (1.0f - f);
    }
    return f;
}

// These values have no in-between, so they hold until the next key is reached.
bool switchesAtKeys(const std::string& property) {
    return property == "visible" || property == "displayFrame";
}

void applyDisplayFrame(Node* node, const PropertyValue& value) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    SpriteFrame* frame = sprite ? frameForLayoutImage(LayoutImage{value.text, value.sheet}) : nullptr;
    // An unknown frame, or a node that is not a sprite, leaves the current picture in place.
    if (frame) sprite->setDisplayFrame(frame);
}
}  // namespace

TimelineTrackAction* TimelineTrackAction::create(float duration, const TimelineTrack& track) {
    return createWithInit<TimelineTrackAction>(duration, track);
}

bool TimelineTrackAction::init(float duration, const TimelineTrack& track) {
    // valueAt() reads the first and last key unchecked, so an empty track is refused here.
    if (track.keys.empty() || !initWithDuration(duration)) return false;
    m_track = track;
    return true;
}

PropertyValue TimelineTrackAction::valueAt(const TimelineTrack& track, float time) {
    const std::vector<Keyframe>& keys = track.keys;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last key, so the search
    // stops inside the list. It ends on a key later than the time, which also keeps the divisor
    // below above zero.
    std::size_t next = 1;
    while (keys[next].time <= time) ++next;
    const Keyframe& from = keys[next - 1];
    const Keyframe& to = keys[next];
    if (switchesAtKeys(track.property)) return from.value;
    // The ease of the earlier key shapes the segment. From 10 at 0 s to 20 at 2 s with ease In,
    // time 1 gives 0.5, eased to 0.25, so the value is 12.5.
    const float f = eased(from.ease, (time - from.time) / (to.time - from.time));
    PropertyValue value = from.value;
    for (std::size_t i = 0; i < value.numbers.size() && i < to.value.numbers.size(); ++i) {
        value.numbers[i] = from.value.numbers[i] + (to.value.numbers[i] - from.value.numbers[i]) * f;
    }
    return value;
}

void TimelineTrackAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Shows the first key's value at once instead of waiting for the first update.
    apply(valueAt(m_track, 0.0f));
}

void TimelineTrackAction::update(float t) {
    apply(valueAt(m_track, t * m_duration));
}

void TimelineTrackAction::apply(const PropertyValue& value) {
    Node* node = m_target;
    if (!node) return;
    const std::string& property = m_track.property;
    const std::vector<float>& n = value.numbers;
    if (property == "position") {
        node->setPosition(Point(n[0], n[1]));
    } else if (property == "scale") {
        node->setScaleX(n[0]);
        node->setScaleY(n[1]);
    } else if (property == "rotation") {
        node->setRotation(n[0]);
    } else if (property == "opacity") {
        node->setOpacity(clampedByte(n[0]));
    } else if (property == "color") {
        node->setColor(Color3B{clampedByte(n[0]), clampedByte(n[1]), clampedByte(n[2])});
    } else if (property == "visible") {
        node->setVisible(value.flag);
    } else if (property == "displayFrame") {
        applyDisplayFrame(node, value);
    }
}

TimelineClockAction* TimelineClockAction::create(
    float duration, LayoutAnimationManager* manager,
    const std::vector<LayoutAnimationManager::ResolvedCallback>& callbacks) {
    return createWithInit<TimelineClockAction>(duration, manager, callbacks);
}

bool TimelineClockAction::init(float duration, LayoutAnimationManager* manager,
                               const std::vector<LayoutAnimationManager::ResolvedCallback>& callbacks) {
    if (!initWithDuration(duration)) return false;
    m_manager = manager;
    m_callbacks = callbacks;
    return true;
}

void TimelineClockAction::update(float t) {
    const float now = t * m_duration;
    // The manager may stop this action from inside a callback (a callback that starts another timeline).
    if (!m_manager) return;
    // A callback may drop the last other reference to this action; the extra one keeps the members
    // valid until the loop and end check finish.
    retain();
    while (m_target && m_manager && m_nextCallback < m_callbacks.size() && m_callbacks[m_nextCallback].time <= now) {
        // The index advances before the call, so a callback is not fired twice. The list must be
        // in time order, since the loop stops at the first one not yet due.
        m_manager->fireCallback(m_callbacks[m_nextCallback++]);
    }
    // Checked after the callbacks, so one placed at the very end still fires before the timeline
    // is reported as ended.
    if (m_target && m_manager && t >= 1.0f && !m_ended) {
        m_ended = true;
        m_manager->timelineEnded();
    }
    release();
}

}  // namespace engine
