#pragma once

#include <cstdint>

#include "shell/KXUILayer.h"

namespace engine {
class Array;
}

// The attack report: the attacks the player's camp suffered since the last login ("name", "level", "time",
// "cup" each), against the server time of the answer that brought them.
class KXUIBattleHistory : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    // Null when there is nothing to report.
    static KXUIBattleHistory* create(engine::Array* alerts, int64_t now);
    ~KXUIBattleHistory() override;
    const engine::Array* getAlerts() const { return m_alerts; }
    int64_t getServerTime() const { return m_now; }

private:
    KXUIBattleHistory(engine::Array* alerts, int64_t now);

    engine::Array* m_alerts;  // retained
    int64_t m_now;
};
