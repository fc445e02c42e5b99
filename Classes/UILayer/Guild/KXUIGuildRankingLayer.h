#pragma once

#include "shell/KXTabView.h"

// The guild ranking page.
class KXUIGuildRankingLayer : public KXUITab {
public:
    static constexpr int kTouchPriority = -110;

    static KXUIGuildRankingLayer* create() { return engine::createWithInit<KXUIGuildRankingLayer>(); }

    KXUIGuildRankingLayer() : KXUITab(kTouchPriority) {}
};
