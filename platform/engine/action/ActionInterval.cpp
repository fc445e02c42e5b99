/*
 * Implements the timed actions: containers that run other actions, and actions that move a node
 * property from a start value to an end value. Progress t comes in through update(); containers
 * turn it into time or runs and hand each child its own progress, calling startWithTarget(),
 * update() and stop() in that order. Property actions read the node in startWithTarget() and
 * compute each value from that start, not from the previous frame. Since a child can stop its
 * container from within update(), the containers check m_target again after such calls.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Values.h"
#include "engine/node/Node.h"

namespace engine {

namespace {

// Lets a child finish when rounding leaves the time a hair short of its end, instead of one frame
// late.
constexpr float kTimeTolerance = 1e-6f;

uint8_t toByte(float value) {
    // Eases can push a value outside 0..255, and converting such a float to a byte is undefined,
    // so it is clamped first. Fractions are cut off: 127.5 becomes 127.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// Copies of a list of actions; empty when one of them cannot be copied.
std::vector<FiniteTimeAction*> copyAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* copy = action->copy();
        // Empty can serve as the failure sign because init() refuses empty lists, so a valid
        // container has at least one child to copy.
        if (!copy) return {};
        copies.push_back(copy);
    }
    return copies;
}

// Reverses each action but keeps the list order; Sequence::reverse() turns the order round itself.
// One action without a reverse empties the result.
std::vector<FiniteTimeAction*> reverseAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* reverse = action->reverse();
        if (!reverse) return {};
        reversed.push_back(reverse);
    }
    return reversed;
}

void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) action->retain();
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* action : actions) action->release();
    actions.clear();
}

// Guards init() of both containers, whose later loops use each child without a null check.
bool allPresent(const std::vector<FiniteTimeAction*>& actions) {
    return !actions.empty() &&
           std::none_of(actions.begin(), actions.end(), [](const FiniteTimeAction* a) { return a == nullptr; });
}

}  // namespace

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Sequence>(actions);
}

Sequence* Sequence::create(Array* actions) {
    std::vector<FiniteTimeAction*> list;
    if (actions) {
        for (std::size_t i = 0; i < actions->count(); ++i) {
            // An entry of another type becomes null here, and init() then refuses the whole list
            // instead of skipping the entry.
            list.push_back(dynamic_cast<FiniteTimeAction*>(actions->objectAtIndex(i)));
        }
    }
    return create(list);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Sequence::~Sequence() {
    releaseAll(m_actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions)) return false;
    m_actions = actions;
    retainAll(m_actions);
    float total = 0.0f;
    for (FiniteTimeAction* action : m_actions) {
        // Durations of 1, 0.5 and 2 give starts of 0, 1 and 1.5 and a total of 3.5. The starts are
        // fixed here, so a child's duration must not change afterwards.
        m_starts.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet. Each starts when its turn comes, so it reads the node as the child
    // before left it: two MoveBy actions in a row add up.
    m_index = 0;
    m_indexStarted = false;
}

void Sequence::stop() {
    // At most one child is running, the one at m_index; finished ones were stopped in update() and
    // later ones never started.
    if (m_indexStarted && m_index < m_actions.size()) m_actions[m_index]->stop();
    m_indexStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    float time = t * m_duration;
    // One call can pass several children. With durations 1 and 0.5, a jump to t = 0.8 is time 1.2:
    // the first child is finished with progress 1, and the second starts and gets (1.2 - 1) / 0.5
    // = 0.4.
    while (m_target && m_index < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_index];
        if (!m_indexStarted) {
            action->startWithTarget(m_target);
            m_indexStarted = true;
        }
        float start = m_starts[m_index];
        float duration = action->getDuration();
        // At t = 1 the remaining children are run to their end whatever rounding says. A child
        // without duration also finishes here, which keeps the division below from dividing by 0.
        if (t >= 1.0f || duration <= 0.0f || time + kTimeTolerance >= start + duration) {
            action->update(1.0f);
            // The child may have stopped this sequence, for example from a callback. stop() has
            // then already stopped the child, so the index must stay as it is.
            if (!m_target) return;
            action->stop();
            m_indexStarted = false;
            ++m_index;
            continue;
        }
        // An ease can move t back to before this child's start; the child then holds at 0, and
        // finished children are not reopened.
        action->update(std::max(0.0f, (time - start) / duration));
        return;
    }
}

Sequence* Sequence::copy() const {
    auto copies = copyAll(m_actions);
    return copies.empty() ? nullptr : create(copies);
}

Sequence* Sequence::reverse() const {
    auto reversed = reverseAll(m_actions);
    if (reversed.empty()) return nullptr;
    // The last child must run first: move then fade becomes fade back then move back.
    std::reverse(reversed.begin(), reversed.end());
    return create(reversed);
}

// --- Spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Spawn>(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Spawn::~Spawn() {
    releaseAll(m_actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions)) return false;
    m_actions = actions;
    retainAll(m_actions);
    float longest = 0.0f;
    // The spawn lasts as long as its longest child; shorter ones finish early and are left alone
    // after that.
    for (FiniteTimeAction* action : m_actions) longest = std::max(longest, action->getDuration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Flags are reset on each start, so the same spawn can run again inside a Repeat.
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* action : m_actions) action->startWithTarget(target);
}

void Spawn::stop() {
    // The flags are sized at the first start, so the second bound skips the children of a spawn
    // that was never started.
    for (std::size_t i = 0; i < m_actions.size() && i < m_finished.size(); ++i) {
        if (!m_finished[i]) {
            // Marked before the call, so a nested stop() does not stop the same child twice.
            m_finished[i] = true;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float time = t * m_duration;
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i]) continue;
        FiniteTimeAction* action = m_actions[i];
        float duration = action->getDuration();
        // With durations 1 and 2, t = 0.6 is time 1.2: the first child gets 1 and is stopped, the
        // second gets 1.2 / 2 = 0.6.
        bool completes = t >= 1.0f || time + kTimeTolerance >= duration;
        action->update(completes ? 1.0f : time / duration);
        // Without a target the child's update has stopped the spawn, and stop() has already dealt
        // with this child.
        if (completes && m_target) {
            m_finished[i] = true;
            action->stop();
        }
    }
}

Spawn* Spawn::copy() const {
    auto copies = copyAll(m_actions);
    return copies.empty() ? nullptr : create(copies);
}

Spawn* Spawn::reverse() const {
    auto reversed = reverseAll(m_actions);
    return reversed.empty() ? nullptr : create(reversed);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createWithInit<Repeat>(action, times);
}

Repeat::~Repeat() {
    safeRelease(m_inner);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    // Zero runs are refused, so a valid repeat plays its inner action at least once.
    if (!action || times == 0) return false;
    assignRetained(m_inner, action);
    m_times = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_completed < m_times) m_inner->stop();
    // Counting the runs as complete keeps a second stop() from reaching the inner action again.
    m_completed = m_times;
    ActionInterval::stop();
}

// Progress is measured in runs of the inner action, so each run starts at exactly its share of the time.
void Repeat::update(float t) {
    // With 3 runs, t = 0.5 gives 1.5: the first run is finished, the second is started and gets
    // progress 0.5.
    float runs = t * static_cast<float>(m_times);
    while (m_target && m_completed < m_times &&
           (t >= 1.0f || runs + kTimeTolerance >= static_cast<float>(m_completed + 1))) {
        m_inner->update(1.0f);
        // The inner action has stopped this repeat, and stop() has already closed the count; going
        // on would count past m_times.
        if (!m_target) return;
        m_inner->stop();
        // Restarted only if a run is left, so after the last one the inner action stays stopped.
        // The restart makes a MoveBy go on from where the last run ended.
        if (++m_completed < m_times) m_inner->startWithTarget(m_target);
    }
    if (m_target && m_completed < m_times) m_inner->update(std::max(0.0f, runs - static_cast<float>(m_completed)));
}

Repeat* Repeat::copy() const {
    FiniteTimeAction* inner = m_inner->copy();
    return inner ? create(inner, m_times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? create(inner, m_times) : nullptr;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWithInit<RepeatForever>(action);
}

RepeatForever::~RepeatForever() {
    safeRelease(m_inner);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    assignRetained(m_inner, action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    // Goes straight to the base Action, as the time is kept by the inner action and not by this
    // one.
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_target) m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // A run that ends inside this frame hands the rest of the frame to the next run.
    while (m_target && m_inner->isDone()) {
        // Must be read before the restart, which sets the elapsed time to 0. With a 0.3 s run and
        // a 1.0 s frame the overflow goes 0.7, 0.4, 0.1, so three runs end and the fourth is 0.1 s
        // in.
        float overflow = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // A run without duration would be done again at once and loop forever, so it gets one run
        // per frame. The overflow can be slightly negative because isDone() allows a small
        // tolerance.
        if (m_inner->getDuration() <= 0.0f || overflow <= 0.0f) return;
        m_inner->step(overflow);
    }
}

RepeatForever* RepeatForever::copy() const {
    ActionInterval* inner = m_inner->copy();
    return inner ? create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    return inner ? create(inner) : nullptr;
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return createWithInit<DelayTime>(duration);
}

DelayTime* DelayTime::copy() const {
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const {
    // A wait is the same in both directions, so a reversed sequence keeps its gaps.
    return create(m_duration);
}

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return createWithInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Point& delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    // Always counted from the start position, so rounding does not pile up. It also overwrites
    // other moves made meanwhile: two moves running at once on a node do not add up.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::copy() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return createWithInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Point& position) {
    m_end = position;
    // The distance depends on where the node is at the start, so zero stands in until
    // startWithTarget().
    return MoveBy::init(duration, Point::ZERO);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs m_start, which the base call has just read. A new start works out a new distance to
    // the same end.
    m_delta = m_end - m_start;
}

MoveTo* MoveTo::copy() const {
    return create(m_duration, m_end);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    m_endX = scaleX;
    m_endY = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

ScaleTo* ScaleTo::copy() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleBy>(duration, scaleX, scaleY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here the end values are factors: a start of 2 with factor 1.5 gives a delta of 1 and ends at
    // 3. The base call must come first, as it reads the start and sets deltas meant for ScaleTo.
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

ScaleBy* ScaleBy::copy() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::reverse() const {
    // Scaling by 0 has no inverse factor. Otherwise factor 2 is undone by 0.5.
    if (m_endX == 0.0f || m_endY == 0.0f) return nullptr;
    return create(m_duration, 1.0f / m_endX, 1.0f / m_endY);
}

// --- RotateTo / RotateBy ---

RotateTo* RotateTo::create(float duration, float degrees) {
    return createWithInit<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    m_end = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = std::fmod(target->getRotation(), 360.0f);
    // Picks the shorter way round. From 350 to 10 the difference is -340, corrected to 20, so the
    // node ends at 370, the same direction as 10. Both values stay within one turn, so one
    // correction is enough.
    m_delta = std::fmod(m_end - m_start, 360.0f);
    if (m_delta > 180.0f) m_delta -= 360.0f;
    if (m_delta < -180.0f) m_delta += 360.0f;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateTo* RotateTo::copy() const {
    return create(m_duration, m_end);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createWithInit<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    m_delta = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The angle is not reduced to one turn here, so 720 degrees really makes two turns.
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::copy() const {
    return create(m_duration, m_delta);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}

// --- Fades ---

FadeIn* FadeIn::create(float duration) {
    return createWithInit<FadeIn>(duration);
}

void FadeIn::update(float t) {
    // Starts from 0 whatever opacity the node has; FadeTo is the one that starts from the current
    // value.
    if (m_target) m_target->setOpacity(toByte(255.0f * t));
}

FadeIn* FadeIn::copy() const {
    return create(m_duration);
}

ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return createWithInit<FadeOut>(duration);
}

void FadeOut::update(float t) {
    if (m_target) m_target->setOpacity(toByte(255.0f * (1.0f - t)));
}

FadeOut* FadeOut::copy() const {
    return create(m_duration);
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWithInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    m_to = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 200 to 100, t = 0.5 gives 150; the difference may be negative.
    if (m_target) m_target->setOpacity(toByte(m_from + (static_cast<float>(m_to) - m_from) * t));
}

FadeTo* FadeTo::copy() const {
    return create(m_duration, m_to);
}

// --- Tints ---

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createWithInit<TintTo>(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, const Color3B& color) {
    m_to = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target) return;
    // Each channel moves on its own between its two values and is clamped, so an overshooting ease
    // cannot wrap a colour round.
    auto channel = [t](uint8_t from, uint8_t to) { return toByte(from + (static_cast<float>(to) - from) * t); };
    m_target->setColor(Color3B{channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)});
}

TintTo* TintTo::copy() const {
    return create(m_duration, m_to.r, m_to.g, m_to.b);
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createWithInit<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    m_delta[0] = deltaRed;
    m_delta[1] = deltaGreen;
    m_delta[2] = deltaBlue;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B& color = target->getColor();
    m_from[0] = color.r;
    m_from[1] = color.g;
    m_from[2] = color.b;
}

void TintBy::update(float t) {
    if (!m_target) return;
    uint8_t channels[3];
    // Deltas may be negative or lead past the range: 200 with a delta of 100 gives 250 at t = 0.5
    // and stays at 255 at the end.
    for (int i = 0; i < 3; ++i) channels[i] = toByte(m_from[i] + m_delta[i] * t);
    m_target->setColor(Color3B{channels[0], channels[1], channels[2]});
}

TintBy* TintBy::copy() const {
    return create(m_duration, m_delta[0], m_delta[1], m_delta[2]);
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, so it is cast back to fit the parameters.
    return create(m_duration, static_cast<int16_t>(-m_delta[0]), static_cast<int16_t>(-m_delta[1]),
                  static_cast<int16_t>(-m_delta[2]));
}

// --- Blink ---

Blink* Blink::create(float duration, unsigned int times) {
    return createWithInit<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned int times) {
    // Zero blinks would make update() divide by 0.
    if (times == 0) return false;
    m_times = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::stop() {
    // An early stop can fall in a hidden phase, so the visibility found at the start is put back.
    // This must come before the base call, which clears the target.
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!m_target) return;
    if (t >= 1.0f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(m_times);
    // Each slice is hidden first and visible after. With 2 blinks a slice is 0.5, so t = 0.1 is
    // hidden and t = 0.3 is visible.
    m_target->setVisible(std::fmod(t, slice) >= slice / 2.0f);
}

Blink* Blink::copy() const {
    return create(m_duration, m_times);
}

Blink* Blink::reverse() const {
    return create(m_duration, m_times);
}

// --- Jumps ---

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned int jumps) {
    return createWithInit<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Point& delta, float height, unsigned int jumps) {
    m_delta = delta;
    m_height = height;
    // Zero jumps count as one.
    m_jumps = std::max(1u, jumps);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target) return;
    float hop = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // An ease can pass t above 1, where the remainder would begin another hop; this keeps the node
    // on the ground line.
    if (t >= 1.0f) hop = 0.0f;
    // The parabola is 0 at both ends of a hop and m_height in its middle: with 2 jumps, t = 0.25
    // gives hop = 0.5 and the full height. The straight rise or fall is added on top.
    float y = m_height * 4.0f * hop * (1.0f - hop) + m_delta.y * t;
    m_target->setPosition(m_start + Point(m_delta.x * t, y));
}

JumpBy* JumpBy::copy() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const {
    return create(m_duration, -m_delta, m_height, m_jumps);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned int jumps) {
    JumpTo* action = createWithInit<JumpTo>(duration, position, height, jumps);
    // The end is stored apart from m_delta because init() puts the position there and
    // startWithTarget() replaces it with the distance from the node.
    if (action) action->m_end = position;
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

JumpTo* JumpTo::copy() const {
    // Passes the end position, not m_delta, which after a start holds a distance.
    return create(m_duration, m_end, m_height, m_jumps);
}

}  // namespace engine
