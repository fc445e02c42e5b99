#pragma once

#include "shell/KXTabView.h"

// The guild search page.
class KXUIGuildSearchLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -120;

    static KXUIGuildSearchLayer* create() { return engine::createWithInit<KXUIGuildSearchLayer>(); }

    KXUIGuildSearchLayer() : KXUITab(kTouchPriority) {}
};
