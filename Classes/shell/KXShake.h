#pragma once

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"

// Jitters its target around its parent's origin for a while, then puts it back where it was. The jitter replaces
// the position rather than adding to it: what it shakes (the ground, whole layers) sits at the origin.
class KXShake : public engine::ActionInterval {
public:
    static KXShake* actionWithDuration(float duration, float strengthX, float strengthY);
    static KXShake* actionWithDuration(float duration, float strength);

    bool initWithDuration(float duration, float strengthX, float strengthY);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    KXShake* copy() const override;

private:
    engine::Point m_startPosition;
    float m_strengthX = 0.0f;
    float m_strengthY = 0.0f;
};
