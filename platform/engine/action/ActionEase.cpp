/*
 * Bends the progress of a wrapped action. The ease keeps the clock: the inherited step() turns
 * frame time into t, update() maps it through ease(), and the result goes straight to the inner
 * action's update(), so the inner action's own step() is not used. Start and stop are passed on to
 * the inner action, while copy() and reverse() wrap a copied or reversed inner action through
 * makeWith().
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kOvershoot = 1.70158f;

template <typename Ease, typename... Args>
Ease* makeEase(ActionInterval* inner, Args... args) {
    return createWithInit<Ease>(inner, args...);
}

}  // namespace

ActionEase::~ActionEase() {
    safeRelease(m_inner);
}

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) return false;
    assignRetained(m_inner, inner);
    // The duration is taken once, so a later change to the inner action's duration does not reach
    // the ease.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The target is set just between start and stop, so the inner action is not stopped twice. The
    // base call clears it and must come last.
    if (m_target) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    m_inner->update(ease(t));
}

ActionEase* ActionEase::copy() const {
    ActionInterval* inner = m_inner->copy();
    // An inner action that cannot be copied makes the whole ease uncopyable, reported as null.
    return inner ? makeWith(inner) : nullptr;
}

ActionEase* ActionEase::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    return inner ? makeWith(inner) : nullptr;
}

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    m_rate = rate;
    return ActionEase::init(inner);
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return makeEase<EaseIn>(inner, rate);
}

float EaseIn::ease(float t) const {
    return std::pow(t, m_rate);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return makeEase<EaseOut>(inner, rate);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / m_rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return makeEase<EaseInOut>(inner, rate);
}

float EaseInOut::ease(float t) const {
    float doubled = t * 2.0f;
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 0.875; the halves meet at
    // 0.5.
    if (doubled < 1.0f) return 0.5f * std::pow(doubled, m_rate);
    return 1.0f - 0.5f * std::pow(2.0f - doubled, m_rate);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    return makeEase<EaseExponentialOut>(inner);
}

float EaseExponentialOut::ease(float t) const {
    // The curve alone would end at 1 - 2^-10, just short of the goal, so the end is set to exactly
    // 1.
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return makeEase<EaseBackOut>(inner);
}

float EaseBackOut::ease(float t) const {
    float u = t - 1.0f;
    // Passes 1 on the way: t = 0.5 gives u = -0.5 and a result of about 1.088. Inner actions must
    // cope with progress above 1.
    return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

EaseSineIn* EaseSineIn::create(ActionInterval* inner) {
    return makeEase<EaseSineIn>(inner);
}

float EaseSineIn::ease(float t) const {
    return 1.0f - std::cos(t * kPi / 2.0f);
}

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
    return makeEase<EaseSineOut>(inner);
}

float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi / 2.0f);
}

EaseBounce* EaseBounce::create(ActionInterval* inner) {
    return makeEase<EaseBounce>(inner);
}

float EaseBounce::bounceTime(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        // Shifting t to the middle of the piece makes a dip to 0.75 that is back at 1 on both
        // edges; the later pieces dip less, to 0.9375 and 0.984375.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    return makeEase<EaseBounceOut>(inner);
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* inner) {
    return makeEase<EaseBounceInOut>(inner);
}

float EaseBounceInOut::ease(float t) const {
    // The first half runs the curve backwards and upside down, so it leaves 0 with small bounces
    // and reaches 0.5, where the second half takes over.
    if (t < 0.5f) return (1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f;
    return bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

}  // namespace engine
