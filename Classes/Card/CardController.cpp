#include "Card/CardController.h"

#include "core/KXApiCard.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"

namespace Tovin {

CardManager::Deck CardController::deckOf(const engine::Array* ids) const {
    CardManager::Deck deck;
    if (!ids) return deck;
    for (engine::Ref* item : ids->items()) {
        auto* id = dynamic_cast<engine::String*>(item);
        CardManager::CardData* card = id ? m_manager.getCardDataByID(id->text()) : nullptr;
        if (card) deck.push_back(card);
    }
    return deck;
}

void CardController::setDeckByArray(const engine::Array* attack, const engine::Array* defence) {
    m_manager.setDeck(deckOf(attack), deckOf(defence));
}

void CardController::addCards(const engine::Array* cards) {
    if (!cards) return;
    for (engine::Ref* item : cards->items()) {
        if (auto* record = dynamic_cast<engine::Dictionary*>(item)) m_manager.createCardDataByDictionary(record);
    }
}

bool CardController::isOverCardCap(int n) const {
    return static_cast<int64_t>(m_manager.getStaticCardListSize()) + n > KXUserStatus::sharedStatus()->getMaxCard();
}

void CardController::sendApiRequest(int type) {
    // The campaign answer is read by the lottery screen when it opens; the home screen only starts the check.
    if (type == kLotteryCampaignRequest) KXApiCard::getLotteryCampaign(nullptr, nullptr);
}

}  // namespace Tovin

namespace Tovin {

// The five-tab card screen is built with the card views; until then a card button opens nothing.
void CardController::showCardView(int) {}

}  // namespace Tovin
