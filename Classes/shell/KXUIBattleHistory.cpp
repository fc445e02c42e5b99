#include "shell/KXUIBattleHistory.h"

#include "engine/base/Values.h"

KXUIBattleHistory::KXUIBattleHistory(engine::Array* alerts, int64_t now)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_alerts(alerts), m_now(now) {
    m_alerts->retain();
}

KXUIBattleHistory::~KXUIBattleHistory() {
    m_alerts->release();
}

KXUIBattleHistory* KXUIBattleHistory::create(engine::Array* alerts, int64_t now) {
    if (!alerts || alerts->count() == 0) return nullptr;
    auto* history = new KXUIBattleHistory(alerts, now);
    if (!history->init()) {
        delete history;
        return nullptr;
    }
    history->autorelease();
    return history;
}
