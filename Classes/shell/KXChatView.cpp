/*
 * Runs a tabbed chat panel that slides between getMoveMin(), closed, and getMoveMax(), open, by a
 * tap or drag on its handle. Accepted touches off the handle go to KXTabView. A slide ends in
 * finishMove(), which tells the pages when the window has opened or closed, while changeTab()
 * swaps the visible page. A timer copies the unread count from the network cache to two badges.
 */
#include "shell/KXChatView.h"

#include <algorithm>
#include <string>

#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

const Color3B kWhite{255, 255, 255};
const Color3B kOtherTab{166, 166, 166};
const Color3B kBadgeColour{255, 50, 50};
const Size kBadgeSize{32.0f, 32.0f};
constexpr float kHandleX = 880.0f;
constexpr float kSlideSeconds = 0.1f;
constexpr int kPageZOrder = 10;
constexpr int kTabBadgeZOrder = 9;

struct ChatTab {
    Rect rect;
    const char* image;
};

const ChatTab kTwoTabs[] = {{Rect(135.0f, 625.0f, 300.0f, 85.0f), "tab_2_left_small.png"},
                            {Rect(440.0f, 625.0f, 300.0f, 85.0f), "tab_2_right_small.png"}};
const ChatTab kThreeTabs[] = {{Rect(65.0f, 625.0f, 240.0f, 85.0f), "tab_3_left_small.png"},
                              {Rect(310.0f, 625.0f, 240.0f, 85.0f), "tab_3_middle_small.png"},
                              {Rect(555.0f, 625.0f, 240.0f, 85.0f), "tab_3_right_small.png"}};

int midpoint() {
    return static_cast<int>(KXChatView::getMoveMin() + KXChatView::getMoveMax()) / 2;
}

}  // namespace

KXChatView* KXChatView::create(int count) {
    // Tab layouts exist for two and three tabs only.
    if (count < 2 || count > 3) return nullptr;
    auto* view = new KXChatView(count);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

KXChatView::KXChatView(int count) : KXTabView(count, kWhite) {}

bool KXChatView::init() {
    if (!initTabView()) return false;
    m_handle = KXUtil::sprite("chat_handle.png");
    m_handle->setAnchorPoint(Point(0.0f, 0.5f));
    m_handle->setPosition(Point(kHandleX, 360.0f));
    addChild(m_handle);
    // Taken at scale 1, so the touch area stays the same when onTouchBegan() enlarges the handle.
    // The anchor and position must be set before this.
    m_handleRect = m_handle->boundingBox();
    setContentSize(Size(m_handleRect.getMaxX(), 720.0f));

    engine::Sprite* back = KXUtil::sprite("tab_content_back_small.png");
    back->setAnchorPoint(Point(0.0f, 0.0f));
    back->setPosition(Point(0.0f, 0.0f));
    addChild(back, 1);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);

    const ChatTab* tabs = m_tabCount == 2 ? kTwoTabs : kThreeTabs;
    for (int i = 0; i < m_tabCount; ++i) {
        setTab(i, tabs[i].rect, tabs[i].image, Point(0.0f, 1.0f), Point(0.0f, 719.0f));
    }
    setPositionX(getMoveMin());

    const Size handleSize = m_handle->getContentSize();
    // The badge sits in the handle's own coordinates and so moves and scales with it: on a handle
    // of 100 by 200 it lands at (80, 20).
    m_handleBadgeLabel =
        addBadge(m_handle, Point(handleSize.width * 0.8f, handleSize.height * 0.1f), 0, &m_handleBadge);
    m_handleBadge->setVisible(false);
    m_tabBadgeLabel = addBadge(this, m_tabRects[0].origin + Point(10.0f, 55.0f), kTabBadgeZOrder, &m_tabBadge);
    schedule(schedule_selector(KXChatView::updateLabel), 1.0f);
    return true;
}

engine::LabelTTF* KXChatView::addBadge(engine::Node* parent, const Point& position, int zOrder, engine::Node** badge) {
    engine::Node* frame = KXScaleSprite::createWithSize(kBadgeSize);
    if (!frame) {
        // Without the frame image the badge keeps its place and size so its count still shows.
        frame = engine::Sprite::create();
        frame->setContentSize(kBadgeSize);
    }
    frame->setColor(kBadgeColour);
    frame->setPosition(position);
    parent->addChild(frame, zOrder);
    engine::LabelTTF* label = KXUtil::createLabel("", 18.0f, true);
    label->setPosition(Point(kBadgeSize.width / 2.0f, kBadgeSize.height / 2.0f));
    frame->addChild(label);
    *badge = frame;
    return label;
}

void KXChatView::updateLabel(float) {
    const int unread = KXNetwork::sharedNetrork()->getNetworkCache()->getUnreadChatCount();
    const std::string text = unread != 0 ? std::to_string(unread) : std::string();
    const std::pair<engine::Node*, engine::LabelTTF*> badges[] = {{m_handleBadge, m_handleBadgeLabel},
                                                                  {m_tabBadge, m_tabBadgeLabel}};
    for (const auto& [badge, label] : badges) {
        badge->setVisible(unread != 0);
        if (label->getString() != text) label->setString(text);
    }
}

// Returning false declines the touch: while another one is held, while a tagged slide runs, or at
// 880 and beyond outside the handle. The direction starts as opening on the handle, but counts
// only once a drag passes the threshold.
bool KXChatView::onTouchBegan(engine::Touch* touch) {
    if (m_touching || getActionByTag(kSlideActionTag)) return false;
    m_touchOnHandle = false;
    m_insideHandle = false;
    m_towardsOpening = false;
    const Point point = convertTouchToNodeSpace(touch);
    if (m_handleRect.containsPoint(point)) {
        m_touchOnHandle = true;
        m_insideHandle = true;
        m_towardsOpening = true;
        m_handle->setScale(1.05f);
        m_threshold.reset(touch->getLocation());
    } else {
        if (point.x >= kHandleX) return false;
        KXTabView::onTouchBegan(touch);
    }
    m_touching = true;
    return true;
}

void KXChatView::onTouchMoved(engine::Touch* touch) {
    if (!m_touchOnHandle || !m_threshold.isOverTouchThresholdX(touch->getLocation())) return;
    if (!m_handleRect.containsPoint(convertTouchToNodeSpace(touch))) m_insideHandle = false;
    // The distance in the view is turned into the panel's units: 10 at an inverse scale of 0.5
    // moves it 5. A move of 0 keeps the last direction.
    const float move = (touch->getLocationInView().x - touch->getPreviousLocationInView().x) * m_inverseRootScale;
    if (move > 0.0f) m_towardsOpening = true;
    if (move < 0.0f) m_towardsOpening = false;
    setPositionX(std::clamp(getPositionX() + move, getMoveMin(), getMoveMax()));
}

// A tap opens only from below the midpoint: with limits -880 and 0 that is -440, so a tap at -880
// opens and one at 0 closes. A drag pulled right and then slightly left closes, since only the
// last direction counts.
void KXChatView::onTouchEnded(engine::Touch* touch) {
    if (m_touchOnHandle) {
        m_handle->setScale(1.0f);
        // A drag settles the way it last went; a tap toggles.
        const bool open = m_threshold.isPassed() ? m_towardsOpening
                                                 : m_insideHandle && getPositionX() < static_cast<float>(midpoint());
        m_insideHandle = false;
        slideTo(open ? getMoveMax() : getMoveMin(), true);
    }
    m_touching = false;
    m_touchOnHandle = false;
    KXTabView::onTouchEnded(touch);
}

// The slide is untagged, so onTouchBegan() still accepts touches while it runs.
void KXChatView::close() {
    slideTo(getMoveMin(), false);
}

void KXChatView::slideTo(float x, bool tagged) {
    engine::Action* slide =
        engine::Sequence::create({engine::MoveTo::create(kSlideSeconds, Point(x, getPositionY())),
                                  engine::CallFunc::create(this, callfunc_selector(KXChatView::finishMove))});
    if (tagged) slide->setTag(kSlideActionTag);
    runAction(slide);
}

void KXChatView::finishMove() {
    const bool open = isOpenWindow();
    // A slide that ends in the state the pages already have, such as a drag that settles back
    // where it began, notifies none of them.
    if (open == m_pagesOpened) return;
    for (KXUILayer* page : getPages()) {
        auto* tab = dynamic_cast<KXUIChatTab*>(page);
        if (!tab) continue;
        if (open) {
            tab->open();
            // Each chat page hears of the opening, but only one that is running in the scene
            // becomes active.
            if (tab->isRunning()) tab->active();
        } else {
            tab->close();
        }
    }
    m_pagesOpened = open;
}

// n counts from 1, so page n - 1 is shown; with three tabs but two pages, 3 is refused.
void KXChatView::changeTab(int n) {
    if (n == m_currentTab || n <= 0 || n > m_tabCount || n > static_cast<int>(getPages().size())) return;
    for (int i = 0; i < m_tabCount; ++i) {
        const bool chosen = i == n - 1;
        m_tabSprites[i]->setColor(chosen ? kWhite : kOtherTab);
        // The content background lies at 1, so the chosen tab at 2 overlaps it and the others at 0
        // go behind.
        reorderChild(m_tabSprites[i], chosen ? 2 : 0);
    }
    // Removal drops the parent's reference, and the page is added again from getPages() later, so
    // something else must keep it alive meanwhile.
    if (engine::Node* shown = getChildByTag(kShownPageTag)) shown->removeFromParentAndCleanup(true);
    KXUILayer* page = getPages()[n - 1];
    addChild(page, kPageZOrder, kShownPageTag);
    // On a closed window the page is activated later, by finishMove() when the window opens.
    if (isOpenWindow()) {
        if (auto* tab = dynamic_cast<KXUIChatTab*>(page)) tab->active();
    }
    m_currentTab = n;
}
