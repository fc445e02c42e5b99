#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// One hero's row of the result view.
class HeroResultNode : public engine::Node {
public:
    static HeroResultNode* create() { return engine::createWithInit<HeroResultNode>(); }
};

KX_LAYOUT_LOADER(HeroResultNodeLoader, HeroResultNode, engine::NodeLoader)
