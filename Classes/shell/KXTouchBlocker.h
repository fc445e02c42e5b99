#pragma once

#include "engine/node/Layer.h"

// An invisible layer that takes every touch at its priority while blocking, so that nothing below a popup or a
// running animation reacts. It blocks from creation on.
class KXTouchBlocker : public engine::Layer {
public:
    static KXTouchBlocker* create(int priority);

    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void enableBlock();
    void disableBlock();
    bool isBlocking() const { return m_blocking; }

private:
    bool m_blocking = true;
};
