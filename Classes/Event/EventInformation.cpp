#include "Event/EventInformation.h"

#include "engine/base/Values.h"

namespace Tovin {

EventInformation* EventInformation::Instance() {
    static EventInformation instance;
    return &instance;
}

int32_t EventInformation::getCardSpecialAttackRate(int) const {
    return 0;
}

void EventInformation::setEventInfo(const engine::Dictionary* event) {
    if (event) m_kind = event->valueForKey("type")->text();
}

void EventInformation::setAdvertisementBanners(const engine::Array* banners) {
    m_banners.clear();
    if (!banners) return;
    for (engine::Ref* item : banners->items()) {
        if (auto* path = dynamic_cast<engine::String*>(item)) m_banners.push_back(path->text());
    }
}

}  // namespace Tovin
