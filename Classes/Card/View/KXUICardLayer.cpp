/*
 * Looks the cards up through the current controller on each call, so a changed controller takes
 * effect at once.
 */
#include "Card/View/KXUICardLayer.h"

#include "Card/CardController.h"

Tovin::CardManager* KXUICardLayer::getCardManager() const {
    return m_cardController ? &m_cardController->getCardManager() : nullptr;
}
