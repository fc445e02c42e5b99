#pragma once

#include "Battle/View/KXBattleUnitView.h"
#include "core/KXGameParameter.h"

class KXBattleBuilding;

namespace engine {
class SpriteFrame;
}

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

// The raid dragon, drawn with the story dragon's art: it turns to its breath's direction and the flame bursts
// where the breath ends.
class KXBattleRaid_DragonView : public KXBattleBuildingView {
public:
    static constexpr int kArtType = 2500;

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

// The story bosses, drawn larger than the buildings whose art they share.
class KXBattleStoryGolemView : public KXBattleBuildingView {
public:
    static KXBattleStoryGolemView* create(KXBattleBuilding& golem);
    bool setProperSprite() override;

private:
    using KXBattleBuildingView::KXBattleBuildingView;
};

class KXBattleStoryDragonView : public KXBattleBuildingView {
public:
    static KXBattleStoryDragonView* create(KXBattleBuilding& dragon);
    bool setProperSprite() override;

private:
    using KXBattleBuildingView::KXBattleBuildingView;
};
