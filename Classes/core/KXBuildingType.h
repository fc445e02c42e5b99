#pragma once

// Building type ids ("TypeId" of "buildings.json"). Defences and traps are told apart by their records (IsTrap)
// rather than by name; every id above 9999 is a hero camp, and any other id whose record is a decoration is one.
struct KXBuildingType {
    enum Type : int {
        kNone = 0,
        kArmyCamp = 1,
        kCastle = 2,
        kPanGenerator = 3,
        kPanStorage = 4,
        kCoinGenerator = 5,
        kCoinStorage = 6,
        kTrainingCenter = 7,
        kLab = 8,
        kWall = 11,
        kFortress = 15,
        kConstructor = 16,
        kWitchLab = 21,
        kElixirGenerator = 22,
        kElixirStorage = 23,
        kDarkTrainingCenter = 24,
        kEtherBlaster = 25,
        kEtherCannon = 26,
        kHeroShop = 29,
        kWeeds = 1500,
        kLastHeroCampExcluded = 9999,  // hero camps are the ids above this
    };

    // The camp's defences, whose sheets hold attack frames beside the standing ones.
    static bool hasAttackFrames(int type) {
        switch (type) {
            case 9:
            case 10:
            case 12:
            case 13:
            case 14:
            case 20:
            case kEtherBlaster:
            case kEtherCannon:
            case 27:
                return true;
            default:
                return false;
        }
    }
};
