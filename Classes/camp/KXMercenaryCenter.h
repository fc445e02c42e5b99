#pragma once

#include "camp/KXStaticObject.h"

// A training building: queues units up to its grade's "HousingSize" of housing.
class KXMercenaryCenter : public KXStaticObject, public KXCampTraining {
public:
    static KXMercenaryCenter* create(const KXTileData& tile) { return createKind<KXMercenaryCenter>(tile); }
    explicit KXMercenaryCenter(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst; }

    // Queues one unit; false when it may not be trained here now.
    bool submitTraining(int type);
    bool hasEnoughSpaceForUnit(int type) const;
    bool isSatisfyTrainingCenterLevel(int type) const;
    bool isAbleTraining(int type) const;
    // The housing the queued units take.
    int getHousingSize() const override { return m_queueHousing; }
    int getHousingSizeMax() const;

private:
    int m_queueHousing = 0;
};
