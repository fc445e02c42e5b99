#pragma once

#include <functional>

#include "engine/core/Application.h"

namespace engine {
class Scene;
}

// The game's application object, one per process: the engine calls it when launching has finished and whenever
// the host activity goes to the background or comes back.
class GameApplication : public engine::Application {
public:
    // Makes the scene the process starts with in place of the logo scene (for a program that starts elsewhere);
    // null restores the logo scene.
    using FirstSceneFactory = std::function<engine::Scene*()>;
    static void setFirstSceneFactory(FirstSceneFactory factory);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
