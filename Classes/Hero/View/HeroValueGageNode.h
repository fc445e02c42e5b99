#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// A labelled hero value with a gauge.
class HeroValueGageNode : public engine::Node {
public:
    static HeroValueGageNode* create() { return engine::createWithInit<HeroValueGageNode>(); }
};

KX_LAYOUT_LOADER(HeroValueGageNodeLoader, HeroValueGageNode, engine::NodeLoader)
