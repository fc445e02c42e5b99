/*
 * Builds a modal number wheel and the box that opens it and shows the chosen number. The box makes
 * a wheel from its stored range, names itself the delegate and turns the wheel to its current
 * value. The table draws its rows from m_values, padded with blank rows, and the content offset
 * alone tells which row is in the middle. Drags and flings end in scrollViewDidScroll, which snaps
 * to a row. A tap on the middle row or outside the wheel reports the value and then quits; the
 * back key quits without a report.
 */
#include "shell/KXPullDownMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/NotificationManager.h"

using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

constexpr int kValueLabelTag = 1;
constexpr float kWheelHeight = KXPullDownMenu::kCellHeight * KXPullDownMenu::kVisibleRows;
const Point kWheelCentre{640.0f, 360.0f};

// Falls back to a plain node when the scaled sprite cannot be made, so callers get a node of the
// wanted size either way and need no null check.
engine::Node* wheelFrame(const Size& size) {
    engine::Node* frame = KXScaleSprite::createWithSize(size);
    if (!frame) frame = engine::Node::create();
    frame->setContentSize(size);
    return frame;
}

}  // namespace

// ---- The wheel ---------------------------------------------------------------------------------------------

std::vector<int> KXPullDownMenu::valuesForRange(int min, int max, int step, bool descending) {
    std::vector<int> values;
    // A step of 0 or less counts as 1, since the loop below would otherwise never end.
    const int stride = std::max(step, 1);
    // The counter is wider than int so that adding the stride near the largest int cannot
    // overflow. For 1 to 10 in steps of 4 the loop gives 1, 5, 9; the next line adds 10, and
    // descending turns the list into 10, 9, 5, 1.
    for (long long value = min; value <= max; value += stride) values.push_back(static_cast<int>(value));
    if (values.empty() || values.back() != max) values.push_back(max);
    if (descending) std::reverse(values.begin(), values.end());
    return values;
}

float KXPullDownMenu::snapOffset(float offsetY, float rowHeight) {
    const float rows = offsetY / rowHeight;
    float whole = std::trunc(rows);
    const float rest = rows - whole;
    // With rows of 75, an offset of -720 is -9.6 rows: the rest of -0.6 moves it on to -10 rows,
    // or -750. At -712.5 the rest is exactly -0.5, so it stays at -9 rows, or -675.
    if (std::fabs(rest) > 0.5f) whole += rest > 0.0f ? 1.0f : -1.0f;
    return whole * rowHeight;
}

KXPullDownMenu* KXPullDownMenu::createWithRange(int min, int max, int step, bool descending) {
    auto* menu = new KXPullDownMenu();
    if (!menu->initWithRange(min, max, step, descending)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool KXPullDownMenu::initWithRange(int min, int max, int step, bool descending) {
    if (!KXUILayer::init() || min > max) return false;
    // The values and the row count must be ready before reloadData below, because the table asks
    // this object for both.
    m_values = valuesForRange(min, max, step, descending);
    m_cellCount = static_cast<int>(m_values.size()) + 2 * kBlankRows;

    addChild(KXUtil::createGrayoutLayer());
    const Size wheelSize{kCellWidth, kWheelHeight};
    const Point origin{kWheelCentre.x - kCellWidth / 2, kWheelCentre.y - kWheelHeight / 2};
    engine::Node* frame = wheelFrame(wheelSize);
    frame->setAnchorPoint(Point(0.5f, 0.5f));
    frame->setPosition(kWheelCentre);
    addChild(frame);

    m_tableView = KXTableView::create(this, wheelSize);
    if (!m_tableView) return false;
    m_tableView->setDirection(engine::ScrollView::Direction::Vertical);
    m_tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_tableView->setDelegate(this);
    // Lower numbers are offered a touch first, so the table sees it before this layer, whose
    // onTouchBegan relies on that order.
    m_tableView->setTouchPriority(kTouchPriority - 1);
    m_tableView->setPosition(origin);
    addChild(m_tableView, 1);

    // Shades over the rows above and below the middle one, darker towards the wheel's edges.
    const float shadeHeight = (kWheelHeight - kCellHeight) / 2;
    const Color4B edge{0, 0, 0, 128};
    const Color4B middle{160, 160, 160, 128};
    engine::LayerGradient* top = engine::LayerGradient::create(edge, middle, Point(0.0f, -1.0f));
    engine::LayerGradient* bottom = engine::LayerGradient::create(middle, edge, Point(0.0f, -1.0f));
    // Each shade is (525 - 75) / 2 = 225 points high, which is three rows and leaves the middle
    // row clear.
    for (engine::LayerGradient* shade : {top, bottom}) shade->setContentSize(Size(kCellWidth, shadeHeight));
    top->setPosition(Point(origin.x, origin.y + kWheelHeight - shadeHeight));
    bottom->setPosition(origin);
    addChild(top, 2);
    addChild(bottom, 2);

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    m_tableView->reloadData();
    m_lastOffset = m_tableView->getContentOffset();
    return true;
}

float KXPullDownMenu::offsetForIndex(int index) const {
    // The rows fill from the top, so a larger index needs an offset nearer 0. Ten values make 16
    // rows: the first value, row 3, gives -(16 - 3 - 4) * 75 = -675, and the last, row 12, gives
    // 0.
    const float y = -(m_cellCount - index - 4) * kCellHeight;
    // The clamp sends blank rows to the nearest end: with 16 rows, row 0 would give -900 and
    // becomes -675, so a tap on it brings the first value to the middle.
    return std::clamp(y, std::min(m_tableView->minContainerOffset().y, 0.0f), 0.0f);
}

void KXPullDownMenu::scrollTo(float offsetY) {
    m_tableView->setContentOffsetInDuration(Point(0.0f, offsetY), kScrollSeconds);
}

void KXPullDownMenu::setValue(int value) {
    const auto found = std::find(m_values.begin(), m_values.end(), value);
    if (found == m_values.end()) return;
    const int index = static_cast<int>(found - m_values.begin()) + kBlankRows;
    m_tableView->setContentOffset(Point(0.0f, offsetForIndex(index)), false);
}

int KXPullDownMenu::getCenterIndex(engine::TableView* table) const {
    // Inverse of offsetForIndex: with 16 rows an offset of -675 gives 16 - 9 - 4 = 3. The integer
    // division cuts towards 0, so between two rows the result is the one whose resting offset is
    // nearer 0.
    return m_cellCount + static_cast<int>(table->getContentOffset().y) / static_cast<int>(kCellHeight) - 4;
}

void KXPullDownMenu::endSelect() {
    const int valueIndex = getCenterIndex(m_tableView) - kBlankRows;
    // A blank row in the middle has no value to report; the wheel then just closes.
    if (m_delegate && valueIndex >= 0 && valueIndex < static_cast<int>(m_values.size())) {
        m_delegate->pullDownValueSelected(this, m_values[valueIndex]);
    }
    quitLayer();
}

void KXPullDownMenu::onEnter() {
    KXUILayer::onEnter();
    // Pushed here and popped in onExit, so the handler is registered just while the wheel is on
    // stage.
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this, callfuncO_selector(KXPullDownMenu::onBackKey));
}

void KXPullDownMenu::onExit() {
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    KXUILayer::onExit();
}

void KXPullDownMenu::onBackKey(engine::Ref*) {
    quitLayer();
}

// Touches the table did not take: outside the wheel they end the choice; on it they are only swallowed.
bool KXPullDownMenu::onTouchBegan(engine::Touch* touch) {
    const Point point = convertTouchToNodeSpace(touch);
    if (!m_tableView->boundingBox().containsPoint(point)) endSelect();
    return true;
}

// ---- Table -------------------------------------------------------------------------------------------------

Size KXPullDownMenu::cellSizeForTable(engine::TableView*) {
    return Size(kCellWidth, kCellHeight);
}

unsigned int KXPullDownMenu::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_cellCount);
}

engine::TableViewCell* KXPullDownMenu::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        engine::LabelTTF* label = KXUtil::createLabel("", 32);
        label->setColor(engine::Color3B::BLACK);
        label->setPosition(Point(kCellWidth / 2, kCellHeight / 2));
        cell->addChild(label, 0, kValueLabelTag);
    }
    const int valueIndex = static_cast<int>(idx) - kBlankRows;
    const bool blank = valueIndex < 0 || valueIndex >= static_cast<int>(m_values.size());
    auto* label = static_cast<engine::LabelTTF*>(cell->getChildByTag(kValueLabelTag));
    // Set on each call, blank rows included, since a reused cell still carries the text of its
    // former row.
    label->setString(blank ? "" : KXStringBuffer<16>("%d", m_values[valueIndex]).c_str());
    return cell;
}

void KXPullDownMenu::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    if (index == getCenterIndex(table)) {
        endSelect();
        return;
    }
    scrollTo(offsetForIndex(index));
}

// A fling runs its course until it slows below a couple of points a frame; then the nearest row is pulled into
// the middle, once, until the next drag.
void KXPullDownMenu::scrollViewDidScroll(engine::ScrollView* view) {
    const Point offset = view->getContentOffset();
    if (view->isDragging()) {
        m_snapping = false;
        m_lastOffset = offset;
        return;
    }
    if (m_snapping) return;
    // m_lastOffset holds the offset of the previous callback, so this measures the movement
    // between two callbacks. From 2 points up the fling goes on.
    if (std::fabs(offset.y - m_lastOffset.y) >= kSettledDistance) {
        m_lastOffset = offset;
        return;
    }
    view->stopDeceleration();
    const float target =
        std::clamp(snapOffset(offset.y, kCellHeight), std::min(view->minContainerOffset().y, 0.0f), 0.0f);
    // Set before scrollTo, whose own movement comes back through this method and would otherwise
    // start another snap.
    m_snapping = true;
    scrollTo(target);
}

// ---- The box -----------------------------------------------------------------------------------------------

KXPullDownMenuBox* KXPullDownMenuBox::createWithSize(const Size& size) {
    auto* box = new KXPullDownMenuBox();
    if (!box->initWithSize(size)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool KXPullDownMenuBox::initWithSize(const Size& size) {
    if (!engine::Node::init()) return false;
    setContentSize(size);
    m_menu = KXMenu::create(kDefaultTouchPriority);
    m_menu->setPosition(Point::ZERO);
    addChild(m_menu);
    // The normal and the pressed look each need their own frame, as a node can have one parent at
    // a time.
    m_button = engine::MenuItemSprite::create(wheelFrame(size), wheelFrame(size), nullptr, this,
                                              menu_selector(KXPullDownMenuBox::openMenu));
    m_button->setAnchorPoint(Point::ZERO);
    m_button->setPosition(Point::ZERO);
    m_menu->addChild(m_button);

    m_valueLabel = KXUtil::createLabel("", 30);
    m_valueLabel->setColor(engine::Color3B::BLACK);
    m_valueLabel->setPosition(Point(size.width / 2, size.height / 2));
    addChild(m_valueLabel, 1);
    m_tagLabel = KXUtil::createLabel("", 28);
    m_tagLabel->setColor(engine::Color3B::BLACK);
    m_tagLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_tagLabel->setPosition(Point(size.width, size.height / 2));
    addChild(m_tagLabel, 1);
    updateString();
    return true;
}

void KXPullDownMenuBox::setRange(int min, int max, int step, bool descending) {
    m_min = min;
    m_max = max;
    m_step = step;
    m_descending = descending;
    // A new range drops the earlier choice, so an owner that wants to keep it has to read getValue
    // first.
    m_value = descending ? max : min;
    updateString();
}

void KXPullDownMenuBox::setTagString(const char* text) {
    m_tagLabel->setString(text ? text : "");
}

// Hides the button's frame as well as disabling it; the number stays visible, being a child of the
// box. setTouchEnable writes the same enabled flag but leaves the frame showing, and the later
// call wins.
void KXPullDownMenuBox::setEnableSelectValue(bool enable) {
    m_button->setEnabled(enable);
    m_button->setVisible(enable);
}

void KXPullDownMenuBox::setTouchEnable(bool enable) {
    m_button->setEnabled(enable);
}

void KXPullDownMenuBox::setTouchPriority(int priority) {
    m_menu->setTouchPriority(priority);
}

void KXPullDownMenuBox::openMenu(engine::Ref*) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Null when the minimum is above the maximum; the tap then does nothing.
    KXPullDownMenu* wheel = KXPullDownMenu::createWithRange(m_min, m_max, m_step, m_descending);
    if (!scene || !wheel) return;
    wheel->setDelegate(this);
    scene->addChild(wheel, kWheelZOrder);
    // A value that is not among the wheel's steps leaves the wheel where it is.
    wheel->setValue(m_value);
    wheel->setAnchorPoint(Point(0.5f, 0.5f));
    wheel->setScale(kOpeningScale);
    wheel->runAction(engine::ScaleTo::create(KXPullDownMenu::kScrollSeconds, 1.0f));
}

void KXPullDownMenuBox::pullDownValueSelected(KXPullDownMenu*, int value) {
    m_value = value;
    updateString();
}

void KXPullDownMenuBox::updateString() {
    m_valueLabel->setString(KXStringBuffer<16>("%d", m_value).c_str());
}
