/*
 * Keeps a storage building's stock between zero and its grade's maximum and turns the fill into a
 * stage for the picture. The stock changes in addResource alone, which has the view pick its
 * sprite again; getSpriteName builds the name from calcStoredResource. An upgrade passes the gain
 * in capacity on to the player's limit.
 */
#include "camp/KXResourceCollector.h"

#include <algorithm>
#include <cmath>

#include "camp/KXBuildingStatus.h"
#include "camp/KXBuildingStatusRows.h"
#include "camp/KXTileView.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "shell/KXUtil.h"

namespace {

constexpr int kSpriteNameSize = 128;

}  // namespace

int KXResourceCollector::getStorageMax(int grade) const {
    const auto* record = getBuildingData(grade);
    if (!record) return 0;
    switch (m_resourceType) {
        case KXResourceData::kPan:
            return record->MaxStorePan;
        case KXResourceData::kCoin:
            return record->MaxStoreCoin;
        case KXResourceData::kElixir:
            return record->MaxStoreElixir;
        default:
            return 0;
    }
}

// With 900 stored and a maximum of 1000, adding 300 stores 1000 and answers 100; adding -1200
// empties it and answers -900.
int KXResourceCollector::addResource(int amount) {
    const int before = m_stored;
    // Summed in 64 bits, so a large amount cannot overflow before the clamp.
    const int64_t wanted = static_cast<int64_t>(m_stored) + amount;
    m_stored = static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(getStorageMax(), 0)));
    if (m_stored != before && m_tileView) m_tileView->setProperSprite();
    return m_stored - before;
}

// With 60 of 100 stored the share gives 2.4 quarters, floored to 2, so the stage is 3. A maximum
// of 0 answers stage 1 and avoids the division.
int KXResourceCollector::calcStoredResource() const {
    const int maximum = getStorageMax();
    if (maximum == 0) return 1;
    const float share = static_cast<float>(m_stored) / static_cast<float>(maximum);
    if (share == 1.0f) return 4;
    return std::min(1 + static_cast<int>(std::floor(share * 100.0f / 25.0f)), 4);
}

void KXResourceCollector::upGrade() {
    // Read before the base call, which may leave the grade as it was; the limit then stays
    // unchanged too.
    const int before = getGrade();
    KXStaticObject::upGrade();
    if (getGrade() > before) KXUserStatus::sharedStatus()->addResourceLimit(getDiffStorage(before), m_resourceType);
}

int KXResourceCollector::storageRowType() const {
    switch (m_resourceType) {
        case KXResourceData::kCoin:
            return KXBuildingStatus::kStorageCoin;
        case KXResourceData::kPan:
            return KXBuildingStatus::kStoragePan;
        default:
            return KXBuildingStatus::kStorageElixir;
    }
}

KXBuildingStatus KXResourceCollector::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    if (forNextGrade) {
        int highest = 0;
        for (int grade = 1; getBuildingData(grade); ++grade) highest = getStorageMax(grade);
        status.addStatus(storageRowType(), getStorageMax(), highest, getStorageMax(getGrade() + 1));
    } else {
        status.addStatus(storageRowType(), m_stored, getStorageMax(), 0);
    }
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

std::string KXResourceCollector::getSpriteName() {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!record) return std::string();
    KXUtil::loadTextureCache(record, false, true);
    char name[kSpriteNameSize];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, 1, calcStoredResource(), name, sizeof(name));
    return name;
}
