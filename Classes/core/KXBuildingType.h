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
        kAirDefencer = 13,
        kFortress = 15,
        kConstructor = 16,
        kGolem = 20,
        kWitchLab = 21,
        kElixirGenerator = 22,
        kElixirStorage = 23,
        kDarkTrainingCenter = 24,
        kEtherBlaster = 25,
        kEtherCannon = 26,
        kHeroShop = 29,
        kLastBuildingType = kHeroShop,  // the last of the camp's own buildings; the ids above are no purchase
        kWeeds = 1500,
        kStoryDragon = 2500,
        kFirstStoryGolem = 2502,
        kLastStoryGolem = 2504,
        kRaidDragon = 3000,
        kRaidAmon = 3001,
        kLastHeroCampExcluded = 9999,  // hero camps are the ids above this
    };

    // The camp's defences, whose sheets hold attack frames beside the standing ones.
    static bool hasAttackFrames(int type) {
        switch (type) {
            case 9:
            case 10:
            case 12:
            case kAirDefencer:
            case 14:
            case kGolem:
            case kEtherBlaster:
            case kEtherCannon:
            case 27:
                return true;
            default:
                return false;
        }
    }
};
