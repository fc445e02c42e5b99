#pragma once

#include "core/KXVec2.h"

class KXBattleBuilding;
class KXBattleBullet;
class KXBattleMagic;
class KXBattleMoveUnit;
class KXBattleUnit;
class KXBattleUnitViewProtocol;
class KXPathFinder;

// What the turn engine and the units ask of the battle field: its factories (the field owns every unit it
// makes), its tile geometry and its path finder. The drawn field implements it; the simulator and the tests
// use fields of their own.
class KXBattleFieldProtocol {
public:
    virtual ~KXBattleFieldProtocol() = default;

    virtual KXBattleMagic* addCardUnit(int typeId, int level, int x, int y) = 0;
    // Places and owns a hero skill's magic; a null magic places nothing.
    virtual void addHeroSkill(KXBattleMagic* magic, const KXVec2& position) = 0;
    // Type 0 places the guild-unit object and makes it the turn engine's.
    virtual KXBattleMoveUnit* addCharacterUnit(int type, int grade, bool defender, const KXVec2& position) = 0;
    virtual KXBattleMoveUnit* addHeroUnit(int typeId, int level, int skillLevel, int campLevel, bool defender,
                                          const KXVec2& position) = 0;
    virtual void addAttackObject(KXBattleBullet* bullet) = 0;
    // Deletes the spent bullets, or every bullet with all set.
    virtual void clearAttackShot(bool all) = 0;
    // A view for a new bullet, or null when the battle runs without views.
    virtual KXBattleUnitViewProtocol* createBulletView(KXBattleBullet& bullet) = 0;
    // A view for a new building or moving unit, or null when the battle runs without views: a unit never
    // depends on its art to exist.
    virtual KXBattleUnitViewProtocol* createUnitView(KXBattleUnit& unit) = 0;

    // Pixel position of a tile.
    virtual KXVec2 getPositionAt(int x, int y) const = 0;
    // The tile a map point lies on, as fractional coordinates; truncation gives the tile.
    virtual KXVec2 convertToTileCoordinate(const KXVec2& point) const = 0;
    // Whether a tile is inside the usable range of the field.
    virtual bool isValidTileCoord(int x, int y) const = 0;
    // Holds the wall costs and the usable tile range.
    virtual KXPathFinder& getPathFinder() = 0;
    // A building that hides or reveals itself; a field that draws nothing has nothing to hide or show.
    virtual void hideBuilding(KXBattleBuilding*) {}
    virtual void showBuilding(KXBattleBuilding*) {}
};
