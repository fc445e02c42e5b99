#pragma once

#include "shell/KXTabView.h"

// The raid event's ranking within the player's guild.
class KXUIRaidBossRankInGuild : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIRaidBossRankInGuild* create() { return engine::createWithInit<KXUIRaidBossRankInGuild>(); }

    KXUIRaidBossRankInGuild() : KXUITab(kTouchPriority) {}
};
