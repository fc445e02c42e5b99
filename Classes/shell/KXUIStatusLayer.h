#pragma once

#include "engine/base/Geometry.h"
#include "shell/KXUILayer.h"

class KXProgressBar;

// The base of the full-screen main layers that show the player's resources in the top right corner. While in
// the scene it follows "UpdateStatus", so every change of the player's resources reaches its bars.
class KXUIStatusLayer : public KXUILayer {
public:
    enum UIType {
        kUITypeHome = 1,
        kUITypeWorldMap = 2,
        kUITypeBattle = 3,
    };
    static constexpr int kTouchPriority = -100;
    static constexpr int kStatusFrameTag = 1;

    static KXUIStatusLayer* create();

    KXUIStatusLayer();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void updateStatus();

    // The world map has no status frame and keeps its bars clear of its own buttons on the right.
    void setUIType(int type, bool showElixir);
    // Scales the node for the window (at most 1.1) and moves it outwards into the letterbox margins.
    void setUIPosition(engine::Node* node, const engine::Point& point) const;

    engine::Node* getContainer() const { return m_container; }
    KXProgressBar* getCoinBar() const { return m_coinBar; }
    KXProgressBar* getEtherBar() const { return m_etherBar; }
    KXProgressBar* getGemBar() const { return m_gemBar; }
    KXProgressBar* getElixirBar() const { return m_elixirBar; }
    engine::Sprite* getStatusFrame() const { return m_statusFrame; }
    const engine::Rect& getFrameBox() const { return m_frameBox; }

private:
    KXProgressBar* createBar(int type, const char* icon, float labelPosition, bool showMax);
    void onUpdateStatus(engine::Ref* notification);

    engine::Node* m_container = nullptr;
    KXProgressBar* m_coinBar = nullptr;
    KXProgressBar* m_etherBar = nullptr;
    KXProgressBar* m_gemBar = nullptr;
    KXProgressBar* m_elixirBar = nullptr;
    engine::Sprite* m_statusFrame = nullptr;
    engine::Rect m_frameBox;
};
