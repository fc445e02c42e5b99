/*
 * Names a trap's picture from its grade 1 record, whatever its grade.
 */
#include "camp/KXTrap.h"

#include "camp/KXGuardian.h"

std::string KXTrap::getSpriteName() {
    return KXGuardian::spriteNameOf(getBuildingData(1), 1, m_animationFrame);
}
