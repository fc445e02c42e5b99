/*
 * Leads the player through a card lesson laid over the ordinary card library: a premium draw, the
 * choice of a deck card, saving the deck and a few explanatory pictures. The overridden
 * CardController methods act as gates, testing flags such as m_cardDrawn, m_lotteryDone,
 * m_cardChosen and m_deckSaved before they let the base class act. Between the gates, stories and
 * pictures hand control on through finish callbacks, up to onTutorial5, which passes the result to
 * the home screen and gives this controller up. Arrows sit on the home layer or on a table and
 * share one tag, so they can be found and cleared again.
 */
#include "story/TutorialCardController.h"

#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/LayerSwitchView.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "story/KXIllustrationLayer.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialMenuHandler.h"

namespace {

constexpr int kCardTutorial = 3;
constexpr int kLaboratory = 21;
constexpr int kAttackRole = 1;
constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
constexpr int kArrowImageDirection = KXIndicator::kDown;
// A rotation applied to an image drawn pointing down: 90 turns it to the left, 0 leaves it as
// drawn.
constexpr float kPointLeft = 90.0f;
constexpr float kPointDown = 0.0f;
// The slot tag selectDeckCard accepts when the first owned card has the attack role; otherwise it
// accepts the next one.
constexpr int kAttackSlotTag = 11;
constexpr int kDefenceSlotTag = 21;
constexpr int kDeckArrowZOrder = 6000;
constexpr int kListArrowZOrder = 7000;
constexpr int kHowToPictures = 3;

engine::String* idString(const std::string& id) {
    return engine::String::create(id);
}

}  // namespace

TutorialCardController::TutorialCardController() {
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    if (KXGameParameter::sharedParameter()->isBuiltBuilding(kLaboratory))
        KXSaveData::sharedData()->setOnGameTutorial(kCardTutorial);
    // The library starts with what the player owns on the home screen.
    if (KXMainGameLayer* layer = home()) {
        for (const CardData* card : layer->getCardController().getCardManager().getCardList())
            getCardManager().addCard(*card);
    }
    showHomeArrow();
}

TutorialCardController::~TutorialCardController() {
    // The arrows are children of the home layer and the tables, not of this controller, so they
    // would stay on screen after it is gone.
    removeArrows();
}

void TutorialCardController::showCardView(int viewType) {
    // The base class goes first, because the quit button is then looked up in the tab container.
    CardController::showCardView(viewType);
    // The tutorial leaves the library only through its own steps.
    if (LayerSwitchView* container = getTabContainer()) {
        if (engine::Node* quit = container->getMenuItemByTag(KXUILayer::kQuitMenuTag)) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(quit)) item->setEnabled(false);
            quit->setVisible(false);
        }
    }
}

void TutorialCardController::showHomeArrow() {
    addArrow(nullptr, engine::Point(340.0f, 100.0f), kPointLeft, kHomeArrowZOrder);
}

void TutorialCardController::addArrow(engine::Node* parent, const engine::Point& at, float rotation, int zOrder) {
    // A null parent stands for the home layer. Without one, or without the image, no arrow appears
    // and the step carries on.
    if (!parent) parent = home();
    KXIndicator* arrow = parent ? KXIndicator::createWithFileName(kArrowImage, kArrowImageDirection) : nullptr;
    if (!arrow) return;
    arrow->setRotation(rotation);
    arrow->setPosition(at);
    arrow->run();
    parent->addChild(arrow, zOrder, kArrowTag);
}

// Each parent is searched until no tagged child is left, since several arrows may carry the same
// tag. The tables are looked up afresh, and a closed one is skipped.
void TutorialCardController::removeArrows() {
    const auto removeFrom = [](engine::Node* parent) {
        if (!parent) return;
        while (engine::Node* arrow = parent->getChildByTag(kArrowTag)) arrow->removeFromParent();
    };
    removeFrom(home());
    removeFrom(deckTable());
    removeFrom(listTable());
}

engine::Node* TutorialCardController::deckTable() {
    LayerSwitchView* container = getTabContainer();
    // getTab takes the view number less one, so the deck view's constant cannot be passed as it
    // is.
    auto* deck = container ? dynamic_cast<CardSetView*>(container->getTab(kDeckView - 1)) : nullptr;
    return deck ? deck->getTableView() : nullptr;
}

engine::Node* TutorialCardController::listTable() {
    KXMainGameLayer* layer = home();
    // The list is found only while it is the topmost UI layer; with anything above it the result
    // is null.
    auto* list = layer ? dynamic_cast<CardSelectView*>(layer->getUIManager()->getTopUILayer()) : nullptr;
    return list ? list->getTableView() : nullptr;
}

bool TutorialCardController::firstCardIsAttack() const {
    // The cast is there only to reach the non-const getter; nothing is changed. An empty list
    // gives false, which leads to the defence slot.
    const CardList& cards = const_cast<TutorialCardController*>(this)->getCardManager().getCardList();
    return !cards.empty() && cards.front()->cardListData && cards.front()->cardListData->RoleId == kAttackRole;
}

void TutorialCardController::pushStory(int part, int priority, engine::SEL_CallFuncN onEnd) {
    KXMainGameLayer* layer = home();
    KXUILayer* story = layer ? KXStoryLayer::createTutorialStory(kCardTutorial, part, priority) : nullptr;
    // With no home layer or no story, the callback runs at once with a null node, so the chain of
    // steps does not stall. Callbacks given here must therefore not rely on their node.
    if (!story) {
        (this->*onEnd)(nullptr);
        return;
    }
    story->setFinishCallback(this, onEnd);
    layer->getUIManager()->pushUILayer(story, true);
}

// ---- The steps -----------------------------------------------------------------------------------------------

void TutorialCardController::startLottery(engine::Ref*) {
    KXTextureCache::removeUnusedResource(KXTextureCache::kRemoveUnusedTextures);
    if (m_lotteryDone) return;
    removeArrows();
    // The type is stored before the request starts, as the request call itself carries none.
    setPendingLotteryType(KXApi::kCardPremiumLot);
    CardController::startPremiumLotteryRequest(nullptr);
}

// What going back means depends on the progress so far, and the order of the tests matters: a
// saved deck also has its card chosen, so m_deckSaved has to be tested before m_cardChosen.
void TutorialCardController::backLayer(engine::Ref* sender) {
    // The first call is swallowed and only raises m_entered; the base class does not see it.
    if (!m_entered) {
        m_entered = true;
        return;
    }
    if (!m_lotteryDone && m_cardDrawn) {
        removeArrows();
        // Raised before the base call and the story, so that another call arriving meanwhile does
        // not enter this branch again.
        m_lotteryDone = true;
        CardController::backLayer(sender);
        setViewEnable(true);
        onTutorial1(nullptr);
        return;
    }
    if (!m_lotteryDone) {
        // Only a message of the library's own closes: the library stays for the next try.
        if (getPopupCount() > 0) CardController::backLayer(sender);
        return;
    }
    if (m_deckSaved) {
        CardController::backLayer(sender);
        pushStory(4, -130, callfuncN_selector(TutorialCardController::onTutorial4));
        return;
    }
    // Between choosing a card and saving the deck, going back works as usual; before the choice it
    // does nothing.
    if (m_cardChosen) CardController::backLayer(sender);
}

void TutorialCardController::onTutorial1(engine::Node*) {
    if (LayerSwitchView* container = getTabContainer()) container->setHeroine(nullptr);
    pushStory(3, -130, callfuncN_selector(TutorialCardController::onTutorial2));
}

void TutorialCardController::onTutorial2(engine::Node*) {
    addArrow(nullptr, engine::Point(650.0f, 670.0f), kPointLeft, kHomeArrowZOrder);
}

void TutorialCardController::receiveSResponseForCardRequest(KXNetwork* network, KXApi::ResponseData* response) {
    const bool draw = response && response->type == KXApi::kCardPremiumLot;
    // Counted before the base class handles the response, so growth can be measured: 2 cards
    // before and 3 after a premium draw raise m_cardDrawn, while 2 and 2 do not.
    const std::size_t owned = getCardManager().getCardList().size();
    CardController::receiveSResponseForCardRequest(network, response);
    // Cards the player owned before do not count: only a draw that brought one moves the tutorial on.
    if (draw && getCardManager().getCardList().size() > owned) m_cardDrawn = true;
    // A draw that brought no card leaves the step to try again.
    KXMainGameLayer* layer = home();
    // The test for an arrow already on the home layer keeps repeated failed draws from stacking
    // one on another.
    if (draw && !m_lotteryDone && !m_cardDrawn && layer && !layer->getChildByTag(kArrowTag)) showHomeArrow();
}

bool TutorialCardController::beginChangeTab(KXTabView*, int tab) {
    // Only the deck tab may open, and only after the draw step and before a card is chosen; other
    // changes are turned down.
    if (tab != kDeckView || !m_lotteryDone || m_cardChosen) return false;
    removeArrows();
    if (engine::Node* table = deckTable()) {
        // The arrow has to agree with the slot selectDeckCard accepts: x 190 goes with tag 11 for
        // an attack card, x 900 with tag 21 otherwise.
        addArrow(table, firstCardIsAttack() ? engine::Point(190.0f, 260.0f) : engine::Point(900.0f, 260.0f), kPointLeft,
                 kDeckArrowZOrder);
    }
    return true;
}

void TutorialCardController::selectDeckCard(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    if (m_cardChosen || getCardManager().getStaticCardListSize() == 0 || !item) return;
    // A touch on a slot other than the one pointed at is ignored, and its arrow stays.
    if (item->getTag() != (firstCardIsAttack() ? kAttackSlotTag : kDefenceSlotTag)) return;
    if (engine::Node* table = deckTable()) {
        while (engine::Node* arrow = table->getChildByTag(kArrowTag)) arrow->removeFromParent();
    }
    CardController::selectDeckCard(menuItem);
}

void TutorialCardController::setSelectSubView(int selectType) {
    // The base call has to come first: listTable finds the list only once it is open and on top.
    CardController::setSelectSubView(selectType);
    if (engine::Node* table = listTable()) addArrow(table, engine::Point(310.0f, 250.0f), kPointLeft, kListArrowZOrder);
}

void TutorialCardController::selectCard(int index) {
    if (m_cardChosen) return;
    m_cardChosen = true;
    // Cleared before the list closes, because listTable could not reach its arrow afterwards.
    removeArrows();
    CardController::selectCard(index);
    // Named with its class on purpose: this controller's own endSelectSubView is empty, so a plain
    // call would leave the list open.
    CardController::endSelectSubView(nullptr);
    addArrow(nullptr, engine::Point(1110.0f, 210.0f), kPointDown, kHomeArrowZOrder);
}

void TutorialCardController::saveDeck(engine::Ref* sender) {
    if (!m_cardChosen || m_deckSaved) return;
    removeArrows();
    // Raised before the base class saves, so a backLayer call that follows, even from within the
    // save, takes the branch to the closing story. It also stops a second save.
    m_deckSaved = true;
    CardController::saveDeck(sender);
}

// What the tutorial does not walk through does nothing.
void TutorialCardController::startSequenceLottery(engine::Ref*) {}
void TutorialCardController::dropCard() {}
// Closing the list without a choice is ignored here, which keeps the player in it until selectCard
// runs.
void TutorialCardController::endSelectSubView(engine::Ref*) {}
void TutorialCardController::showCardDetail(const CardData*) {}
void TutorialCardController::endAnimation(int) {}
void TutorialCardController::pushBackButton() {}

void TutorialCardController::onTutorial4(engine::Node*) {
    removeArrows();
    KXMainGameLayer* layer = home();
    if (!layer) {
        onTutorial5(nullptr);
        return;
    }
    layer->resetMenuHandler();
    if (LayerSwitchView* container = getTabContainer()) container->quitLayer();
    // Runs after the library has been told to quit, so that textures only it was using can be
    // dropped before the pictures load.
    KXTextureCache::removeUnusedResource(KXTextureCache::kRemoveUnusedTextures);
    KXIllustrationLayer* pictures = KXIllustrationLayer::create(-120);
    if (!pictures) {
        onTutorial5(nullptr);
        return;
    }
    // Counts from 1, matching the names: the first round uses HowToUseMagic1.jpg with
    // TUTORIAL_MAGIC_USE_1_CONTENT, the last uses number 3.
    for (int i = 1; i <= kHowToPictures; ++i) {
        const std::string n = std::to_string(i);
        pictures->addIllustData("HowToUseMagic" + n + ".jpg", "",
                                KXLocalizedString::get("TUTORIAL_MAGIC_USE_" + n + "_CONTENT"));
    }
    pictures->setFinishCallback(this, callfuncN_selector(TutorialCardController::onTutorial5));
    layer->getUIManager()->pushUILayer(pictures, true);
    pictures->start(true);
}

// Chooses one card to hand over, adds it to the home screen if it is new there, puts it in the
// matching deck and then closes the lesson. It is also reached directly when the pictures cannot
// be shown.
void TutorialCardController::onTutorial5(engine::Node*) {
    const CardData* card = nullptr;
    bool attack = false;
    for (int deckType : {Tovin::CardManager::kAttackDeck, Tovin::CardManager::kDefenceDeck}) {
        const auto& deck = getCardManager().getCurrentDeck(deckType);
        // The first usable card wins, and only the front of each deck is looked at. If the attack
        // deck's front has typeId 0 and the defence deck's front has typeId 7, the second is taken
        // and attack stays false.
        if (card || deck.empty() || !deck.front() || deck.front()->typeId == 0) continue;
        card = deck.front();
        attack = deckType == Tovin::CardManager::kAttackDeck;
    }
    const CardList& owned = getCardManager().getCardList();
    // With no usable deck card, the first owned card stands in, and its role picks the deck.
    if (!card && !owned.empty()) {
        card = owned.front();
        attack = card->cardListData && card->cardListData->RoleId == kAttackRole;
    }
    KXMainGameLayer* layer = home();
    // A card the home screen holds already (one the player owned before the tutorial) is not added twice.
    const bool known =
        layer && card && !card->id.empty() &&
        layer->getCardController().getCardManager().getCardDataByID(card->id) != &Tovin::CardManager::EmptyCard;
    if (layer && card) {
        engine::Array* cards = engine::Array::create();
        engine::Dictionary* record = engine::Dictionary::create();
        record->setObject(idString(card->id), "card_id");
        record->setObject(idString(std::to_string(card->typeId)), "type_id");
        record->setObject(idString(std::to_string(card->xp)), "xp");
        record->setObject(idString(std::to_string(card->level)), "level");
        record->setObject(idString(std::to_string(card->maxLevel)), "max_level");
        cards->addObject(record);
        // A card already known skips only this step; its deck is still set below.
        if (!known) layer->addCard(cards);
        // Decks refer to cards by id, so a card without one is added but put in no deck.
        if (!card->id.empty()) {
            engine::Array* attackDeck = engine::Array::create();
            engine::Array* defenceDeck = engine::Array::create();
            (attack ? attackDeck : defenceDeck)->addObject(idString(card->id));
            // Both decks are passed together: an attack card gives one id in the first array and
            // an empty second array.
            layer->getCardController().setDeckByArray(attackDeck, defenceDeck);
        }
    }
    engine::Log::info("tutorial: magic cards end");
    if (layer) {
        // The library's pages call back into this controller: none may outlive it.
        if (LayerSwitchView* container = getTabContainer()) container->quitLayer();
        layer->endInGameTutorial();
        // Kept last because it gives up this very object; no member may be used after it.
        layer->releaseTutorialCardController(this);
    }
}

Tovin::CardController* createTutorialCardController() {
    // Made with plain new and not autoreleased, so whoever receives it has to see to its release.
    return new TutorialCardController();
}
