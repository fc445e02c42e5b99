#pragma once

#include "engine/node/Layer.h"

// An invisible area that swallows the touches falling inside it while it and its parent are shown, so that a
// popup's empty parts do not let taps through to the screen below.
class TouchBlock : public engine::Layer {
public:
    static TouchBlock* createWithSize(const engine::Size& size, int priority);

    bool onTouchBegan(engine::Touch* touch) override;
};
