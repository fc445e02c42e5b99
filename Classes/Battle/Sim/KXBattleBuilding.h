#pragma once

#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnit.h"

// Base of the building family (buildings, walls, traps) and the kind for buildings without behaviour of their
// own. Its hit points live in the battle state's building record, so that destruction, stars and loot are
// counted in one place; the kinds give the behaviour.
class KXBattleBuilding : public KXBattleUnit {
public:
    // The unit of a building record, owned by the caller (the battle field), or null without a full battle
    // context or when it cannot initialise.
    static KXBattleBuilding* create(const KXBattleState::BuildingData& record, const BattleUtil& util);
    // The kind bits, target and exclusion masks a record's master gives.
    static FilterInfo filterFor(const KXGameParameter::BuildingData& master);

    KXBattleBuilding(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    KXVec2 getCenterPositioin() const override;
    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    float calcHitPointPercentage() override;
    bool isAlive() const override;
    int getUnitType() const override;
    KXVec2 getClosestTilePos(const KXVec2& point) const override;
    bool isDamaged() const override;
    void addCurrentAttackValue(float value) override;
    void addCurrentAttackRange(float value) override;
    void addMaxHitPoint(float value) override;
    void addAttackFrequency(float value) override;
    void hideEffect(bool on) override;
    void flyingEffect(bool on) override;
    std::string getName() const override;
    KXBattleUnitViewProtocol* createView() override;
    void updateParameter() override;

    virtual bool isInsideTarget(const KXBattleUnit* unit) const;
    virtual void closestSearch();
    bool noAttackTarget() const;

    // The battle field's pixel position of tile (anchor x - dx, anchor y - dy); the footprint is registered
    // tile by tile with it.
    KXVec2 getTilePositionWithTileOffset(int dx, int dy) const;

    const KXBattleState::BuildingData& getRecord() const { return m_record; }
    const KXGameParameter::BuildingData* getMaster() const;
    KXiVec2 getAnchorTile() const;
    int getFootprintWidth() const;
    int getFootprintHeight() const;
    int getAttackValue() const { return m_attackValue; }
    int getAttackRange() const { return m_attackRange; }
    int getInterval() const { return m_interval; }
    int getMaxHitPoint() const { return m_maxHitPoint; }

protected:
    // A wind-up pending for a target whose animation has reached its hit frame.
    bool isWindUpDone() const;
    // The base turn step, then the pending shot once its wind-up is done.
    void stepWithWindUp();
    // Where a missile aimed at that point leaves the building.
    KXVec2 getFirePoint(const KXVec2& aim) const;
    float getMissileSpeedPerTurn() const;
    // The view's attack animation and shot effect; the shot itself is the kind's.
    void showAttack();
    void showParameters();

    const KXBattleState::BuildingData& m_record;
    const KXGameParameter::BuildingData* m_master;

private:
    void applyMaster();
};

// A wall: it never acts; its fall opens the paths through its tile.
class KXBattleWall : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override {}
    void onAttack() override {}
};
