/*
 * Gives the layout loader a plain node it can create by class, without state or behaviour.
 */
#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// The hero skill page.
class HeroSkillStatusNode : public engine::Node {
public:
    static HeroSkillStatusNode* create() { return engine::createWithInit<HeroSkillStatusNode>(); }
};

KX_LAYOUT_LOADER(HeroSkillStatusNodeLoader, HeroSkillStatusNode, engine::NodeLoader)
