#pragma once

#include "Battle/View/KXBattleUnitView.h"

// The guild's banner where its reinforcement was dropped; the units it releases have views of their own.
class KXBattleClanView : public KXBattleUnitView {
public:
    static constexpr int kFortressType = 15;

    static KXBattleClanView* create(KXBattleUnit& clan);

    bool initView() override;

private:
    using KXBattleUnitView::KXBattleUnitView;
};
