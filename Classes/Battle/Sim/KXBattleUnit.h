#pragma once

#include <string>
#include <vector>

#include "core/KXVec2.h"

class KXBattleEventScheduler;
class KXBattleFieldProtocol;
class KXBattleState;
class KXBattleUnitGrid;
class KXBattleUnitManager;
class KXBattleUnitViewProtocol;

// Base of every object that acts in a battle. Units find and ignore each other through three bit words
// (what a unit is, what it attacks, what it never attacks) and reach the rest of the battle through the
// battle context. A unit changes only inside a turn, so the simulation is a pure function of its inputs.
class KXBattleUnit {
public:
    enum Kind : unsigned {
        kKindAttacker = 0x001,
        kKindBuilding = 0x002,
        kKindAttackingBuilding = 0x004,
        kKindResourceBuilding = 0x008,
        kKindWall = 0x010,
        kKindHealer = 0x020,
        kKindGround = 0x040,
        kKindFlying = 0x080,
        kKindTrap = 0x100,
        kKindDefender = 0x200,
        kKindHero = 0x400,
    };
    enum State : int {
        kStateHeld = 0x002,
        kStateWindUp = 0x004,
        kStateSearchAgain = 0x008,
        kStateInactive = 0x010,
        kStateHidden = 0x020,
        kStateStopped = 0x040,
        kStateAirborne = 0x080,
        kStateKnockedBack = 0x100,
        kStateGuarded = 0x200,
    };
    enum StopType { kStopByCard = 0, kStopByIceBall = 1 };

    struct FilterInfo {
        unsigned kind = 0;
        unsigned targetMask = 0;
        unsigned exclusionMask = 0;
    };
    struct BattleUtil {
        KXBattleUnitManager* manager = nullptr;
        KXBattleEventScheduler* scheduler = nullptr;
        KXBattleFieldProtocol* field = nullptr;
        KXBattleState* state = nullptr;
    };

    KXBattleUnit(const FilterInfo& filter, const BattleUtil& util);
    KXBattleUnit(const KXBattleUnit&) = delete;
    KXBattleUnit& operator=(const KXBattleUnit&) = delete;

    virtual ~KXBattleUnit();
    virtual KXVec2 getTargetPosition() const;
    virtual KXVec2 getTargetDirection() const;
    virtual KXVec2 getCenterPositioin() const;
    virtual bool init();
    virtual void onAdvanceTurn() = 0;
    virtual void onAttack() = 0;
    // Returns the hit points removed.
    virtual int onDamage(int damage, unsigned attackerMask, int multiplier) = 0;
    virtual void onDestroy() = 0;
    virtual float calcHitPointPercentage();
    virtual bool isAlive() const = 0;
    virtual void updatePosition();
    // Building or unit type id; hero type ids are above 999.
    virtual int getUnitType() const = 0;
    virtual KXVec2 getClosestTilePos(const KXVec2& point) const;
    virtual bool isDamaged() const;
    virtual void knockbackEffect(const KXVec2& velocity, int turns);
    virtual void addCurrentAttackValue(float value);
    virtual void addCurrentAttackRange(float value);
    virtual void addMaxHitPoint(float value);
    virtual void addMoveSpeed(float value);
    virtual void addAttackFrequency(float value);
    virtual void setAttackFrequency(float value);
    virtual void hideEffect(bool on);
    virtual void flyingEffect(bool on);
    virtual void jumpEffect(bool on);
    virtual void guardEffect(bool on);
    virtual void stopEffect(bool on, StopType type);
    virtual std::string getName() const;
    virtual KXBattleUnitViewProtocol* createView() = 0;
    virtual void updateParameter();

    bool isWaitingTurn() const;
    bool isTargetIsMoveUnit() const;
    bool isTargetAlive() const;
    bool isAttackable() const;
    void setFlyingFilter(bool on);
    int getCurrentTurn() const;

    // Keeps, in their order, the units whose centre lies inside the fan of half opening `angle` (radians)
    // around `direction`; a unit exactly at the apex stays.
    static void removeOutsideOfFanShape(const KXVec2& apex, const KXVec2& direction, float angle,
                                        std::vector<KXBattleUnit*>& units);
    // The radius of the 48 x 36 tile ellipse along the direction, as a share of length along its long half-axis.
    static float calcLengthForEllipse(const KXVec2& direction, float length);

    unsigned getKind() const { return m_filter.kind; }
    unsigned getTargetMask() const { return m_filter.targetMask; }
    unsigned getExclusionMask() const { return m_filter.exclusionMask; }
    const FilterInfo& getFilter() const { return m_filter; }
    int getStateBits() const { return m_state; }
    bool hasState(int bits) const { return (m_state & bits) != 0; }
    void setState(int bits) { m_state |= bits; }
    void clearState(int bits) { m_state &= ~bits; }
    const BattleUtil& getBattleUtil() const { return m_util; }
    const KXVec2& getPosition() const { return m_position; }
    // Every move goes through here: the grid the unit stands in follows it.
    void setPosition(const KXVec2& position) {
        m_position = position;
        if (m_grid != nullptr) {
            moveInGrid();
        }
    }
    KXBattleUnitGrid* getGrid() const { return m_grid; }
    int getGridSlot() const { return m_gridSlot; }
    void enterGrid(KXBattleUnitGrid* grid, int slot) {
        m_grid = grid;
        m_gridSlot = slot;
    }
    KXBattleUnit* getTarget() const { return m_target; }
    void setTarget(KXBattleUnit* target) { m_target = target; }
    float getBodyRadius() const { return m_bodyRadius; }
    int getDamageDealt() const { return m_damageDealt; }
    void addDamageDealt(int damage) { m_damageDealt += damage; }
    int getSerial() const { return m_serial; }
    // The turn the unit's latest effect of a kind began: 0 hidden, 1 flying, 2 jump, 3 stop, 4 guard.
    int getEffectStartTurn(int kind) const {
        const int turns[] = {m_hideTurn, m_flyingTurn, m_jumpTurn, m_stopTurn, m_guardTurn};
        return kind >= 0 && kind < 5 ? turns[kind] : -1;
    }
    KXBattleUnitViewProtocol* getView() const { return m_view; }

protected:
    FilterInfo m_filter;
    int m_state = 0;
    BattleUtil m_util;
    // Changed only through setPosition.
    KXVec2 m_position;
    KXBattleUnit* m_target = nullptr;
    int m_lastActionTurn = -100000;
    int m_interval = 0;
    float m_bodyRadius = 36.0f;
    int m_windUpTurns = 0;
    int m_attackValue = 0;
    int m_attackRange = 1;
    int m_maxHitPoint = 1;
    int m_splashRadius = 0;
    int m_hideTurn = 0;
    int m_flyingTurn = 0;
    int m_jumpTurn = 0;
    int m_stopTurn = 0;
    int m_guardTurn = 0;
    int m_damageDealt = 0;
    int m_serial = 0;
    KXBattleUnitViewProtocol* m_view = nullptr;

private:
    void moveInGrid();

    KXBattleUnitGrid* m_grid = nullptr;
    int m_gridSlot = -1;
};
