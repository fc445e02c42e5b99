#pragma once

#include "shell/KXTabView.h"

// The battle-log list, the page of the battle-log tab view.
class KXUIHistoryLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -120;

    static KXUIHistoryLayer* create() { return engine::createWithInit<KXUIHistoryLayer>(); }

    KXUIHistoryLayer() : KXUITab(kTouchPriority) {}
};
