#pragma once

#include "shell/KXUILayer.h"

namespace Tovin {
class CardController;
class CardManager;
}  // namespace Tovin

// The base of every card view: a panel that reaches the card screens' controller.
class KXUICardLayer : public KXUILayer {
public:
    explicit KXUICardLayer(int touchPriority) : KXUILayer(touchPriority, kDefaultMenuZOrder) {}

    // Not owned.
    virtual void setCardController(Tovin::CardController* controller) { m_cardController = controller; }
    Tovin::CardController* getCardController() const { return m_cardController; }
    // The controller's cards; null without a controller.
    Tovin::CardManager* getCardManager() const;

private:
    Tovin::CardController* m_cardController = nullptr;
};
