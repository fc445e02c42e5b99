#pragma once

#include <vector>

#include "Battle/Sim/KXBattleUnit.h"

// The projectile every shooting unit fires: it flies for a fixed number of turns and then hits one target,
// a splash area or a point on the ground. The battle field owns it and deletes it once it is removable.
class KXBattleBullet : public KXBattleUnit {
public:
    enum DamageKind { kSingleTarget = 0, kSplash = 1, kLobbed = 2 };
    enum Phase { kFlying = 0, kHit = 1, kFinished = 2 };

    struct AttackInfo {
        int homing = 0;
        int damageKind = kSingleTarget;
        int damage = 0;
        int multiplier = 0;
        float splashRadius = 0.0f;
        float velocityX = 0.0f;
        float velocityY = 0.0f;
        int knockbackDistance = 0;
        int knockbackTurns = 0;
        int flightTurns = 0;
    };

    static constexpr int kReaimTurns = 10;

    // Turns a shot of that speed (pixels per turn) takes over that distance, at least 1; a speed of 0 or below
    // lands on the next turn rather than never.
    static int flightTurnsFor(float distance, float speed);

    // Shots come and go every few turns: their memory is kept for the next shots of the same size, so that the
    // steady turns of a battle allocate nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static constexpr float kArcHeight = 200.0f;

    // The bullet is registered with the battle field, which owns it from then on; null when its view fails.
    static KXBattleBullet* create(KXBattleUnit& owner, const AttackInfo& attack, const FilterInfo& filter,
                                  KXBattleUnit* target, const BattleUtil& util);

    KXBattleBullet(KXBattleUnit& owner, const AttackInfo& attack, const FilterInfo& filter, KXBattleUnit* target,
                   const BattleUtil& util);

    void setInitialPos(const KXVec2& position);
    KXBattleUnitViewProtocol* getOwnerView() const;

    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    bool isAlive() const override;
    int getUnitType() const override;
    KXBattleUnitViewProtocol* createView() override;

    // A bullet is deleted only once it has finished and its view has played out; one in flight never is.
    virtual bool isRemovable() const;
    virtual void applyDamageOne(KXBattleUnit* unit);
    virtual void applyDamageRange(std::vector<KXBattleUnit*>& units);
    virtual void applyDamageParabola(std::vector<KXBattleUnit*>& units);

    KXBattleUnit& getOwner() const { return m_owner; }
    const AttackInfo& getAttackInfo() const { return m_attack; }
    const KXVec2& getDirection() const { return m_direction; }
    int getAge() const { return m_age; }
    int getPhase() const { return m_phase; }

protected:
    void flightStep();
    void singleTargetTest();
    void splashTest();
    void lobbedStep();
    void finishHit();
    // Damage with knockback away from the origin.
    void hit(KXBattleUnit& unit, const KXVec2& origin);
    void splash(bool lobbed);

    KXBattleUnit& m_owner;
    int m_unitType;
    unsigned m_ownerKind;
    KXVec2 m_direction;
    AttackInfo m_attack;
    int m_creationTurn;
    int m_age = 0;
    int m_phase = kFlying;
    int m_reaimCounter = 0;
    KXVec2 m_startPosition;
};

// Freezes what it hits for a number of turns, then lets it go.
class KXBattleBullet_IceBall : public KXBattleBullet {
public:
    KXBattleBullet_IceBall(int freezeTurns, KXBattleUnit& owner, const AttackInfo& attack, const FilterInfo& filter,
                           KXBattleUnit* target, const BattleUtil& util);

    void onAdvanceTurn() override;
    void onDestroy() override;
    bool isAlive() const override;
    bool isRemovable() const override;
    void applyDamageOne(KXBattleUnit* unit) override;
    void applyDamageRange(std::vector<KXBattleUnit*>& units) override;

    const std::vector<KXBattleUnit*>& getFrozenUnits() const { return m_frozen; }

private:
    void freeze(KXBattleUnit& unit);
    void showFreeze();

    int m_freezeTurns;
    std::vector<KXBattleUnit*> m_frozen;
};
