#pragma once

#include "anim/SkeletonPlayer.h"
#include "shell/KXUILayer.h"
#include "story/KXStoryProtocol.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

// The animated introduction before the tutorial's first step: five animated pages, each taking a touch only after
// its own wait, then the opening story. Its finish callback shows the first step.
class TutorialIntroLayer : public KXUILayer, public KXStoryProtocol, public anim::SkeletonListener {
public:
    static constexpr int kTouchPriority = -255;
    static constexpr int kBlackLayerTag = 24123;
    static constexpr int kAnimationTag = 110;
    static constexpr int kPageCount = 5;
    static constexpr float kStoryDelay = 2.0f;
    static constexpr float kFadeSeconds = 2.5f;

    static TutorialIntroLayer* create();

    TutorialIntroLayer() : KXUILayer(kTouchPriority, 6) {}
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onNextSequence(KXStoryLayer* storyLayer) override;

    // The page shown, 1 to 5; 6 once the story is on its way.
    int getPage() const { return m_page; }
    bool isTouchable() const { return m_touchable; }
    KXStoryLayer* getStory() const { return m_story; }

private:
    void showPage();
    void enableTouch(float dt);
    void startStory(float dt);
    void onStoryEnded(engine::Node* story);
    void quitIntro(float dt);
    void onBackKey(engine::Ref* sender);

    int m_page = 1;
    bool m_touchable = false;
    engine::LayerColor* m_black = nullptr;
    engine::Node* m_marker = nullptr;
    KXStoryLayer* m_story = nullptr;
};
