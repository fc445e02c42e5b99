#pragma once

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "shell/KXLayoutClass.h"

// One card with its level, experience, cost and effect parameters.
class CardDetailsView : public KXUICardLayer {
public:
    static constexpr int kTouchPriority = -110;

    static CardDetailsView* create() { return engine::createWithInit<CardDetailsView>(); }

    CardDetailsView() : KXUICardLayer(kTouchPriority) {}

    // The record is not owned.
    void setCardData(const Tovin::CardManager::CardData* card) { m_card = card; }
    const Tovin::CardManager::CardData* getCardData() const { return m_card; }

private:
    const Tovin::CardManager::CardData* m_card = nullptr;
};

KX_LAYOUT_LOADER(CardDetailsViewLoader, CardDetailsView, engine::LayerLoader)
