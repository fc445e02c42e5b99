/*
 * Declares a plain page node with no state or behaviour of its own, plus a layout loader.
 */
#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// The hero camp stats page.
class HeroCampStatusNode : public engine::Node {
public:
    static HeroCampStatusNode* create() { return engine::createWithInit<HeroCampStatusNode>(); }
};

KX_LAYOUT_LOADER(HeroCampStatusNodeLoader, HeroCampStatusNode, engine::NodeLoader)
