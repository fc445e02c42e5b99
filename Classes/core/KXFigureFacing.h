#pragma once

#include "core/KXVec2.h"

// How a walking figure faces its heading, shared by the camp's figures and the battle's moving units: the
// heading picks one of 16 sectors counter-clockwise from +x, and each sector is drawn with one of three pictures
// (1 down, 2 side, 3 up), mirrored where the sheet only holds the other side.
namespace KXFigureFacing {

constexpr int kSectors = 16;

// The sector of a heading, 0 to 15.
int sectorOf(const KXVec2& heading);

inline constexpr int kPicture[kSectors] = {2, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 2};
inline constexpr bool kMirrored[kSectors] = {true,  true, true, true, false, false, false, false,
                                             false, true, true, true, false, false, false, true};

}  // namespace KXFigureFacing
