#pragma once

#include "engine/node/Layer.h"

// The "Now loading..." indicator shown while a request runs. The blocking kind takes every touch at priority
// -2000; either kind holds the modal app flag of its root scene while it is in the scene.
class KXConnectingLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -2000;

    static KXConnectingLayer* create();
    static KXConnectingLayer* create(bool blocking);

    bool initWithBlocking(bool blocking);
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    bool isBlocking() const { return m_blocking; }

private:
    bool m_blocking = true;
};
