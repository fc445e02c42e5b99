/*
 * Reduces a heading vector to the index that the picture and mirror tables are read with.
 */
#include "core/KXFigureFacing.h"

#include <cmath>

namespace {

constexpr float kFullTurn = 6.2831855f;

}  // namespace

int KXFigureFacing::sectorOf(const KXVec2& heading) {
    float angle = std::atan2(heading.y, heading.x);
    if (angle < 0.0f) {
        angle += kFullTurn;
    }
    // An angle of 1 radian gives 16 / 6.28 = 2.5 and so sector 2. The modulo is needed because a
    // tiny negative angle plus a full turn can round to exactly a full turn, which would give 16.
    const int sector = static_cast<int>(angle * static_cast<float>(kSectors) / kFullTurn) % kSectors;
    return sector < 0 ? sector + kSectors : sector;
}
