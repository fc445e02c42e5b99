/*
 * Lays out every unit type as a button with the player's own count below it, and passes the tapped
 * type on to a second popup together with the receiver and the free room. unitOrder() fixes the
 * order and columnsFor() the grid; buildUnitList() turns both into menu items inside a horizontal
 * scroll view. The type travels as the item's tag, from which pushChoice() reads it back. No
 * donation is sent from here.
 */
#include "UILayer/Guild/KXUIDonateLayer.h"

#include <cstdio>
#include <utility>

#include "UILayer/Guild/KXUIDonateSecondLayer.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 13;
constexpr int kLastElixirFirstGroup = 12;
constexpr int kLastFirstGroup = 5;
// Equals two rows of the five columns in columnsFor(); the same limit decides whether the list can
// be scrolled.
constexpr std::size_t kMostWithoutScrolling = 10;
constexpr float kItemScale = 0.7f;
constexpr float kColumnGap = 10.0f;
constexpr float kRowGap = 33.0f;
constexpr float kFirstRowY = 210.0f;
const Size kScrollSize{650.0f, 300.0f};
const Point kScrollPosition{55.0f, 60.0f};
const Point kFramePosition{1230.0f, 360.0f};

// The higher limit applies only to a unit paid in elixir once elixir is unlocked. If type 8 costs
// elixir, it is in the first group after unlocking and in the second before. Types 1 to 5 are in
// the first group in any case, and 13 is in the second. A type without data falls under the lower
// limit.
bool isFirstGroup(int type, bool elixirUnlocked) {
    const KXGameParameter::CharacterData* unit = KXGameParameter::sharedParameter()->getCharacterData(type, 1);
    if (unit && unit->TrainingCostType == KXResourceData::kElixir && elixirUnlocked) {
        return type <= kLastElixirFirstGroup;
    }
    return type <= kLastFirstGroup;
}

}  // namespace

KXUIDonateLayer* KXUIDonateLayer::create(const std::string& targetUserId, int space) {
    auto* layer = new KXUIDonateLayer(targetUserId, space);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXUIDonateLayer::KXUIDonateLayer(std::string targetUserId, int space)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_targetUserId(std::move(targetUserId)), m_space(space) {}

// Both groups keep ascending order. If elixir is unlocked and 8 is the only type that costs it,
// the result is 1 to 5, 8, 6, 7, then 9 to 13. Without a user status, elixir counts as locked.
std::vector<int> KXUIDonateLayer::unitOrder() {
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    const bool elixir = status && status->isUnLockElixir();
    std::vector<int> first;
    std::vector<int> second;
    for (int type = kFirstUnit; type <= kLastUnit; ++type)
        (isFirstGroup(type, elixir) ? first : second).push_back(type);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

int KXUIDonateLayer::columnsFor(std::size_t entries) {
    // The 13 types give (13 + 1) / 2 = 7 columns, so the second row holds the remaining 6.
    return entries <= kMostWithoutScrolling ? 5 : static_cast<int>((entries + 1) / 2);
}

bool KXUIDonateLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    addGrayoutLayer();
    engine::Sprite* frame = KXUtil::sprite(kFrameImage);
    frame->setAnchorPoint(Point(1.0f, 0.5f));
    frame->setPosition(kFramePosition);
    addChild(frame);
    buildUnitList(frame);

    const Size frameSize = frame->getContentSize();
    // The frame is anchored at the middle of its right side, so its lower left corner is worked
    // out here. A frame of 800 by 500 has it at 430, 110. The quit menu and the title are placed
    // from this corner in the layer's coordinates.
    const Point frameOrigin = kFramePosition - Point(frameSize.width, frameSize.height / 2.0f);
    createQuitMenu()->setPosition(frameOrigin + Point(frameSize.width, frameSize.height + 20.0f));
    setTitleLabel(KXLocalizedString::get("UI_NOTICECLAN_LABEL_DONATE").c_str(),
                  frameOrigin + Point(frameSize.width / 2.0f, frameSize.height - 65.0f), 32.0f);
    return true;
}

void KXUIDonateLayer::buildUnitList(engine::Node* frame) {
    m_unitTypes = unitOrder();
    m_columns = columnsFor(m_unitTypes.size());
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    m_unitMenu = KXMenu::create(kTouchPriority - 1);
    m_unitMenu->setPosition(Point::ZERO);
    engine::Node* content = engine::Node::create();
    content->addChild(m_unitMenu);
    float rowWidth = 0.0f;
    for (std::size_t p = 0; p < m_unitTypes.size(); ++p) {
        const int type = m_unitTypes[p];
        engine::MenuItemSprite* item = createCharacterMenuItem(type, this, menu_selector(KXUIDonateLayer::pushChoice));
        // pushChoice() gets nothing but the item, so the tag has to carry the unit type.
        item->setTag(type);
        item->setScale(kItemScale);
        const Size itemSize = item->getContentSize();
        const int column = static_cast<int>(p) % m_columns;
        const int row = static_cast<int>(p) / m_columns;
        // The gaps are added to the scaled size, and the half column centres the item. An item of
        // 100 by 100 takes 70 plus the gap: columns at 40, 120, 200 and rows at 210 and 107.
        const Point at((column + 0.5f) * (itemSize.width * kItemScale + kColumnGap),
                       kFirstRowY - row * (itemSize.height * kItemScale + kRowGap));
        item->setPosition(at);
        const int owned = status ? status->getCharacterCount(type) : 0;
        // A unit the player does not own stays visible but cannot be chosen; without a user status
        // this holds for the whole list.
        item->setEnabled(owned > 0);
        m_unitMenu->addChild(item);
        // The first row is filled before the second and is never shorter, so its last item's right
        // edge gives the width to scroll over.
        if (row == 0) rowWidth = at.x + itemSize.width * kItemScale / 2.0f;

        char line[128];
        // A translation too long for the buffer is cut off rather than written past its end.
        std::snprintf(line, sizeof line, "%s %d", KXLocalizedString::get("UI_NOTICECLAN_CONTENT_DONATE").c_str(),
                      owned);
        engine::LabelTTF* label = KXUtil::createLabel(line, 18.0f);
        label->enableShadow(Size(-2.0f, -2.0f), 128.0f / 255.0f, 0.0f);
        label->setPosition(Point(at.x, at.y - itemSize.height * kItemScale / 2.0f - 15.0f));
        // The label goes into the content node beside the menu, so it scrolls along with its
        // button.
        content->addChild(label);
    }
    m_scrollView = engine::ScrollView::create(kScrollSize, content);
    m_scrollView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_scrollView->setContentSize(Size(rowWidth, kScrollSize.height));
    m_scrollView->setPosition(kScrollPosition);
    m_scrollView->setTouchPriority(kTouchPriority - 1);
    m_scrollView->setTouchEnabled(m_unitTypes.size() > kMostWithoutScrolling);
    frame->addChild(m_scrollView);
}

// Claims every touch offered to the layer. The unit menu and the scroll view have a touch priority
// of their own, -1000 against the layer's -999.
bool KXUIDonateLayer::onTouchBegan(engine::Touch*) {
    return true;
}

void KXUIDonateLayer::pushChoice(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // Without a receiver or a main game layer the tap has no effect.
    if (!node || !home || m_targetUserId.empty()) return;
    KXUIDonateSecondLayer* amount = KXUIDonateSecondLayer::create(m_targetUserId, node->getTag(), m_space);
    if (amount) home->getUIManager()->pushUILayerRemainParent(amount, true);
}
