#pragma once

#include "shell/KXTabView.h"

// The guild's donation log, a page of the chat panel.
class KXUIDonateLogLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -120;

    static KXUIDonateLogLayer* create() { return engine::createWithInit<KXUIDonateLogLayer>(); }

    KXUIDonateLogLayer() : KXUITab(kTouchPriority) {}
};
