#pragma once

#include <cstdint>

#include "engine/node/Node.h"

class KXBattleEventScheduler;

namespace engine {
class LabelTTF;
}

// The battle's clock in the scene: the countdown before the battle, then the turn engine's fixed turns of 1/30 s
// caught up with real time, and the time label that shows both. It keeps the field that owns the engine alive,
// so a step can never reach an engine whose field has left.
class KXBattleTurnClock : public engine::Node {
public:
    static KXBattleTurnClock* create(KXBattleEventScheduler& engine, engine::Ref* engineOwner);
    ~KXBattleTurnClock() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    void beginAutoBattleCountDown();
    void setTimeLabelVisibility(bool visible);

    // The battle screens hold the battle while a popup or a server call is up; when they lift the hold they
    // reset the step clock first, or the whole hold would be caught up at once.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }
    void resetStepClock();

    void countDown(float elapsed);
    void updateTurn(float elapsed);

    float getCarriedMilliseconds() const { return m_carriedMilliseconds; }
    float getCountDownSeconds() const { return m_countDownSeconds; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    KXBattleEventScheduler& getTurnEngine() const { return m_engine; }

private:
    KXBattleTurnClock(KXBattleEventScheduler& engine, engine::Ref* engineOwner);

    void onBattleStart(engine::Ref* sender);
    void setTimeText(int seconds);
    static int64_t nowMicros();

    KXBattleEventScheduler& m_engine;
    engine::Ref* m_engineOwner;
    bool m_paused = false;
    engine::LabelTTF* m_timeLabel = nullptr;
    float m_countDownSeconds = 0.0f;
    int64_t m_lastStepMicros = 0;
    float m_carriedMilliseconds = 0.0f;
};
