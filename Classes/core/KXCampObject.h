#pragma once

#include <string>

#include "core/KXTimeStamp.h"

namespace Tovin {
class HeroData;
}

// What the services below the camp ask of its buildings. The camp's building classes implement these roles, so the
// player state and the build requests work with the camp's objects without knowing the camp's classes. The camp
// map owns the objects: nothing is ever deleted through these interfaces.
class KXCampObject {
public:
    virtual int getType() const = 0;
    virtual int getGrade() const = 0;
    virtual int getTileX() const = 0;
    virtual int getTileY() const = 0;
    virtual const std::string& getTileID() const = 0;

protected:
    virtual ~KXCampObject() = default;
};

// A storage building: part of the player's stock of one resource.
class KXCampStorage : public virtual KXCampObject {
public:
    virtual int getResourceType() const = 0;
    // Adds a signed amount within what the building can hold; answers the part actually added.
    virtual int addResource(int amount) = 0;
};

// The main building, holding the coin and pan the storages have no room for.
class KXCampCastle : public virtual KXCampObject {
public:
    virtual void addResource(int amount, int resourceType) = 0;
};

// An army camp housing trained units.
class KXCampArmyCamp : public virtual KXCampObject {
public:
    virtual int getHousingCountMax() const = 0;
    virtual int getHousingCount() const = 0;
    // Adds up to n units while they fit; answers how many were added.
    virtual int addUnit(int type, int n) = 0;
    virtual void addUnitIgnoreCost(int type, int n) = 0;
    virtual bool removeUnit(int type) = 0;
    virtual void removeAllUnit() = 0;
};

// A training building and the housing its queue takes.
class KXCampTraining : public virtual KXCampObject {
public:
    virtual int getHousingSize() const = 0;
};

// A builder hut; while busy its builder works on one target building.
class KXCampBuilder : public virtual KXCampObject {
public:
    virtual bool isBusy() const = 0;
    virtual KXCampObject* getTarget() const = 0;
    virtual void submitConstruction(KXCampObject* building, bool fromHut) = 0;
    virtual void dispatchConstructor() = 0;
    virtual void freeConstruction() = 0;
    virtual void fairyInvisible() = 0;
    // When the target's work ends; now when idle.
    virtual KXTimeStamp getConstructionTargetTime() const = 0;
};

// The guild fortress and the units guild members donated to it.
class KXCampFortress : public virtual KXCampObject {
public:
    virtual void setUnit(int type, int grade, int count) = 0;
    virtual void resetUnit() = 0;
    virtual int getHousingUnitsCount() const = 0;
    virtual void refreshTileView() = 0;
};

// A hero's camp building.
class KXCampHeroCamp : public virtual KXCampObject {
public:
    // Empty while the camp holds no hero.
    virtual const std::string& getHeroId() const = 0;
    // Binds the hero the server placed in this camp (the building's id from the answer).
    virtual void setHero(const Tovin::HeroData* hero, const std::string& buildingId) = 0;
};
