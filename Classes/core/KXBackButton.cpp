/*
 * Posts the back notification unless the installed source reports the modal bit.
 */
#include "core/KXBackButton.h"

#include "engine/notify/NotificationCenter.h"

namespace {

KXBackButton::AppFlagSource& appFlagSource() {
    static KXBackButton::AppFlagSource source;
    return source;
}

}  // namespace

void KXBackButton::setAppFlagSource(AppFlagSource source) {
    appFlagSource() = std::move(source);
}

void KXBackButton::pushed() {
    const AppFlagSource& source = appFlagSource();
    // Calling an empty std::function would throw, hence the first test. A flag of 3 blocks the
    // key, 2 lets it through.
    if (source && (source() & kModalScreenFlag)) return;
    engine::NotificationCenter::getInstance()->postNotification(kNotification);
}
