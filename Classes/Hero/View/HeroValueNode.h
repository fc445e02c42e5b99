/*
 * Declares a plain layout node that adds nothing to engine::Node, plus its loader class.
 */
#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// A labelled hero value.
class HeroValueNode : public engine::Node {
public:
    static HeroValueNode* create() { return engine::createWithInit<HeroValueNode>(); }
};

KX_LAYOUT_LOADER(HeroValueNodeLoader, HeroValueNode, engine::NodeLoader)
