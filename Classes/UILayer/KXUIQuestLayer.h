#pragma once

#include "shell/KXUILayer.h"

// The quest panel: the daily missions and the achievements.
class KXUIQuestLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIQuestLayer* create() { return engine::createWithInit<KXUIQuestLayer>(); }

    KXUIQuestLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
};
