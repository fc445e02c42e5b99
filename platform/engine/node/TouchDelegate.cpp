#include "engine/node/TouchDelegate.h"

namespace engine {

namespace {

// Until a dispatcher is installed, registrations go nowhere, so callers never need a null check.
class NoTouchInput : public TouchDelegateRegistry {
public:
    void addTargetedDelegate(TouchDelegate*, int, bool) override {}
    void addStandardDelegate(TouchDelegate*, int) override {}
    void removeDelegate(TouchDelegate*) override {}
    void setPriority(int, TouchDelegate*) override {}
    bool isRegistered(const TouchDelegate*) const override { return false; }
};

NoTouchInput g_noTouchInput;
TouchDelegateRegistry* g_registry = &g_noTouchInput;

}  // namespace

void TouchDelegateRegistry::install(TouchDelegateRegistry* registry) {
    g_registry = registry ? registry : &g_noTouchInput;
}

TouchDelegateRegistry* TouchDelegateRegistry::current() {
    return g_registry;
}

}  // namespace engine
