#pragma once

#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// The rotating hero lottery banners.
class HeroBannerNode : public engine::Node {
public:
    static HeroBannerNode* create() { return engine::createWithInit<HeroBannerNode>(); }
};

KX_LAYOUT_LOADER(HeroBannerNodeLoader, HeroBannerNode, engine::NodeLoader)
