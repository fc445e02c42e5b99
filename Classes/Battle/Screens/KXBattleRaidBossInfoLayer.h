#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXBattleState;
namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The raid boss encounter card before the player's own raid battle. It only tells: Fight (a tap, or by itself
// after 30 s) posts "FightRaidBoss", Escape posts "EscapeRaidBoss".
class KXBattleRaidBossInfoLayer : public KXUILayer,
                                  public engine::LayoutNodeLoadedListener,
                                  public engine::LayoutSelectorResolver,
                                  public engine::LayoutMemberAssigner {
public:
    static constexpr int kTouchPriority = -100;
    static constexpr float kAutoFightSeconds = 30.0f;

    static KXBattleRaidBossInfoLayer* create() { return engine::createWithInit<KXBattleRaidBossInfoLayer>(); }

    KXBattleRaidBossInfoLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // Shows the boss of the record, when it has one, and arms the automatic fight in every case.
    void updateInfo(const KXBattleState* state);
    void worningSound(engine::Node* sender);
    void pushFight(engine::Ref* sender);
    void pushNotFight(engine::Ref* sender);

    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    engine::LabelTTF* getHitPointLabel() const { return m_hitPointLabel; }
    engine::LabelTTF* getCoinLabel() const { return m_coinLabel; }
    engine::LabelTTF* getPanLabel() const { return m_panLabel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getHeadingLabel() const { return m_headingLabel; }
    engine::Sprite* getBossImage() const { return m_bossImage; }

    // The highest grade g whose building data exists for every grade from 2 to g; 1 when grade 2 has none.
    static int topLevel(int bossType);

private:
    void autoFight(float dt);

    engine::LabelTTF* m_headingLabel = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_levelLabel = nullptr;
    engine::LabelTTF* m_hitPointLabel = nullptr;
    engine::LabelTTF* m_coinLabel = nullptr;
    engine::LabelTTF* m_panLabel = nullptr;
    engine::Sprite* m_bossImage = nullptr;
};

KX_LAYOUT_LOADER(KXBattleRaidBossInfoLayerLoader, KXBattleRaidBossInfoLayer, engine::LayerLoader)
