#pragma once

#include "camp/KXResourceType.h"
#include "camp/KXStaticObject.h"

// A storage building: holds part of the player's stock of one resource, up to its grade's storage maximum.
class KXResourceCollector : public KXStaticObject, public KXCampStorage {
public:
    static KXResourceCollector* create(const KXTileData& tile, ResourceType resource) {
        return createKind<KXResourceCollector>(tile, resource);
    }
    KXResourceCollector(const KXTileData& tile, ResourceType resource)
        : KXStaticObject(tile), m_resourceType(resource) {}

    int getResourceType() const override { return m_resourceType; }
    int getStoredResource() const { return m_stored; }
    int getStorageMax() const { return getStorageMax(getGrade()); }
    int getStorageMax(int grade) const;
    // Adds a signed amount, keeping the stock within 0 and the maximum; answers the part actually added.
    int addResource(int amount) override;

private:
    int m_resourceType;
    int m_stored = 0;
};
