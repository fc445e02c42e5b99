#pragma once

#include "shell/KXRootScene.h"

namespace engine {
class Node;
}

// The opening movie the title screen shows when left alone. Whatever ends the movie, the screen fades to black
// and hands back to a new title screen, with the music the title stopped playing again.
class KXOpeningMovieScene : public KXRootScene {
public:
    static constexpr int kMovieLayerTag = 73929;
    static constexpr int kMovieLayerZOrder = 10;
    static constexpr int kCurtainZOrder = 10000;
    static constexpr float kFadeSeconds = 3.0f;

    static KXOpeningMovieScene* create();

    bool init() override;

private:
    void fadeToTitle(engine::Node* movieLayer);
    void handOverToTitle();
};
