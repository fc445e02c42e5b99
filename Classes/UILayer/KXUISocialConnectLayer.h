#pragma once

#include "shell/KXTabView.h"

// The social-network connection page.
class KXUISocialConnectLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUISocialConnectLayer* create() { return engine::createWithInit<KXUISocialConnectLayer>(); }

    KXUISocialConnectLayer() : KXUITab(kTouchPriority) {}
};
