#include "Card/View/EnhanceAnimationView.h"

#include "Card/CardController.h"

void EnhanceAnimationView::startAnimation(int apiType, const Tovin::CardManager::CardData&,
                                          const Tovin::CardManager::CardData&,
                                          const std::vector<Tovin::CardManager::CardData>&) {
    // Without its timelines the change is shown at once, so the library never stays disabled.
    if (Tovin::CardController* controller = getCardController()) controller->endAnimation(apiType);
}
