#pragma once

#include <vector>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// The enhance result animation.
class EnhanceAnimationView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -999;

    static EnhanceAnimationView* create() { return engine::createWithInit<EnhanceAnimationView>(); }

    EnhanceAnimationView() : KXUICardLayer(kTouchPriority) {}

    // Plays the base card's change and the spent materials, then hands back to the controller.
    void startAnimation(int apiType, const Tovin::CardManager::CardData& before,
                        const Tovin::CardManager::CardData& after,
                        const std::vector<Tovin::CardManager::CardData>& materials);
};

KX_LAYOUT_LOADER(EnhanceAnimationViewLoader, EnhanceAnimationView, engine::LayerLoader)
