#pragma once

#include <string>

#include "shell/KXTabView.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The full-screen tab container of the card library (five tabs) and the hero screen (three tabs): its own
// background, header and title, a scrolling info line, the heroine's picture and an optional web-page button.
class LayerSwitchView : public KXTabView {
public:
    enum Layer { kCardLibrary = 0, kHeroScreen = 1 };

    static constexpr int kCardLibraryTabs = 5;
    static constexpr int kHeroScreenTabs = 3;
    static constexpr int kInfoBarTag = 10;
    static constexpr int kHeroineTag = 11;
    static constexpr int kWebViewTag = 6748948;
    static constexpr int kWebViewZOrder = 1000;
    static constexpr float kInfoScrollSpeed = 150.0f;
    static constexpr float kTabScale = 0.8f;

    // Null when initialisation fails.
    static LayerSwitchView* create(Layer layer);

    using KXUILayer::setTitleLabel;
    // The title stands clear of a selection view's return button when selection is set.
    void setTitleLabel(const char* text, bool selection);
    // Scrolls the text across the info bar from the right edge, over and over.
    void setInfoContent(const char* text);
    // Replaces the heroine's picture; null only removes it.
    void setHeroine(const char* name);
    // Stores the page's address; the button is added only once.
    void createWebViewMenu(const std::string& address, const engine::Point& position);
    void removeWebViewMenu();
    // Opens the stored page over the container, once at a time.
    void openWebView(engine::Ref* sender);

    Layer getLayer() const { return m_layer; }
    engine::LabelTTF* getInfoLabel() const { return m_infoLabel; }
    engine::Sprite* getHeroine() const { return m_heroine; }
    const std::string& getWebViewAddress() const { return m_webViewAddress; }

protected:
    LayerSwitchView(Layer layer, int count);
    bool init() override;
    void showChosenTab(int n) override;

private:
    // "button_tab_lot", "button_tab_yell", then the screen's own button for the other tabs.
    const char* tabImageStem(int index) const;
    void addHeader();
    void addInfoBar();
    void addTabs();
    void onWebViewClosed(engine::Node* view);

    Layer m_layer;
    engine::LabelTTF* m_infoLabel = nullptr;
    engine::Sprite* m_heroine = nullptr;
    std::string m_webViewAddress;
};
