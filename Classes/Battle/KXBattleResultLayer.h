/*
 * Keeps the battle state and the battle screen at hand for the result display. Both pointers are
 * null after create(), so startResultLayer() has to run before the getters give anything useful.
 */
#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXBattleMenuLayer;
class KXBattleState;

// The battle result screen.
class KXBattleResultLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;

    static KXBattleResultLayer* create() { return engine::createWithInit<KXBattleResultLayer>(); }

    KXBattleResultLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    // The screen outlives its result layer, which is its child.
    void startResultLayer(KXBattleState* state, KXBattleMenuLayer* screen) {
        // Plain pointers: nothing is retained here, and nothing is freed.
        m_state = state;
        m_screen = screen;
    }
    KXBattleState* getBattleState() const { return m_state; }
    KXBattleMenuLayer* getScreen() const { return m_screen; }

private:
    KXBattleState* m_state = nullptr;
    KXBattleMenuLayer* m_screen = nullptr;
};

KX_LAYOUT_LOADER(KXBattleResultLoader, KXBattleResultLayer, engine::LayerLoader)
