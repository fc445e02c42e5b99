#pragma once

namespace engine {

class Set;
class Touch;  // the touch dispatcher's touch object

// The callbacks a touch handler answers. A handler registered one touch at a time gets the four single-touch
// callbacks (began answers whether it claims the touch); one registered for all touches gets the set variants.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
    virtual void onTouchesBegan(Set* touches) { (void)touches; }
    virtual void onTouchesMoved(Set* touches) { (void)touches; }
    virtual void onTouchesEnded(Set* touches) { (void)touches; }
    virtual void onTouchesCancelled(Set* touches) { (void)touches; }
};

// Registration with the touch dispatcher; lower priorities are asked first. The dispatcher installs itself
// here; until it does, current() answers a registry that ignores everything (a headless run without input).
class TouchDelegateRegistry {
public:
    virtual ~TouchDelegateRegistry() = default;
    virtual void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) = 0;
    virtual void addStandardDelegate(TouchDelegate* delegate, int priority) = 0;
    virtual void removeDelegate(TouchDelegate* delegate) = 0;
    virtual void setPriority(int priority, TouchDelegate* delegate) = 0;
    virtual bool isRegistered(const TouchDelegate* delegate) const = 0;

    // Not owned; null removes it.
    static void install(TouchDelegateRegistry* registry);
    // Never null.
    static TouchDelegateRegistry* current();
};

}  // namespace engine
