/*
 * Turns real time into battle turns and shows the time on a label. beginAutoBattleCountDown()
 * schedules countDown(), and the BattleStart notification replaces it with updateTurn(); each
 * switch unschedules the other step, so the two never run side by side. updateTurn() measures time
 * itself from the monotonic clock, using m_lastStepMicros and m_carriedMilliseconds to link one
 * step to the next. While m_paused is set, both steps stay scheduled but return without doing
 * anything.
 */
#include "Battle/Screens/KXBattleTurnClock.h"

#include <cstdio>
#include <string>

#include "Battle/Sim/KXBattleEventScheduler.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/KXUtil.h"

namespace {

constexpr float kStepInterval = 0.033333335f;
constexpr int kWarningSeconds = 5;
constexpr float kWarningScale = 1.15f;
constexpr float kWarningScaleBack = 0.2f;
constexpr int kTimeLabelZ = 10;

// Splits seconds without padding: 95 gives 1 and 35, 65 gives 1 and 5. snprintf() cuts a text that
// would not fit the buffer.
std::string timeText(int seconds) {
    char text[128];
    std::snprintf(text, sizeof text, "%d%s %d%s", seconds / 60,
                  KXLocalizedString::get("UI_TIME_CONTENT_MINUTES").c_str(), seconds % 60,
                  KXLocalizedString::get("UI_TIME_CONTENT_SECOND").c_str());
    return text;
}

}  // namespace

KXBattleTurnClock* KXBattleTurnClock::create(KXBattleEventScheduler& engine, engine::Ref* engineOwner) {
    auto* clock = new KXBattleTurnClock(engine, engineOwner);
    if (!clock->init()) {
        delete clock;
        return nullptr;
    }
    clock->autorelease();
    return clock;
}

KXBattleTurnClock::KXBattleTurnClock(KXBattleEventScheduler& engine, engine::Ref* engineOwner)
    : m_engine(engine), m_engineOwner(engineOwner) {
    // m_engine is a bare reference, so retaining the owner is what keeps it valid. With a null
    // owner the caller must keep the engine alive for as long as this clock.
    if (m_engineOwner != nullptr) {
        m_engineOwner->retain();
    }
}

KXBattleTurnClock::~KXBattleTurnClock() {
    if (m_engineOwner != nullptr) {
        m_engineOwner->release();
    }
}

bool KXBattleTurnClock::init() {
    if (!Node::init()) {
        return false;
    }
    setPosition(0.0f, 0.0f);
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    m_timeLabel = KXUtil::createLabel(timeText(180), 36.0f);
    if (m_timeLabel == nullptr) {
        return false;
    }
    // Anchored at its right edge, so a longer text grows to the left and the right end stays at x
    // = 1250.
    m_timeLabel->setAnchorPoint(engine::Point(1.0f, 0.0f));
    m_timeLabel->setPosition(1250.0f, 322.0f);
    m_timeLabel->setColor(engine::Color3B::WHITE);
    addChild(m_timeLabel, kTimeLabelZ);
    return true;
}

void KXBattleTurnClock::onEnter() {
    Node::onEnter();
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(KXBattleTurnClock::onBattleStart),
                                                           "BattleStart");
}

void KXBattleTurnClock::onExit() {
    unscheduleAllSelectors();
    engine::NotificationCenter::getInstance()->removeObserver(this, "BattleStart");
    Node::onExit();
}

// The monotonic clock: a user setting the device time must neither rush the battle to its end nor stall it.
int64_t KXBattleTurnClock::nowMicros() {
    return engine::Clock::current().monotonicMicros();
}

void KXBattleTurnClock::resetStepClock() {
    // Time before this call no longer counts towards the next step. The carried remainder is left
    // as it is.
    m_lastStepMicros = nowMicros();
}

void KXBattleTurnClock::beginAutoBattleCountDown() {
    m_countDownSeconds = static_cast<float>(KXGameParameter::sharedParameter()->getBattleBeforeTime());
    unschedule(schedule_selector(KXBattleTurnClock::updateTurn));
    schedule(schedule_selector(KXBattleTurnClock::countDown), kStepInterval);
}

void KXBattleTurnClock::countDown(float elapsed) {
    if (m_paused) {
        return;
    }
    m_countDownSeconds -= elapsed;
    if (m_countDownSeconds <= 0.0f) {
        m_timeLabel->setScale(1.0f);
        m_timeLabel->setColor(engine::Color3B::WHITE);
        engine::NotificationCenter::getInstance()->postNotification("BattleCountDownEnd");
        return;
    }
    // Truncation means 5.9 shows as 5, so the warning starts as soon as less than six seconds
    // remain, and the last second shows as 0.
    const int seconds = static_cast<int>(m_countDownSeconds);
    const std::string text = timeText(seconds);
    // The label's own text serves as the memory of the last shown second. Without this check the
    // pulse below would restart at every step instead of once a second.
    if (text == m_timeLabel->getString()) {
        return;
    }
    if (seconds > kWarningSeconds) {
        m_timeLabel->setScale(1.0f);
        m_timeLabel->setColor(engine::Color3B::WHITE);
    } else {
        // The label jumps to 1.15 and shrinks back to 1.0 within 0.2 s, a short pulse for each
        // warning second.
        m_timeLabel->setScale(kWarningScale);
        m_timeLabel->runAction(engine::ScaleTo::create(kWarningScaleBack, 1.0f));
        m_timeLabel->setColor(engine::Color3B{255, 0, 0});
    }
    m_timeLabel->setString(text);
}

void KXBattleTurnClock::onBattleStart(engine::Ref*) {
    KXAudioEngine::sharedEngine()->playBGM("BGM_BATTLE", true);
    unschedule(schedule_selector(KXBattleTurnClock::countDown));
    schedule(schedule_selector(KXBattleTurnClock::updateTurn), kStepInterval);
    // Sets the starting point for the first updateTurn(); otherwise that step would count the time
    // since an earlier reset, or since the clock's zero.
    resetStepClock();
    m_timeLabel->setColor(engine::Color3B::WHITE);
}

void KXBattleTurnClock::setTimeLabelVisibility(bool visible) {
    m_timeLabel->setVisible(visible);
}

void KXBattleTurnClock::setTimeText(int seconds) {
    m_timeLabel->setString(timeText(seconds));
}

// Every step advances at least one turn and then as many as the elapsed time covers, with no upper bound: a
// long stall is caught up in full. The remainder, negative after a short step, is carried. The elapsed time is
// the clock difference in whole milliseconds, and the count runs in single precision, as every device counts.
void KXBattleTurnClock::updateTurn(float) {
    if (m_paused || !m_engine.isLoaded()) {
        return;
    }
    const int64_t now = nowMicros();
    // With turns of 1/30 s, 80 ms runs two turns (80, 46.7, 13.3) and carries 13.3. A step of 20
    // ms still runs one turn and carries -13.3, so a following 40 ms counts as 26.7.
    float ms = static_cast<float>((now - m_lastStepMicros) / 1000) + m_carriedMilliseconds;
    m_lastStepMicros = now;
    // Cleared before the loop, so when the turns run out no remainder is left over.
    m_carriedMilliseconds = 0.0f;
    bool firstPass = true;
    while (m_engine.hasTurnLeft()) {
        if (!firstPass && ms < KXBattleEventScheduler::kTurnMilliseconds) {
            m_carriedMilliseconds = ms;
            break;
        }
        firstPass = false;
        m_engine.advanceTurn();
        ms = static_cast<float>(ms - KXBattleEventScheduler::kTurnMilliseconds);
    }
    // Called once per unpaused step, after the turns, however many of them ran, and also when no
    // turn was left.
    m_engine.endStep();
    // Time left is the shown length minus the turns played, converted from milliseconds to
    // seconds. With 180 s shown and 45 turns of 1/30 s played, 178.5 is cut to 178.
    setTimeText(static_cast<int>(m_engine.getShownSeconds() - m_engine.getCurrentTurn() *
                                                                  KXBattleEventScheduler::kTurnMilliseconds *
                                                                  0.0010000000474974513));
}
