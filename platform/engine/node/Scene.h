#pragma once

#include "engine/node/Node.h"

namespace engine {

// The root of what the director shows: as large as the window, anchor in the middle, ignored for positioning.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
    bool init() override;
};

}  // namespace engine
