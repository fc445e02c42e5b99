#pragma once

#include "engine/action/Action.h"

namespace engine {

// An easing wrapper: passes f(t) to the inner action; lasts as long as the inner one. The reverse of an ease
// is the same ease over the inner action's reverse.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* copy() const override;
    ActionEase* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner; }

    virtual float ease(float t) const = 0;

protected:
    // A new autoreleased ease of this kind and rate over inner.
    virtual ActionEase* makeWith(ActionInterval* inner) const = 0;

    ActionInterval* m_inner = nullptr;
};

// Eases with a rate r.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return m_rate; }

protected:
    float m_rate = 1.0f;
};

// t^r
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner, m_rate); }
};

// t^(1/r)
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner, m_rate); }
};

// t' = 2t; t' < 1: 0.5 t'^r, else 1 - 0.5 (2 - t')^r
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner, m_rate); }
};

// 1 at t = 1, else 1 - 2^(-10 t)
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* inner);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

// Overshoots by 1.70158 before settling: u = t - 1; u^2 ((o + 1) u + o) + 1
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

// 1 - cos(t pi / 2)
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* inner);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

// sin(t pi / 2)
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* inner);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

// The plain bounce base: linear timing; the bounce kinds below derive from it.
class EaseBounce : public ActionEase {
public:
    static EaseBounce* create(ActionInterval* inner);
    float ease(float t) const override { return t; }
    // The piecewise bounce curve (pieces of 7.5625 u^2 at 1/2.75, 2/2.75, 2.5/2.75).
    static float bounceTime(float t);

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

class EaseBounceOut : public EaseBounce {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    float ease(float t) const override { return bounceTime(t); }

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

// The bounce mirrored on both halves.
class EaseBounceInOut : public EaseBounce {
public:
    static EaseBounceInOut* create(ActionInterval* inner);
    float ease(float t) const override;

protected:
    ActionEase* makeWith(ActionInterval* inner) const override { return create(inner); }
};

}  // namespace engine
