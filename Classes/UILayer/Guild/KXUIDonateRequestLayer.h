#pragma once

#include "shell/KXUILayer.h"

// A panel with only its quit button, kept for a request screen the game does not open.
class KXUIDonateRequestLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIDonateRequestLayer* create() { return engine::createWithInit<KXUIDonateRequestLayer>(); }

    KXUIDonateRequestLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    bool init() override;
};
