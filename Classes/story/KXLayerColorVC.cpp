/*
 * Stretches a colour layer past the 1280 by 720 area by the margins from getRootScale and turns
 * corner bytes into float colours.
 */
#include "story/KXLayerColorVC.h"

#include "shell/KXUtil.h"

KXLayerColorVC* KXLayerColorVC::create() {
    return engine::createWithInit<KXLayerColorVC>();
}

bool KXLayerColorVC::init() {
    float marginX = 0.0f;
    float marginY = 0.0f;
    KXUtil::getRootScale(&marginX, &marginY);
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), 1280.0f + 2.0f * marginX, 720.0f + 2.0f * marginY)) return false;
    // With a marginX of 80 the layer is 1440 wide and runs from -80 to 1360.
    setPosition(engine::Point(-marginX, -marginY));
    return true;
}

void KXLayerColorVC::setVertexColor(const VertexColors& colours) {
    for (int corner = 0; corner < 4; ++corner) {
        const uint8_t* c = colours.colors[corner];
        m_squareColors[corner] = engine::Color4F(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
    }
}
