#pragma once

#include "camp/KXResourceType.h"
#include "camp/KXStaticObject.h"

// A storage building: holds part of the player's stock of one resource, up to its grade's storage maximum, and
// raises the player's limit for it. Its picture shows how full it is.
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
    // The fill stage 1 to 4, by quarters of the maximum.
    int calcStoredResource() const;
    // What the next grade adds to the maximum.
    int getDiffStorage(int grade) const { return getStorageMax(grade + 1) - getStorageMax(grade); }

    void upGrade() override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    std::string getSpriteName() override;
    using KXStaticObject::getSpriteName;

private:
    int storageRowType() const;

    int m_resourceType;
    int m_stored = 0;
};
