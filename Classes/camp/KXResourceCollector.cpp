#include "camp/KXResourceCollector.h"

#include <algorithm>

#include "core/KXResourceData.h"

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

int KXResourceCollector::addResource(int amount) {
    int before = m_stored;
    int64_t wanted = static_cast<int64_t>(m_stored) + amount;
    m_stored = static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(getStorageMax(), 0)));
    return m_stored - before;
}
