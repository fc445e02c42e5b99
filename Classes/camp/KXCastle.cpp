#include "camp/KXCastle.h"

#include <algorithm>

#include "core/KXResourceData.h"

void KXCastle::addResource(int amount, int resourceType) {
    const auto* record = getBuildingData(getGrade());
    bool coin = resourceType == KXResourceData::kCoin;
    int& stored = coin ? m_coin : m_pan;
    int maximum = record ? (coin ? record->MaxStoreCoin : record->MaxStorePan) : 0;
    stored = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(stored) + amount, 0, std::max(maximum, 0)));
}
