#include "Event/EventInformation.h"

#include "engine/base/Values.h"

namespace Tovin {

namespace {

int percentOf(const engine::Dictionary* sale, const char* key) {
    if (!sale || !sale->objectForKey(key)) return 100;
    return sale->valueForKey(key)->intValue();
}

}  // namespace

EventInformation* EventInformation::Instance() {
    static EventInformation instance;
    return &instance;
}

int32_t EventInformation::getCardSpecialAttackRate(int) const {
    return 0;
}

void EventInformation::setEventInfo(const engine::Dictionary* event) {
    if (!event) return;
    m_kind = event->valueForKey("type")->text();
    const auto* sale = dynamic_cast<const engine::Dictionary*>(event->objectForKey("sale"));
    m_trainingCostPercent = percentOf(sale, "traning_cost_percent");
    m_trainingCompleteCostPercent = percentOf(sale, "training_complete_cost_percent");
}

bool EventInformation::isAbleSaleForTrainingCenter(const std::string& buildingId) const {
    const auto found = m_trainingSales.find(buildingId);
    return found != m_trainingSales.end() && found->second;
}

void EventInformation::setSaleFlagForTrainingCenter(const std::string& buildingId, bool flag) {
    m_trainingSales[buildingId] = flag;
}

void EventInformation::setAdvertisementBanners(const engine::Array* banners) {
    m_banners.clear();
    if (!banners) return;
    for (engine::Ref* item : banners->items()) {
        if (auto* path = dynamic_cast<engine::String*>(item)) m_banners.push_back(path->text());
    }
}

}  // namespace Tovin
