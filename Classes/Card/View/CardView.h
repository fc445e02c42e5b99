#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// One magic card drawn as a node.
class CardView : public engine::Node {
public:
    static CardView* create() { return engine::createWithInit<CardView>(); }
};

KX_LAYOUT_LOADER(CardViewLoader, CardView, engine::NodeLoader)
