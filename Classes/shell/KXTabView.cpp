/*
 * Lays out a row of tabs and shows the chosen tab's page through the current home panel stack.
 * init prepares the slots, addTab fills them from left to right, and changeTab recolours the tabs,
 * clears the stack down to this view and pushes the page. A touch reaches changeTab only if it
 * ends on the tab where it began and the listener, if there is one, agrees. Tab numbers count from
 * 1 in changeTab and the touch code, with 0 for no tab, while the rects, sprites and pages are
 * indexed from 0.
 */
#include "shell/KXTabView.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

const Color3B kWhite{255, 255, 255};
constexpr float kDimFactor = 0.6f;
constexpr float kTabY = 623.0f;
constexpr float kTabHeight = 85.0f;
const Point kTabAnchor{0.5f, 1.0f};
const Point kTabPosition{640.0f, 719.0f};
constexpr int kCaptionZOrder = 5;
// The background sits at 1, so the chosen tab lies in front of it and the others behind.
constexpr int kSelectedTabZOrder = 2;
constexpr int kOtherTabZOrder = 0;

struct TabLayout {
    float width;
    float x[KXTabView::kMaxTabs];
    const char* images[KXTabView::kMaxTabs];
};

// Row n - 1 serves a view with n tabs. Each x is the left edge of a tab's touch area; the pictures
// themselves all go to kTabPosition.
const TabLayout kLayouts[] = {
    {300.0f, {187.0f}, {"tab_1.png"}},
    {300.0f, {187.0f, 490.0f}, {"tab_2_left.png", "tab_2_right.png"}},
    {300.0f, {187.0f, 490.0f, 800.0f}, {"tab_3_left.png", "tab_3_middle.png", "tab_3_right.png"}},
    {226.0f, {186.0f, 412.0f, 644.0f, 872.0f}, {"tab4_1.png", "tab4_2.png", "tab4_3.png", "tab4_4.png"}},
};

// Offsets are the widths of the bars at the window's edges: in a 1280 by 720 window with offsets 0
// and 60, a y below 60 or above 660 lies in a bar.
bool inLetterbox(const Point& window, float offsetX, float offsetY) {
    const Size win = engine::Director::getInstance()->getWinSize();
    return window.x < offsetX || window.x > win.width - offsetX || window.y < offsetY ||
           window.y > win.height - offsetY;
}

}  // namespace

KXTabView* KXTabView::create(int count) {
    return createWithColor(count, kWhite);
}

KXTabView* KXTabView::createWithColor(int count, const Color3B& colour) {
    auto* view = new KXTabView(count, colour);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KXTabView::KXTabView(int count, const Color3B& colour)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_baseColor(colour), m_tabCount(count) {}

// A page may still hang under a parent, so it is detached before the reference taken in addTab is
// given back.
KXTabView::~KXTabView() {
    for (KXUILayer* page : m_pages) {
        page->removeFromParentAndCleanup(true);
        page->release();
    }
}

// The count is checked first because it later indexes the fixed arrays of rects and sprites. The
// dimmed colour is worked out here so that it is ready when setTab paints with it.
bool KXTabView::initTabView(int maxTabs) {
    if (m_tabCount < 1 || m_tabCount > std::min(maxTabs, kMaxPages) || !KXUILayer::init()) return false;
    m_dimmedColor = getColorBright(m_baseColor, kDimFactor);
    return true;
}

bool KXTabView::init() {
    if (!initTabView()) return false;
    engine::Sprite* back = KXUtil::sprite("tab_content_back.png");
    back->setPosition(Point(640.0f, 360.0f));
    back->setColor(m_baseColor);
    addChild(back, 1);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);

    const TabLayout& layout = kLayouts[m_tabCount - 1];
    for (int i = 0; i < m_tabCount; ++i) {
        setTab(i, Rect(layout.x[i], kTabY, layout.width, kTabHeight), layout.images[i], kTabAnchor, kTabPosition);
    }

    engine::MenuItemSprite* quit = createQuitMenu();
    quit->setPosition(Point(1200.0f, 710.0f));
    m_returnMenu = createReturnMenu();
    m_returnMenu->setPosition(Point(79.0f, 710.0f));
    setEnableReturnMenu(false);
    return true;
}

void KXTabView::setTab(int index, const Rect& rect, const char* image, const Point& anchor, const Point& position) {
    m_tabRects[index] = rect;
    engine::Sprite* sprite = KXUtil::sprite(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    sprite->setColor(m_dimmedColor);
    addChild(sprite, kSelectedTabZOrder);
    m_tabSprites[index] = sprite;
}

// Fills the next free slot; once m_tabCount pages are in, further calls do nothing. A null page
// becomes an empty layer, so that page and tab indices stay in step.
void KXTabView::addTab(const char* caption, KXUILayer* page) {
    const int index = static_cast<int>(m_pages.size());
    if (index >= m_tabCount) return;
    if (!page) page = KXUILayer::create(0);
    // Gives the page its way back to this view, which KXUITab::addTabChild uses.
    if (auto* tab = dynamic_cast<KXUITab*>(page)) tab->setTabView(this);

    const Rect& rect = m_tabRects[index];
    // Leaves a margin of 5 on each side: a tab of 300 by 85 gets a caption box of 290 by 75.
    const Size dimensions{rect.size.width - 10.0f, rect.size.height - 10.0f};
    engine::LabelTTF* label =
        KXUtil::createLabelWithSize(caption ? caption : "", 30.0f, dimensions, engine::TextAlignment::Center);
    if (label) {
        label->setVerticalAlignment(engine::VerticalTextAlignment::Center);
        label->setColor(kWhite);
        label->setPosition(Point(rect.getMidX(), rect.getMidY() - 4.0f));
        addChild(label, kCaptionZOrder);
    }
    // The view keeps its own reference because changeTab pops pages off the stack and may push
    // them again later.
    page->retain();
    m_pages.push_back(page);
}

engine::Sprite* KXTabView::getTabSprite(int index) const {
    return index >= 0 && index < kMaxPages ? m_tabSprites[index] : nullptr;
}

KXUILayer* KXTabView::getTab(int index) const {
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[index] : nullptr;
}

void KXTabView::changeTab(int n) {
    KXUILayerManager* stack = KXHomePanelStack::current();
    // A tab whose page hasn't been added yet is refused as well, before any state changes.
    if (!stack || n <= 0 || n > m_tabCount || !getTab(n - 1)) return;
    m_currentTab = n;
    showChosenTab(n);
    while (stack->size() > 0 && stack->getTopUILayer() != this) stack->popUILayer(false);
    // The loop above has also removed any panels opened over the old page, so the new page lands
    // directly on this view. For the same reason the return button is hidden below.
    stack->pushUILayerRemainParent(m_pages[n - 1], true);
    if (m_listener) m_listener->changedTab(this, n);
    setEnableReturnMenu(false);
}

void KXTabView::showChosenTab(int n) {
    for (int i = 0; i < m_tabCount; ++i) {
        if (!m_tabSprites[i]) continue;
        const bool chosen = i == n - 1;
        m_tabSprites[i]->setColor(chosen ? m_baseColor : m_dimmedColor);
        reorderChild(m_tabSprites[i], chosen ? kSelectedTabZOrder : kOtherTabZOrder);
    }
}

void KXTabView::addTabChild(KXUILayer* panel) {
    KXUILayerManager* stack = KXHomePanelStack::current();
    if (!stack || !panel) return;
    stack->pushUILayer(panel, true);
    setEnableReturnMenu(true);
}

void KXTabView::setEnableReturnMenu(bool enabled) {
    if (!m_returnMenu) return;
    m_returnMenu->setVisible(enabled);
    m_returnMenu->setEnabled(enabled);
}

void KXTabView::returnLayer() {
    if (KXUILayerManager* stack = KXHomePanelStack::current()) stack->popUILayer(true);
    setEnableReturnMenu(false);
}

void KXTabView::quitLayer() {
    if (KXUILayerManager* stack = KXHomePanelStack::current()) stack->clearUI(true);
}

void KXTabView::enableLayer() {
    setTouchEnabled(true);
    // All pages follow, not just the one on show.
    for (KXUILayer* page : m_pages) page->enableLayer();
    KXUILayer::enableLayer();
}

void KXTabView::disableLayer() {
    setTouchEnabled(false);
    for (KXUILayer* page : m_pages) page->disableLayer();
    KXUILayer::disableLayer();
}

Color3B KXTabView::getColorBright(const Color3B& colour, float factor) {
    const int top = std::max({colour.r, colour.g, colour.b});
    const int value = std::min(255, static_cast<int>(static_cast<float>(top) * factor));
    if (top == 0) return Color3B{0, 0, 0};
    // Each channel keeps its share of the largest one, so hue and saturation stay as they were.
    auto scaled = [&](int channel) { return static_cast<uint8_t>(std::min(255, channel * value / top)); };
    return Color3B{scaled(colour.r), scaled(colour.g), scaled(colour.b)};
}

// Where two tabs touch, the left one is tried first: in the layout of four, the first ends at 186
// + 226 = 412, where the second begins.
int KXTabView::tabAt(const Point& point) const {
    for (int i = 0; i < m_tabCount; ++i) {
        if (m_tabRects[i].containsPoint(point)) return i + 1;
    }
    return 0;
}

bool KXTabView::onTouchBegan(engine::Touch* touch) {
    // The bars are tested in window coordinates, the tabs in this node's own space, so the touch
    // is converted twice.
    if (inLetterbox(convertTouchToGL(touch), m_offsetX, m_offsetY)) return false;
    const int tab = tabAt(convertTouchToNodeSpace(touch));
    // A tab left pressed by a refused change stays readable until the next touch, which starts afresh.
    m_pressedTab = tab != m_currentTab ? tab : 0;
    // Claims the touch only on a tab other than the current one.
    return m_pressedTab != 0;
}

void KXTabView::onTouchEnded(engine::Touch* touch) {
    if (m_pressedTab != 0 && tabAt(convertTouchToNodeSpace(touch)) == m_pressedTab) {
        if (m_listener && !m_listener->beginChangeTab(this, m_pressedTab)) return;
        changeTab(m_pressedTab);
    }
    m_pressedTab = 0;
}

// Going through the tab view also brings up its return button; a page without one pushes the panel
// straight onto the stack.
void KXUITab::addTabChild(KXUILayer* panel) {
    if (m_tabView) {
        m_tabView->addTabChild(panel);
    } else if (KXUILayerManager* stack = KXHomePanelStack::current()) {
        stack->pushUILayer(panel, true);
    }
}
