#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "engine/base/Color.h"
#include "engine/base/Selectors.h"
#include "engine/node/Scene.h"

class KXAppLifecycleListener;
class KXLoadingLayer;
class KXNetwork;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The one scene class of the game: every screen is a new root scene holding its main layer. It fits the
// 1280 x 720 design area into the window, covers the margins with black bars while asked to, carries the
// children that outlive a main layer (loading layer, toast, connecting layer), keeps the stacks screens push on
// (lifecycle listeners, app flags) and decides after a pause whether the screen may go on.
class KXRootScene : public engine::Scene {
public:
    enum AppFlag { kAppFlagModal = 1 };
    enum FrameType { kFrameTypeWhite = 0, kFrameTypeBlack = 1 };

    static constexpr int kLoadingLayerTag = 637;
    static constexpr int kLoadingLayerZOrder = 6665;
    static constexpr int kToastTag = 638;
    static constexpr int kToastZOrder = 1000;
    static constexpr int kConnectingLayerTag = 639;
    static constexpr int kConnectingLayerZOrder = 100;
    // Whole seconds a pause, or the server's last sight of the player, may last before the screen is left.
    static constexpr int64_t kMaxPauseSeconds = 300;

    static KXRootScene* create();
    // The root scene the node is in, null when none.
    static KXRootScene* of(const engine::Node* node);

    KXRootScene();
    bool init() override;
    void visit() override;
    void onExit() override;

    void pushAppFlag(int flag);
    void popAppFlag();
    int getAppFlag() const;

    void pushLifecycleListener(KXAppLifecycleListener* listener);
    void popLifecycleListener();
    KXAppLifecycleListener* getLifecycleListener() const;

    // Letterbox bars are drawn while the counter is above 0.
    void pushDrawBorder() { ++m_borderCount; }
    void popDrawBorder() { --m_borderCount; }
    void setDrawBorderCount(int count) { m_borderCount = count; }
    int getDrawBorderCount() const { return m_borderCount; }

    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }

    // The start selector gets the elapsed time; every caller passes priority -777.
    void addLoadingLayer(engine::Ref* target, engine::SEL_SCHEDULE selector, int priority);
    void removeLoadingLayer();
    KXLoadingLayer* getLoadingLayer() const;
    // Hands the loading layer, if any, to the scene that replaces this one, so loading shows without a gap.
    void moveLoadingLayerTo(KXRootScene* next);

    void showMessage(const std::string& text, const engine::Color3B& colour, int frameType);
    void showMessage(const std::string& text, const engine::Color3B& colour);
    void showMessage(const std::string& text);
    void alertMessage(const std::string& text);
    void deleteMessage(engine::Node* node);

    // The listeners that want the re-login check call these from their background and foreground handlers.
    void stopApp();
    void resumeApp();
    void replaceOpeningScene();

    int64_t getPauseTimeNanos() const { return m_pauseTimeNanos; }

private:
    void drawBorders() const;
    static engine::Sprite* makeToastFrame(const engine::Size& textSize, bool black);
    void checkReLogin(float dt);
    void onReLoginAnswer(KXNetwork* network, KXApi::ResponseData* response);
    bool mayStayAfterPause(const KXApi::ResponseData& response) const;
    void fadeOutToTitle();

    std::vector<KXAppLifecycleListener*> m_listeners;
    std::vector<int> m_appFlags;
    int m_borderCount = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    float m_windowWidth = 0.0f;
    float m_windowHeight = 0.0f;
    int64_t m_pauseTimeNanos = 0;
    // The re-login request still waiting for its answer: the queue does not retain its targets, so a scene that
    // leaves first discards it.
    bool m_reLoginPending = false;
    int m_reLoginSequence = 0;
};
