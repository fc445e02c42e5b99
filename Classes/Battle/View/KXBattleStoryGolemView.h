#pragma once

#include "Battle/View/KXBattleBuildingView.h"

class KXBattleBuilding;

// The story bosses, drawn larger than the buildings whose art they share.
class KXBattleStoryGolemView : public KXBattleBuildingView {
public:
    static KXBattleStoryGolemView* create(KXBattleBuilding& golem);
    bool setProperSprite() override;

private:
    using KXBattleBuildingView::KXBattleBuildingView;
};
