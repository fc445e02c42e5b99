#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// One hero camp to choose.
class HeroSetCamp : public engine::Node {
public:
    static HeroSetCamp* create() { return engine::createWithInit<HeroSetCamp>(); }
};

KX_LAYOUT_LOADER(HeroSetCampLoader, HeroSetCamp, engine::NodeLoader)
