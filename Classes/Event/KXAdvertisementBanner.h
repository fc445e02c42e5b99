#pragma once

#include "engine/node/Layer.h"

// The banner of the running campaigns on the home screen of players past the first story stages.
class KXAdvertisementBanner : public engine::Layer {
public:
    static KXAdvertisementBanner* create() { return engine::createWithInit<KXAdvertisementBanner>(); }
};
