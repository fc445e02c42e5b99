#pragma once

#include "Battle/View/KXBattleUnitView.h"

class KXBattleMagic;
class KXMagicCardData;

// Where a magic card or hero skill was cast: the cast effect, then what each turn of the card shows.
class KXBattleMagicView : public KXBattleUnitView {
public:
    static constexpr int kHealBurstTag = 9261;

    struct CastLook {
        int size = 1;
        float seconds = 0.0f;
    };

    static KXBattleMagicView* create(KXBattleMagic& magic);
    // The seconds a card whose area stays on the ground lasts at a level; 0 for every other card.
    static float timedSeconds(const KXMagicCardData& magic, int level, int maxLevel);
    // The size and time of the cast effect of a card; a double card takes them from its halves.
    static CastLook castLook(const KXMagicCardData& magic, int level, int maxLevel);

    bool initView() override;
    bool setProperSprite() override { return true; }
    void startEffect() override;
    virtual void startEffect(KXBattleUnit* unit);
    void durationEffect(KXBattleUnit* unit) override;
    void durationEffect() override;

private:
    using KXBattleUnitView::KXBattleUnitView;
    KXBattleMagic& magic() const;
    // A hero skill names the effect each of its turns shows.
    bool playHitEffect();
};
