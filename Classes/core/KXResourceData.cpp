/*
 * Keeps amounts and limits in two arrays, with type 1 at index 0.
 */
#include "core/KXResourceData.h"

#include <algorithm>

void KXResourceData::setResource(int amount, int type) {
    if (!isValidType(type)) return;
    int& stored = m_amounts[type - 1];
    // With a coin limit of 100, 150 is stored as 100 and -5 as 0. Limits start at 0, so set them
    // first.
    if (type == kGem)
        stored = std::max(amount, 0);
    else
        stored = std::max(std::min(amount, m_limits[type - 1]), 0);
}

int KXResourceData::getResource(int type) const {
    return isValidType(type) ? m_amounts[type - 1] : 0;
}

int KXResourceData::getLimit(int type) const {
    return isValidType(type) ? m_limits[type - 1] : 0;
}

void KXResourceData::setLimit(int limit, int type) {
    if (isValidType(type)) m_limits[type - 1] = limit;
}

void KXResourceData::reset() {
    *this = KXResourceData();
}
