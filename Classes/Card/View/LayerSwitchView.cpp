/*
 * Builds a fixed 1280 by 720 screen in code: background, header with title, info bar, tab buttons
 * and a quit button. The tab count and the images follow from the layer given to create. The tab
 * base supplies the shared arrays of tab sprites and rectangles, which addTabs fills and
 * showChosenTab later repaints. Title, info text, heroine and web button can then be changed at
 * run time, each replacing what was there before or reusing it.
 */
#include "Card/View/LayerSwitchView.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"

using engine::Point;
using engine::Size;

namespace {

const engine::Color3B kWhite{255, 255, 255};
const engine::Color4B kInfoBarColour{32, 0, 0, 196};
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
constexpr float kInfoBarHeight = 48.0f;
constexpr float kTabsLeft = 64.0f;
constexpr float kTitleX = 15.0f;
constexpr float kTitleXBesideReturn = 150.0f;
constexpr int kBackZOrder = 1;
// Header, info bar and tabs sit above both the background and the heroine, which share order 1.
// Among equals the later child is drawn on top, so the heroine covers the background.
constexpr int kFrameZOrder = 2;
constexpr int kHeroineZOrder = 1;

}  // namespace

LayerSwitchView* LayerSwitchView::create(Layer layer) {
    auto* view = new LayerSwitchView(layer, layer == kCardLibrary ? kCardLibraryTabs : kHeroScreenTabs);
    if (!view->init()) {
        // The view is not in the autorelease pool yet, so a failed one must be deleted directly.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

LayerSwitchView::LayerSwitchView(Layer layer, int count) : KXTabView(count, kWhite), m_layer(layer) {}

bool LayerSwitchView::init() {
    // The base has to be set up before any child is added; a failure here ends the build and makes
    // create return null.
    if (!initTabView(kMaxPages)) return false;
    engine::Sprite* back = KXUtil::sprite(m_layer == kCardLibrary ? "library_back.png" : "hero_back.jpg");
    back->setPosition(Point(640.0f, 360.0f));
    back->setColor(m_baseColor);
    addChild(back, kBackZOrder);
    addHeader();
    addInfoBar();
    addTabs();
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    createQuitMenu()->setPosition(Point(1200.0f, 713.0f));
    return true;
}

void LayerSwitchView::addHeader() {
    engine::Sprite* header = KXUtil::sprite("library_header.png");
    header->setAnchorPoint(Point(0.5f, 1.0f));
    header->setPosition(Point(640.0f, kScreenHeight));
    addChild(header, kFrameZOrder);
    engine::Sprite* plate = KXUtil::sprite("magic_head.png");
    plate->setAnchorPoint(Point(0.0f, 0.5f));
    plate->setPosition(Point(0.0f, 590.0f));
    addChild(plate, kFrameZOrder);
    m_titleLabel = KXUtil::createLabel("TITLE LABEL", 42.0f);
    m_titleLabel->setAnchorPoint(Point(0.0f, 0.5f));
    // The label is a child of the plate, so its height is measured from the plate's own bottom
    // edge, not the screen's.
    m_titleLabel->setPosition(Point(0.0f, plate->getContentSize().height / 2.0f));
    plate->addChild(m_titleLabel);
}

void LayerSwitchView::addInfoBar() {
    engine::LayerColor* bar = engine::LayerColor::create(kInfoBarColour, kScreenWidth, kInfoBarHeight);
    bar->setPosition(Point(0.0f, 0.0f));
    addChild(bar, kFrameZOrder, kInfoBarTag);
    m_infoLabel = KXUtil::createLabel("This is info content space", 32.0f);
    m_infoLabel->setColor(kWhite);
    m_infoLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_infoLabel->setPosition(Point(100.0f, kInfoBarHeight / 2.0f));
    bar->addChild(m_infoLabel);
}

const char* LayerSwitchView::tabImageStem(int index) const {
    if (index == 0) return "button_tab_lot";
    if (index == 1) return "button_tab_yell";
    return m_layer == kHeroScreen ? "button_tab_hero" : "button_blue";
}

void LayerSwitchView::addTabs() {
    for (int i = 0; i < m_tabCount; ++i) {
        engine::Sprite* tab = KXUtil::sprite(std::string(tabImageStem(i)) + "_off.png");
        tab->setScale(kTabScale);
        // The content size ignores scaling, so it is multiplied by the tab scale to get the size
        // seen on screen.
        const Size size(tab->getContentSize().width * kTabScale, tab->getContentSize().height * kTabScale);
        // Tabs stand side by side from x 64. An image 200 by 100 shrinks to 160 by 80, which puts
        // the first centre at x 144, the second at 304, and both at y 685, so the top edge lies 5
        // above the screen.
        const Point centre(size.width * (static_cast<float>(i) + 0.5f) + kTabsLeft,
                           kScreenHeight - size.height / 2.0f + 5.0f);
        tab->setPosition(centre);
        addChild(tab, kFrameZOrder);
        m_tabSprites[i] = tab;
        // The rectangle covers exactly the scaled sprite in this layer's coordinates, and must be
        // recomputed if a tab is moved or rescaled.
        m_tabRects[i] =
            engine::Rect(centre.x - size.width / 2.0f, centre.y - size.height / 2.0f, size.width, size.height);
    }
}

void LayerSwitchView::showChosenTab(int n) {
    for (int i = 0; i < m_tabCount; ++i) {
        // The tab number counts from 1 while the arrays count from 0: with n = 2 the sprite at
        // index 1 is lit and the others go dark.
        const std::string image = std::string(tabImageStem(i)) + (i == n - 1 ? "_on.png" : "_off.png");
        KXUtil::replaceSprite(image.c_str(), m_tabSprites[i]);
    }
}

void LayerSwitchView::setTitleLabel(const char* text, bool selection) {
    if (!m_titleLabel) return;
    m_titleLabel->setPositionX(selection ? kTitleXBesideReturn : kTitleX);
    m_titleLabel->setString(text ? text : "");
}

void LayerSwitchView::setInfoContent(const char* text) {
    // The old scroll repeats forever, so it must be stopped or both movements would act on the
    // label together.
    m_infoLabel->stopAllActions();
    m_infoLabel->setString(text ? text : "");
    m_infoLabel->setPositionX(kScreenWidth);
    // The label is anchored at its left edge, so it must travel the screen width plus its own
    // width to leave completely. A text 220 wide moves 1500, which takes 10 seconds at speed 150,
    // and is then put back at x 1280.
    const float distance = m_infoLabel->getContentSize().width + kScreenWidth;
    const Point start(kScreenWidth, m_infoLabel->getPositionY());
    m_infoLabel->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(distance / kInfoScrollSpeed, Point(-distance, 0.0f)), engine::Place::create(start)})));
}

void LayerSwitchView::setHeroine(const char* name) {
    if (m_heroine) m_heroine->removeFromParentAndCleanup(true);
    // Cleared before the null test, so that removing the picture leaves no pointer to the old
    // sprite.
    m_heroine = nullptr;
    if (!name) return;
    m_heroine = KXUtil::sprite(KXUtil::getImageName(name).c_str());
    m_heroine->setPosition(Point(987.0f, 360.0f));
    addChild(m_heroine, kHeroineZOrder, kHeroineTag);
}

void LayerSwitchView::createWebViewMenu(const std::string& address, const Point& position) {
    // The address is stored even if the button already exists, so a later call redirects the
    // existing button.
    m_webViewAddress = address;
    if (m_defaultMenu->getChildByTag(kWebViewTag)) return;
    createMenuItem("info.png", this, menu_selector(LayerSwitchView::openWebView), kWebViewTag, nullptr, kWhite)
        ->setPosition(position);
}

void LayerSwitchView::removeWebViewMenu() {
    m_defaultMenu->removeChildByTag(kWebViewTag, true);
}

void LayerSwitchView::openWebView(engine::Ref*) {
    // The same tag marks the button inside the menu and the page on this layer. They have
    // different parents, so the lookups do not clash.
    if (getChildByTag(kWebViewTag)) return;
    KXWebView* view = KXWebView::create(false);
    if (!view) return;
    addChild(view, kWebViewZOrder, kWebViewTag);
    // The border popped here is pushed back in onWebViewClosed, so the two calls must stay paired.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->popDrawBorder();
    // The callback is set before loading starts, so that it is in place whenever the page
    // finishes.
    view->setFinishCallback(this, callfuncN_selector(LayerSwitchView::onWebViewClosed));
    view->openURL(m_webViewAddress);
}

void LayerSwitchView::onWebViewClosed(engine::Node*) {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushDrawBorder();
}
