#pragma once

#include "Battle/View/KXBattleBuildingView.h"

class KXBattleBuilding;
class SpriteFrame;

namespace engine {
class SpriteFrame;
}

// The golem: nothing shows while it sleeps; it rises on the first frames of its attack and keeps their last one.
class KXBattleGolemView : public KXBattleBuildingView {
public:
    static KXBattleGolemView* create(KXBattleBuilding& golem);

    bool setProperSprite() override;
    void beginAttack() override;

private:
    using KXBattleBuildingView::KXBattleBuildingView;
    // The last frame of the golem's attack animation in `direction`; null when it is missing.
    engine::SpriteFrame* lastAttackFrame(int direction, bool prepare) const;
};
