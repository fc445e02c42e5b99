// The card library's answers (enhance, decks, sale, the three draws, the lottery campaign) as its answer handler
// and the lottery tabs' carousels read them, with a few owned cards, a chosen base, materials and cards for sale in
// place; then the draw and enhance animations of the game's layouts play what the answer left, their timeline
// callbacks called past the end of it.
#include <vector>

#include "Card/CardController.h"
#include "Card/View/AnimationView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/LotteryListView.h"
#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "core/KXApi.h"
#include "core/KXGameParameter.h"
#include "engine/base/Values.h"

namespace {

// The first byte modulo the table's length picks the entry: with seven entries, 8 picks
// kCardUpdateDeck. Adding or reordering entries changes which answer a saved input reaches.
const int kTypes[] = {KXApi::kCardEnhance,        KXApi::kCardUpdateDeck, KXApi::kCardSell,
                      KXApi::kCardNormalLot,      KXApi::kCardPremiumLot, KXApi::kCardSequencePremiumLot,
                      KXApi::kCardLotteryCampaign};

// Writes two small master tables once per process into the scratch directory, which world lists
// ahead of the packaged resources. The shared game parameters are destroyed after the writes, so
// that an object made earlier does not stay in use with other tables.
void prepareMasterData() {
    static const bool written = [] {
        fuzzsupport::scratchDirectory();
        fuzzsupport::writeScratchFile(
            "cards.json", R"({"cards":[{"TypeId":1001,"RoleId":1,"Rarity":1,"Cost":1,"XpLvUpType":1,"WheatCost":50},
                {"TypeId":1002,"RoleId":2,"Rarity":3,"Cost":2,"XpLvUpType":2,"WheatCost":100}]})");
        fuzzsupport::writeScratchFile("card_rarity.json", R"({"card_rarity":[{"RareId":1,"DefaultMaxLevel":10},
                {"RareId":3,"DefaultMaxLevel":30}]})");
        KXGameParameter::destroy();
        return true;
    }();
    (void)written;
}

engine::Dictionary* ownedCard(const char* id, const char* type) {
    engine::Dictionary* card = engine::Dictionary::create();
    card->setObject(engine::String::create(id), "card_id");
    card->setObject(engine::String::create(type), "type_id");
    card->setObject(engine::String::create("1"), "level");
    card->setObject(engine::String::create("10"), "max_level");
    return card;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzzgame::world();
    prepareMasterData();
    // Declared before the controller and so destroyed after it: what this input autoreleases
    // outlives the controller. This target does not call settle, so the pool does the freeing.
    engine::AutoreleasePool pool;
    Tovin::CardController controller;
    engine::Array* cards = engine::Array::create();
    const char* const ids[] = {"b", "m1", "m2", "s"};
    for (const char* id : ids) cards->addObject(ownedCard(id, id[0] == 's' ? "1002" : "1001"));
    controller.setCardList(cards);
    Tovin::CardManager& manager = controller.getCardManager();
    Tovin::CardStore& store = controller.getCardStore();
    store.setBaseCard(manager.getCardDataByID("b"));
    store.setToMaterial(manager.getCardDataByID("m1"), 5);
    store.setToMaterial(manager.getCardDataByID("m2"), 5);
    // The base card and materials are copied by value before the answer is handled, because the
    // handler may change or remove the owned cards while the enhance animation needs them as they
    // were.
    const Tovin::CardManager::CardData before = *store.getBaseCard();
    const std::vector<Tovin::CardManager::CardData> spent = {*manager.getCardDataByID("m1"),
                                                             *manager.getCardDataByID("m2")};
    KXApi::ResponseData answer;
    answer.type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    answer.status = 200;
    answer.body = fuzzsupport::text(data + 1, size - 1);
    // The handler is called directly, with no network object and a fixed status of 200, so here
    // the input varies only the type and the body.
    controller.receiveSResponseForCardRequest(nullptr, &answer);
    // Both lottery tabs build their carousels from what the campaign answer left.
    for (bool premium : {true, false}) {
        LotteryListView* tab = LotteryListView::create();
        tab->setPremium(premium);
        tab->setCampaignInfo(controller.getCampaigns(), controller.getRecommendedCards());
        for (unsigned int cell = 0; cell < tab->getCellCount(); ++cell) (void)tab->entryOfCell(cell);
    }
    const Tovin::CardController::CardList& results = controller.getLotteryResults();
    // An enhance answer that left no result is skipped, since front() on an empty list is
    // undefined.
    if (answer.type == KXApi::kCardEnhance && !results.empty()) {
        auto* enhancing = dynamic_cast<EnhanceAnimationView*>(
            Tovin::LayoutLoader::createNodeByLayoutName("EnhanceAnimation", &controller));
        if (enhancing) {
            enhancing->startAnimation(answer.type, before, *results.front(), spent);
            // Calls back two times more than there are materials: with 2 spent cards, i runs from
            // 0 to 3, which is four calls.
            for (std::size_t i = 0; i <= spent.size() + 1; ++i) enhancing->finishFloatingCallback(nullptr);
            enhancing->finishUpgradeCallback(nullptr);
            enhancing->finishFadeOutCallback(nullptr);
        }
    } else if (answer.type != KXApi::kCardEnhance) {
        auto* drawing =
            dynamic_cast<AnimationView*>(Tovin::LayoutLoader::createNodeByLayoutName("GachaAnimation", &controller));
        if (drawing) {
            drawing->startAnimation(answer.type, AnimationView::kElevenGacha, results);
            drawing->onBookOpenCallback(nullptr);
            for (std::size_t i = 0; i <= results.size() + 1; ++i) drawing->finishFlashTimelineCallback(nullptr);
        }
    }
    return 0;
}
