#include "Event/EventActivityView.h"

#include "engine/base/Values.h"

bool EventActivityView::setEventData(const engine::Dictionary* data) {
    if (!data) return false;
    m_score = data->valueForKey("score")->intValue();
    m_rank = data->valueForKey("rank")->intValue();
    const auto* log = dynamic_cast<const engine::Array*>(data->objectForKey("log"));
    if (!log) return true;
    for (engine::Ref* item : log->items()) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(item);
        const int kind = entry ? entry->valueForKey("type")->intValue() : 0;
        if (kind == 1 || kind == 2) return true;
    }
    return false;
}
