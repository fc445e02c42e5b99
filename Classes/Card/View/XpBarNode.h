#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// A card's experience bar.
class XpBarNode : public engine::Node {
public:
    static XpBarNode* create() { return engine::createWithInit<XpBarNode>(); }
};

KX_LAYOUT_LOADER(XpBarNodeLoader, XpBarNode, engine::NodeLoader)
