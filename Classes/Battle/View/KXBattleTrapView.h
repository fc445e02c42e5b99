#pragma once

#include "Battle/View/KXBattleBuildingView.h"

class KXBattleBuilding;

// A trap: hidden from the attacker until it fires.
class KXBattleTrapView : public KXBattleBuildingView {
public:
    static KXBattleTrapView* create(KXBattleBuilding& trap);

    void onEnter() override;
    // The trap fires on `victim` (may be null).
    void trapEffect(KXBattleUnitViewProtocol* victim) override;
    void usedEffect();

private:
    using KXBattleBuildingView::KXBattleBuildingView;
};
