#pragma once

#include "camp/KXResourceType.h"
#include "camp/KXStaticObject.h"

// A building that makes one resource over time until the player collects it.
class KXResourceGenerator : public KXStaticObject {
public:
    static KXResourceGenerator* create(const KXTileData& tile, ResourceType resource) {
        return createKind<KXResourceGenerator>(tile, resource);
    }
    KXResourceGenerator(const KXTileData& tile, ResourceType resource)
        : KXStaticObject(tile), m_resourceType(resource) {}

    ResourceType getResourceType() const { return m_resourceType; }

private:
    ResourceType m_resourceType;
};
