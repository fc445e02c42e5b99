/*
 * Checks the requests for enhancing, selling and drawing cards and for updating decks, with most
 * of the weight on how id lists are cleaned before sending. The cases mix empty, quoted and
 * surplus ids and state the exact list that may remain.
 */
#include "FamilyTestSupport.h"
#include "core/KXApiCard.h"

namespace families {
namespace {

using Target = engine::Ref*;
using Callback = KXApi::SEL_ApiResponse;

// An empty id stands for an unfilled slot. These strings are defined above kLongDeck because
// namespace-scope objects in one file are initialised in order of definition.
const std::string kEmpty;
const std::string kFire = "c1";
const std::string kIce = "c2";
const std::string kQuoted = "c\"3";

// Seven slots, two more than the master data's deck size of five.
const KXApiCard::CardIdList kLongDeck{kFire, kIce, kEmpty, kEmpty, kQuoted, kFire, kIce};

class CardRequests : public FamilyRequestTest {};

TEST_P(CardRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// POST calls without arguments send an empty JSON object, while the GET sends no body at all.
INSTANTIATE_TEST_SUITE_P(
    Operations, CardRequests,
    ::testing::Values(
        RequestCase{"EnhanceLeavesOutEmptyMaterials",
                    [](Target t, Callback c) {
                        KXApiCard::enhanceCard(kFire, {kIce, kEmpty, kQuoted}, t, c);
                    },
                    150, "POST", "/card/enhance", R"({"enhance_card_id":"c1","spend_card_list":["c2","c\"3"]})"},
        RequestCase{"UpdateDeckLeavesOutEmptySlots",
                    [](Target t, Callback c) {
                        // The empty slot in the middle closes up, so the ids after it move forward
                        // and keep their order.
                        KXApiCard::updateDeck({kFire, kEmpty, kIce}, {kQuoted}, t, c);
                    },
                    151, "POST", "/card/update_deck", R"({"attack_deck":["c1","c2"],"defence_deck":["c\"3"]})"},
        RequestCase{"UpdateDeckWithEmptyAttackDeck",
                    [](Target t, Callback c) { KXApiCard::updateDeck({}, {kFire}, t, c); }, 151, "POST",
                    "/card/update_deck", R"({"attack_deck":[],"defence_deck":["c1"]})"},
        RequestCase{"UpdateDeckSendsNoMoreThanTheDeckSize",
                    [](Target t, Callback c) {
                        // The cut to five comes before empty slots are dropped. The first five
                        // slots are c1, c2, empty, empty and c"3, which leaves three ids; slots
                        // six and seven do not move up to fill the gaps. Dropping first would have
                        // sent five ids.
                        KXApiCard::updateDeck(kLongDeck, {kEmpty, kEmpty}, t, c);
                    },
                    151, "POST", "/card/update_deck", R"({"attack_deck":["c1","c2","c\"3"],"defence_deck":[]})"},
        RequestCase{"SellLeavesOutEmptyIds",
                    [](Target t, Callback c) {
                        KXApiCard::sellCards({kEmpty, kFire, kIce}, t, c);
                    },
                    152, "POST", "/card/sell", R"({"card_list":["c1","c2"]})"},
        RequestCase{"ExpandCardCap", &KXApiCard::expandCardCap, 153, "POST", "/card/buy_capacity", "{}"},
        RequestCase{"DrawNormalLot", &KXApiCard::drawNormalLot, 160, "POST", "/gacha/10001", "{}"},
        RequestCase{"DrawPremiumLot", &KXApiCard::drawPremiumLot, 161, "POST", "/gacha/50001", "{}"},
        RequestCase{"DrawSequencePremiumLot", &KXApiCard::drawSequencePremiumLot, 162, "POST", "/gacha/60001", "{}"},
        RequestCase{"LotteryCampaign", &KXApiCard::getLotteryCampaign, 163, "GET", "/gacha/recommend", ""}),
    caseName);

}  // namespace
}  // namespace families
