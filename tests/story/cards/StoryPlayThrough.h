// Plays an in-game tutorial's story to its end with real taps on the screen, as the player would.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "story/KXStoryLayer.h"

namespace storytest {

// A finger down and up on a point of the design screen, through the view.
inline void tap(const engine::Point& at) {
    float xs[] = {at.x};
    float ys[] = {720.0f - at.y};
    const int ids[] = {1};
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchesBegin(1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
}

// Taps until the story leaves the screen; false when it is still there after far more taps than it has pages.
// step(seconds) runs the game's frames for that long.
template <typename Step>
bool playThrough(KXStoryLayer* story, Step step) {
    if (!story) return false;
    story->retain();
    for (int taps = 0; story->getParent() && taps < 40; ++taps) {
        tap(engine::Point(640, 400));
        step(0.1);
    }
    const bool ended = story->getParent() == nullptr;
    story->release();
    return ended;
}

}  // namespace storytest
