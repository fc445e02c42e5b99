#pragma once

#include "shell/KXTabView.h"

// The player ranking page.
class KXUIUserRankingLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIUserRankingLayer* create() { return engine::createWithInit<KXUIUserRankingLayer>(); }

    KXUIUserRankingLayer() : KXUITab(kTouchPriority) {}
};
