/*
 * Lets the player queue units at a training building, cancel them or finish the queue with gems,
 * and slide between pages when there are several buildings. A tap or long touch changes the local
 * queue and resources at once, and leaves a request that is merged with its neighbours and sent
 * later. Gem purchases run the other way round: waiting requests go out first, and local state
 * changes when the answer arrives. The lower plate is rebuilt when the queue starts, empties or
 * changes its suspended state; in between, a timer refreshes its labels. The switcher owns the
 * page list and keeps the capacity labels in step.
 */
#include "camp/KXUITrainingLayer.h"

#include <algorithm>
#include <cstdio>

#include "Event/EventInformation.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "core/KXApiTraining.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;

namespace {

const Color3B kBlack{0, 0, 0};
const Color3B kRed{255, 0, 0};
const Color3B kLockedTint{130, 130, 130};
const Point kPlatePosition(140.0f, 25.0f);
// Sizes the queue grid, and its width also places the gauge, the first unit's time and the stop
// label on the plate, so changing it moves them too.
const engine::Size kQueueGridSize(750.0f, 200.0f);

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

// Takes a percentage of a price and rounds up: 101 at 50 percent gives 5050, then 5149 / 100 = 51.
// The product is 64-bit so that a large price cannot overflow. The result is at least 1, so even
// an amount of 0 comes out as 1.
int ceilPercent(int amount, int percent) {
    const int64_t scaled = static_cast<int64_t>(amount) * percent;
    const int64_t rounded = scaled > 0 ? (scaled + 99) / 100 : scaled / 100;
    return static_cast<int>(std::max<int64_t>(1, rounded));
}

std::string ratio(int a, int b) {
    // Two ints of up to 11 characters, the slash and the terminator need 24 bytes, so the text is
    // not cut.
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", a, b);
    return text;
}

engine::LabelTTF* blackLabel(const std::string& text, float size) {
    engine::LabelTTF* label = KXUtil::createLabel(text, size);
    label->setColor(kBlack);
    return label;
}

}  // namespace

// --- Page

KXUITrainingLayer::KXUITrainingLayer(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher)
    : KXUILayer(kPriority, kDefaultMenuZOrder), m_building(building), m_switcher(switcher) {
    // The page keeps its own reference because its timers and request answers use the building
    // long after construction. The destructor gives it back, also when init has failed.
    if (m_building) m_building->retain();
}

KXUITrainingLayer::~KXUITrainingLayer() {
    // The two gem requests name this page as their target, so an answer still awaited has to be
    // dropped before the page is gone. Ordinary train and cancel requests answer to another target
    // and may outlive the page.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    if (m_building) m_building->release();
}

KXUITrainingLayer* KXUITrainingLayer::create(KXMercenaryCenter* building, KXUITrainingSwitchLayer* switcher) {
    auto* page = new KXUITrainingLayer(building, switcher);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool KXUITrainingLayer::init() {
    if (!m_building || !KXUILayer::init()) return false;
    engine::Sprite* base = KXUtil::sprite("info_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    // The types must be in place before the grid is made, because the grid asks for its cells
    // during creation and they are looked up in this list by index.
    m_unitTypes = m_building->getAvailableTrainingUnits();
    m_unitGrid = UnitMenu::createWithTarget(this, static_cast<int>(m_unitTypes.size()), Point(200.0f, 540.0f));
    if (!m_unitGrid) return false;
    m_unitGrid->setTouchPriority(kPriority);
    m_unitGrid->setEnableLongTouch(true);
    addChild(m_unitGrid);

    m_hintLabel = KXUtil::createLabel("", 26.0f);
    m_hintLabel->setColor(kBlack);
    m_hintLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_hintLabel->setPosition(Point(150.0f, 580.0f));
    addChild(m_hintLabel, 5);
    setTitleLabel(KXLocalizedString::get("UI_TRAIN_TITLE_TRAIN").c_str(), Point(490.0f, 665.0f), 42.0f);
    // The capacity and hint labels have to exist before buildPlate runs, since it writes to them
    // without a null check.
    m_capacityLabel = engine::LabelBMFont::create("", "VexaBMF.fnt");
    m_capacityLabel->setPosition(Point(790.0f, 668.0f));
    m_unitGrid->addChild(m_capacityLabel);
    engine::Node* line = KXUtil::createPlaneLine(1000.0f, Color3B::WHITE);
    line->setPosition(Point(640.0f, 240.0f));
    addChild(line);
    engine::MenuItemSprite* close = createQuitMenu();
    close->setTarget(this, menu_selector(KXUITrainingLayer::pushClose));

    buildPlate();
    // This timer runs for the life of the page, apart from the plate's own update timer, because a
    // merged request can still be waiting when no queue timer is needed.
    schedule(schedule_selector(KXUITrainingLayer::checkQueue), kQueueCheckInterval);
    return true;
}

void KXUITrainingLayer::pushClose(engine::Ref* /*sender*/) {
    // The button's own page goes with the switcher; it lives until the frame ends.
    retain();
    autorelease();
    if (m_switcher) {
        m_switcher->quitLayer();
    } else {
        quitLayer();
    }
}

// --- Prices

int KXUITrainingLayer::costType(int type) const {
    const auto* record = master()->getCharacterData(type);
    return record ? record->TrainingCostType : 0;
}

// Price of one unit after the event percentage. An unknown type costs 0, while a known one costs
// at least 1 because of ceilPercent.
int KXUITrainingLayer::getTrainingCost(int type) const {
    const auto* record = master()->getCharacterData(type);
    if (!record) return 0;
    return ceilPercent(record->TrainingCost, Tovin::EventInformation::Instance()->getTrainingCostPercent());
}

int KXUITrainingLayer::getGemForComplete() const {
    // The total time is divided by 1000 before it is turned into gems, and the division drops any
    // remainder: 59999 becomes 59.
    const int gems = KXUtil::calcGemForConstructionTime(static_cast<int>(m_building->getTotalTime() / 1000));
    const Tovin::EventInformation* event = Tovin::EventInformation::Instance();
    const int percent =
        event->isAbleSaleForTrainingCenter(m_building->getTileID()) ? event->getTrainingCompleteCostPercent() : 100;
    return ceilPercent(gems, percent);
}

// Turns a grid position into a unit type. An index outside the list gives 0, which addTraining and
// pushCancel refuse as a type.
int KXUITrainingLayer::getUnitTypeByMenuIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(m_unitTypes.size())) return 0;
    return m_unitTypes[static_cast<size_t>(index)];
}

bool KXUITrainingLayer::isStoryLocked(int type) const {
    // The lock is checked for the player's present grade, with 1 as the floor for a unit that has
    // no grade yet. isUnlocked differs: it checks grade 1 and also the building's level.
    const int grade = std::max(1, status()->getCharacterGrade(type));
    return master()->isCharacterLocked(type, grade);
}

bool KXUITrainingLayer::isUnlocked(int type) const {
    return m_building->isSatisfyTrainingCenterLevel(type) && !master()->isCharacterLocked(type, 1);
}

bool KXUITrainingLayer::canAfford(int type) const {
    // The price goes into a local variable because the check is handed a variable, as in
    // pushCharacter; here its later value is not needed.
    int cost = getTrainingCost(type);
    return status()->isAbleConsumeResource(costType(type), cost);
}

bool KXUITrainingLayer::hasRoomForQueue() const {
    // Asks about the size of this building's whole queue, not of the next unit. The answer colours
    // the capacity label, picks the hint and decides whether finishing with gems is open.
    return status()->hasCapacityForSize(m_building->getHousingSize());
}

// --- Cells

engine::Node* KXUITrainingLayer::createCharacterMenu(UnitMenuBase* menu, int index) {
    // The unit grid asks while it is being made, before the page knows it.
    if (m_queueGrid && menu == m_queueGrid) return createQueueCell(index);
    return createUnitCell(getUnitTypeByMenuIndex(index));
}

engine::Node* KXUITrainingLayer::createUnitCell(int type) {
    engine::Sprite* icon = KXUtil::createCharacterIcon(type, true);
    // A type without an icon still yields an empty node, so the caller gets something to place.
    if (!icon) return engine::Node::create();
    const engine::Size size = icon->getContentSize();
    engine::MenuItemSprite* info =
        KXUtil::menuItemImage("info.png", this, menu_selector(KXUITrainingLayer::pushCharacterInfo));
    // The tag carries the unit type shifted by 10, and pushCharacterInfo subtracts it again: type
    // 3 is tagged 13 and read back as 3. Both places must change together.
    info->setTag(type + 10);
    info->setPosition(Point(size.width - 25.0f, size.height - 25.0f));
    // The info button wins over the grid's own press.
    KXMenu* menu = KXMenu::create(kPriority - 1);
    menu->setPosition(Point(0.0f, 0.0f));
    menu->addChild(info);
    icon->addChild(menu, 6);
    // A locked unit is dimmed and returned before its grade and price are added. Its info button
    // is already attached, so its details can still be opened.
    if (!isUnlocked(type)) {
        icon->setColor(kLockedTint);
        return icon;
    }
    char grade[16];
    std::snprintf(grade, sizeof grade, "Lv.%d", status()->getCharacterGrade(type));
    engine::LabelTTF* level = KXUtil::createLabel(grade, 30.0f, false, true);
    level->setPosition(Point(size.width / 2.0f, size.height - 40.0f));
    icon->addChild(level, 5);
    engine::Sprite* cost = KXUtil::createResourceLabel(getTrainingCost(type), 28.0f, costType(type), Color3B::WHITE);
    cost->setAnchorPoint(Point(0.0f, 1.0f));
    cost->setPosition(Point(10.0f, 34.0f));
    icon->addChild(cost, 5);
    return icon;
}

engine::Node* KXUITrainingLayer::createQueueCell(int index) {
    const KXMercenaryCenter::TrainingChara entry = m_building->getCharacterFromQueue(index);
    // The count label inside this icon is tagged kQueueCountTag, which is how refreshQueueCounts
    // finds it later to change the number alone.
    engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(entry.type, entry.count, kQueueCountTag);
    if (!icon) return engine::Node::create();
    const engine::Size size = icon->getContentSize();
    engine::Sprite* cancel = KXUtil::sprite("produce_cancel.png");
    cancel->setPosition(Point(size.width - 25.0f, size.height - 25.0f));
    icon->addChild(cancel, 5);
    icon->setAnchorPoint(Point(0.5f, 1.0f));
    icon->setScale(0.8f);
    // Entries run from right to left, with the front of the queue rightmost. On a grid 750 wide
    // with icons 100 wide, entry 0 sits at x = 676 and entry 1 at 676 - (80 + 10) = 586. The 0.8
    // must match the scale set above.
    const float x = static_cast<float>(static_cast<int>(m_queueGrid->getContentSize().width - 74.0f)) -
                    static_cast<float>(index) * (size.width * 0.8f + 10.0f);
    icon->setPosition(Point(x, m_queueGrid->getContentSize().height - 10.0f));
    return icon;
}

int KXUITrainingLayer::numberOfMenuCount() {
    // The grid shows the first kQueueGridEntries entries; rebuildSideColumn lists what lies beyond
    // them, so the two share this limit.
    return std::min(m_building->getQueueSize(), kQueueGridEntries);
}

// --- Capacity and hint

void KXUITrainingLayer::updateCampCapacity() {
    KXUserStatus* player = status();
    // The first number adds units in training to those already housed: 30 housed and 10 in
    // training with a maximum of 50 reads 40/50. The colour comes from hasRoomForQueue for this
    // page's building, so two pages can show the same numbers in different colours.
    m_capacityLabel->setString(ratio(player->getHousingSize() + player->getAllTraining(), player->getHousingSizeMAX()));
    m_capacityLabel->setColor(hasRoomForQueue() ? kBlack : kRed);
}

void KXUITrainingLayer::updateHint() {
    // An empty queue is tested first, so the how-to hint wins over the full-camp warning. A
    // running queue that fits needs no hint, and the label is hidden.
    if (m_building->isQueueEmpty()) {
        m_hintLabel->setString(KXLocalizedString::get("UI_TRAIN_CONTENT_HINT"));
        m_hintLabel->setColor(kBlack);
        m_hintLabel->setVisible(true);
    } else if (hasRoomForQueue()) {
        m_hintLabel->setVisible(false);
    } else {
        m_hintLabel->setString(KXLocalizedString::get("UI_TRAIN_CONTENT_FULL_HINT"));
        m_hintLabel->setColor(kRed);
        m_hintLabel->setVisible(true);
    }
}

// --- Plate

void KXUITrainingLayer::removePlate() {
    // A long touch held on the grid about to be removed must be forgotten. Otherwise
    // m_longTouchMenu would keep pointing at it, and pushCharacter and longTouch would go on
    // refusing the unit grid.
    if (m_longTouchMenu == m_queueGrid) m_longTouchMenu = nullptr;
    if (m_plate) removeChild(m_plate, true);
    // The plate's children go with it, so the pointers to them are cleared here as well. Other
    // methods test these pointers to learn which parts the present plate has.
    m_plate = nullptr;
    m_queueGrid = nullptr;
    m_sideColumn = nullptr;
    m_gridTypes.clear();
    m_sideTypes.clear();
    m_sideLabels.clear();
    m_queueCapacityLabel = nullptr;
    m_remainLabel = nullptr;
    m_firstTimeLabel = nullptr;
    m_progress = nullptr;
    m_finishMenu = nullptr;
    m_finishItem = nullptr;
}

// Throws the plate away and builds the one that fits the queue. Used when the layout itself
// changes; updateLabel and updateQue handle mere changes of numbers.
void KXUITrainingLayer::buildPlate() {
    removePlate();
    m_plate = engine::Node::create();
    m_plate->setPosition(kPlatePosition);
    addChild(m_plate);
    if (m_switcher) {
        // The switcher refreshes the pages in its list, and this page is not in it yet while init
        // is running. The switcher's own init therefore refreshes once more after the pages are
        // added.
        m_switcher->updateCampCapacity();
    } else {
        updateCampCapacity();
    }
    updateHint();
    if (m_building->isQueueEmpty()) {
        engine::LabelTTF* desc = KXUtil::createLabel(KXLocalizedString::get("UI_TRAINING_CANCEL_DESC"), 24.0f);
        desc->setPosition(Point(30.0f, 120.0f));
        m_plate->addChild(desc);
        return;
    }
    buildRunningPlate();
    updateLabel();
    const KXMercenaryCenter::TrainingChara front = m_building->getCharacterFromQueue(0);
    // The front entry is remembered now so that the next update does not take it for a change.
    m_frontType = front.type;
    m_frontCount = front.count;
    // removePlate emptied the remembered types, so they differ from the queue's and this call
    // fills the new grid and side column.
    updateQue();
    // A rebuild can happen while update is already scheduled, so it is removed first and then
    // started afresh with the same interval.
    unschedule(schedule_selector(KXUITrainingLayer::update));
    schedule(schedule_selector(KXUITrainingLayer::update), kUpdateInterval);
}

void KXUITrainingLayer::buildRunningPlate() {
    m_plate->setContentSize(engine::Size(1000.0f, 200.0f));
    m_queueGrid = UnitMenuCancel::createWithTarget(this);
    m_queueGrid->setTouchPriority(kPriority);
    m_queueGrid->setContentSize(kQueueGridSize);
    m_queueGrid->setPosition(Point(0.0f, 0.0f));
    m_queueGrid->setEnableLongTouch(true);
    m_plate->addChild(m_queueGrid);
    m_sideColumn = engine::Node::create();
    m_sideColumn->setContentSize(engine::Size(15.0f, 200.0f));
    m_sideColumn->setPosition(Point(-20.0f, 0.0f));
    m_plate->addChild(m_sideColumn);
    engine::LabelTTF* troop = blackLabel(KXLocalizedString::get("UI_TRAIN_CONTENT_TROOP"), 24.0f);
    troop->setAnchorPoint(Point(0.0f, 0.5f));
    troop->setPosition(Point(30.0f, 45.0f));
    m_plate->addChild(troop);
    m_queueCapacityLabel = blackLabel("", 24.0f);
    m_queueCapacityLabel->setAnchorPoint(Point(0.0f, 0.5f));
    m_queueCapacityLabel->setPosition(Point(30.0f + troop->getContentSize().width + 5.0f, 45.0f));
    m_plate->addChild(m_queueCapacityLabel);

    // Remembers which of the two layouts is being built. update compares it with the building and
    // rebuilds the plate when they differ.
    m_plateSuspended = m_building->isSuspend();
    engine::Sprite* state = KXUtil::sprite(m_plateSuspended ? "produce_suspend.png" : "produce_progress.png");
    state->setAnchorPoint(Point(1.0f, 0.0f));
    state->setPosition(Point(785.0f, 10.0f));
    m_plate->addChild(state);
    const float gridWidth = kQueueGridSize.width;
    if (m_plateSuspended) {
        engine::LabelTTF* stop = blackLabel(KXLocalizedString::get("UI_TRAIN_CONTENT_STOP"), 24.0f);
        stop->setPosition(Point(gridWidth - 70.0f, 30.0f));
        m_plate->addChild(stop);
        engine::Sprite* back = KXUtil::sprite("suspend_back.png");
        back->setPosition(Point(875.0f, 100.0f));
        m_plate->addChild(back);
        const engine::Size backSize = back->getContentSize();
        engine::LabelTTF* full = KXUtil::createLabel(KXLocalizedString::get("UI_TRAIN_CONTENT_FULL"), 24.0f);
        full->setPosition(Point(backSize.width / 2.0f, backSize.height - 25.0f));
        back->addChild(full);
        engine::LabelTTF* info =
            KXUtil::createLabelWithSize(KXLocalizedString::get("UI_TRAIN_CONTENT_FULLINFO"), 18.0f,
                                        engine::Size(230.0f, 100.0f), engine::TextAlignment::Center);
        info->setPosition(Point(backSize.width / 2.0f, backSize.height / 2.0f - 20.0f));
        back->addChild(info);
        // A suspended plate ends here, leaving the time labels, the gauge and the finish button
        // null. updateLabel and updateQue rely on that to skip them.
        return;
    }
    engine::LabelTTF* title = blackLabel(KXLocalizedString::get("UI_TRAIN_LABEL_TIME"), 32.0f);
    title->setPosition(Point(880.0f, 175.0f));
    m_plate->addChild(title);
    engine::Node* line = KXUtil::createPlaneLine(200.0f, Color3B::WHITE);
    line->setPosition(Point(880.0f, 155.0f));
    m_plate->addChild(line);
    m_remainLabel = blackLabel("", 32.0f);
    m_remainLabel->setPosition(Point(880.0f, 130.0f));
    m_plate->addChild(m_remainLabel);
    engine::MenuItemSprite* finish = createFinishItem();
    finish->setScale(0.7f);
    finish->setPosition(Point(880.0f, 50.0f));
    m_finishItem = finish;
    m_finishMenu = KXMenu::create(kPriority - 1);
    m_finishMenu->setPosition(Point(0.0f, 0.0f));
    m_finishMenu->addChild(finish);
    m_plate->addChild(m_finishMenu, kDefaultMenuZOrder);
    engine::Sprite* gauge = KXUtil::sprite("unit_gage.png");
    gauge->setScale(0.6f);
    gauge->setPosition(Point(gridWidth - 70.0f, 60.0f));
    m_plate->addChild(gauge);
    m_progress = setupProgressTimer("unit_gage_front.png", Color3B::WHITE);
    if (m_progress) gauge->addChild(m_progress);
    m_firstTimeLabel = blackLabel("", 24.0f);
    m_firstTimeLabel->setPosition(Point(gridWidth - 70.0f, 35.0f));
    m_plate->addChild(m_firstTimeLabel);
}

void KXUITrainingLayer::updateLabel() {
    if (m_queueCapacityLabel) {
        m_queueCapacityLabel->setString(ratio(m_building->getHousingSize(), m_building->getHousingSizeMax()));
    }
    // m_remainLabel stands for the whole running part: the first unit's time label and the finish
    // item are made in the same pass, so this one test covers them. The gauge is tested separately
    // because its creation may yield null.
    if (!m_remainLabel) return;
    m_firstTimeLabel->setString(KXTimeStamp::formatTimeWithTimeStamp(m_building->calcTrainingTime(), 3));
    m_remainLabel->setString(KXTimeStamp::formatTimeWithAbsoluteTime(m_building->getTotalTime(), 2));
    if (m_progress) m_progress->setPercentage(m_building->getProgressPercentage());
    refreshFinishItem();
}

engine::MenuItemSprite* KXUITrainingLayer::createFinishItem() {
    // The price is stored before the button is made, so refreshFinishItem compares against what
    // the button really shows.
    m_shownGems = getGemForComplete();
    return KXUtil::createGemMenu(m_shownGems, this, menu_selector(KXUITrainingLayer::pushFinishUsingGem),
                                 KXLocalizedString::get("UI_TRAIN_CONTENT_FINISHUSINGGEM").c_str());
}

void KXUITrainingLayer::refreshFinishItem() {
    // A new price label only when the price changed: a held icon refreshes this many times a second.
    const int gems = getGemForComplete();
    if (gems == m_shownGems) return;
    m_shownGems = gems;
    KXUtil::updateGemMenu(m_finishItem, gems, KXLocalizedString::get("UI_TRAIN_CONTENT_FINISHUSINGGEM").c_str());
}

void KXUITrainingLayer::updateQue() {
    if (m_switcher) {
        m_switcher->updateCampCapacity();
    } else {
        updateCampCapacity();
    }
    updateHint();
    if (!m_queueGrid || m_building->isQueueEmpty()) return;
    // On a suspended plate m_finishItem is null, the cast gives null as well and the step is
    // skipped. While the plate is running, the button is greyed as soon as the queue no longer
    // fits the camps.
    if (auto* finish = dynamic_cast<engine::MenuItem*>(m_finishItem)) finish->setEnabled(hasRoomForQueue());
    // Changing the numbers in place is tried first. The icons are made again only when the order
    // or kinds of the entries differ, and the new types are then kept for the next comparison.
    if (!refreshQueueCounts()) {
        m_queueGrid->updateMenu();
        m_gridTypes = queueTypes(0, kQueueGridEntries);
    }
    if (!refreshSideColumn()) rebuildSideColumn();
}

std::vector<int> KXUITrainingLayer::queueTypes(int first, int last) const {
    std::vector<int> types;
    // Covers first up to but not including last, cut to the queue's length: asking for 0 to 5 on a
    // queue of 3 gives the types of entries 0, 1 and 2. Starting past the end gives an empty list.
    for (int i = first; i < std::min(last, m_building->getQueueSize()); ++i)
        types.push_back(m_building->getCharacterFromQueue(i).type);
    return types;
}

bool KXUITrainingLayer::refreshQueueCounts() {
    // Counts are matched to icons by position, so this works only while the types are the same in
    // the same order. False asks the caller to rebuild, which also replaces labels already changed
    // before a missing one was met.
    if (m_gridTypes != queueTypes(0, kQueueGridEntries) ||
        m_queueGrid->getIconCount() != static_cast<int>(m_gridTypes.size()))
        return false;
    for (int i = 0; i < m_queueGrid->getIconCount(); ++i) {
        auto* label = dynamic_cast<engine::LabelBMFont*>(m_queueGrid->getMenuSprite(i)->getChildByTag(kQueueCountTag));
        if (!label) return false;
        char count[16];
        std::snprintf(count, sizeof count, "x%d", m_building->getCharacterFromQueue(i).count);
        label->setString(count);
    }
    return true;
}

bool KXUITrainingLayer::refreshSideColumn() {
    // Label i belongs to queue entry kQueueGridEntries + i. That holds only while the remembered
    // types equal the full tail of the queue, hence the comparison before a number is written.
    if (m_sideTypes != queueTypes(kQueueGridEntries, m_building->getQueueSize()) ||
        m_sideLabels.size() != m_sideTypes.size())
        return false;
    for (size_t i = 0; i < m_sideLabels.size(); ++i) {
        char count[16];
        std::snprintf(count, sizeof count, "x%d",
                      m_building->getCharacterFromQueue(kQueueGridEntries + static_cast<int>(i)).count);
        m_sideLabels[i]->setString(count);
    }
    return true;
}

void KXUITrainingLayer::rebuildSideColumn() {
    // The old labels are removed together with the lists that point to them, before new ones are
    // added.
    m_sideColumn->removeAllChildrenWithCleanup(true);
    m_sideTypes.clear();
    m_sideLabels.clear();
    float y = m_sideColumn->getContentSize().height - 24.0f;
    for (int i = kQueueGridEntries; i < m_building->getQueueSize(); ++i) {
        const KXMercenaryCenter::TrainingChara entry = m_building->getCharacterFromQueue(i);
        engine::Sprite* icon = KXUtil::createCharacterIcon(entry.type, false);
        // An entry without an icon leaves no gap and enters neither list, so types and labels keep
        // the same length.
        if (!icon) continue;
        icon->setScale(0.25f);
        icon->setPosition(Point(0.0f, y));
        m_sideColumn->addChild(icon);
        char count[16];
        std::snprintf(count, sizeof count, "x%d", entry.count);
        engine::LabelTTF* label = KXUtil::createLabel(count, 20.0f);
        label->setAnchorPoint(Point(0.0f, 0.5f));
        label->setPosition(Point(icon->getContentSize().width * 0.25f, y));
        m_sideColumn->addChild(label);
        m_sideTypes.push_back(entry.type);
        m_sideLabels.push_back(label);
        // Steps down by the scaled icon height plus a gap of 2. With the column 200 high and icons
        // 120 high, the first row is at 176 and the next at 176 - 32 = 144.
        y -= icon->getContentSize().height * 0.25f + 2.0f;
    }
}

// Follows the building's queue, which moves on by itself as units finish. A changed front entry
// refreshes the icons, times are refreshed on each pass with a queue, and a changed suspended
// state swaps the layout.
void KXUITrainingLayer::update(float dt) {
    if (m_building->isQueueEmpty()) {
        // With the queue empty, buildPlate puts up the description and starts no timer, so the one
        // driving this method can be stopped afterwards.
        buildPlate();
        unschedule(schedule_selector(KXUITrainingLayer::update));
        return;
    }
    const KXMercenaryCenter::TrainingChara front = m_building->getCharacterFromQueue(0);
    // A dt of 0 is how pushCancel forces a refresh: cancelling an entry further back leaves the
    // front as it was, and the comparison alone would miss it.
    if (front.type != m_frontType || front.count != m_frontCount || dt == 0.0f) {
        m_frontType = front.type;
        m_frontCount = front.count;
        updateQue();
    }
    updateLabel();
    if (m_building->isSuspend() != m_plateSuspended) buildPlate();
}

// --- Taps and long touches

void KXUITrainingLayer::pushCharacter(UnitMenuBase* menu, int index) {
    if (menu == m_queueGrid) {
        pushCancel(m_building->getCharacterFromQueue(index).type);
        return;
    }
    // While a long touch is being held, plain taps on the unit grid are ignored, so one press does
    // not add a unit twice.
    if (m_longTouchMenu) return;
    const int type = getUnitTypeByMenuIndex(index);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (isStoryLocked(type)) {
        if (home) home->alertMessage(KXLocalizedString::get("UI_UNLOCK_LABEL_STORY"));
        return;
    }
    if (!m_building->isSatisfyTrainingCenterLevel(type)) {
        // The level named in the message comes from the grade 1 record, whatever grade the player
        // has reached.
        const auto* first = master()->getCharacterData(type, 1);
        if (home && first) {
            home->alertMessage(KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_TRAIN_CONTENT_LOCK"),
                                                                    first->TrainingLevel));
        }
        return;
    }
    if (!m_building->isAbleTraining(type)) return;
    // Remembered before the resource popup opens, because submitUsingGem and its answer have no
    // other way to know which unit was meant.
    m_chosenType = type;
    // Goes into the check as the full price; whatever it holds afterwards is the amount the popup
    // is given.
    int missing = getTrainingCost(type);
    if (status()->isAbleConsumeResource(costType(type), missing)) {
        // The unit joins the queue before its request is noted, since addRequest looks at the
        // queue's front to see whether this tap started it.
        addTraining(type);
        addRequest(type, 1);
    } else if (home) {
        home->openNeedResourcePopup(costType(type), missing, false, this,
                                    menu_selector(KXUITrainingLayer::submitUsingGem));
    }
}

// Changes local state only and sends nothing. That lets the answer to a gem purchase use it too,
// where the server already knows about the unit.
void KXUITrainingLayer::addTraining(int type) {
    if (type < 1 || type > 13) return;
    // Has to be read before the unit is submitted, as the queue is no longer empty after that. A
    // first unit needs a whole new plate, while later ones change numbers and icons.
    const bool wasEmpty = m_building->isQueueEmpty();
    // Payment comes after the building has accepted the unit, so a refused one costs nothing.
    if (!m_building->submitTraining(type)) return;
    status()->consumeResource(costType(type), getTrainingCost(type));
    if (wasEmpty) {
        buildPlate();
    } else {
        updateLabel();
        updateQue();
    }
}

void KXUITrainingLayer::pushCancel(int type) {
    if (type < 1 || type > 13) return;
    // A stale icon of a unit that just finished must neither refund nor tell the server anything.
    if (!m_building->cancelTraining(type)) return;
    // Gives back the price of one unit, as getTrainingCost works it out at this moment.
    status()->addResource(getTrainingCost(type), costType(type));
    addRequest(type, -1);
    update(0.0f);
}

bool KXUITrainingLayer::longTouch(UnitMenuBase* menu) {
    // The grid that began the long touch keeps it; a second grid is turned away until endLongTouch
    // or removePlate clears the pointer.
    if (m_longTouchMenu && m_longTouchMenu != menu) return false;
    m_longTouchMenu = menu;
    if (menu == m_queueGrid) {
        // This is a copy taken before the cancel, so its count is the old one. With 3 units the
        // method returns true because 2 remain; with 1 it returns false, as the entry is used up.
        const KXMercenaryCenter::TrainingChara entry = m_building->getCharacterFromQueue(menu->getSelectedIndex());
        if (entry.type == 0) return false;
        pushCancel(entry.type);
        return entry.count > 1;
    }
    const int type = getUnitTypeByMenuIndex(menu->getSelectedIndex());
    // The same conditions as for a tap, but without messages or a popup: a held press simply stops
    // when the unit is locked, refused or too dear.
    if (!m_building->isAbleTraining(type) || isStoryLocked(type) || !canAfford(type)) return false;
    ++m_longTouchCount;
    addTraining(type);
    addRequest(type, 1);
    return true;
}

void KXUITrainingLayer::endLongTouch(UnitMenuBase* /*menu*/) {
    m_longTouchMenu = nullptr;
}

// --- Requests

void KXUITrainingLayer::addRequest(int type, int count) {
    m_requests.push_back({type, count});
    // Each new tap starts the quiet spell again, so a quick series is sent together once the
    // tapping stops.
    m_quietTimer = kQuietTime;
    const KXMercenaryCenter::TrainingChara front = m_building->getCharacterFromQueue(0);
    // A tap that starts a queue (or empties it) must reach the server before its timers matter.
    if (m_building->isQueueEmpty() || (front.type == type && front.count == count)) sendMergedRequest();
}

void KXUITrainingLayer::checkQueue(float dt) {
    // Zero means nothing is waiting; sendMergedRequest sets it back to that whenever it empties
    // the list.
    if (m_quietTimer <= 0.0f) return;
    m_quietTimer -= dt;
    if (m_quietTimer < 0.0f) sendMergedRequest();
}

// Joins neighbouring requests of the same type and keeps the order of the rest. Taps of type 2, 2
// and 3, then a cancel of 2, go out as train two of 2, train one of 3, cancel one of 2. A tap
// followed directly by its cancel adds up to 0 and sends nothing. With an empty list nothing is
// sent, so callers need not check first.
void KXUITrainingLayer::sendMergedRequest() {
    m_quietTimer = 0.0f;
    std::vector<Request> merged;
    for (const Request& request : m_requests) {
        if (!merged.empty() && merged.back().type == request.type) {
            merged.back().count += request.count;
        } else {
            merged.push_back(request);
        }
    }
    m_requests.clear();
    const std::string& id = m_building->getTileID();
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    for (const Request& request : merged) {
        if (request.count > 0) {
            KXApiTraining::trainingDo(id, request.type, request.count, answer.target, answer.callback);
        } else if (request.count < 0) {
            // The count is negative for a cancel, and its sign is turned so that the server gets
            // the number of units to remove.
            KXApiTraining::trainingCancel(id, request.type, -request.count, answer.target, answer.callback);
        }
    }
}

// --- Gems

void KXUITrainingLayer::submitUsingGem(engine::Ref* /*sender*/) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    // Waiting taps go out before the purchase, so the requests leave in the order in which the
    // player acted.
    sendMergedRequest();
    KXApiTraining::trainingBuyResourceAndDo(
        m_building->getTileID(), m_chosenType, this,
        static_cast<KXApi::SEL_ApiResponse>(&KXUITrainingLayer::receiveSResponseForSubmitUsingGem));
    // Must be read right after the request is made, while it is still the network's latest. The
    // destructor uses it to drop the answer.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUITrainingLayer::receiveSResponseForSubmitUsingGem(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // The request has been answered, so the destructor has nothing left to discard, whether the
    // answer is valid or not.
    m_requestSequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!response || !KXApi::isValidSyncResponse(response)) {
        if (home) home->stopConnect();
        return;
    }
    // The unit is added only now, after a valid answer. addTraining also takes its price from the
    // local resources, so the server's figures are applied after it.
    addTraining(m_chosenType);
    status()->adjustResource(response->body);
    if (!home) return;
    home->stopConnect();
    // The buy popup closes itself when confirmed; popping then would take this page's own panel away under it.
    KXUILayerManager* stack = home->getUIManager();
    KXUILayer* topPanel = stack->getTopUILayer();
    if (topPanel && topPanel != m_switcher && topPanel != this) stack->popUILayer(false);
}

void KXUITrainingLayer::pushFinishUsingGem(engine::Ref* /*sender*/) {
    if (!hasRoomForQueue()) return;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (status()->getGem() < getGemForComplete()) {
        if (home) home->openNeedGemPopup();
        return;
    }
    // The server should finish the queue the player sees, so taps not yet sent must precede this
    // request.
    sendMergedRequest();
    if (home) home->startConnect();
    KXApiTraining::trainingCompleteAllUsingGem(
        m_building->getTileID(), this,
        static_cast<KXApi::SEL_ApiResponse>(&KXUITrainingLayer::receiveSResponseForFinishTraining));
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUITrainingLayer::receiveSResponseForFinishTraining(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    m_requestSequence = 0;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!response || !KXApi::isValidSyncResponse(response)) {
        if (home) home->stopConnect();
        return;
    }
    // Uses the same tile ID by which getGemForComplete asks whether this building has a sale.
    Tovin::EventInformation::Instance()->setSaleFlagForTrainingCenter(m_building->getTileID(), false);
    if (home) home->stopConnect();
    // The queue is finished before buildPlate runs, because buildPlate chooses its layout from the
    // queue.
    m_building->instantTraining();
    status()->adjustResource(response->body);
    buildPlate();
    unschedule(schedule_selector(KXUITrainingLayer::update));
    updateHint();
    if (home) home->showMessage(KXLocalizedString::get("UI_TRAIN_CONTENT_FINISH"));
}

void KXUITrainingLayer::pushCharacterInfo(engine::Ref* item) {
    const int tag = static_cast<engine::Node*>(item)->getTag();
    // Tags outside the unit range are ignored, so the subtraction below yields a type from the
    // expected range.
    if (tag < kFirstInfoTag || tag > kLastInfoTag) return;
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    KXUICharacterInfoLayer* panel = KXUICharacterInfoLayer::create(tag - 10);
    if (home && panel) home->getUIManager()->pushUILayer(panel, true);
}

// --- Panel

void KXUITrainingLayer::enableLayer() {
    KXUILayer::enableLayer();
    // The finish button sits in a menu of its own on the plate, so it is switched here by hand.
    // The pointer is null when the plate is empty or suspended.
    if (m_finishMenu) m_finishMenu->setEnabled(true);
}

void KXUITrainingLayer::disableLayer() {
    KXUILayer::disableLayer();
    if (m_finishMenu) m_finishMenu->setEnabled(false);
}

void KXUITrainingLayer::onExit() {
    // A page can leave the scene without quitLayer being called; taps still in their quiet spell
    // would otherwise never reach the server.
    if (!m_requests.empty()) sendMergedRequest();
    KXUILayer::onExit();
}

void KXUITrainingLayer::quitLayer() {
    // Stops both timers first so that neither runs during closing, then sends what is waiting. The
    // list is empty after that, so onExit does not send it twice.
    unscheduleAllSelectors();
    sendMergedRequest();
    KXUILayer::quitLayer();
}

// --- Switcher

KXUITrainingSwitchLayer* KXUITrainingSwitchLayer::create(KXMercenaryCenter* building) {
    auto* switcher = new KXUITrainingSwitchLayer();
    if (!switcher->init(building)) {
        delete switcher;
        return nullptr;
    }
    switcher->autorelease();
    return switcher;
}

bool KXUITrainingSwitchLayer::init(KXMercenaryCenter* building) {
    if (!building || !KXUILayer::init()) return false;
    // The chosen building goes first so that its page becomes m_pages.front() and is the one shown
    // on opening.
    addPage(building, true);
    for (KXCampTraining* other : status()->getTrainingBuildings()) {
        // Other training buildings get a page only if they are mercenary centres, are not the one
        // already added and do not carry the building flag.
        auto* centre = dynamic_cast<KXMercenaryCenter*>(other);
        if (!centre || centre->getTileID() == building->getTileID()) continue;
        if (centre->hasFlag(KXStaticObject::kFlagBuilding)) continue;
        addPage(centre, false);
    }
    if (m_pages.empty()) return false;
    m_current = m_pages.front();
    m_current->setPosition(Point(0.0f, 0.0f));
    // addPage leaves its pages disabled and off screen, so the opening page has to be moved in and
    // enabled explicitly.
    m_current->enableLayer();
    updateCampCapacity();
    if (m_pages.size() > 1) {
        engine::MenuItemSprite* next =
            createMenuItem("to_left.png", this, menu_selector(KXUITrainingSwitchLayer::pushNextButton), kNextTag,
                           nullptr, Color3B{0, 0, 0});
        next->setPosition(Point(1140.0f, 360.0f));
        // The same left arrow image is mirrored to point right.
        next->setScaleX(-1.0f);
        addItemToDefaultMenu(next, kNextTag);
        engine::MenuItemSprite* previous =
            createMenuItem("to_left.png", this, menu_selector(KXUITrainingSwitchLayer::pushPreviousButton),
                           kPreviousTag, nullptr, Color3B{0, 0, 0});
        previous->setPosition(Point(140.0f, 360.0f));
        addItemToDefaultMenu(previous, kPreviousTag);
    }
    return true;
}

KXUITrainingLayer* KXUITrainingSwitchLayer::createPage(KXMercenaryCenter* building, bool /*first*/) {
    // Passing the switcher makes the page close the whole panel and refresh capacity on all pages,
    // instead of acting for itself alone.
    return KXUITrainingLayer::create(building, this);
}

void KXUITrainingSwitchLayer::addPage(KXMercenaryCenter* building, bool first) {
    KXUITrainingLayer* page = createPage(building, first);
    // A page that could not be made is left out, so the list holds no null and its users need no
    // check.
    if (!page) return;
    page->setPosition(Point(-kPageOffset, 0.0f));
    page->disableLayer();
    addChild(page);
    m_pages.push_back(page);
}

void KXUITrainingSwitchLayer::updateCampCapacity() {
    // Training on one page changes the camp total shown on the others, hidden ones included.
    for (KXUITrainingLayer* page : m_pages) page->updateCampCapacity();
}

void KXUITrainingSwitchLayer::switchTo(int step) {
    // After quitLayer the list is empty and the search finds nothing, so a late press does
    // nothing.
    const auto at = std::find(m_pages.begin(), m_pages.end(), m_current);
    const int count = static_cast<int>(m_pages.size());
    if (at == m_pages.end() || count < 2) return;
    const int index = static_cast<int>(at - m_pages.begin());
    KXUITrainingLayer* leaving = m_current;
    // Adding count keeps the remainder from going negative: with 3 pages, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0.
    KXUITrainingLayer* arriving = m_pages[static_cast<size_t>((index + step + count) % count)];
    // Going forward, the old page leaves to the left and the new one enters from the right; going
    // back is the reverse. With two pages both buttons lead to the same page, from opposite sides.
    const float out = step > 0 ? -kPageOffset : kPageOffset;
    leaving->setZOrder(0);
    leaving->disableLayer();
    leaving->stopAllActions();
    leaving->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideTime, Point(out, 0.0f))));
    leaving->runFade(false, kSlideTime);
    // Quick presses can catch a page in mid-slide. Its old movement is stopped and its start
    // position set again, so that two movements do not pull at it.
    arriving->stopAllActions();
    arriving->setPosition(Point(-out, 0.0f));
    arriving->setZOrder(1);
    arriving->enableLayer();
    arriving->setVisible(true);
    arriving->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideTime, Point(0.0f, 0.0f))));
    arriving->runFade(true, kSlideTime);
    m_current = arriving;
}

void KXUITrainingSwitchLayer::pushNextButton(engine::Ref* /*sender*/) {
    switchTo(1);
}

void KXUITrainingSwitchLayer::pushPreviousButton(engine::Ref* /*sender*/) {
    switchTo(-1);
}

void KXUITrainingSwitchLayer::quitLayer() {
    // The list is copied and cleared before the pages close, so anything that calls back into the
    // switcher meanwhile finds no pages to update or slide. Closing each page also sends its
    // waiting requests.
    const std::deque<KXUITrainingLayer*> pages = m_pages;
    m_pages.clear();
    m_current = nullptr;
    for (KXUITrainingLayer* page : pages) page->quitLayer();
    KXUILayer::quitLayer();
}
