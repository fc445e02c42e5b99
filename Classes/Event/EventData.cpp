/*
 * Turns raw ranks and points into display text: ranks fill a localized template, points get a
 * fixed "pt" suffix.
 */
#include "Event/EventData.h"

#include <cstdio>

#include "core/KXLocalizedString.h"

namespace Tovin {

std::string EventData::_formatRank(int32_t rank) {
    return KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_EVENT_CURRENT_RANK"), rank);
}

std::string EventData::_formatScore(int32_t score) {
    char text[32];
    std::snprintf(text, sizeof text, "%d pt", score);
    return text;
}

}  // namespace Tovin
