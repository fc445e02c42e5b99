/*
 * Declares the story dragon's battle view, a building view with its own way of setting the sprite.
 */
#pragma once

#include "Battle/View/KXBattleBuildingView.h"

class KXBattleBuilding;

class KXBattleStoryDragonView : public KXBattleBuildingView {
public:
    static KXBattleStoryDragonView* create(KXBattleBuilding& dragon);
    bool setProperSprite() override;

private:
    using KXBattleBuildingView::KXBattleBuildingView;
};
