#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/node/Node.h"

class KXBattleBuilding;
class KXBattleBullet;
class KXBattleFieldProtocol;
class KXBattleMagic;
class KXBattleMoveUnit;
class KXBattleState;
class KXBattleTrap;
class KXBattleUnit;
class KXBattleUnitManager;

namespace engine {
class LabelTTF;
}

// Advances one list of battle objects by a turn. The lists are swapped instead of being filtered in place, so
// an object that dies during a turn is dropped without erasing from the middle of a list; objects added while
// the list runs wait for the next turn.
template <class T>
struct KXBattleUnitAdcanceTurn {
    void operator()(std::vector<T*>& current, std::vector<T*>& next) const;
};

// Drives the battle: the countdown before it, then fixed turns of 1/30 s caught up with real time. One turn
// applies the attacker's inputs recorded for it, advances every active object once and tests the end; since
// the inputs are keyed by turn, a replay runs through exactly the same turns.
class KXBattleEventScheduler : public engine::Node {
public:
    static constexpr double kTurnMilliseconds = 33.333333333333336;
    static constexpr int kDefaultEndTurn = 5400;

    template <class T>
    using DoubleList = std::array<std::vector<T*>, 2>;

    static KXBattleEventScheduler* create(KXBattleFieldProtocol* field, KXBattleUnitManager* manager,
                                          KXBattleState* state);
    KXBattleEventScheduler(KXBattleFieldProtocol* field, KXBattleUnitManager* manager, KXBattleState* state);
    ~KXBattleEventScheduler() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void beginAutoBattleCountDown();
    void setEndTurn(int turns);
    void setTimeLabelVisibility(bool visible);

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

    // The battle screens hold the battle while a popup or a server call is up; when they lift the hold they
    // reset the step clock first, or the whole hold would be caught up at once.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    void resetStepClock();
    void setSpeed(int speed) { m_speed = speed; }
    int getSpeed() const { return m_speed; }

    void countDown(float elapsed);
    void updateTurn(float elapsed);
    void advanceTurn();

    int getEndTurn() const { return m_endTurn; }
    int getShownSeconds() const { return m_shownSeconds; }
    int getRetargetTurn() const { return m_retargetTurn; }
    float getCarriedMilliseconds() const { return m_carriedMilliseconds; }
    float getCountDownSeconds() const { return m_countDownSeconds; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    const std::vector<KXBattleBullet*>& getCurrentBullets() const { return m_bullets[m_bufferIndex]; }

private:
    void onBattleStart(engine::Ref* sender);
    void applyInputs(int turn);
    bool isAttackerLeft() const;
    void testEnd();
    void setTimeText(int seconds);
    static int64_t nowMilliseconds();

    bool m_paused = false;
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
    engine::LabelTTF* m_timeLabel = nullptr;
    float m_countDownSeconds = 0.0f;
    int64_t m_lastStepMilliseconds = 0;
    float m_carriedMilliseconds = 0.0f;
};
