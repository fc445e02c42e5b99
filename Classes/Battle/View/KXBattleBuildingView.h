#pragma once

#include "Battle/View/KXBattleUnitView.h"
#include "core/KXGameParameter.h"

class KXBattleBuilding;

// The view of a building: its base and top layers, the storage's fill stage, loot bursts, the attack and idle
// animations and the rubble it leaves.
class KXBattleBuildingView : public KXBattleUnitView {
public:
    static constexpr int kAttackTag = 926;
    static constexpr int kIdleTag = 4919016;
    static constexpr int kMaxHpTintTag = 110926;
    static constexpr int kLootTurns = 4;
    enum LootKind { kLootCoin = 1, kLootPan = 2, kLootElixir = 4 };

    static KXBattleBuildingView* create(KXBattleBuilding& building);

    void updateDepthOffset() override;
    bool initView() override;
    bool setProperSprite() override;
    void getAttackEffectName(char* buffer, int size) const override;
    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    void beginAttack() override;
    void beginMaxHPChangedEffect(int current, int base) override;
    engine::Point getFirePoint(const engine::Point& target) const override;
    using KXBattleUnitView::getFirePoint;
    void beginHideEffect(bool on) override;
    void beginStopEffect(bool on, int stopType) override;
    // 19.
    virtual engine::Action* createIdleAnimation();
    void onEnter() override;

    void setupBaseSprite();
    void setupTopSprite();
    void replaceBrokenBuilding();
    // Fill stage of a storage, 1 to 4.
    int getStorageIndex() const;
    // Direction 1 to 5 toward the target and whether to mirror.
    std::pair<int, bool> calcAnimationDirection() const;
    void playAttackSound();
    void playAttackSoundWithDelay();
    void beginIdle();

    static int getLootKinds(int type);
    const KXGameParameter::BuildingData& getMaster() const { return *m_master; }
    int getLastLootTurn() const { return m_lastLootTurn; }
    int getDrawnStage() const { return m_stage; }

protected:
    explicit KXBattleBuildingView(KXBattleBuilding& building);

    KXBattleBuilding& building() const;
    float attackDelay() const;
    void leaveRubble();

    const KXGameParameter::BuildingData* m_master;
    engine::Sprite* m_base = nullptr;
    engine::Sprite* m_top = nullptr;
    int m_lastLootTurn = 0;
    int m_stage = 0;
    bool m_hasIdle = false;
};
