#pragma once

#include "camp/KXResourceType.h"
#include "camp/KXStaticObject.h"

// The main building. Besides the storages it holds coin and pan, each up to its grade's maximum, and raises the
// player's limits for both.
class KXCastle : public KXStaticObject, public KXCampCastle {
public:
    static KXCastle* create(const KXTileData& tile) { return createKind<KXCastle>(tile); }
    explicit KXCastle(const KXTileData& tile) : KXStaticObject(tile) {}

    // Type 2 changes the stored coin, any other the stored pan.
    void addResource(int amount, int resourceType) override;
    int getStoredCoin() const { return m_coin; }
    int getStoredPan() const { return m_pan; }
    // What the next grade adds to the maximum of coin (2) or of pan (any other type).
    int getDiffStorage(int grade, ResourceType type) const;

    void upGrade() override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;

private:
    int m_coin = 0;
    int m_pan = 0;
};
