#pragma once

#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

// Plays a frame animation on a sprite: at progress t it shows the frame whose share of the delay units covers
// t, through the animation's loops. With the animation's "restore original frame", the sprite gets back the
// frame it showed at the start when the action stops. On a node that is not a sprite it does nothing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* copy() const override;
    // The frames in reverse order, same timing.
    Animate* reverse() const override;
    Animation* getAnimation() const { return m_animation; }

private:
    Animation* m_animation = nullptr;
    std::vector<float> m_splitTimes;  // start of each frame, 0..1 of one loop
    SpriteFrame* m_originalFrame = nullptr;
    int m_shownFrame = -1;
    unsigned int m_shownLoop = 0;
};

}  // namespace engine
