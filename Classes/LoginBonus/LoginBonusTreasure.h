#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// A treasure box of the login bonus.
class LoginBonusTreasure : public engine::Node {
public:
    static LoginBonusTreasure* create() { return engine::createWithInit<LoginBonusTreasure>(); }
};

KX_LAYOUT_LOADER(LoginBonusTreasureLoader, LoginBonusTreasure, engine::NodeLoader)
