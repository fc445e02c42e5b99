#pragma once

#include "engine/node/Layer.h"
#include "engine/touch/Touch.h"

namespace testsupport {

// A touch layer that claims every touch reaching it and counts them: put it below a widget to see whether
// the widget swallowed a touch or let it through.
class CountingLayer : public engine::Layer {
public:
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace testsupport
