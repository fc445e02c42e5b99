#pragma once

#include <array>
#include <vector>

class KXBattleBuilding;
class KXBattleBullet;
class KXBattleFieldProtocol;
class KXBattleMagic;
class KXBattleMoveUnit;
class KXBattleState;
class KXBattleTrap;
class KXBattleUnit;
class KXBattleUnitManager;

// Advances one list of battle objects by a turn. The lists are swapped instead of being filtered in place, so
// an object that dies during a turn is dropped without erasing from the middle of a list; objects added while
// the list runs wait for the next turn.
template <class T>
struct KXBattleUnitAdcanceTurn {
    void operator()(std::vector<T*>& current, std::vector<T*>& next) const;
};

// The turn engine: one turn applies the attacker's inputs recorded for it, advances every active object once and
// tests the end; since the inputs are keyed by turn, a replay runs through exactly the same turns. It keeps no
// time of its own: the screens' turn clock calls it as real time passes, the simulator as fast as it can.
class KXBattleEventScheduler {
public:
    static constexpr double kTurnMilliseconds = 33.333333333333336;
    static constexpr int kDefaultEndTurn = 5400;

    template <class T>
    using DoubleList = std::array<std::vector<T*>, 2>;

    KXBattleEventScheduler(KXBattleFieldProtocol* field, KXBattleUnitManager* manager, KXBattleState* state);
    KXBattleEventScheduler(const KXBattleEventScheduler&) = delete;
    KXBattleEventScheduler& operator=(const KXBattleEventScheduler&) = delete;

    void setEndTurn(int turns);

    void addBuilding(KXBattleBuilding* building);
    void addCharacterUnit(KXBattleMoveUnit* unit);
    void addAttackObject(KXBattleBullet* bullet);
    void addTrap(KXBattleTrap* trap);
    void addCardUnit(KXBattleMagic* magic);
    // The guild-unit object the battle field placed, or null.
    void setClanUnit(KXBattleUnit* clan) { m_clanUnit = clan; }
    bool isExistCharacterUnit() const;

    void enableRetargetttingFlag();
    void receiveNotificationWallDestroyed(KXBattleBuilding* building);

    void setSpeed(int speed) { m_speed = speed; }
    int getSpeed() const { return m_speed; }

    void advanceTurn();
    // Whether a loaded battle has turns left to run.
    bool isLoaded() const;
    bool hasTurnLeft() const;
    // Once per step of the clock, after its turns: the shots drawn during the step are cleared.
    void endStep();

    int getEndTurn() const { return m_endTurn; }
    int getShownSeconds() const { return m_shownSeconds; }
    int getRetargetTurn() const { return m_retargetTurn; }
    int getCurrentTurn() const;
    const std::vector<KXBattleBullet*>& getCurrentBullets() const { return m_bullets[m_bufferIndex]; }

private:
    void applyInputs(int turn);
    bool isAttackerLeft() const;
    void testEnd();

    KXBattleState* m_state;
    KXBattleFieldProtocol* m_field;
    KXBattleUnitManager* m_manager;
    int m_shownSeconds = 180;
    int m_endTurn = kDefaultEndTurn;
    int m_speed = 1;
    int m_retargetTurn = -1;
    int m_bufferIndex = 0;
    DoubleList<KXBattleBuilding> m_buildings;
    DoubleList<KXBattleMoveUnit> m_movingUnits;
    DoubleList<KXBattleBullet> m_bullets;
    DoubleList<KXBattleTrap> m_traps;
    DoubleList<KXBattleMagic> m_magics;
    KXBattleUnit* m_clanUnit = nullptr;
};
