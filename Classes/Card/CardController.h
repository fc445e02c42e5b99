#pragma once

#include "Card/CardManager.h"

namespace engine {
class Array;
}

namespace Tovin {

// The card screens' controller: the player's cards and decks, and the card requests the home screen makes. The
// home layer owns one for as long as it lives.
class CardController {
public:
    static constexpr int kLotteryCampaignRequest = 163;

    // The user data's "cards"; an empty manager is filled once per home layer.
    void setCardList(engine::Array* cards) { m_manager.setCardList(cards); }
    // Deck arrays of card ids; a missing array leaves that deck empty.
    void setDeckByArray(const engine::Array* attack, const engine::Array* defence);
    // Card records granted by a lottery or the gift box.
    void addCards(const engine::Array* cards);
    // Whether n more cards would pass the player's card limit.
    bool isOverCardCap(int n) const;
    void sendApiRequest(int type);
    bool existCardView() const { return false; }
    // The card screens open on the tab of the view number (1 to 5); they come with the card collection.
    void showCardView(int view);
    // The back key while a card screen is shown.
    void pushBackButton() {}
    CardManager& getCardManager() { return m_manager; }

private:
    CardManager::Deck deckOf(const engine::Array* ids) const;

    CardManager m_manager;
};

}  // namespace Tovin
