/*
 * Slides a panel of shortcut icons in and out at the right edge of the home screen. The whole
 * layer moves between x = 173 (closed) and x = 0 (open), carrying the base, the handle and the
 * table with it. Touches on the handle drag the layer and, on release, pick one of the two ends;
 * the table takes its rows from m_entries and passes the tapped row's tag to KXHomeMenuCalls. The
 * touch flags are reset at each accepted touch and hold for that one gesture.
 */
#include "camp/KXMainSideMenu.h"

#include <algorithm>

#include "camp/KXHomeMenuCalls.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

namespace {

const engine::Size kCellSize(125, 115);
constexpr float kMoveSeconds = 0.1f;
constexpr float kTableHeight = 680.0f;

const char* iconOf(int tag) {
    switch (tag) {
        case 7786:
            return "icon_notice.png";
        case 7784:
            return "icon_option.png";
        case 7791:
            return "icon_lot.png";
        case 7792:
            return "icon_deck.png";
        case 7788:
            return "icon_enhance.png";
        case 7789:
            return "icon_social.png";
        case 7778:
            return "icon_quest.png";
        default:
            return "";
    }
}

// Only the bits above the low 16 of the count matter: 0x00010000 gives 1 and passes, while
// 0x0000FFFF gives 0 and does not.
bool hasWitchLab() {
    return (KXGameParameter::sharedParameter()->getDoneBuildCount(KXBuildingType::kWitchLab) >> 16) > 0;
}

bool isPanelOpen() {
    KXUILayerManager* stack = KXHomePanelStack::current();
    return stack && stack->getTopUILayer();
}

}  // namespace

// --- Cell

SideMenuCell* SideMenuCell::create() {
    auto* cell = new SideMenuCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool SideMenuCell::init() {
    if (!engine::TableViewCell::init()) return false;
    m_icon = engine::Sprite::create();
    m_icon->setAnchorPoint(engine::Point(0.5f, 0.0f));
    m_icon->setPosition(engine::Point(65, 0));
    addChild(m_icon);
    engine::LabelTTF* label = KXUtil::createLabel("", 24);
    label->setPosition(engine::Point(65, 25));
    addChild(label, 1);
    return true;
}

// Table cells are reused for other rows, so the previous icon is removed before the new one is
// added. The blank sprite from init gives the first call something to remove.
void SideMenuCell::cellUpdate(int tag) {
    removeChild(m_icon, true);
    m_icon = KXUtil::sprite(iconOf(tag));
    m_icon->setAnchorPoint(engine::Point(0.5f, 0.0f));
    m_icon->setPosition(engine::Point(65, 0));
    addChild(m_icon);
}

// --- Menu

KXMainSideMenu* KXMainSideMenu::createWithMain(KXMainGameLayer* homeLayer) {
    auto* menu = new KXMainSideMenu();
    if (!menu->initWithMain(homeLayer)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool KXMainSideMenu::initWithMain(KXMainGameLayer* homeLayer) {
    if (!engine::Layer::init()) return false;
    m_homeLayer = homeLayer;
    engine::Sprite* base = KXUtil::sprite("side_menu_base.png");
    base->setAnchorPoint(engine::Point::ZERO);
    base->setPosition(engine::Point(kBaseLeft, 0));
    addChild(base);

    m_handle = engine::Sprite::create("chat_handle.png", engine::Rect(0, 0, 35, 126));
    if (!m_handle) return false;
    m_handle->setFlipX(true);
    m_handle->setPosition(engine::Point(1089, 360));
    addChild(m_handle, 1);
    // Taken once, in the layer's own coordinates. The handle is a child of the layer, so the
    // rectangle stays right while the layer slides, and the touch scaling does not change it.
    m_handleRect = m_handle->boundingBox();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);

    // Must be filled before the table loads, because the table asks this layer for its row count
    // and cells.
    m_entries =
        hasWitchLab() ? std::vector<int>{7786, 7784, 7791, 7792, 7788, 7789} : std::vector<int>{7786, 7784, 7789};
    // Six entries need 6 * 115 = 690, so the view gets the full 680. Three need 345, and the view
    // gets 680 - 335 / 2 = 513, the half being an integer division.
    const int h = static_cast<int>(m_entries.size() * kCellSize.height);
    const float height = h > 679 ? kTableHeight : kTableHeight - static_cast<int>(kTableHeight - h) / 2;
    m_tableView = KXTableView::create(this, engine::Size(kCellSize.width + 4, height));
    if (!m_tableView) return false;
    m_tableView->setDirection(engine::ScrollView::Direction::Vertical);
    m_tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_tableView->setDelegate(this);
    m_tableView->setTouchPriority(kTouchPriority - 1);
    m_tableView->setPosition(engine::Point(kMoveMin - kCellSize.width - 10, 20));
    base->addChild(m_tableView);
    m_tableView->reloadData();

    // Starts closed: the base's left edge lands at 1107 + 173 = 1280, leaving just the handle to
    // its left.
    setPosition(engine::Point(kMoveMin, 0));
    return true;
}

// Affects the list alone; the handle still reacts to touches.
void KXMainSideMenu::setEnableMenu(bool enabled) {
    m_tableView->setTouchEnabled(enabled);
}

void KXMainSideMenu::openAction() {
    moveAction(engine::Point(kMoveMax, 0));
    m_tableView->reloadData();
}

void KXMainSideMenu::closeAction() {
    moveAction(engine::Point(kMoveMin, 0));
}

void KXMainSideMenu::moveAction(const engine::Point& point) {
    // A slide still running is stopped first, so two moves never pull the layer towards different
    // ends.
    stopActionByTag(kMoveActionTag);
    engine::Action* move = engine::MoveTo::create(kMoveSeconds, point);
    move->setTag(kMoveActionTag);
    runAction(move);
}

void KXMainSideMenu::showNewMark(bool show) {
    m_handle->removeChildByTag(kNewMarkTag, true);
    if (!show) return;
    engine::LabelTTF* mark = KXUtil::createLabel("NEW!", 20, true);
    mark->setColor(engine::Color3B::YELLOW);
    mark->setPosition(engine::Point(m_handle->getContentSize().width / 2, m_handle->getContentSize().height));
    m_handle->addChild(mark, 1, kNewMarkTag);
}

// --- Touches

bool KXMainSideMenu::onTouchBegan(engine::Touch* touch) {
    // One gesture at a time: a second finger is refused until the first ends, and an open panel
    // blocks the menu.
    if (m_touching || isPanelOpen()) return false;
    const engine::Point point = convertTouchToNodeSpace(touch);
    m_beganOnHandle = m_insideHandle = m_towardsOpening = false;
    // The handle has to be tested first, since it lies left of kBaseLeft and would otherwise count
    // as a touch outside. A touch on the base is claimed but leaves m_beganOnHandle false, so it
    // moves nothing.
    if (m_handleRect.containsPoint(point)) {
        m_beganOnHandle = m_insideHandle = m_towardsOpening = true;
        m_handle->setScale(1.05f);
        m_threshold.reset(point);
    } else if (point.x <= kBaseLeft) {
        // Left of the base belongs to the camp: slide away and let the touch through.
        closeAction();
        return false;
    }
    m_touching = true;
    return true;
}

void KXMainSideMenu::onTouchMoved(engine::Touch* touch) {
    const engine::Point point = convertTouchToNodeSpace(touch);
    if (!m_beganOnHandle || !m_threshold.isOverTouchThresholdX(point)) return;
    if (!m_handleRect.containsPoint(point + engine::Point(getPositionX(), 0))) m_insideHandle = false;
    const float scale = KXUtil::getRootScale(nullptr, nullptr);
    // The finger's travel is in view units; dividing by the root scale turns it into layer units,
    // so 30 at scale 2 moves the layer by 15.
    const float delta = (touch->getLocationInView().x - touch->getPreviousLocationInView().x) / scale;
    if (delta < 0) m_towardsOpening = true;
    if (delta > 0) m_towardsOpening = false;
    // Despite the names, kMoveMax (0) is the lower bound and kMoveMin (173) the upper, and
    // std::clamp needs them in this order.
    setPositionX(std::clamp(getPositionX() + delta, kMoveMax, kMoveMin));
}

void KXMainSideMenu::onTouchEnded(engine::Touch* /*touch*/) {
    if (m_beganOnHandle) {
        m_handle->setScale(1.0f);
        // If the finger still counts as inside the handle, position decides: 173 is above 86, so a
        // tap on the closed menu opens it, and at 0 it closes. Otherwise the last horizontal
        // direction wins, however far the layer was dragged.
        const bool open = m_insideHandle ? getPositionX() > static_cast<int>(kMoveMin) / 2 : m_towardsOpening;
        if (open) {
            openAction();
        } else {
            closeAction();
        }
    }
    m_insideHandle = false;
    m_touching = false;
}

// Handled like a release, so the layer does not stay halfway and m_touching is cleared for the
// next touch.
void KXMainSideMenu::onTouchCancelled(engine::Touch* touch) {
    onTouchEnded(touch);
}

// --- Table

engine::Size KXMainSideMenu::cellSizeForTable(engine::TableView* /*table*/) {
    return kCellSize;
}

engine::TableViewCell* KXMainSideMenu::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<SideMenuCell*>(table->dequeueCell());
    if (!cell) cell = SideMenuCell::create();
    // An index past the end falls back to tag 0, which has no icon of its own.
    cell->cellUpdate(idx < m_entries.size() ? m_entries[idx] : 0);
    return cell;
}

unsigned int KXMainSideMenu::numberOfCellsInTableView(engine::TableView* /*table*/) {
    return static_cast<unsigned int>(m_entries.size());
}

void KXMainSideMenu::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* cell) {
    cell->setScale(1.0f);
    if (cell->getIdx() < m_entries.size()) KXHomeMenuCalls::sendPushMenu(m_entries[cell->getIdx()]);
}

void KXMainSideMenu::tableCellHighlight(engine::TableView* /*table*/, engine::TableViewCell* cell) {
    cell->setScale(0.95f);
}

void KXMainSideMenu::tableCellUnhighlight(engine::TableView* /*table*/, engine::TableViewCell* cell) {
    cell->setScale(1.0f);
}
