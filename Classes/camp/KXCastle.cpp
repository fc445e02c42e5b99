/*
 * Keeps the main building's coin and pan within its grade's maximum and passes each gain in
 * storage on to the player. Both maxima come from the grade's record, and a missing record counts
 * as 0. A successful upgrade adds the difference between the two grades' maxima to the player's
 * limits and then calls for the status update.
 */
#include "camp/KXCastle.h"

#include <algorithm>

#include "camp/KXBuildingStatus.h"
#include "camp/KXBuildingStatusRows.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "shell/KXUtil.h"

namespace {

int maxCoin(const KXGameParameter::BuildingData& record) {
    return record.MaxStoreCoin;
}
int maxPan(const KXGameParameter::BuildingData& record) {
    return record.MaxStorePan;
}

}  // namespace

void KXCastle::addResource(int amount, int resourceType) {
    const auto* record = getBuildingData(getGrade());
    const bool coin = resourceType == KXResourceData::kCoin;
    int& stored = coin ? m_coin : m_pan;
    const int maximum = record ? (coin ? record->MaxStoreCoin : record->MaxStorePan) : 0;
    // The sum is taken in 64 bits so that it cannot overflow before the clamp: 900 stored plus 200
    // with a maximum of 1000 gives 1000. Without a record the store drops to 0.
    stored = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(stored) + amount, 0, std::max(maximum, 0)));
}

int KXCastle::getDiffStorage(int grade, ResourceType type) const {
    const auto value = type == kResourceCoin ? maxCoin : maxPan;
    return KXBuildingStatusRows::valueAt(getBuildingData(grade + 1), value) -
           KXBuildingStatusRows::valueAt(getBuildingData(grade), value);
}

void KXCastle::upGrade() {
    const int before = getGrade();
    KXGameParameter::sharedParameter()->loadCastleData(before + 1);
    KXStaticObject::upGrade();
    // The limits rise only if the grade did. A coin maximum going from 1000 to 1500 adds 500 to
    // the player's limit.
    if (getGrade() <= before) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->addCoinLimit(getDiffStorage(before, kResourceCoin));
    status->addPanLimit(getDiffStorage(before, kResourcePan));
    KXUtil::createNotificationUpdateStatus();
}

KXBuildingStatus KXCastle::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    if (forNextGrade) {
        KXBuildingStatusRows::addGradeRow(status, *this, KXBuildingStatus::kStoragePan, maxPan);
        KXBuildingStatusRows::addGradeRow(status, *this, KXBuildingStatus::kStorageCoin, maxCoin);
    } else {
        const auto* record = getBuildingData(getGrade());
        status.addStatus(KXBuildingStatus::kStoragePan, m_pan, KXBuildingStatusRows::valueAt(record, maxPan), 0);
        status.addStatus(KXBuildingStatus::kStorageCoin, m_coin, KXBuildingStatusRows::valueAt(record, maxCoin), 0);
    }
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}
