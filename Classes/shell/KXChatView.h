#pragma once

#include "shell/KXTabView.h"
#include "shell/KXTouchThreshold.h"

// The guild chat panel: a tab view lying off-screen on the left, dragged in by its handle, with the unread chat
// count on two badges. Its pages are its own children and learn of the panel's state through open, close and
// active.
class KXChatView : public KXTabView {
public:
    static constexpr int kSlideActionTag = 1;
    static constexpr int kShownPageTag = 111;

    // Two or three tabs.
    static KXChatView* create(int count);

    void changeTab(int n) override;
    int getBaseX() override { return 160; }
    void close();
    void finishMove();
    bool isOpenWindow() const { return getPositionX() >= 0.0f; }
    void updateLabel(float dt = 0.0f);
    void quitLayer() override { KXTabView::quitLayer(); }

    static float getMoveMin() { return -880.0f; }
    static float getMoveMax() { return 0.0f; }

    engine::Sprite* getHandle() const { return m_handle; }
    engine::Node* getHandleBadge() const { return m_handleBadge; }
    engine::Node* getTabBadge() const { return m_tabBadge; }
    engine::LabelTTF* getHandleBadgeLabel() const { return m_handleBadgeLabel; }
    engine::LabelTTF* getTabBadgeLabel() const { return m_tabBadgeLabel; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override { onTouchEnded(touch); }

private:
    explicit KXChatView(int count);
    bool init() override;
    engine::LabelTTF* addBadge(engine::Node* parent, const engine::Point& position, int zOrder, engine::Node** badge);
    void slideTo(float x, bool tagged);

    engine::Sprite* m_handle = nullptr;
    engine::Rect m_handleRect;
    bool m_touching = false;
    bool m_touchOnHandle = false;
    bool m_insideHandle = false;
    bool m_towardsOpening = false;
    bool m_pagesOpened = false;
    KXTouchThreshold m_threshold;
    engine::Node* m_handleBadge = nullptr;
    engine::Node* m_tabBadge = nullptr;
    engine::LabelTTF* m_handleBadgeLabel = nullptr;
    engine::LabelTTF* m_tabBadgeLabel = nullptr;
};
