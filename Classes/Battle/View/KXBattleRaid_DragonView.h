#pragma once

#include "Battle/View/KXBattleBuildingView.h"
#include "core/KXBuildingType.h"

class KXBattleBuilding;

// The raid dragon, drawn with the story dragon's art: it turns to its breath's direction and the flame bursts
// where the breath ends.
class KXBattleRaid_DragonView : public KXBattleBuildingView {
public:
    static constexpr int kArtType = KXBuildingType::kStoryDragon;

    static KXBattleRaid_DragonView* create(KXBattleBuilding& dragon);
    // The attack animation number and whether to mirror it for a breath direction 0..11.
    static std::pair<int, bool> animationForDirection(int directionIndex);

    bool initView() override;
    bool setProperSprite() override;
    void beginAttack() override;
    void beginExplosion();

    const engine::Point& getExplosionPoint() const { return m_explosion; }

private:
    explicit KXBattleRaid_DragonView(KXBattleBuilding& dragon);

    const KXGameParameter::BuildingData* m_art;
    engine::Point m_explosion;
};
