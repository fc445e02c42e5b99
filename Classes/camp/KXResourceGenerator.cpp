/*
 * Works out a generator's output from the time passed since its stamp instead of counting it up.
 * getTargetTimeStamp tells when the display threshold will be reached, and fireTimeEvent then
 * marks the generator ready and starts the view's action. addResource pays the amount to the
 * player, clears the ready state and sets up the next event. Telling the server is a separate
 * step, sendCollect, taken by the callers that handle the player's tap.
 */
#include "camp/KXResourceGenerator.h"

#include <algorithm>
#include <cstdint>

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileGeneratorView.h"
#include "core/KXApiBuild.h"
#include "core/KXAudioEngine.h"
#include "core/KXUserStatus.h"

namespace {

using BuildingData = KXGameParameter::BuildingData;

int capacity(const BuildingData& record) {
    return record.MaxStoreProduceResource;
}
int rate(const BuildingData& record) {
    return record.ProduceResourcePerHour;
}

int capacityRowType(ResourceType type) {
    switch (type) {
        case kResourceCoin:
            return KXBuildingStatus::kCapacityCoin;
        case kResourcePan:
            return KXBuildingStatus::kCapacityPan;
        default:
            return KXBuildingStatus::kCapacityElixir;
    }
}

int rateRowType(ResourceType type) {
    switch (type) {
        case kResourceCoin:
            return KXBuildingStatus::kProductionCoin;
        case kResourcePan:
            return KXBuildingStatus::kProductionPan;
        default:
            return KXBuildingStatus::kProductionElixir;
    }
}

// The amount at which the bubble shows; one the store cannot hold shows it once the store is full.
int bubbleThreshold(const BuildingData& record) {
    return std::min(record.DisplayInfoStoreProduceResource, record.MaxStoreProduceResource);
}

}  // namespace

bool KXResourceGenerator::init() {
    // Both fields are cleared before the base init, so whatever it calls finds a generator with
    // nothing ready.
    m_ready = false;
    m_collected = 0;
    return KXStaticObject::init();
}

// At 100 per hour, 100 seconds make 2.77, which is cut to 2; with a capacity of 500, ten hours
// make 1000, which is capped to 500.
int KXResourceGenerator::calcCurrentResource(const BuildingData* record) const {
    if (!record) return 0;
    // A stamp that lies in the future counts as no time passed.
    const int seconds = std::max(m_tileData.time.elapsedSeconds(), 0);
    const double amount =
        static_cast<double>(record->ProduceResourcePerHour) * (static_cast<double>(seconds) * (1.0 / 3600.0));
    // Capped while still a double, so a very long wait cannot exceed the int range in the cast.
    const double capped = std::min(amount, static_cast<double>(record->MaxStoreProduceResource));
    return std::max(static_cast<int>(capped), 0);
}

// The reverse of calcCurrentResource, without the capacity: 50 at 200 per hour is 0.25 hours, or
// 900000 ms. The rate is taken as at least 1, so a zero rate does not divide by zero.
int64_t KXResourceGenerator::calcTimeDiffByCurrentResource(int amount) const {
    const BuildingData* record = getBuildingData(getGrade());
    if (!record) return 0;
    const float hours = static_cast<float>(amount) / static_cast<float>(std::max(record->ProduceResourcePerHour, 1));
    return std::max<int64_t>(static_cast<int64_t>(hours * 3600000.0f), 0);
}

bool KXResourceGenerator::isFullCapacity() const {
    const BuildingData* record = getBuildingData(getGrade());
    // Equality is enough here, since calcCurrentResource caps the amount at this same value.
    return record && calcCurrentResource(record) == record->MaxStoreProduceResource;
}

const char* KXResourceGenerator::collectSound() const {
    switch (m_resourceType) {
        case kResourceCoin:
            return "Coin_Get";
        case kResourcePan:
            return "Pan_Get";
        default:
            return "Elixir_Get";
    }
}

// The amount must be taken before setUpTimeEvent, which restarts production. Without a record, or
// with nothing made yet, it returns early and leaves the ready state and the timer alone.
int KXResourceGenerator::addResource() {
    const BuildingData* record = getBuildingData(getGrade());
    const int amount = calcCurrentResource(record);
    if (!record || amount == 0) return 0;
    KXUserStatus::sharedStatus()->addResource(amount, m_resourceType);
    // Summed, so two collections before the view asks are both reported: 40 and then 25 give 65.
    m_collected += amount;
    m_ready = false;
    if (m_tileView) m_tileView->finishAction();
    KXAudioEngine::sharedEngine()->playEffect(collectSound());
    setUpTimeEvent();
    return amount;
}

int KXResourceGenerator::getResource() {
    const int collected = m_collected;
    m_collected = 0;
    return collected;
}

void KXResourceGenerator::pushPopup() {
    addResource();
    sendCollect();
}

// While the bubble shows, a tap collects and the menu stays closed; the next tap finds m_ready
// cleared and may open it.
bool KXResourceGenerator::enableToOpenMenu() {
    if (!m_ready) return true;
    if (addResource() > 0) sendCollect();
    return false;
}

void KXResourceGenerator::sendCollect() const {
    const KXMainGameLayer::CampChangeAnswer answer = KXMainGameLayer::campChangeAnswer();
    KXApiBuild::plantGet(getTileID(), answer.target, answer.callback);
}

bool KXResourceGenerator::fireTimeEvent() {
    // Under construction, broken or still without an ID, the building leaves the event to the base
    // class, so no bubble is raised.
    if (hasFlag(kFlagBuilding) || hasFlag(kFlagBroken) || getTileID().empty()) return KXStaticObject::fireTimeEvent();
    const BuildingData* record = getBuildingData(getGrade());
    // The event may come a moment before the amount is whole; then it waits again.
    if (record && calcCurrentResource(record) < bubbleThreshold(*record)) return true;
    m_ready = true;
    if (m_tileView) m_tileView->action();
    return false;
}

KXTimeStamp KXResourceGenerator::getTargetTimeStamp() {
    if (hasFlag(kFlagBuilding)) return KXStaticObject::getTargetTimeStamp();
    const BuildingData* record = getBuildingData(getGrade());
    if (!record) return KXTimeStamp();
    const int threshold = bubbleThreshold(*record);
    if (calcCurrentResource(record) >= threshold) return KXTimeStamp();
    // Counted from the start of production and rounded up, so the threshold is there when the event comes.
    const int64_t perHour = std::max(record->ProduceResourcePerHour, 1);
    // Adding perHour - 1 rounds the division up. A threshold of 100 at 700 per hour needs 514.3
    // seconds, so 515 are waited; at 514 the amount would still be 99.
    const int64_t seconds = (static_cast<int64_t>(std::max(threshold, 0)) * 3600 + perHour - 1) / perHour;
    // Limited before the cast, since a high threshold at a low rate can exceed the int range.
    return m_tileData.time + static_cast<int>(std::min<int64_t>(seconds, INT32_MAX));
}

KXBuildingStatus KXResourceGenerator::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    if (forNextGrade) {
        KXBuildingStatusRows::addGradeRow(status, *this, capacityRowType(m_resourceType), capacity);
        KXBuildingStatusRows::addGradeRow(status, *this, rateRowType(m_resourceType), rate);
    } else {
        const BuildingData* record = getBuildingData(getGrade());
        status.addStatus(capacityRowType(m_resourceType), calcCurrentResource(record),
                         KXBuildingStatusRows::valueAt(record, capacity), 0);
        status.addStatus(rateRowType(m_resourceType), KXBuildingStatusRows::valueAt(record, rate),
                         KXBuildingStatusRows::valueAt(getBuildingDataMax(), rate), 0);
    }
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

// Pays out what is ready before the upgrade starts, because during construction the timer methods
// here hand over to the base class.
void KXResourceGenerator::beginUpGrade() {
    addResource();
    KXStaticObject::beginUpGrade();
}

void KXResourceGenerator::setupTileView() {
    // addResource and fireTimeEvent test m_tileView, so the generator also works when no view
    // could be made.
    m_tileView = KXTileGeneratorView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}

void KXResourceGenerator::resumeTimeEvent(int flag, const KXTimeStamp& stamp) {
    setUpTimeEvent(stamp);
    KXStaticObject::resumeTimeEvent(flag, stamp);
}
