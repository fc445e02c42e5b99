#pragma once

#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

// The cut-in of a cast magic card or hero skill. It leaves by itself after its play time; the opener hears of it
// through the finish callback.
class KXBattleCutInLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kCardSeconds = 2.17f;
    static constexpr float kHeroSkillSeconds = 1.5f;

    static KXBattleCutInLayer* create() { return engine::createWithInit<KXBattleCutInLayer>(); }

    KXBattleCutInLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    void setCardType(int /*cardTypeId*/) {
        scheduleOnce(schedule_selector(KXBattleCutInLayer::finishEffect), kCardSeconds);
    }
    void setHeroSkill(int /*heroTypeId*/) {
        scheduleOnce(schedule_selector(KXBattleCutInLayer::finishEffect), kHeroSkillSeconds);
    }
    void finishEffect(float) { removeFromParentAndCleanup(true); }
};

KX_LAYOUT_LOADER(KXBattleCutInLayerLoader, KXBattleCutInLayer, engine::LayerLoader)
