/*
 * Picks the class for a tile record from its type number where it can, and looks into the game
 * parameters only for the rest. createStaticObject tests the building range first, then weeds,
 * then hero camps, and the first test that matches decides, so the order matters wherever the
 * ranges meet. fromTable serves the building range. What the chosen create returns is passed on
 * unchanged, so a null from there reaches the caller too.
 */
#include "camp/KXTileCreator.h"

#include "camp/KXArmyCamp.h"
#include "camp/KXCastle.h"
#include "camp/KXConstructor.h"
#include "camp/KXEtherBlaster.h"
#include "camp/KXFortress.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXHeroShop.h"
#include "camp/KXLab.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXNormalDecoration.h"
#include "camp/KXResourceCollector.h"
#include "camp/KXResourceGenerator.h"
#include "camp/KXTrap.h"
#include "camp/KXWall.h"
#include "camp/KXWeeds.h"
#include "camp/KXWitchLab.h"
#include "core/KXBuildingType.h"

namespace {

KXStaticObject* fromTable(const KXTileData& tile) {
    switch (tile.type) {
        case 1:
            return KXArmyCamp::create(tile);
        case 2:
            return KXCastle::create(tile);
        case 3:
            return KXResourceGenerator::create(tile, kResourcePan);
        case 5:
            return KXResourceGenerator::create(tile, kResourceCoin);
        case 22:
            return KXResourceGenerator::create(tile, kResourceElixir);
        case 4:
            return KXResourceCollector::create(tile, kResourcePan);
        case 6:
            return KXResourceCollector::create(tile, kResourceCoin);
        case 23:
            return KXResourceCollector::create(tile, kResourceElixir);
        case 7:
        case 24:
            return KXMercenaryCenter::create(tile);
        case 8:
            return KXLab::create(tile);
        case 9:
        case 10:
        case 12:
        case 13:
        case 14:
        case 20:
        case 27:
            return KXGuardian::create(tile);
        case 11:
            return KXWall::create(tile);
        case 15:
            return KXFortress::create(tile);
        case 16:
            return KXConstructor::create(tile);
        case 17:
        case 18:
        case 19:
        case 28:
            return KXTrap::create(tile);
        case 21:
            return KXWitchLab::create(tile);
        case 25:
        case 26:
            return KXEtherBlaster::create(tile);
        case 29:
            return KXHeroShop::create(tile);
        default:
            // A type within the building range but without a case ends here as null; it doesn't go
            // on to the weed, hero camp or decoration tests.
            return nullptr;
    }
}

}  // namespace

KXStaticObject* KXTileCreator::createStaticObject(const KXTileData& tile) {
    if (tile.type >= 1 && tile.type <= KXBuildingType::kLastBuildingType) return fromTable(tile);
    if (tile.type == KXTileData::kWeedType) return KXWeeds::create(tile);
    if (tile.type > KXBuildingType::kLastHeroCampExcluded) return KXHeroCamp::create(tile);
    // What is left can only be a decoration, and its record has to say so. The look-up takes the
    // grade as well as the type, so a tile whose pair has no record gives null.
    const KXGameParameter::BuildingData* record =
        KXGameParameter::sharedParameter()->getBuildingData(tile.type, tile.grade);
    return record && record->IsDecoration ? KXNormalDecoration::create(tile) : nullptr;
}
