#pragma once

#include "Battle/View/KXBattleBuildingView.h"

class KXBattleBuilding;

// A wall: its picture joins those of the walls beside it.
class KXBattleWallView : public KXBattleBuildingView {
public:
    enum Side { kSouth = 1, kEast = 2, kWest = 4, kNorth = 8 };

    static KXBattleWallView* create(KXBattleBuilding& wall);

    bool setProperSprite() override;
    void updateView() override;
    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    void updateWallConnection();

    // The wall picture number for a set of connection bits.
    static int spriteIndexForBits(int bits);
    int getConnectionBits() const { return m_bits; }

private:
    using KXBattleBuildingView::KXBattleBuildingView;

    int m_bits = 0;
};
