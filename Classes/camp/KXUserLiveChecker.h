#pragma once

#include "engine/node/Layer.h"

class KXMainGameLayer;

// Marks the player absent after 30 s without a touch on the home screen. It sits above every other layer but never
// claims a touch, so the touch still reaches what lies below it.
class KXUserLiveChecker : public engine::Layer {
public:
    static constexpr int kTouchPriority = -2000;
    static constexpr float kAbsentSeconds = 30.0f;

    static KXUserLiveChecker* create(KXMainGameLayer* home);
    bool onTouchBegan(engine::Touch* touch) override;
    void update(float dt) override;
    float getIdleTime() const { return m_idleTime; }

private:
    explicit KXUserLiveChecker(KXMainGameLayer* home) : m_home(home) {}
    bool init() override;

    KXMainGameLayer* m_home;  // not retained: the home layer owns this checker
    float m_idleTime = 0.0f;
};
