#include "core/KXApiCard.h"

#include <algorithm>

#include "core/KXApiFamily.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"

namespace {

// The ids of the first slots of a list; a deck never sends more than the master data's deck size.
std::vector<std::string> idsOf(const KXApiCard::CardList& cards, std::size_t limit) {
    std::vector<std::string> ids;
    const std::size_t count = std::min(cards.size(), limit);
    for (std::size_t i = 0; i < count; ++i) {
        if (cards[i]) ids.push_back(cards[i]->id);
    }
    return ids;
}

std::vector<std::string> idsOf(const KXApiCard::CardList& cards) {
    return idsOf(cards, cards.size());
}

void sendLot(int type, const char* lotId, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    KXApi::sendAsynchronousRequest(type, KXApi::getUrlByApiType(type) + lotId, "{}", target, callback);
}

}  // namespace

void KXApiCard::enhanceCard(const Tovin::CardManager::CardData* card, const CardList& spent, engine::Ref* target,
                            KXApi::SEL_ApiResponse callback) {
    KXJson body;
    body.pushKV("enhance_card_id", card ? card->id : std::string())
        .pushKV("", kxapi::idArray("spend_card_list", idsOf(spent)));
    kxapi::send(KXApi::kCardEnhance, body.getJsonString(), target, callback);
}

void KXApiCard::updateDeck(const CardList& attackDeck, const CardList& defenceDeck, engine::Ref* target,
                           KXApi::SEL_ApiResponse callback) {
    const int deckSize = KXGameParameter::sharedParameter()->getMaxCardNumForDeck();
    const std::size_t limit = deckSize > 0 ? static_cast<std::size_t>(deckSize) : 0;
    KXJson body;
    body.pushKV("", kxapi::idArray("attack_deck", idsOf(attackDeck, limit)))
        .pushKV("", kxapi::idArray("defence_deck", idsOf(defenceDeck, limit)));
    kxapi::send(KXApi::kCardUpdateDeck, body.getJsonString(), target, callback);
}

void KXApiCard::sellCards(const CardList& cards, engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCardSell, KXJson().pushKV("", kxapi::idArray("card_list", idsOf(cards))).getJsonString(),
                target, callback);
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
