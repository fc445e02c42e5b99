/*
 * Declares actions that take no time: visibility changes, removal, placement and callbacks. Each
 * is made by its create(), which passes the arguments to init(), and does its work in update().
 * What copy() and reverse() return matters to the containers: one null from a child makes a
 * Sequence or Spawn return null as well.
 */
#pragma once

#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    // Nothing is stored per action, so a new one is as good as a copy.
    Show* copy() const override { return create(); }
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* copy() const override { return create(); }
    ActionInstant* reverse() const override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* copy() const override { return create(); }
    // A second toggle undoes the first, so the reverse is simply another toggle.
    ToggleVisibility* reverse() const override { return create(); }
};

// Removes the node from its parent with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    void update(float t) override;
    // There is no reverse() here, so the inherited null stands and a sequence holding this action
    // cannot be reversed.
    RemoveSelf* copy() const override { return create(); }
};

// Sets a fixed position at once. The old position is not kept, so there is no reverse and the
// inherited one returns null.
class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    bool init(const Point& position);
    void update(float t) override;
    Place* copy() const override { return create(m_position); }

private:
    Point m_position;
};

// Calls a member function of a target (retained until the action goes) or a function, when reached.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    bool init(Ref* target, SEL_CallFunc selector);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* copy() const override;
    // A call cannot be undone, so the reverse makes the same call; this keeps sequences with
    // callbacks reversible.
    CallFunc* reverse() const override { return copy(); }

private:
    // Set only by the selector form of init() and released in the destructor; it stays null when a
    // function is used.
    Ref* m_selectorTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_function;
};

// As CallFunc, passing the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    ~CallFuncN() override;
    bool init(Ref* target, SEL_CallFuncN selector);
    bool init(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* copy() const override;
    // As in CallFunc, a reversed sequence still makes the call, at its mirrored place.
    CallFuncN* reverse() const override { return copy(); }

private:
    Ref* m_selectorTarget = nullptr;
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_function;
};

}  // namespace engine
