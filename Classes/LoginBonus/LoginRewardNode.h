#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// One reward of the login campaign strip.
class LoginRewardNode : public engine::Node {
public:
    // The reader makes it without running its initialisation.
    static LoginRewardNode* create() { return kxCreateWithoutInit<LoginRewardNode>(); }
};

KX_LAYOUT_LOADER(LoginRewardNodeLoader, LoginRewardNode, engine::NodeLoader)
