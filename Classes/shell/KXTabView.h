#pragma once

#include <vector>

#include "shell/KXUILayer.h"

class KXTabView;

// Lets a controller veto or observe a change of tab.
class KXTabViewProtocol {
public:
    virtual ~KXTabViewProtocol() = default;
    virtual bool beginChangeTab(KXTabView* tabView, int index) {
        (void)tabView;
        (void)index;
        return true;
    }
    virtual void changedTab(KXTabView* tabView, int index) {
        (void)tabView;
        (void)index;
    }
};

// A full-screen panel of one to four pages behind a row of tabs (five for a subclass that lays out its own tabs).
// The shown page sits on the home layer's panel stack, so panels opened from it stack above it and the return
// button leads back to it.
class KXTabView : public KXUILayer {
public:
    // The tab view's own layouts hold up to kMaxTabs; a subclass with its own may hold kMaxPages.
    static constexpr int kMaxTabs = 4;
    static constexpr int kMaxPages = kMaxTabs + 1;
    static constexpr int kTouchPriority = -110;

    static KXTabView* create(int count);
    static KXTabView* createWithColor(int count, const engine::Color3B& colour);
    ~KXTabView() override;

    // Ignored once every tab has a page; a null page stands for an empty one.
    void addTab(const char* caption, KXUILayer* page);
    virtual void changeTab(int n);
    virtual int getBaseX() { return 260; }
    // 0-based; null out of range.
    KXUILayer* getTab(int index) const;

    void addTabChild(KXUILayer* panel);
    void setEnableReturnMenu(bool enabled);
    void returnLayer() override;
    void quitLayer() override;
    void enableLayer() override;
    void disableLayer() override;

    // Scales the colour's value (the largest channel) by factor, keeping its hue and saturation.
    static engine::Color3B getColorBright(const engine::Color3B& colour, float factor);

    void setListener(KXTabViewProtocol* listener) { m_listener = listener; }
    int getCurrentTab() const { return m_currentTab; }
    int getPressedTab() const { return m_pressedTab; }
    int getTabCount() const { return m_tabCount; }
    engine::Sprite* getTabSprite(int index) const;
    const engine::Rect& getTabRect(int index) const { return m_tabRects[index]; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    KXTabView(int count, const engine::Color3B& colour);
    // The panel's own set-up and the dimmed colour; the layout is the subclass's, which may hold up to maxTabs.
    bool initTabView(int maxTabs = kMaxTabs);
    // Marks tab n (1-based) as the chosen one.
    virtual void showChosenTab(int n);
    bool init() override;
    void setTab(int index, const engine::Rect& rect, const char* image, const engine::Point& anchor,
                const engine::Point& position);
    // 1-based; 0 when no tab rectangle holds the point.
    int tabAt(const engine::Point& point) const;
    const std::vector<KXUILayer*>& getPages() const { return m_pages; }

    int m_pressedTab = 0;
    engine::MenuItemSprite* m_returnMenu = nullptr;
    engine::Rect m_tabRects[kMaxPages];
    engine::Color3B m_baseColor;
    engine::Color3B m_dimmedColor;
    engine::Sprite* m_tabSprites[kMaxPages] = {};
    int m_tabCount;
    int m_currentTab = 0;
    std::vector<KXUILayer*> m_pages;
    KXTabViewProtocol* m_listener = nullptr;
};

// A page of a tab view; it may also be pushed on its own.
class KXUITab : public KXUILayer {
public:
    explicit KXUITab(int priority) : KXUILayer(priority, kDefaultMenuZOrder) {}

    void setTabView(KXTabView* tabView) { m_tabView = tabView; }
    KXTabView* getTabView() const { return m_tabView; }
    void addTabChild(KXUILayer* panel);

private:
    KXTabView* m_tabView = nullptr;
};

// A page of the chat panel, told when the panel slides open or shut so it can start and stop its polling.
class KXUIChatTab : public KXUITab {
public:
    static constexpr int kTouchPriority = -120;

    KXUIChatTab() : KXUITab(kTouchPriority) {}

    virtual void open() { m_opened = true; }
    virtual void close() { m_opened = false; }
    virtual void active() {}
    bool isOpened() const { return m_opened; }

private:
    bool m_opened = false;
};
