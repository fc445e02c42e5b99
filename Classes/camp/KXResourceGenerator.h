#pragma once

#include "camp/KXResourceType.h"
#include "camp/KXStaticObject.h"

// A building that makes one resource over time, up to its capacity, until the player collects it. Once the amount
// ready reaches the grade's display threshold the collect bubble shows and the generator leaves the scheduler;
// collecting resets its stamp and registers it again.
class KXResourceGenerator : public KXStaticObject {
public:
    static KXResourceGenerator* create(const KXTileData& tile, ResourceType resource) {
        return createKind<KXResourceGenerator>(tile, resource);
    }
    KXResourceGenerator(const KXTileData& tile, ResourceType resource)
        : KXStaticObject(tile), m_resourceType(resource) {}

    bool init() override;
    ResourceType getResourceType() const { return m_resourceType; }
    bool isReady() const { return m_ready; }

    // The amount ready now, never below 0 nor above the capacity.
    int calcCurrentResource(const KXGameParameter::BuildingData* record) const;
    int calcCurrentResource() const { return calcCurrentResource(getBuildingData(getGrade())); }
    // Collects into the player's stock (what exceeds the player's limit is lost); answers the amount collected.
    int addResource();
    // The amount collected since the view last asked; asking empties it.
    int getResource();
    // The bubble's action: collects and tells the server.
    void pushPopup();
    bool isFullCapacity() const;
    // The milliseconds in which the current grade makes that amount; never negative.
    int64_t calcTimeDiffByCurrentResource(int amount) const;

    bool enableToOpenMenu() override;
    bool isScheduledObject() override { return !hasFlag(kFlagBroken); }
    bool fireTimeEvent() override;
    KXTimeStamp getTargetTimeStamp() override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    void beginUpGrade() override;
    void setupTileView() override;
    // The stamp is when production started: the generator keeps it whatever the flag.
    void resumeTimeEvent(int flag, const KXTimeStamp& stamp) override;

private:
    const char* collectSound() const;
    void sendCollect() const;

    ResourceType m_resourceType;
    bool m_ready = false;
    int m_collected = 0;
};
