#pragma once

#include <string>
#include <vector>

#include "core/KXApi.h"

// The magic cards: enhancing, decks, selling, capacity and the card lotteries. The requests carry only the cards'
// unique ids; an empty id is an empty slot and is left out.
class KXApiCard {
public:
    typedef std::vector<std::string> CardIdList;

    // The spent cards are used up to raise the given one.
    static void enhanceCard(const std::string& cardId, const CardIdList& spent, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback);
    // Each deck is a list of slots, of which only the master data's deck size is sent.
    static void updateDeck(const CardIdList& attackDeck, const CardIdList& defenceDeck, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback);
    static void sellCards(const CardIdList& cards, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void expandCardCap(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawNormalLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawPremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void drawSequencePremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getLotteryCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
