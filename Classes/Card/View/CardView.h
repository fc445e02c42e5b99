#pragma once

#include <algorithm>

#include "Card/CardManager.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

// One magic card drawn as a node.
class CardView : public engine::Node {
public:
    static CardView* create() { return engine::createWithInit<CardView>(); }

    // The card shown; null is ignored. The record is not owned.
    void setCardData(const Tovin::CardManager::CardData* card) {
        if (card) m_card = card;
    }
    const Tovin::CardManager::CardData* getCardData() const { return m_card; }
    // Scales the card uniformly so that it fits inside size.
    void setViewSize(const engine::Size& size) {
        const engine::Size& own = getContentSize();
        if (own.width <= 0.0f || own.height <= 0.0f) return;
        setScale(std::min(size.width / own.width, size.height / own.height));
    }

private:
    const Tovin::CardManager::CardData* m_card = nullptr;
};

KX_LAYOUT_LOADER(CardViewLoader, CardView, engine::NodeLoader)
