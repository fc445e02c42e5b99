#pragma once

#include "shell/KXTabView.h"

// The guilds offered to a player in none.
class KXUIRecommendedGuildLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIRecommendedGuildLayer* create() { return engine::createWithInit<KXUIRecommendedGuildLayer>(); }

    KXUIRecommendedGuildLayer() : KXUITab(kTouchPriority) {}
};
