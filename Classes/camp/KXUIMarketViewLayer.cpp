/*
 * Shows one shop list as a horizontal table of building cells and leads from a tapped cell to
 * placing that building on the camp map. init() draws the frame and header, setupDataSource()
 * collects the records, and the table asks for cells as it scrolls. A tap passes the lock tests,
 * then waits for a free builder if there is none, and ends in changeSettingMode(), which closes
 * the panels. m_entries and m_cellCount must change together, and m_pendingIndex carries the
 * chosen entry across the wait. The decoration list reuses this frame but fills itself from a
 * server answer and places without builder or lock tests.
 */
#include "camp/KXUIMarketViewLayer.h"

#include <algorithm>

#include "camp/KXBaseCampMap.h"
#include "camp/KXConstructor.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "core/KXApiDeco.h"
#include "core/KXBuildingType.h"
#include "core/KXCampObject.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXReward.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXCustomCell.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

// A header slot's tag is this base plus its resource type, so a slot can be found by resource
// whether the bar has three or four of them.
constexpr int kSlotTagBase = 200;
constexpr float kSlotY = 10.0f;
constexpr float kSlotGap = 32.0f;
const Point kClosePosition{1214.0f, 669.0f};
const Point kBackPosition{64.0f, 669.0f};
const Point kBasePosition{640.0f, 360.0f};
const Point kTitlePosition{640.0f, 666.0f};
const Point kHeaderCentre{640.0f, 65.0f};
const Point kOfferWallPosition{1020.0f, 660.0f};
const Color3B kPlateTint{100, 100, 100};

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// There is no default case, so a compiler can warn when a new shop type has no title here. A value
// outside the enum gives null, and buildInterface() then shows a fixed fallback title.
const char* titleKeyOf(ShopType type) {
    switch (type) {
        case kShopTypeArmy:
            return "UI_SHOP_CONTENT_ARMY";
        case kShopTypeDefences:
            return "UI_SHOP_CONTENT_DEFENCES";
        case kShopTypeResources:
            return "UI_SHOP_CONTENT_RESOURCES";
        case kShopTypeDecorations:
            return "UI_SHOP_CONTENT_DECO";
        case kShopTypeShields:
            return "UI_SHOP_CONTENT_SHIELD";
        case kShopTypeTreasure:
            return "UI_SHOP_CONTENT_TREASURE";
        case kShopTypeBuilders:
            return "UI_BUILDERS_TITLE_BUILDERS";
    }
    return nullptr;
}

// The static page each list's information button opens; 0 for lists without one.
int webPageOf(ShopType type) {
    switch (type) {
        case kShopTypeTreasure:
            return KXApi::kSettlementPage;
        case kShopTypeResources:
        case kShopTypeBuilders:
            return KXApi::kConstructorPage;
        default:
            return 0;
    }
}

// The base's title frame hangs from its top centre, 40 points above it.
void addBase(engine::Node* layer) {
    engine::Sprite* base = KXUtil::sprite("shop_base.png");
    base->setPosition(kBasePosition);
    layer->addChild(base);
    engine::Sprite* frame = KXUtil::sprite("shop_title_frame.png");
    frame->setAnchorPoint(Point(0.5f, 1.0f));
    frame->setPosition(Point(base->getContentSize().width / 2, base->getContentSize().height + 40.0f));
    base->addChild(frame);
}

// The label's box is as large as a whole cell, so a long reason is centred and wrapped inside the
// cell instead of running into its neighbours.
engine::LabelTTF* lockLabel(const std::string& caption) {
    engine::LabelTTF* label = KXUtil::createLabelWithSize(
        caption, 24, Size(KXUIMarketViewLayer::kCellWidth, KXUIMarketViewLayer::kCellHeight),
        engine::TextAlignment::Center);
    label->setColor(Color3B::RED);
    return label;
}

// The text over a building's thumbnail that says why it cannot be bought now; empty when it can.
std::string lockTextOf(int type) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    if (parameter->isBuildingLocked(type, 1)) return text("UI_UNLOCK_LABEL_STORY");
    if (!parameter->isSatisfyCastle(type, 0)) {
        return KXLocalizedString::replaceWithNumber(text("UI_PURCHASEITEM_CONTENT_UPGRADETH_UNLOCK"),
                                                    parameter->getNeedCastleLevelForConstruction(type, 1));
    }
    if (!parameter->hasMarginBuildCap(type)) return text("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD");
    return std::string();
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------------

KXUIMarketViewLayer::KXUIMarketViewLayer(ShopType type)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_shopType(type) {
    // Paired with the unload in the destructor. The pair also holds when init() fails, because the
    // factory then deletes the object and the destructor runs.
    loadBuildingsThumbnail();
}

KXUIMarketViewLayer::~KXUIMarketViewLayer() {
    unLoadBuildingsThumbnail();
}

KXUIMarketViewLayer* KXUIMarketViewLayer::createWithShopType(ShopType type) {
    auto* list = new KXUIMarketViewLayer(type);
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

// Looked up again on each use instead of being stored. The result can be null, so callers test it;
// startSettingWhenFree() relies on tableCellTouched() having done so just before.
KXMainGameLayer* KXUIMarketViewLayer::home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

bool KXUIMarketViewLayer::init() {
    if (!KXUILayer::init()) return false;
    engine::MenuItemSprite* close = createClearMenu();
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(kClosePosition);
    addItemToDefaultMenu(close, kQuitMenuTag);
    // The list is created before it is pushed, so a top panel found at this moment is the one it
    // will cover. With none beneath, there is nothing to return to and the back button is left
    // out.
    if (KXMainGameLayer* main = home(); main && main->getUIManager()->getTopUILayer()) {
        engine::MenuItemSprite* back = createReturnMenu();
        back->setAnchorPoint(Point(0.5f, 0.5f));
        back->setPosition(kBackPosition);
        addItemToDefaultMenu(back, kReturnMenuTag);
    }
    buildInterface();
    const bool decorations = m_shopType == kShopTypeDecorations;
    // Decorations have no rows yet at this point: their counts arrive with the answer to the
    // request sent in onEnter(), and onDecoList() fills the table then.
    if (!decorations) setupDataSource();

    m_tableView = KXTableView::create(this, Size(kTableWidth, kCellHeight));
    if (!m_tableView) return false;
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_tableView->setDelegate(this);
    m_tableView->setTouchPriority(kTouchPriority + kTablePriorityOffset);
    m_tableView->setPosition(Point(0.0f, kTableY));
    addChild(m_tableView);
    if (decorations) {
        m_tableView->reloadData();
    } else {
        fitTable();
    }
    return true;
}

// Fits the view to the cells and centres a short list. The view size is set before reloadData(),
// so that the table lays out its cells for the new width.
void KXUIMarketViewLayer::fitTable() {
    const float cellsWidth = m_cellCount * kCellWidth;
    m_tableView->setViewSize(Size(std::min(cellsWidth, kTableWidth), kCellHeight));
    m_tableView->reloadData();
    if (cellsWidth < kTableWidth + 2 * getOffsetX()) {
        // The cast drops half points, which keeps the cells on whole coordinates. If the table
        // were 1280 wide and the cells took 935, the margin of 172.5 would become 172.
        m_tableView->setPositionX(static_cast<float>(static_cast<int>((kTableWidth - cellsWidth) / 2)));
    } else {
        m_tableView->setPositionX(0.0f);
    }
}

// ---- Interface ---------------------------------------------------------------------------------------------

void KXUIMarketViewLayer::buildInterface() {
    addBase(this);
    const char* titleKey = titleKeyOf(m_shopType);
    setTitleLabel(titleKey ? text(titleKey).c_str() : "UnknownType", kTitlePosition, 42);

    if (m_shopType == kShopTypeShields) {
        engine::Sprite* plate = KXUtil::sprite("shop_status_back.png");
        plate->setColor(kPlateTint);
        plate->setPosition(Point(kBasePosition.x, 120.0f));
        addChild(plate);
        engine::LabelTTF* description = KXUtil::createLabel(text("UI_SHIELD_DESCRIPTION"), 30);
        description->setPosition(KXUtil::calcPositionInNode(plate, 0.5f));
        plate->addChild(description);
    }
    if (webPageOf(m_shopType) != 0) {
        // A menu item needs two separate nodes for its normal and selected images, so the lambda
        // builds a new plate at each call.
        auto image = [] {
            engine::Sprite* plate = KXUtil::sprite("shop_status_back.png");
            plate->setColor(kPlateTint);
            return plate;
        };
        auto* button = engine::MenuItemSprite::create(image(), image(), nullptr, this,
                                                      menu_selector(KXUIMarketViewLayer::showWebInfo));
        button->setScaleX(0.7f);
        button->setScaleY(0.75f);
        button->setAnchorPoint(Point(0.5f, 0.5f));
        button->setPosition(Point(kBasePosition.x, 104.0f));
        addItemToDefaultMenu(button, kInfoButtonTag);
        const char* key =
            m_shopType == kShopTypeTreasure ? "UI_PURCHASE_DESC_LINK" : "UI_PURCHASE_CONSTRUCTOR_NOTICE_LINK";
        engine::LabelTTF* caption = KXUtil::createLabel(text(key), 26);
        // The caption is a child of the layer, placed at the button's own position. As a child of
        // the button it would be squeezed by the 0.7 and 0.75 scales.
        caption->setPosition(Point(kBasePosition.x, 104.0f));
        addChild(caption, 10);
    }
    if (m_shopType == kShopTypeTreasure && KXReward::isEnableShowOfferWall()) {
        auto* offerWall =
            KXUtil::menuItemImage("shop_offerwall.png", this, menu_selector(KXUIMarketViewLayer::openOfferWall));
        offerWall->setPosition(kOfferWallPosition);
        addItemToDefaultMenu(offerWall, kOfferWallButtonTag);
    }
    updateResourceLabel();
}

// Rebuilds the whole bar from the current status instead of editing its numbers, since unlocking
// elixir also changes the number of slots and the background. Removing the old bar by tag first
// keeps repeated calls from stacking bars; on the first call there is none to remove.
void KXUIMarketViewLayer::updateResourceLabel() {
    removeChildByTag(kHeaderTag, true);
    addChild(createBar(kHeaderCentre), kHeaderZOrder, kHeaderTag);
}

engine::Sprite* KXUIMarketViewLayer::createBar(const Point& point) const {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    engine::Sprite* bar = KXUtil::sprite("shop_status_bar.png");
    bar->setPosition(point);
    const bool elixir = status->isUnLockElixir();
    engine::Sprite* back = KXUtil::sprite(elixir ? "shop_status_back_quad.png" : "shop_status_back.png");
    back->setPosition(KXUtil::calcPositionInNode(bar, 0.5f));
    bar->addChild(back);

    static const int kFour[] = {KXResourceData::kElixir, KXResourceData::kCoin, KXResourceData::kPan,
                                KXResourceData::kGem};
    static const int kThree[] = {KXResourceData::kCoin, KXResourceData::kPan, KXResourceData::kGem};
    const int* types = elixir ? kFour : kThree;
    const int count = elixir ? 4 : 3;
    const Size slot = elixir ? Size(260.0f, 75.0f) : Size(290.0f, 75.0f);
    // Three slots of 290 with gaps of 32 start at 150, 472 and 794 and end at 1084. Four slots of
    // 260 start at 50, 342, 634 and 926 and end at 1186. A change to the slot width or count needs
    // a new start value to keep the row balanced.
    const float start = elixir ? 50.0f : 150.0f;
    for (int i = 0; i < count; ++i) {
        engine::Node* frame = engine::Node::create();
        frame->setContentSize(slot);
        frame->setPosition(Point(start + i * (slot.width + kSlotGap), kSlotY));
        engine::Sprite* amount =
            KXUtil::createResourceLabel(status->getResource(types[i]), 36, types[i], Color3B::WHITE);
        amount->setPosition(Point(slot.width / 2, slot.height / 2));
        frame->addChild(amount, 0, KXUtil::kResourceLabelTag);
        bar->addChild(frame, 1, kSlotTagBase + types[i]);
    }
    return bar;
}

// ---- Entries -----------------------------------------------------------------------------------------------

void KXUIMarketViewLayer::setupDataSource() {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    m_entries.clear();
    if (m_shopType == kShopTypeBuilders) {
        // The builders' list keeps the hut even when no more can be built; its cell then shows the
        // reason. In the other lists the hut disappears at that limit.
        if (const auto* hut = parameter->getBuildingData(KXBuildingType::kConstructor, 1)) m_entries.push_back(hut);
    } else {
        for (int type = 1; type <= KXBuildingType::kLastBuildingType; ++type) {
            const auto* record = parameter->getBuildingData(type, 1);
            // Type numbers may have gaps, so a number without a record is passed over.
            if (!record) continue;
            if (type == KXBuildingType::kConstructor && !parameter->hasMarginBuildCap(KXBuildingType::kConstructor))
                continue;
            if (record->ShopId == m_shopType) m_entries.push_back(record);
        }
        sortEntriesByOrders();
    }
    m_cellCount = static_cast<int>(m_entries.size());
}

void KXUIMarketViewLayer::sortEntriesByOrders() {
    // std::sort is not stable: records with equal Orders values may come out in any order among
    // themselves.
    std::sort(m_entries.begin(), m_entries.end(), [](const auto* a, const auto* b) { return a->Orders < b->Orders; });
}

// Cells are recycled, so the picture of the building shown before is taken off first. The sprite
// is returned so that buildCell() can lay the lock text exactly over it.
engine::Sprite* KXUIMarketViewLayer::putThumbnail(engine::TableViewCell* cell, int buildingType) {
    cell->removeChildByTag(kThumbnailTag, true);
    engine::Sprite* thumbnail = getBuildingsThumbnail(buildingType);
    thumbnail->setPosition(Point(kCellWidth / 2 - 16, kCellHeight / 2 + 20));
    cell->addChild(thumbnail, 1, kThumbnailTag);
    return thumbnail;
}

// Every part of the cell is set again, including the absence of a lock text, because a recycled
// cell still carries what the previous building left there.
void KXUIMarketViewLayer::buildCell(KXMarketCell* cell, const KXGameParameter::BuildingData& record) const {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const int type = record.TypeId;
    const std::string title = text(("CSV_BUILDINGS_TITLE_" + KXLocalizedString::getBuildingSuffix(type)).c_str());
    int price = record.BuildingCost;
    int priceType = record.BuildingCostType;
    if (type == KXBuildingType::kConstructor) {
        // A builder's price and currency come from the user's status and not from the building
        // record, so the two values filled in above are replaced together.
        price = status->calcGemForBuyConstructor();
        priceType = status->getResourceTypeForBuyConstructor();
    }
    const int seconds = KXTimeStamp::calcTimeWithDate(record.BuildingTimeD, record.BuildingTimeH, record.BuildingTimeM);
    // The cast comes before the multiplication because milliseconds soon outgrow 32 bits: 25 days
    // are 2,160,000 seconds, or 2,160,000,000 ms, above the limit of 2,147,483,647.
    const std::string time = KXTimeStamp::formatTimeWithAbsoluteTime(static_cast<int64_t>(seconds) * 1000, 3);
    const int counts = parameter->getDoneBuildCount(type);
    // Two counts travel in one integer, one in the upper and one in the lower 16 bits: 196613 is 3
    // * 65536 + 5 and gives 3 and 5.
    cell->setStrings(title.c_str(), price, priceType, time.c_str(), counts >> 16, counts & 0xffff,
                     KXLocalizedString::getBuildingDescriptionByID(type).c_str());

    const engine::Sprite* thumbnail = putThumbnail(cell, type);
    cell->removeChildByTag(kLockLabelTag, true);
    const std::string lock = lockTextOf(type);
    if (!lock.empty()) {
        engine::LabelTTF* label = lockLabel(lock);
        label->setPosition(thumbnail->getPosition());
        cell->addChild(label, 2, kLockLabelTag);
    }
    // This sets the state of the cell itself. Taps on a locked building still have a branch in
    // tableCellTouched(), which explains the lock in an alert.
    cell->setEnable(lock.empty());
}

// ---- Table -------------------------------------------------------------------------------------------------

Size KXUIMarketViewLayer::cellSizeForTable(engine::TableView*) {
    return Size(kCellWidth, kCellHeight);
}

unsigned int KXUIMarketViewLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_cellCount);
}

engine::TableViewCell* KXUIMarketViewLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // dequeueCell() returns null while there is no cell to reuse, and the cast keeps that null, so
    // a new cell is made. An index past the entries yields a cell that is not filled instead of a
    // null pointer.
    auto* cell = dynamic_cast<KXMarketCell*>(table->dequeueCell());
    if (!cell) cell = KXMarketCell::create();
    if (idx < m_entries.size()) buildCell(cell, *m_entries[idx]);
    return cell;
}

void KXUIMarketViewLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    auto* marketCell = dynamic_cast<KXMarketCell*>(cell);
    // While the description is open, a tap just closes it, so reading about a building cannot
    // start placing it by accident.
    if (marketCell && marketCell->isDescriptionShown()) {
        marketCell->hideDescription();
        return;
    }
    const unsigned int index = cell->getIdx();
    KXMainGameLayer* main = home();
    if (!main || index >= m_entries.size()) return;
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const int type = m_entries[index]->TypeId;
    if (parameter->isBuildingLocked(type, 1)) {
        main->alertMessage(text("UI_UNLOCK_ALERT_STORY"));
    } else if (!parameter->isSatisfyCastle(type, 0)) {
        main->alertMessage(KXLocalizedString::replaceWithNumber(text("UI_PURCHASEITEM_ALERT_UPGRADETH_UNLOCK"),
                                                                parameter->getNeedCastleLevelForConstruction(type, 1)));
    } else if (!parameter->hasMarginBuildCap(type)) {
        main->alertMessage(text("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
    } else {
        startSettingWhenFree(static_cast<int>(index));
    }
}

// A free builder leads straight to placing. Otherwise a popup offers to finish the shortest
// construction, and the entry is remembered for its callback. If that popup cannot be opened, an
// alert says that the builders are busy.
void KXUIMarketViewLayer::startSettingWhenFree(int index) {
    KXMainGameLayer* main = home();
    if (KXUserStatus::sharedStatus()->hasSleepingConstructor()) {
        changeSettingMode(index);
    } else if (main->openFinishMinimumTimeConstructorPopup(
                   this, menu_selector(KXUIMarketViewLayer::finishConstructionAndSetting))) {
        m_pendingIndex = index;
    } else {
        main->alertMessage(text("UI_BUILDERBUSY_TITLE_BUILDERBUSY"));
    }
}

// ---- Placing -----------------------------------------------------------------------------------------------

void KXUIMarketViewLayer::changeSettingMode(int index) {
    KXMainGameLayer* main = home();
    KXBaseCampMap* camp = main ? main->getBaseCampMap() : nullptr;
    // The range test also covers -1, the value m_pendingIndex takes when no entry is waiting, so a
    // call without a valid choice changes nothing.
    if (!camp || index < 0 || index >= static_cast<int>(m_entries.size())) return;
    const KXGameParameter::BuildingData& record = *m_entries[index];
    camp->setSettingMode(record.TypeId, camp->findClosestEmptyTile(record.Height, record.Width));
    // Clearing the panels releases this list: nothing may follow.
    main->getUIManager()->clearUI(true);
}

void KXUIMarketViewLayer::finishConstructionAndSetting(engine::Ref*) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // A builder may have become free while the popup was open. Placing then starts at once,
    // without finishing another construction early.
    if (status->hasSleepingConstructor()) {
        changeSettingMode(m_pendingIndex);
        return;
    }
    // On failure the remembered entry is dropped and the gem popup opens, so the player has to tap
    // the building again afterwards.
    if (!KXConstructor::finishMinimumTimeConstruction()) {
        m_pendingIndex = -1;
        if (KXMainGameLayer* main = home()) main->openNeedGemPopup();
        return;
    }
    // Even a successful finish does not place the building here: observeConstructor() waits until
    // the status reports a free builder. Unscheduling first means that a repeated call restarts
    // the one timer.
    unschedule(schedule_selector(KXUIMarketViewLayer::observeConstructor));
    schedule(schedule_selector(KXUIMarketViewLayer::observeConstructor), kConstructorPollSeconds);
}

void KXUIMarketViewLayer::observeConstructor(float) {
    if (!KXUserStatus::sharedStatus()->hasSleepingConstructor()) return;
    unschedule(schedule_selector(KXUIMarketViewLayer::observeConstructor));
    // The index is copied and the timer stopped before the last call, because changeSettingMode()
    // can release this list and no member may be touched after it.
    const int index = m_pendingIndex;
    m_pendingIndex = -1;
    changeSettingMode(index);
}

// ---- Web pages and the offer wall --------------------------------------------------------------------------

void KXUIMarketViewLayer::showWebInfo(engine::Ref*) {
    const int page = webPageOf(m_shopType);
    if (page == 0) return;
    KXWebView* view = KXWebView::create(false);
    if (!view) return;
    view->openURL(KXApi::getStaticResourceUrl(page));
    view->setFinishCallback(this, callfuncN_selector(KXUIMarketViewLayer::closeWebView));
    addChild(view, kWebViewZOrder);
    // The border count goes to 0 while the page is open, and closeWebView() sets it back to 1 when
    // the view reports that it has finished.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(0);
}

void KXUIMarketViewLayer::closeWebView(engine::Node*) {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(1);
}

void KXUIMarketViewLayer::openOfferWall(engine::Ref*) {
    KXReward::showOfferWall(KXNetwork::sharedNetrork()->getUserID());
}

// ---- Panel -------------------------------------------------------------------------------------------------

void KXUIMarketViewLayer::enableLayer() {
    KXUILayer::enableLayer();
    // The table takes touches on its own, apart from the menus, so it has to be switched along
    // with the panel. Otherwise the list could still be scrolled while the panel is disabled. The
    // pointer is null until init() has created the table.
    if (m_tableView) m_tableView->setTouchEnabled(true);
}

void KXUIMarketViewLayer::disableLayer() {
    KXUILayer::disableLayer();
    if (m_tableView) m_tableView->setTouchEnabled(false);
}

// Takes one panel off the stack and so uncovers the one below, whereas placing a building clears
// the panels altogether.
void KXUIMarketViewLayer::returnLayer() {
    if (KXUILayerManager* manager = getManager()) manager->popUILayer(true);
}

void KXUIMarketViewLayer::onEnter() {
    KXUILayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(1);
}

void KXUIMarketViewLayer::onExit() {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(0);
    KXUILayer::onExit();
}

// ---- Decorations -------------------------------------------------------------------------------------------

KXUIMarketDecoView* KXUIMarketDecoView::create() {
    auto* list = new KXUIMarketDecoView();
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

KXUIMarketDecoView::~KXUIMarketDecoView() {
    // A request still under way has this object as its target. It is discarded here, since the
    // answer would otherwise be delivered to a deleted list.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
}

void KXUIMarketDecoView::onEnter() {
    KXUIMarketViewLayer::onEnter();
    if (KXMainGameLayer* main = home()) main->startConnect();
    KXApiDeco::getDecoList(this, static_cast<KXApi::SEL_ApiResponse>(&KXUIMarketDecoView::onDecoList));
    // The number is that of the latest request, so it must be read directly after getDecoList();
    // another request in between would leave the wrong one to be discarded.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIMarketDecoView::onDecoList(KXNetwork*, KXApi::ResponseData* response) {
    // The request is over whatever the answer says, so its number is cleared and the connection
    // display stopped before the early returns. A failed or unreadable answer leaves the table as
    // it was.
    m_requestSequence = 0;
    if (KXMainGameLayer* main = home()) main->stopConnect();
    if (!response || response->status != 200) return;
    engine::Dictionary* body = KXJson::parseJsonToDictionary(response->body);
    if (!body) return;
    // The counts must be stored first, because setupDataSource() reads its rows back from the
    // user's status.
    KXUserStatus::sharedStatus()->setupDecoCount(dynamic_cast<engine::Array*>(body->objectForKey("deco")));
    setupDataSource();
    m_tableView->reloadData();
    // The list can be entered and answered more than once, so an earlier label is removed before
    // the row count decides whether a new one is needed.
    removeChildByTag(kEmptyLabelTag, true);
    m_tableView->setVisible(m_cellCount > 0);
    if (m_cellCount == 0) {
        engine::LabelTTF* empty = KXUtil::createLabel(text("UI_DECORATION_LAVEL_NO_DECOS"), 34);
        empty->setPosition(kBasePosition);
        addChild(empty, 1, kEmptyLabelTag);
    }
}

void KXUIMarketDecoView::setupDataSource() {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    m_entries.clear();
    // A type gets its row whatever its count; the count is read again when the cell is filled.
    // Types without a first-grade record are left out.
    for (const auto& [type, count] : KXUserStatus::sharedStatus()->getDecoList()) {
        if (const auto* record = parameter->getBuildingData(type, 1)) m_entries.push_back(record);
    }
    sortEntriesByOrders();
    m_cellCount = static_cast<int>(m_entries.size());
}

engine::TableViewCell* KXUIMarketDecoView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<KXMarketCell*>(table->dequeueCell());
    if (!cell) cell = KXMarketCell::create();
    if (idx >= m_entries.size()) return cell;
    const int type = m_entries[idx]->TypeId;
    // A decoration cell shows how many the player has, in place of a price, a building time and a
    // lock text.
    cell->setDecoStrings(KXLocalizedString::getBuildingNameByID(type).c_str(),
                         KXLocalizedString::getBuildingDescriptionByID(type).c_str(),
                         KXUserStatus::sharedStatus()->getDecorationCount(type));
    putThumbnail(cell, type);
    return cell;
}

void KXUIMarketDecoView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    auto* marketCell = dynamic_cast<KXMarketCell*>(cell);
    if (marketCell && marketCell->isDescriptionShown()) {
        marketCell->hideDescription();
        return;
    }
    KXMainGameLayer* main = home();
    KXBaseCampMap* camp = main ? main->getBaseCampMap() : nullptr;
    if (!camp || cell->getIdx() >= m_entries.size()) return;
    const Size window = engine::Director::getInstance()->getWinSize();
    // Placing starts at the tile under the middle of the screen: a window of 1280 by 720 gives the
    // point (640, 360), which is converted to map space and then to a tile. Unlike
    // changeSettingMode(), this does not search for an empty tile.
    const Point centre = camp->convertToTileMapSpace(Point(window.width / 2, window.height / 2));
    camp->setSettingMode(m_entries[cell->getIdx()]->TypeId, camp->convertToTileCoordinate(centre));
    main->getUIManager()->clearUI(true);
}
