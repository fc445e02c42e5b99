#include "Card/View/AnimationView.h"

#include "Card/CardController.h"

void AnimationView::startAnimation(int apiType, int, const std::vector<Tovin::CardManager::CardData*>&) {
    // Without its timelines the draw is shown at once, so the library never stays disabled.
    if (Tovin::CardController* controller = getCardController()) controller->endAnimation(apiType);
}
