#pragma once

#include "engine/node/Layer.h"
#include "shell/KXLayoutClass.h"

// The scrollable world of one island group.
class KXWorldMapScrollable : public engine::Layer {
public:
    static KXWorldMapScrollable* create() { return engine::createWithInit<KXWorldMapScrollable>(); }
};

KX_LAYOUT_LOADER(KXWorldMapScrollableLoader, KXWorldMapScrollable, engine::LayerLoader)
