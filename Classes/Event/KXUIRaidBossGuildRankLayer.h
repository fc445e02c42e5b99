/*
 * Defines a tab page that takes everything from KXUITab and only fixes the touch priority at -110.
 */
#pragma once

#include "shell/KXTabView.h"

// The raid event's guild ranking page.
class KXUIRaidBossGuildRankLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIRaidBossGuildRankLayer* create() { return engine::createWithInit<KXUIRaidBossGuildRankLayer>(); }

    KXUIRaidBossGuildRankLayer() : KXUITab(kTouchPriority) {}
};
