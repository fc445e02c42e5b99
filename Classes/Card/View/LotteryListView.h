#pragma once

#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The card lottery list.
class LotteryListView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static LotteryListView* create() { return engine::createWithInit<LotteryListView>(); }

    LotteryListView() : KXUICardLayer(kTouchPriority) {}

    // The premium tab's list; the normal lottery's otherwise.
    void setPremium(bool premium) { m_premium = premium; }
    bool isPremium() const { return m_premium; }

private:
    bool m_premium = false;
};

KX_LAYOUT_LOADER(LotteryListViewLoader, LotteryListView, engine::LayerLoader)
