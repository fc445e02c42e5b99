#pragma once

#include "Battle/KXBattleMenuLayer.h"

// The screen that plays a stored battle again from its input log.
class KXBattleMenuLayerReplay : public KXBattleMenuLayer {
public:
    KXBattleMenuLayerReplay(bool again, KXBattleState* state) : KXBattleMenuLayer(state), m_again(again) {}
    bool isAgain() const { return m_again; }

private:
    bool m_again;
};
