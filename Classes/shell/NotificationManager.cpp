#include "shell/NotificationManager.h"

#include "core/KXSaveData.h"

namespace Tovin {

NotificationManager::NotificationManager() : m_enabled(KXSaveData::sharedData()->isEnableNotification()) {}

NotificationManager* NotificationManager::instance() {
    static NotificationManager* s_instance = new NotificationManager();
    return s_instance;
}

void NotificationManager::setEnableNotification(bool on) {
    KXSaveData::sharedData()->setEnabelNotification(on);
    m_enabled = on;
}

}  // namespace Tovin
