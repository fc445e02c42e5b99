/*
 * Gives the layout loader a plain node to create, adding no state of its own.
 */
#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// The hero stats page.
class HeroStatusNode : public engine::Node {
public:
    static HeroStatusNode* create() { return engine::createWithInit<HeroStatusNode>(); }
};

KX_LAYOUT_LOADER(HeroStatusNodeLoader, HeroStatusNode, engine::NodeLoader)
