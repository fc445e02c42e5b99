/*
 * Implements the actions that do their work in a single update(). ActionInstant::step() marks the
 * action done and calls update(1), while a Sequence, Spawn or Repeat calls update() directly; the
 * progress value is ignored either way. The node actions change m_target and do nothing without
 * one. The call actions hold either a function or a retained object with a member function,
 * settled in init().
 */
#include "engine/action/ActionInstant.h"

#include "engine/node/Node.h"

namespace engine {

Show* Show::create() {
    return createWithInit<Show>();
}

void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createWithInit<Hide>();
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createWithInit<ToggleVisibility>();
}

void ToggleVisibility::update(float) {
    // Reads the visibility when the action runs, not when it is created, so earlier steps of a
    // sequence count.
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

RemoveSelf* RemoveSelf::create() {
    return createWithInit<RemoveSelf>();
}

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

Place* Place::create(const Point& position) {
    return createWithInit<Place>(position);
}

bool Place::init(const Point& position) {
    m_position = position;
    return true;
}

void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

// --- CallFunc ---

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    return createWithInit<CallFunc>(target, selector);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createWithInit<CallFunc>(std::move(function));
}

CallFunc::~CallFunc() {
    safeRelease(m_selectorTarget);
}

bool CallFunc::init(Ref* target, SEL_CallFunc selector) {
    // Both parts are required, as update() checks the object but not the selector before the call.
    if (!target || !selector) return false;
    assignRetained(m_selectorTarget, target);
    m_selector = selector;
    return true;
}

bool CallFunc::init(std::function<void()> function) {
    m_function = std::move(function);
    // An empty function is refused here, so a successful init() leaves something to call.
    return static_cast<bool>(m_function);
}

void CallFunc::update(float) {
    // The function wins when set; otherwise the object and selector are used. No node is needed,
    // unlike in CallFuncN.
    if (m_function) {
        m_function();
    } else if (m_selectorTarget) {
        (m_selectorTarget->*m_selector)();
    }
}

CallFunc* CallFunc::copy() const {
    // The copy takes its own reference to the object, or its own copy of the function with
    // whatever it captured by value.
    return m_function ? create(m_function) : create(m_selectorTarget, m_selector);
}

// --- CallFuncN ---

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    return createWithInit<CallFuncN>(target, selector);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createWithInit<CallFuncN>(std::move(function));
}

CallFuncN::~CallFuncN() {
    safeRelease(m_selectorTarget);
}

bool CallFuncN::init(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) return false;
    assignRetained(m_selectorTarget, target);
    m_selector = selector;
    return true;
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    m_function = std::move(function);
    return static_cast<bool>(m_function);
}

void CallFuncN::update(float) {
    // Without a node there is nothing to pass, so the call is skipped rather than made with null.
    Node* node = m_target;
    if (!node) return;
    if (m_function) {
        m_function(node);
    } else if (m_selectorTarget) {
        (m_selectorTarget->*m_selector)(node);
    }
}

CallFuncN* CallFuncN::copy() const {
    // Makes the same choice as update(), so the copy calls in the same way as this action.
    return m_function ? create(m_function) : create(m_selectorTarget, m_selector);
}

}  // namespace engine
