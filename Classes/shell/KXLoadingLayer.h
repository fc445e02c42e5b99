#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/layout/EngineLoaders.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXTouchBlocker;

namespace engine {
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine

// The full-screen loading screen read from the layout "Loading": two characters slide in and out, a tip, a
// navigator bobbing under a pulsing circle and "loading" with one to three dots. The root scene shows it under
// tag 637 and screens carry it from scene to scene. Its touch blocker swallows every touch while it is shown; it
// holds the modal app flag and raises the letterbox counter of the root scene it is in, and calls its start
// callback once, 0.55 s after its animation starts.
class KXLoadingLayer : public KXUILayer, public engine::LayoutMemberAssigner, public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -777;
    static constexpr const char* kLayoutName = "Loading";
    static constexpr float kStartCallbackDelay = 0.55f;
    static constexpr float kRemoveDelay = 0.67f;
    static constexpr int kCharacterCount = 17;
    static constexpr int kLastUnitCharacter = 13;

    // A bare layer without the layout's nodes.
    static KXLoadingLayer* create();
    // The layer read from its layout; a bare one when the layout cannot be read, so that the screen still gets
    // its start callback and stays covered.
    static KXLoadingLayer* createFromLayout();

    KXLoadingLayer();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The priority its touch blocker swallows touches at.
    void setTouchPriority(int priority) override;

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setStartCallfunc(engine::Ref* target, engine::SEL_SCHEDULE selector);
    void startLoadingAnimation();
    // Slides out, then leaves the scene (with clean-up) 0.67 s later.
    void removeLayer();
    // New characters slide in; the download screen calls it at each file.
    void swapCharacter();
    void setHintLabels();
    // Only the first call acts.
    void setAssetDownloadMode();
    void hideIcon();

    int getCurrentCharacter() const { return m_currentCharacter; }
    bool isCurrentHero() const { return m_currentIsHero; }
    int getDotCount() const { return m_dotCount; }
    engine::LabelTTF* getLoadingLabel() const { return m_loadingLabel; }
    engine::LabelTTF* getTipsLabel() const { return m_tipsLabel; }
    engine::LabelTTF* getDownloadNoticeLabel() const { return m_downloadNoticeLabel; }
    engine::Sprite* getSlideInCharacter() const { return m_slideInCharacter; }
    engine::Sprite* getSlideInName() const { return m_slideInName; }
    engine::Sprite* getSlideOutCharacter() const { return m_slideOutCharacter; }
    engine::Sprite* getSlideOutName() const { return m_slideOutName; }
    engine::Sprite* getNaviIcon() const { return m_naviIcon; }
    engine::Sprite* getNaviCircle() const { return m_naviCircle; }
    engine::LayerColor* getNoticeBackLayer() const { return m_noticeBackLayer; }

private:
    void reportUnboundMembers() const;
    void runTimeline(const char* name);
    void chooseCharacters();
    int chooseHero() const;
    int chooseNonHero() const;
    static void showCharacter(engine::Sprite* character, engine::Sprite* name, int number, bool hero);
    void startNaviAnimation(float dt);
    void updateLoadingLabel(float dt);
    void hideLoadingIndicator();

    KXTouchBlocker* m_touchBlocker = nullptr;
    engine::Ref* m_startTarget = nullptr;
    engine::SEL_SCHEDULE m_startSelector = nullptr;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_slideInName = nullptr;
    engine::Sprite* m_slideOutName = nullptr;
    engine::Sprite* m_slideInCharacter = nullptr;
    engine::Sprite* m_slideOutCharacter = nullptr;
    engine::LabelTTF* m_loadingLabel = nullptr;
    engine::Sprite* m_tipsFrame = nullptr;
    engine::LabelTTF* m_tipsLabel = nullptr;
    engine::Sprite* m_naviIcon = nullptr;
    engine::Sprite* m_naviCircle = nullptr;
    engine::LabelTTF* m_downloadNoticeLabel = nullptr;
    engine::LayerColor* m_noticeBackLayer = nullptr;
    std::string m_baseText;
    int m_dotCount = 0;
    int m_currentCharacter = 0;
    bool m_currentIsHero = false;
    bool m_assetDownloadMode = false;
};

KX_LAYOUT_LOADER(KXLoadingLayerLoader, KXLoadingLayer, engine::LayerLoader)
