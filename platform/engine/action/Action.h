#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of every action. The action manager calls startWithTarget() when the action is run, step(dt) once per
// frame and stop() when it is done or stopped. The target is not retained by the action: the manager retains it.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame of dt seconds.
    virtual void step(float dt) { (void)dt; }
    // Progress t in 0..1 (eases may pass values outside while overshooting).
    virtual void update(float t) { (void)t; }
    // A fresh, unstarted action of the same kind and settings; null where the kind cannot be copied.
    virtual Action* copy() const { return nullptr; }

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    // The action that undoes this one (null where there is none).
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* copy() const override { return nullptr; }

protected:
    float m_duration = 0.0f;
};

// The base of timed actions, game ones included: subclasses implement update(t) (and startWithTarget to
// capture start values). Progress is min(1, elapsed / duration); a zero duration completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return m_elapsed; }
    ActionInterval* copy() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float m_elapsed = 0.0f;
    bool m_stepped = false;
};

// An action that happens at once: its first step completes it.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;
    ActionInstant* copy() const override { return nullptr; }
    ActionInstant* reverse() const override { return nullptr; }

private:
    bool m_done = false;
};

}  // namespace engine
