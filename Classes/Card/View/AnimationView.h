#pragma once

#include <vector>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The card lottery draw animation.
class AnimationView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -999;

    enum GachaType { kNormalGacha = 0, kPremiumGacha = 1, kSeveralGacha = 2, kElevenGacha = 3 };

    static AnimationView* create() { return engine::createWithInit<AnimationView>(); }

    AnimationView() : KXUICardLayer(kTouchPriority) {}

    // Plays the drawn cards (not owned) and hands back to the controller at the end.
    void startAnimation(int apiType, int gachaType, const std::vector<Tovin::CardManager::CardData*>& cards);
};

KX_LAYOUT_LOADER(AnimationViewLoader, AnimationView, engine::LayerLoader)
