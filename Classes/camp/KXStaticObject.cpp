/*
 * Keeps one building's record and runs its construction, upgrades and broken state. Work in
 * progress is described by kFlagBuilding and a start time in m_tileData.time; the finish is worked
 * out each time by adding the next grade's build time. beginUpGrade takes a builder and enters the
 * object in the camp's scheduler, fireTimeEvent checks for the finish, and upGrade raises the
 * grade and ends in endUpGrade, which cancelling and refused upgrades also use to free the
 * builder. Server answers confirm what was begun locally, undo it or finish it early.
 */
#include "camp/KXStaticObject.h"

#include <rapidjson/document.h>

#include "camp/KXBaseCampMap.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXTileView.h"
#include "camp/KXUIInfoLayer.h"
#include "core/KXApiBuild.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "core/KXGemPrice.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"
#include "shell/NotificationManager.h"

using engine::Point;

namespace {

constexpr int kSpriteNameSize = 128;

KXBaseCampMap* liveCamp() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    return home ? home->getBaseCampMap() : nullptr;
}

// A default KXTimeStamp holds the current time, which the timer code relies on wherever it
// compares or subtracts one. The delay is narrowed to int; the longest one used, 3600000, fits.
KXTimeStamp nowPlus(int64_t milliseconds) {
    KXTimeStamp stamp;
    stamp.add(0, 0, 0, 0, static_cast<int>(milliseconds), 0);
    return stamp;
}

}  // namespace

// The footprint comes from the grade 1 record whatever the tile's grade, so it holds even at grade
// 0; an unknown type keeps the base class size.
KXStaticObject::KXStaticObject(const KXTileData& tile) : KXMapObject(kStaticObject), m_tileData(tile) {
    if (const KXGameParameter::BuildingData* record = getBuildingData(1)) setSize(record->Width, record->Height);
}

KXStaticObject::~KXStaticObject() = default;

bool KXStaticObject::init() {
    if (!KXMapObject::init(getType(), getGrade())) return false;
    // Height gives the screen width and width the screen height: a footprint of width 3 and height
    // 2 becomes 192 by 216.
    setContentSize(engine::Size(m_height * 96.0f, m_width * 72.0f));
    // Cleared before the view is built, since getSpriteName can switch it on.
    m_animationFrame = false;
    setupTileView();
    if (!m_tileView) return false;
    m_tileView->setProperSprite();
    m_sprite->setContentSize(m_tileView->getIcon()->getContentSize());
    return true;
}

void KXStaticObject::setTilePosition(int x, int y) {
    m_tileData.x = static_cast<int16_t>(x);
    m_tileData.y = static_cast<int16_t>(y);
}

// --- Queries

engine::Sprite* KXStaticObject::getIcon() {
    return m_tileView ? m_tileView->getIcon() : KXMapObject::getIcon();
}

const KXGameParameter::BuildingData* KXStaticObject::getBuildingData(int grade) const {
    return KXGameParameter::sharedParameter()->getBuildingData(getType(), grade);
}

const KXGameParameter::BuildingData* KXStaticObject::getBuildingDataMax() const {
    const KXGameParameter::BuildingData* last = getBuildingData(1);
    // Climbs until a grade has no record: with grades 1 to 5 defined it returns grade 5. A gap in
    // the table would end the climb early.
    for (int grade = 2; const KXGameParameter::BuildingData* record = getBuildingData(grade); ++grade) last = record;
    return last;
}

int KXStaticObject::getHitpoint() const {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    return record ? record->Hp : 0;
}

bool KXStaticObject::isEnableMenuItem(int /*menuType*/) {
    return true;
}

// A broken building is kept out of the scheduler; setBrokenStatus times its recovery separately.
bool KXStaticObject::isScheduledObject() {
    return hasFlag(kFlagBuilding) && !hasFlag(kFlagBroken);
}

int KXStaticObject::getEffectiveAttackRange() {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    return record ? record->MaxAttackRange : 0;
}

// The grade is the one being built, so callers pass getGrade() + 1. If it has no record, nothing
// is added and the result is the start time.
KXTimeStamp KXStaticObject::calcFinishBuilding(int type, int grade) const {
    const KXGameParameter::BuildingData* record = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    return m_tileData.time + (record ? record->getBuildingTime() : 0);
}

// Spaces the timer's wake-ups by the time left: every 100 ms in the last minute, every second up
// to 61 minutes, every minute up to 25 hours 25 minutes, then hourly. With two hours left, 7200000
// ms, the next one is 60 seconds away. A target already passed is returned as it is.
KXTimeStamp KXStaticObject::calcNextEventTime(const KXTimeStamp& target) {
    const int64_t remaining = -target.elapsedMilliSeconds();
    if (remaining <= 0) return target;
    if (remaining <= 60000) return nowPlus(100);
    if (remaining <= 3660000) return nowPlus(1000);
    if (remaining <= 91500000) return nowPlus(60000);
    return nowPlus(3600000);
}

KXTimeStamp KXStaticObject::calcRecoverTime() const {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!record) return KXTimeStamp();
    return KXUserStatus::sharedStatus()->getCreatedTime() + record->RecoverTime;
}

int KXStaticObject::calcGemForInstantUpgrade() const {
    const KXTimeStamp finish = calcFinishBuilding(getType(), getGrade() + 1);
    return KXGemPrice::calcGemForConstructionTime(finish - KXTimeStamp());
}

bool KXStaticObject::isEnableInstantUpgrade() const {
    int price = calcGemForInstantUpgrade();
    return KXUserStatus::sharedStatus()->isAbleConsumeResource(KXResourceData::kGem, price);
}

// --- Timer

KXTimeStamp KXStaticObject::getTargetTimeStamp() {
    if (!hasFlag(kFlagBuilding)) return KXTimeStamp();
    return calcNextEventTime(calcFinishBuilding(getType(), getGrade() + 1));
}

void KXStaticObject::setUpTimeEvent(const KXTimeStamp& stamp) {
    m_tileData.time = stamp;
    registerTimeScheduler();
}

void KXStaticObject::setUpTimeEvent() {
    setUpTimeEvent(KXTimeStamp());
}

void KXStaticObject::registerTimeScheduler() {
    KXBaseCampMap* camp = liveCamp();
    if (!camp) return;
    camp->getScheduler()->removeTile(this);
    if (isScheduledObject()) camp->getScheduler()->addTile(this);
}

void KXStaticObject::updateTimeLabel() {
    if (!hasFlag(kFlagBroken) && m_tileView) m_tileView->update();
}

bool KXStaticObject::fireTimeEvent() {
    const KXTimeStamp now;
    // The broken state is handled first, so an upgrade can't finish here while it lasts. The
    // answer is false only when the object is neither broken nor building.
    if (hasFlag(kFlagBroken)) {
        if (now >= calcRecoverTime()) {
            clearFlag(kFlagBroken);
            m_tileView->setProperSprite();
        }
        updateTimeLabel();
        return true;
    }
    if (!hasFlag(kFlagBuilding)) return false;
    if (now >= calcFinishBuilding(getType(), getGrade() + 1)) {
        upGrade();
    } else {
        m_tileView->update();
    }
    return true;
}

void KXStaticObject::resumeTimeEvent(int flag, const KXTimeStamp& stamp) {
    if (flag == kFlagBuilding) {
        const KXGameParameter::BuildingData* next = getBuildingData(getGrade() + 1);
        // The stamp is the finish, while the record keeps the start, so the build time is taken
        // off: finish 1000 less 300 stores 700, and calcFinishBuilding gives 1000 again.
        setUpTimeEvent(stamp - (next ? next->getBuildingTime() : 0));
        registerLocalNotification();
    }
    setFlag(flag);
    updateTimeLabel();
}

// --- Grades

void KXStaticObject::beginUpGrade() {
    // The flag goes first because registerTimeScheduler, reached through setUpTimeEvent, adds only
    // objects that carry it.
    setFlag(kFlagBuilding);
    setUpTimeEvent();
    KXUserStatus::sharedStatus()->submitConstructor(this, true);
    updateTimeLabel();
    const KXGameParameter::BuildingData* next = getBuildingData(getGrade() + 1);
    if (next && next->getBuildingTime() != 0 && getType() != kWeedsType) {
        KXAudioEngine::sharedEngine()->playEffect("Build_Begin");
    }
}

void KXStaticObject::upGrade() {
    const int grade = getGrade() + 1;
    if (!getBuildingData(grade)) return;
    setGrade(grade);
    // The object, its record and its view each hold the grade, and all three must agree before the
    // view is redrawn.
    m_tileData.grade = grade;
    m_tileView->setGrade(grade);
    // Reaching grade 1 ends the first construction. KXSettingTile::startBuilding registers only
    // buildings placed finished, so the rest are registered here.
    if (grade == 1) KXUserStatus::sharedStatus()->registerObservedTile(this);
    KXAudioEngine::sharedEngine()->playEffect("Build_Finish");
    m_tileView->endUpgrade();
    endUpGrade();
    // Posted last, so that observers find the builder free and the building flag cleared.
    engine::NotificationCenter::getInstance()->postNotification(kUpgradeBuilding, this);
}

void KXStaticObject::endUpGrade() {
    // Shared by finishing, cancelling and refusal; the grade is not touched. With the flag already
    // cleared, setUpTimeEvent takes the object off the scheduler instead of adding it.
    clearFlag(kFlagBuilding);
    setUpTimeEvent();
    updateTimeLabel();
    KXUserStatus::sharedStatus()->freeConstructor(this);
    m_tileView->setProperSprite();
}

void KXStaticObject::instantUpgrade() {
    upGrade();
    if (KXBaseCampMap* camp = liveCamp()) camp->setDefaultMode();
}

// --- Device notifications

void KXStaticObject::registerLocalNotification() const {
    // Filed under the tile id, which unRegisterLocalNotification uses to find it, so the server's
    // id must be in place first.
    const int64_t finish = calcFinishBuilding(getType(), getGrade() + 1).absoluteTime();
    Tovin::NotificationManager::instance()->setBuildEvent(static_cast<int32_t>(finish), getTileID(), getType(),
                                                          getGrade());
}

void KXStaticObject::unRegisterLocalNotification() const {
    Tovin::NotificationManager::instance()->removeBuildEvent(getTileID());
}

// --- Menu actions

void KXStaticObject::menuEventHandler(int menuType) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // A newly placed building gets its id from the server's answer, and the cancel and gem
    // requests name the building by it.
    if (!home || getTileID().empty()) return;
    switch (menuType) {
        case kMenuInfo:
            createInfoLayer(nullptr);
            break;
        case kMenuUpgrade:
            createGradeUpLayer(nullptr);
            break;
        case kMenuCancelConstruction:
            home->openCancelNoticePopup(false, this, menu_selector(KXStaticObject::pushCancelConstruction));
            break;
        case kMenuCancelUpgrade:
            home->openCancelNoticePopup(true, this, menu_selector(KXStaticObject::pushCancelUpgrade));
            break;
        case kMenuInstantUpgrade:
            home->openCompleteNoticePopup(getGrade() != 0, this, menu_selector(KXStaticObject::pushInstantUpgrade));
            break;
        default:
            break;
    }
}

void KXStaticObject::createInfoLayer(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    KXUIInfoLayer* panel = KXUIInfoLayer::create(KXUIInfoLayer::kPanelPriority, this);
    if (home && panel) home->getUIManager()->pushUILayer(panel, true);
}

void KXStaticObject::createGradeUpLayer(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    KXUIGradeUpLayer* panel = KXUIGradeUpLayer::create(this);
    if (home && panel) home->getUIManager()->pushUILayer(panel, false);
}

void KXStaticObject::pushCancelUpgrade(engine::Ref* /*sender*/) {
    unRegisterLocalNotification();
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    KXApiBuild::buildCancel(getTileID(), answer.target, answer.callback);
    cancelUpgrade();
}

void KXStaticObject::pushCancelConstruction(engine::Ref* /*sender*/) {
    unRegisterLocalNotification();
    // The answer goes to the target the main layer supplies, not to this building, which is
    // removed here without waiting for it.
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    KXApiBuild::buildCancel(getTileID(), answer.target, answer.callback);
    cancelConstruction();
}

void KXStaticObject::cancelUpgrade() {
    endUpGrade();
    if (const KXGameParameter::BuildingData* next = getBuildingData(getGrade() + 1)) {
        const float percent = static_cast<float>(KXGameParameter::sharedParameter()->getCancelBuildingPercent());
        // Consuming a negative amount pays back. A cost of 1000 with 50 percent gives -1000 * 0.5
        // = -500, so 500 returns; a fraction is cut off towards zero.
        const int refund = static_cast<int>(static_cast<float>(-next->BuildingCost) * (percent * 0.01f));
        KXUserStatus::sharedStatus()->consumeResource(next->BuildingCostType, refund);
    }
    if (KXBaseCampMap* camp = liveCamp()) camp->setDefaultMode();
}

void KXStaticObject::cancelConstruction() {
    cancelUpgrade();
    removeSelf();
}

void KXStaticObject::removeSelf() {
    KXBaseCampMap* camp = liveCamp();
    if (!camp) return;
    // The camp's registry may hold the last reference; the object lives until the frame ends.
    retain();
    autorelease();
    m_tileView->removeView();
    // Takes back the count that KXSettingTile::startBuilding added with plusDoneBuild.
    KXGameParameter::sharedParameter()->minusDoneBuild(getType());
    stopAllActions();
    unscheduleAllSelectors();
    camp->setDefaultMode();
    camp->removeStaticObjectFromMap(KXTileMap::tileIndex(getTileX(), getTileY()));
}

void KXStaticObject::pushInstantUpgrade(engine::Ref* /*sender*/) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // The price is only checked here; the gems change through the answer's adjustResource, and the
    // grade rises only after that.
    if (!isEnableInstantUpgrade()) {
        if (home) home->openNeedGemPopup();
        return;
    }
    if (home) home->startConnect();
    KXApiBuild::buildCompleteUsingGem(
        getTileID(), this, static_cast<KXApi::SEL_ApiResponse>(&KXStaticObject::receiveSResponseForInstantUpgrade));
}

// --- Server answers

void KXStaticObject::receiveSResponseForInstantUpgrade(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    KXUserStatus::sharedStatus()->adjustResource(response->body);
    instantUpgrade();
    unRegisterLocalNotification();
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->stopConnect();
}

void KXStaticObject::receiveResponseForUpgrade(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (response->status == 200) {
        // The notification waits for this confirmation, so a refused upgrade has none to take
        // back.
        registerLocalNotification();
        return;
    }
    KXApi::isValidSyncResponse(response);  // shows the request road's network alert
    giveBackUpgrade();
}

// The price and the builder were taken when the player asked; a refused upgrade gives both back.
void KXStaticObject::giveBackUpgrade() {
    const KXGameParameter::BuildingData* next = getBuildingData(getGrade() + 1);
    // If the work has already been cancelled or finished, the flag is gone and nothing is paid
    // back a second time.
    if (!hasFlag(kFlagBuilding) || !next) return;
    endUpGrade();
    // The whole cost comes back here, not the percentage that cancelUpgrade pays.
    KXUserStatus::sharedStatus()->consumeResource(next->BuildingCostType, -next->BuildingCost);
    if (KXBaseCampMap* camp = liveCamp()) camp->setDefaultMode();
}

void KXStaticObject::receiveResponseForConstruction(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (response && KXApi::isValidSyncResponse(response)) {
        rapidjson::Document body;
        body.Parse(response->body.c_str());
        if (body.IsObject()) m_tileData.id = KXJson::stringFromJson("building_id", body);
        KXUserStatus::sharedStatus()->adjustResource(response->body);
        registerLocalNotification();
        return;
    }
    // Unfinished work holds a builder, so it goes through cancelConstruction to free it. A
    // building placed finished holds none and is only removed.
    if (getGrade() == 0 && hasFlag(kFlagBuilding)) {
        cancelConstruction();
    } else {
        removeSelf();
    }
}

// --- Broken state

void KXStaticObject::setBrokenStatus() {
    setFlag(kFlagBroken);
    m_tileView->showBrokenStatus();
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    scheduleOnce(static_cast<engine::SEL_SCHEDULE>(&KXStaticObject::restoreBuildingOnce),
                 static_cast<float>(record ? record->RecoverTime : 0));
}

void KXStaticObject::restoreBuildingOnce(float /*dt*/) {
    restoreBuilding();
}

void KXStaticObject::restoreBuilding() {
    clearFlag(kFlagBroken);
    // Passing the stored start back keeps the original finish time. The call is needed because
    // clearing the broken flag lets an interrupted upgrade into the scheduler again.
    setUpTimeEvent(m_tileData.time);
    m_tileView->restore();
}

// --- Pictures and panels

void KXStaticObject::setupTileView() {
    m_tileView = KXTileView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}

std::string KXStaticObject::getSpriteName() {
    return getSpriteName(getGrade());
}

std::string KXStaticObject::getSpriteName(int grade) {
    const KXGameParameter::BuildingData* record = getBuildingData(grade);
    if (!record) return std::string();
    // The textures must be loaded first, since the lookup of the second frame below searches the
    // frame cache.
    KXUtil::loadTextureCache(record, false, true);
    char name[kSpriteNameSize];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, 1, 1, name, sizeof(name));
    // Besides giving the name, this method marks the building as animated if a second frame
    // exists. The two storage types are never marked here.
    if (getType() != KXBuildingType::kPanStorage && getType() != KXBuildingType::kCoinStorage) {
        char second[kSpriteNameSize];
        KXUtil::getBuildingSpriteName(record, record->ImageGrade, 1, 2, second, sizeof(second));
        if (engine::SpriteFrameCache::getInstance()->spriteFrameByName(second)) m_animationFrame = true;
    }
    return name;
}

void KXStaticObject::pickUpSound() {
    KXAudioEngine::sharedEngine()->playEffect("Building_Pick");
}

void KXStaticObject::setCharged(int /*amount*/) {}

KXBuildingStatus KXStaticObject::getStatusBarData(bool /*forNextGrade*/) {
    return KXBuildingStatus();
}

engine::Node* KXStaticObject::createInfoWindowNode(bool /*forNextGrade*/) {
    engine::Node* node = engine::Node::create();
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(640.0f, 140.0f));
    engine::Sprite* frame = KXUtil::sprite("description_frame.png");
    const engine::Size size = frame->getContentSize();
    node->setContentSize(size);
    frame->setPosition(Point(size.width / 2, size.height / 2));
    node->addChild(frame);
    engine::LabelTTF* text =
        KXUtil::createLabelWithSize(KXLocalizedString::getBuildingDescriptionByID(getType()), 32.0f,
                                    engine::Size(700.0f, 190.0f), engine::TextAlignment::Left);
    text->setColor(engine::Color3B::BLACK);
    text->setAnchorPoint(Point(0.5f, 1.0f));
    // The label hangs from its top edge, 20 below the frame's. In a frame 230 high, its 190 high
    // box runs from 210 down to 20.
    text->setPosition(Point(size.width / 2, size.height - 20.0f));
    frame->addChild(text);
    return node;
}
