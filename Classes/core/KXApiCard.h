#pragma once

#include <vector>

#include "Card/CardManager.h"
#include "core/KXApi.h"

// The magic cards: enhancing, decks, selling, capacity and the card lotteries.
class KXApiCard {
public:
    typedef std::vector<const Tovin::CardManager::CardData*> CardList;

    // The spent cards are used up to raise the given one.
    static void enhanceCard(const Tovin::CardManager::CardData* card, const CardList& spent, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback);
    // Each deck is a list of slots; null or empty slots are left out.
    static void updateDeck(const CardList& attackDeck, const CardList& defenceDeck, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback);
    static void sellCards(const CardList& cards, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void expandCardCap(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawNormalLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawPremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawSequencePremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getLotteryCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
