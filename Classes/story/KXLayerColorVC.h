#pragma once

#include <cstdint>

#include "engine/node/Layer.h"

// A full-screen colour layer with its own colour at each corner; it reaches over the letterbox bars too.
class KXLayerColorVC : public engine::LayerColor {
public:
    // Red, green, blue and alpha of each corner: left-bottom, right-bottom, left-top, right-top.
    struct VertexColors {
        uint8_t colors[4][4];
    };

    static KXLayerColorVC* create();
    bool init() override;

    void setVertexColor(const VertexColors& colours);
};
