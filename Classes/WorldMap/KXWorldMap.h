#pragma once

#include "engine/node/Layer.h"

// The world map the attack button leads to: the stages of the story and the search for an opponent.
class KXWorldMap : public engine::Layer {
public:
    static KXWorldMap* create();
};
