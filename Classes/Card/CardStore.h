#pragma once

#include <cstddef>
#include <vector>

#include "Card/CardManager.h"

namespace Tovin {

// What the player is choosing on the card screen right now: the card under the cursor, the decks being edited,
// the enhance base and the materials (or the cards chosen for sale). Every pointer points into the manager's
// list; nothing here owns a card.
class CardStore {
public:
    typedef CardManager::CardData CardData;
    typedef CardManager::Deck Deck;

    CardStore();
    virtual ~CardStore() = default;

    void reset();
    // Choosing the current base again clears it; the selection follows the base.
    void setBaseCard(CardData* card);
    // Takes out a card already chosen; otherwise appends it while fewer than max are chosen.
    void setToMaterial(CardData* card, std::size_t max);
    CardData* getMaterialAtIndex(std::size_t index) const;
    const std::vector<CardData*>& getMaterials() const { return m_materials; }
    bool isMaterial(const CardData* card) const;
    bool isBaseCard(const CardData* card) const { return card == m_baseCard; }
    bool isSelectedCard(const CardData* card) const { return card == m_selectedCard; }
    CardData* getBaseCard() const { return m_baseCard; }
    CardData* getSelectedCard() const { return m_selectedCard; }
    // A card in an edited deck cannot be selected; choosing the selection again clears it.
    void setSelectCard(CardData* card);
    bool isUsingCard(const CardData* card) const;
    void setCardAtIndex(std::size_t slot, CardData* card, int deckType);
    Deck getStoredDeck(int deckType) const {
        return deckType == CardManager::kAttackDeck ? m_attackDeck : m_defenceDeck;
    }
    void setDeck(const Deck& attack, const Deck& defence);
    // Some chosen material is rarer than the two lowest rarities.
    bool warnHighRarity() const;
    // Some chosen material has been enhanced already.
    bool warnEnhancedCard() const;

private:
    CardData* m_selectedCard;
    Deck m_attackDeck;
    Deck m_defenceDeck;
    CardData* m_baseCard;
    std::vector<CardData*> m_materials;
};

}  // namespace Tovin
