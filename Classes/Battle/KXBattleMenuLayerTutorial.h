#pragma once

#include "Battle/KXBattleMenuLayer.h"

// The scripted tutorial battle screen; its script comes with the tutorial.
class KXBattleMenuLayerTutorial : public KXBattleMenuLayer {
public:
    KXBattleMenuLayerTutorial(int type, KXBattleState* state) : KXBattleMenuLayer(state), m_type(type) {}
    int getType() const { return m_type; }

private:
    int m_type;
};
