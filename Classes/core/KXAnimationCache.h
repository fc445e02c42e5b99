#pragma once

#include <string>

// Frame animations of units, heroes and buildings, built from the sprite-frame names of their sheets and kept
// in the engine's animation cache under "<name>_<imageGrade>_<action>_<direction or row>".
class KXAnimationCache {
public:
    // Loads the sheet "<name>_<imageGrade>.plist" in 16-bit format, then adds an animation for every action
    // ("walk", "attack", "skill", "die", "idle") and direction 1 to 3 that has frames
    // "<name>_<imageGrade>_<action>_<direction>_<n>.png" (n from 1 up to the first missing one).
    static bool createMovingUnitAnimationCache(const std::string& name, int imageGrade, int intervalMs);
    // False when the unit record is missing.
    static bool createCharacterAnimationCache(int type, int grade);
    static void createHeroAnimationCache(int typeId, int ignored);
    // Rows 1 to count of the building's animation; false when the record is missing or a row has no frame.
    static bool createBuildingAnimationCache(int type, int grade, int animationType, int count);

    // "%s_%d_%s_%d": the name an animation is cached under.
    static std::string animationName(const std::string& name, int imageGrade, const std::string& action, int row);
};

// The building animations by their text in frame names.
enum KXBuildingAnimationType {
    kBuildingAnimationCity = 0,
    kBuildingAnimationAttack = 1,
    kBuildingAnimationIdle = 2,
};
