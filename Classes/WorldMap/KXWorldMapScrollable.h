#pragma once

#include "engine/node/Layer.h"
#include "shell/KXLayoutClass.h"

// The scrollable world of one island group.
class KXWorldMapScrollable : public engine::Layer {
public:
    static KXWorldMapScrollable* create() { return engine::createWithInit<KXWorldMapScrollable>(); }

    // Process-wide: the stage a won battle opened (-1 for none) and the map the player last looked at.
    static inline int nextUnlockedStage = -1;
    static inline int lastTouchedMapId = 1;
};

KX_LAYOUT_LOADER(KXWorldMapScrollableLoader, KXWorldMapScrollable, engine::LayerLoader)
