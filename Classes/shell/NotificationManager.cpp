#include "shell/NotificationManager.h"

#include "core/KXLocalizedString.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"

namespace Tovin {

namespace {

constexpr int kShieldExpireId = 200;
constexpr int kWeNeedYouId = 400;
constexpr int kHeroRevivedId = 500;
constexpr int kFirstBuildId = 100;
constexpr int kBuildIdCount = 5;
// The shield reminder comes this long before the shield ends.
constexpr int kShieldWarningSeconds = 300;
constexpr int kWeNeedYouDelay = 7 * 24 * 3600;

void schedule(int id, int delaySeconds, const char* textKey) {
    KXOS::registerLocalNotification(id, delaySeconds, "", KXLocalizedString::get(textKey), "");
}

}  // namespace

NotificationManager::NotificationManager() : m_enabled(KXSaveData::sharedData()->isEnableNotification()) {}

NotificationManager* NotificationManager::instance() {
    static NotificationManager* s_instance = new NotificationManager();
    return s_instance;
}

void NotificationManager::setEnableNotification(bool on) {
    KXSaveData::sharedData()->setEnabelNotification(on);
    m_enabled = on;
}

void NotificationManager::registerLocalNotification() {
    if (!m_enabled) return;
    if (m_shieldSeconds > kShieldWarningSeconds) {
        schedule(kShieldExpireId, m_shieldSeconds - kShieldWarningSeconds, "UI_NOTIFICATION_SHIELD_EXPIRE");
    }
    schedule(kWeNeedYouId, kWeNeedYouDelay, "UI_NOTIFICATION_WE_NEED_YOU");
}

void NotificationManager::unRegisterLocalNotification() {
    for (int id : {kShieldExpireId, kWeNeedYouId, kHeroRevivedId}) KXOS::unRegisterLocalNotification(id);
    for (int n = 0; n < kBuildIdCount; ++n) KXOS::unRegisterLocalNotification(kFirstBuildId + n);
}

}  // namespace Tovin
