#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// The stat changes a deck brings.
class StatusVaryNode : public engine::Node {
public:
    static StatusVaryNode* create() { return engine::createWithInit<StatusVaryNode>(); }
};

KX_LAYOUT_LOADER(StatusVaryNodeLoader, StatusVaryNode, engine::NodeLoader)
