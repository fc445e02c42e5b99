#pragma once

#include "engine/base/Selectors.h"
#include "engine/node/Layer.h"

class KXTouchBlocker;

// The full-screen loading screen the root scene shows under tag 637 and screens carry from scene to scene. Its
// touch blocker swallows every touch at -777 while it is shown; it holds the modal app flag and raises the letterbox
// counter of the root scene it is in, and calls its start callback once, 0.55 s after its animation starts.
class KXLoadingLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -777;
    static constexpr float kStartCallbackDelay = 0.55f;
    static constexpr float kRemoveDelay = 0.67f;

    static KXLoadingLayer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The priority its touch blocker swallows touches at.
    void setTouchPriority(int priority) override;

    void setStartCallfunc(engine::Ref* target, engine::SEL_SCHEDULE selector);
    void startLoadingAnimation();
    // Leaves the scene (with clean-up) 0.67 s later.
    void removeLayer();

private:
    KXTouchBlocker* m_touchBlocker = nullptr;
    engine::Ref* m_startTarget = nullptr;
    engine::SEL_SCHEDULE m_startSelector = nullptr;
};
