/*
 * Turns the card operations into server requests by building a JSON body and handing it to
 * kxapi::send, which finds the path from the request type. Lists of card ids go through
 * kxapi::idArray, and deck lists are cut by firstSlots before that. The draws go through sendLot
 * instead, because their lot id belongs to the path and not to the body. Nothing is kept between
 * calls.
 */
#include "core/KXApiCard.h"

#include <algorithm>
#include <cstddef>

#include "core/KXApiFamily.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"

namespace {

// The first slots of a deck: a deck never sends more than the master data's deck size.
KXApiCard::CardIdList firstSlots(const KXApiCard::CardIdList& deck, std::size_t limit) {
    // With a limit of 5, a deck of 3 slots gives 3 and a deck of 8 gives 5. Empty slots count
    // towards the limit, because idArray drops them only afterwards.
    return KXApiCard::CardIdList(deck.begin(),
                                 deck.begin() + static_cast<std::ptrdiff_t>(std::min(deck.size(), limit)));
}

// The lot id is appended as it stands, without a separator, so the table's path must end right
// where the id begins.
void sendLot(int type, const char* lotId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(type, KXApi::getUrlByApiType(type) + lotId, "{}", target, callback);
}

}  // namespace

void KXApiCard::enhanceCard(const std::string& cardId, const CardIdList& spent, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback) {
    KXJson body;
    // The empty key splices in the ready-made array fragment, which already carries its own name.
    body.pushKV("enhance_card_id", cardId).pushKV("", kxapi::idArray("spend_card_list", spent));
    kxapi::send(KXApi::kCardEnhance, body.getJsonString(), target, callback);
}

void KXApiCard::updateDeck(const CardIdList& attackDeck, const CardIdList& defenceDeck, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback) {
    const int deckSize = KXGameParameter::sharedParameter()->getMaxCardNumForDeck();
    // A size of zero or less becomes 0 and both decks go out without cards; casting a negative
    // size directly would give a huge limit.
    const std::size_t limit = deckSize > 0 ? static_cast<std::size_t>(deckSize) : 0;
    KXJson body;
    body.pushKV("", kxapi::idArray("attack_deck", firstSlots(attackDeck, limit)))
        .pushKV("", kxapi::idArray("defence_deck", firstSlots(defenceDeck, limit)));
    kxapi::send(KXApi::kCardUpdateDeck, body.getJsonString(), target, callback);
}

void KXApiCard::sellCards(const CardIdList& cards, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCardSell, KXJson().pushKV("", kxapi::idArray("card_list", cards)).getJsonString(), target,
                callback);
}

void KXApiCard::expandCardCap(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCardBuyCapacity, "{}", target, callback);
}

void KXApiCard::drawNormalLot(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kCardNormalLot, "10001", target, callback);
}

void KXApiCard::drawPremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kCardPremiumLot, "50001", target, callback);
}

void KXApiCard::drawSequencePremiumLot(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    sendLot(KXApi::kCardSequencePremiumLot, "60001", target, callback);
}

void KXApiCard::getLotteryCampaign(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCardLotteryCampaign, std::string(), target, callback);
}
