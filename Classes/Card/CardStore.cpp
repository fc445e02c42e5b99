/*
 * Tracks the choices on the card screen as pointers, with the shared empty card standing for no
 * choice. Base card, selection and materials work as toggles, so passing a chosen card again takes
 * it back, and membership in an edited deck blocks selection. Since the records belong to the
 * manager, reset must drop the pointers when their cards are deleted.
 */
#include "Card/CardStore.h"

#include <algorithm>

#include "core/KXCardListData.h"

namespace Tovin {

namespace {

constexpr int kHighestCommonRarity = 2;

CardManager::Deck emptyDeck() {
    return CardManager::Deck(CardManager::kSlotsPerDeck, &CardManager::EmptyCard);
}

}  // namespace

CardStore::CardStore() : m_selectedCard(&CardManager::EmptyCard), m_baseCard(&CardManager::EmptyCard) {
    reset();
}

void CardStore::reset() {
    m_selectedCard = &CardManager::EmptyCard;
    m_baseCard = &CardManager::EmptyCard;
    m_attackDeck = emptyDeck();
    m_defenceDeck = emptyDeck();
    m_materials.clear();
}

void CardStore::setBaseCard(CardData* card) {
    // A repeated choice and null both end as the empty card, so callers of getBaseCard can read
    // its fields.
    m_baseCard = card == m_baseCard || !card ? &CardManager::EmptyCard : card;
    m_selectedCard = m_baseCard;
}

// A full list still lets a chosen card be taken out; a new card is then ignored and the selection
// stays as it was.
void CardStore::setToMaterial(CardData* card, std::size_t max) {
    auto found = std::find(m_materials.begin(), m_materials.end(), card);
    if (found != m_materials.end()) {
        m_materials.erase(found);
        m_selectedCard = &CardManager::EmptyCard;
    } else if (card && m_materials.size() < max) {
        m_materials.push_back(card);
        m_selectedCard = card;
    }
}

CardStore::CardData* CardStore::getMaterialAtIndex(std::size_t index) const {
    return index < m_materials.size() ? m_materials[index] : &CardManager::EmptyCard;
}

bool CardStore::isMaterial(const CardData* card) const {
    return std::find(m_materials.begin(), m_materials.end(), card) != m_materials.end();
}

void CardStore::setSelectCard(CardData* card) {
    if (isUsingCard(card)) return;
    m_selectedCard = card == m_selectedCard || !card ? &CardManager::EmptyCard : card;
}

bool CardStore::isUsingCard(const CardData* card) const {
    // Free slots hold the empty card, which would otherwise count as being in use.
    if (!card || card->typeId == 0) return false;
    return std::find(m_attackDeck.begin(), m_attackDeck.end(), card) != m_attackDeck.end() ||
           std::find(m_defenceDeck.begin(), m_defenceDeck.end(), card) != m_defenceDeck.end();
}

void CardStore::setCardAtIndex(std::size_t slot, CardData* card, int deckType) {
    Deck& deck = deckType == CardManager::kAttackDeck ? m_attackDeck : m_defenceDeck;
    if (slot >= deck.size()) return;
    deck[slot] = card ? card : &CardManager::EmptyCard;
}

// Takes both decks as they come, including their number of slots, which setCardAtIndex then uses
// as its limit.
void CardStore::setDeck(const Deck& attack, const Deck& defence) {
    m_attackDeck = attack;
    m_defenceDeck = defence;
}

bool CardStore::warnHighRarity() const {
    return std::any_of(m_materials.begin(), m_materials.end(), [](const CardData* card) {
        return card->cardListData && card->cardListData->Rarity > kHighestCommonRarity;
    });
}

bool CardStore::warnEnhancedCard() const {
    // Level 1 is the untouched state, so a single material of level 2 is enough to warn.
    return std::any_of(m_materials.begin(), m_materials.end(), [](const CardData* card) { return card->level > 1; });
}

}  // namespace Tovin
