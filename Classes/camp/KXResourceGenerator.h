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
    // The milliseconds in which the current grade makes that amount.
    int64_t calcTimeDiffByCurrentResource(int amount) const;
    // The stamp is when production started: the generator keeps it whatever the flag.
    void resumeTimeEvent(int flag, const KXTimeStamp& stamp) override;

private:
    ResourceType m_resourceType;
};
