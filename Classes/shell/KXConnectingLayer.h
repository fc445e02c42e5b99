#pragma once

#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class RepeatForever;
}  // namespace engine

// The "Now loading..." indicator shown while a request runs. The blocking kind greys the screen out and takes
// every touch at priority -2000; the non-blocking kind only shows. Either kind holds the modal app flag of its
// root scene while it is in the scene, and animates until it is removed (callers remove it by tag).
class KXConnectingLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -2000;
    static constexpr const char* kLoadingText = "Now loading...";

    static KXConnectingLayer* create();
    static KXConnectingLayer* create(bool blocking);

    KXConnectingLayer();
    bool initWithBlocking(bool blocking);
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // The circle behind the navigator: shrinks at once, then grows while it fades, then rests; forever.
    static engine::RepeatForever* createPulseAction(float fadeSeconds);

    bool isBlocking() const { return m_blocking; }
    engine::LabelTTF* getLabel() const { return m_label; }

private:
    void addContent();
    void updateLabel(float dt);

    bool m_blocking = true;
    engine::LabelTTF* m_label = nullptr;
    int m_dotCount = 0;
};
