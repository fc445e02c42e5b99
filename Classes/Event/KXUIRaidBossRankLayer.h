/*
 * Defines a plain KXUITab page whose one setting of its own is the touch priority, -110.
 */
#pragma once

#include "shell/KXTabView.h"

// The raid event's player ranking page.
class KXUIRaidBossRankLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIRaidBossRankLayer* create() { return engine::createWithInit<KXUIRaidBossRankLayer>(); }

    KXUIRaidBossRankLayer() : KXUITab(kTouchPriority) {}
};
