/*
 * Schedules device notifications when the application leaves and cancels them when it returns, and
 * routes the back key to one handler at a time. Shield time and build events are collected while
 * the game runs; registerLocalNotification turns what is left of them into delays counted from
 * that moment. For the back key, push and pop move a single registration in the notification
 * center to the top of the stack, so entries below it stay silent until they surface.
 */
#include "shell/NotificationManager.h"

#include <algorithm>

#include "core/KXBackButton.h"
#include "core/KXHeroReads.h"
#include "core/KXLocalizedString.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/notify/NotificationCenter.h"

namespace Tovin {

namespace {

constexpr int kShieldExpireId = 200;
constexpr int kWeNeedYouId = 400;
constexpr int kHeroRevivedId = 500;
// With kBuildIdCount at 5 the builds use ids 100 to 104. A larger count must stay clear of the
// fixed ids, the lowest of which is 200.
constexpr int kFirstBuildId = 100;
// Coming back cancels this many build ids, so no more are ever scheduled: one a builder at most.
constexpr int kBuildIdCount = 5;
// The shield reminder comes this long before the shield ends.
constexpr int kShieldWarningSeconds = 300;
constexpr int kWeNeedYouDelay = 7 * 24 * 3600;
// A hero healed within a minute of leaving is not worth a notification; the margin makes sure the heroes are
// healed on the server too when the player comes back.
constexpr int kHeroRevivedMinimum = 60;
constexpr int kHeroRevivedMargin = 15;
constexpr int kBuildFinishMargin = 10;

void schedule(int id, int delaySeconds, const std::string& text) {
    KXOS::registerLocalNotification(id, delaySeconds, "", text, "");
}

std::string buildFinishText(const NotificationManager::NotificationData& event) {
    const char* key = event.grade != 0 ? "UI_NOTIFICATION_UPGRADE_FINISH" : "UI_NOTIFICATION_BUILD_FINISH";
    return KXLocalizedString::replaceWithName(KXLocalizedString::get(key),
                                              KXLocalizedString::getBuildingNameByID(event.buildingType));
}

int64_t nowSeconds() {
    return KXTimeStamp().absoluteTime();
}

void hearShieldTime(int remainingSeconds) {
    NotificationManager::instance()->setShieldTime(remainingSeconds);
}

// The player state sits below the shell and tells the shield's end through this listener. Installed while the
// library loads, so every launch has it.
struct ShieldListenerInstaller {
    ShieldListenerInstaller() { KXUserStatus::setShieldListener(hearShieldTime); }
} const kShieldListenerInstaller;

}  // namespace

NotificationManager::NotificationManager() = default;

NotificationManager* NotificationManager::instance() {
    static NotificationManager* s_instance = new NotificationManager();
    return s_instance;
}

void NotificationManager::setEnableNotification(bool on) {
    KXSaveData::sharedData()->setEnabelNotification(on);
}

bool NotificationManager::isEnableNotification() const {
    return KXSaveData::sharedData()->isEnableNotification();
}

// The count means nothing without the moment it was told, so both are stored together.
void NotificationManager::setShieldTime(int seconds) {
    m_shieldSeconds = seconds;
    m_shieldRecordedAt.update();
}

// The shield end is set when the user data arrives, which may be long before the application leaves.
int NotificationManager::remainingShieldSeconds() const {
    // Told 1000 seconds and asked 400 seconds later, this gives 600. It turns negative once the
    // shield has ended, which the threshold in registerLocalNotification filters out.
    return m_shieldSeconds - m_shieldRecordedAt.elapsedSeconds();
}

void NotificationManager::setBuildEvent(int32_t finishTime, const std::string& tileId, int buildingType, int grade) {
    if (finishTime <= nowSeconds()) return;
    auto same = std::find_if(m_buildEvents.begin(), m_buildEvents.end(),
                             [&](const NotificationData& event) { return event.tileId == tileId; });
    if (same != m_buildEvents.end()) {
        same->finishTime = finishTime;
        return;
    }
    m_buildEvents.push_back(NotificationData{finishTime, tileId, buildingType, grade});
}

void NotificationManager::removeBuildEvent(const std::string& tileId) {
    m_buildEvents.erase(std::remove_if(m_buildEvents.begin(), m_buildEvents.end(),
                                       [&](const NotificationData& event) { return event.tileId == tileId; }),
                        m_buildEvents.end());
}

void NotificationManager::clearBuildingNotification() {
    m_buildEvents.clear();
}

void NotificationManager::registerLocalNotification() {
    if (!isEnableNotification()) return;
    int shieldSeconds = remainingShieldSeconds();
    // With 1000 seconds left the reminder fires after 700; with 300 or fewer there is none, so the
    // delay is at least one second.
    if (shieldSeconds > kShieldWarningSeconds) {
        schedule(kShieldExpireId, shieldSeconds - kShieldWarningSeconds,
                 KXLocalizedString::get("UI_NOTIFICATION_SHIELD_EXPIRE"));
    }
    schedule(kWeNeedYouId, kWeNeedYouDelay, KXLocalizedString::get("UI_NOTIFICATION_WE_NEED_YOU"));
    int heroSeconds = KXHeroReads::getAllHeroRevivedTime();
    // Heroes healed in 60 seconds schedule nothing; 61 seconds gives a delay of 76.
    if (heroSeconds > kHeroRevivedMinimum) {
        schedule(kHeroRevivedId, heroSeconds + kHeroRevivedMargin,
                 KXLocalizedString::get("UI_NOTIFICATION_HERO_REVIVED"));
    }
    scheduleBuildEvents();
}

void NotificationManager::scheduleBuildEvents() const {
    const int64_t now = nowSeconds();
    int n = 0;
    for (const NotificationData& event : m_buildEvents) {
        // n counts scheduled events, not visited ones: finished builds are skipped without using
        // up an id. With one build already finished and others due in 50 and 90 seconds, ids 100
        // and 101 are scheduled after 60 and 100 seconds.
        if (n == kBuildIdCount) break;
        if (event.finishTime <= now) continue;
        const int remaining = static_cast<int>(event.finishTime - now);
        schedule(kFirstBuildId + n, remaining + kBuildFinishMargin, buildFinishText(event));
        ++n;
    }
}

void NotificationManager::unRegisterLocalNotification() {
    // No record is kept of what was really scheduled, so the full set of ids is cancelled; a new
    // id must be added here as well.
    for (int id : {kShieldExpireId, kWeNeedYouId, kHeroRevivedId}) KXOS::unRegisterLocalNotification(id);
    for (int n = 0; n < kBuildIdCount; ++n) KXOS::unRegisterLocalNotification(kFirstBuildId + n);
}

void NotificationManager::pushBackbuttonHandler(engine::Ref* object, engine::SEL_CallFuncO selector) {
    // The stack holds bare pointers and retains nothing, so an object must pop itself before it is
    // destroyed.
    const BackButtonHandler handler{object, selector};
    if (std::find(m_backButtonHandlers.begin(), m_backButtonHandlers.end(), handler) != m_backButtonHandlers.end()) {
        return;
    }
    if (!m_backButtonHandlers.empty()) stopListening(m_backButtonHandlers.back());
    m_backButtonHandlers.push_back(handler);
    listen(handler);
}

void NotificationManager::popBackButtonHandler(engine::Ref* object) {
    auto entry = std::find_if(m_backButtonHandlers.rbegin(), m_backButtonHandlers.rend(),
                              [object](const BackButtonHandler& handler) { return handler.first == object; });
    if (entry == m_backButtonHandlers.rend()) return;
    // Decided before the erase, which invalidates the iterator.
    const bool onTop = entry == m_backButtonHandlers.rbegin();
    if (onTop) stopListening(*entry);
    // A reverse iterator's base() points one past its element, hence the step first. With three
    // entries and a match on top, this erases index 2.
    m_backButtonHandlers.erase(std::next(entry).base());
    if (onTop && !m_backButtonHandlers.empty()) listen(m_backButtonHandlers.back());
}

void NotificationManager::listen(const BackButtonHandler& handler) {
    engine::NotificationCenter::getInstance()->addObserver(handler.first, handler.second, KXBackButton::kNotification);
}

void NotificationManager::stopListening(const BackButtonHandler& handler) {
    engine::NotificationCenter::getInstance()->removeObserver(handler.first, KXBackButton::kNotification);
}

}  // namespace Tovin
