/*
 * Runs the card library: a tabbed panel for two lotteries, deck editing, enhancing and selling.
 * Taps change the working copy in m_cardStore, while m_cardManager keeps the owned cards, the
 * current decks and the edit type that decides where a chosen card goes. Requests leave through
 * sendApiRequest and their answers arrive in receiveSResponseForCardRequest, which hands them to a
 * handler that updates the manager and then refreshes the panel or starts an animation finished by
 * endAnimation. Confirmations wait on m_popupStack, and enhancing or selling is sent only after
 * the last one is accepted.
 */
#include "Card/CardController.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "Card/CardUtil.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/KXMessageView.h"
#include "Card/View/KXUICardLayer.h"
#include "Card/View/LayerSwitchView.h"
#include "Card/View/LotteryListView.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXAudioEngine.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace Tovin {

namespace {

constexpr int kAttackRole = 1;
constexpr int kDefenceRole = 2;
// Slot tags up to this number belong to the attack deck and higher ones to the defence deck, so 13
// is an attack slot and 21 a defence slot.
constexpr int kDefenceSlotTags = 20;
const engine::Point kWebPageButtonPosition(280.0f, 590.0f);

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// Answers carry every scalar as text: an integer is a text that is one whole number.
bool readInt(const engine::Dictionary* object, const char* key, int& out) {
    // A null object or a value that is not text gives null here. On each failure `out` keeps its
    // old value, so callers may preset a default.
    const auto* value = object ? dynamic_cast<const engine::String*>(object->objectForKey(key)) : nullptr;
    if (!value || value->text().empty()) return false;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value->getCString(), &end, 10);
    // `end` must have reached the terminator, so "12a" is refused. The bounds matter where long is
    // wider than int: 3000000000 fails here instead of being cut down by the cast.
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return false;
    out = static_cast<int>(number);
    return true;
}

// Unlike readInt this does not check `object`, so callers pass an answer already known to be
// non-null. A value of another type gives null.
engine::Array* arrayFor(const engine::Dictionary* object, const char* key) {
    return dynamic_cast<engine::Array*>(object->objectForKey(key));
}

// Retained when it holds something, else null.
void keepArray(engine::Array*& slot, engine::Array* array) {
    // The new array is retained before the old one is released, so passing the array already in
    // the slot cannot free it in between. Empty arrays are stored as null, which means a non-null
    // slot has an element 0 to read.
    if (array && array->count() > 0) array->retain();
    if (slot) slot->release();
    slot = array && array->count() > 0 ? array : nullptr;
}

std::size_t materialLimit() {
    const int limit = KXGameParameter::sharedParameter()->getMaxSpendCardNumForEnhance();
    // Negative limits are raised to 0 before the cast, which would otherwise turn -1 into a huge
    // number. The upper bound keeps the materials within kMaterialSlots.
    return static_cast<std::size_t>(std::min(CardController::kMaterialSlots, std::max(0, limit)));
}

// A card without list data gets role 0, which counts as neither attack nor defence.
int roleOf(const CardManager::CardData* card) {
    return card->cardListData ? card->cardListData->RoleId : 0;
}

}  // namespace

CardController::CardController() {
    // Both decks start at full length with each slot pointing to EmptyCard, so a slot can be
    // indexed and tested before any deck has been loaded.
    m_cardStore.setDeck(CardStore::Deck(CardManager::kSlotsPerDeck, &CardManager::EmptyCard),
                        CardStore::Deck(CardManager::kSlotsPerDeck, &CardManager::EmptyCard));
}

CardController::~CardController() {
    // Requests name this object as their callback target, so the outstanding ones are discarded
    // before the rest is taken down. The keepArray calls with null release the two arrays.
    m_pendingRequests.discardAll();
    m_blockingRequests.discardAll();
    clearPopups();
    keepArray(m_campaigns, nullptr);
    keepArray(m_recommendedCards, nullptr);
}

KXMainGameLayer* CardController::home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

// ---- Bindings ----------------------------------------------------------------------------------------------

engine::SEL_MenuHandler CardController::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    struct Binding {
        const char* name;
        engine::SEL_MenuHandler handler;
    };
    // The names on the left are what the layouts ask for and need not match the method:
    // endSelectView runs endSelectSubView. A name that is not listed resolves to null.
    static const Binding kBindings[] = {
        {"startSequenceLottery", menu_selector(CardController::startSequenceLottery)},
        {"startLottery", menu_selector(CardController::startLottery)},
        {"selectDeckCard", menu_selector(CardController::selectDeckCard)},
        {"saveDeck", menu_selector(CardController::saveDeck)},
        {"startSelectBaseCard", menu_selector(CardController::startSelectBaseCard)},
        {"startSelectMaterialCard", menu_selector(CardController::startSelectMaterialCard)},
        {"startEnhance", menu_selector(CardController::startEnhance)},
        {"backLayer", menu_selector(CardController::backLayer)},
        {"endSelectView", menu_selector(CardController::endSelectSubView)},
    };
    for (const Binding& binding : kBindings) {
        if (name == binding.name) return binding.handler;
    }
    return nullptr;
}

engine::SEL_CallFuncN CardController::onResolveCallFuncSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "playLotteryBeginSound") return callfuncN_selector(CardController::playLotteryBeginSound);
    if (name == "playLotterySound") return callfuncN_selector(CardController::playLotterySound);
    if (name == "playEnhanceSound") return callfuncN_selector(CardController::playEnhanceSound);
    return nullptr;
}

void CardController::playLotteryBeginSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Entrance");
}

void CardController::playLotterySound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Get");
}

void CardController::playEnhanceSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Card_Enhance");
}

// ---- From the home screen ----------------------------------------------------------------------------------

std::size_t CardController::deckSlots() {
    // The deck size from the master data is held within 0..kSlotsPerDeck, the length of the
    // store's decks, so loops bounded by it cannot run past them.
    const int slots = KXGameParameter::sharedParameter()->getMaxCardNumForDeck();
    return static_cast<std::size_t>(std::min(CardManager::kSlotsPerDeck, std::max(0, slots)));
}

void CardController::setDeckByArray(const engine::Array* attack, const engine::Array* defence) {
    // Both decks are needed, or nothing changes. Cards are looked up by id in the manager, so
    // addCards has to come before this call for the ids to be found.
    if (!attack || !defence) return;
    const std::size_t slots = deckSlots();
    const engine::Array* arrays[] = {attack, defence};
    const int types[] = {CardManager::kAttackDeck, CardManager::kDefenceDeck};
    for (int deck = 0; deck < 2; ++deck) {
        // Slots beyond the shorter of the array and the deck keep what the store already held.
        for (std::size_t slot = 0; slot < slots && slot < arrays[deck]->count(); ++slot) {
            auto* id = dynamic_cast<const engine::String*>(arrays[deck]->objectAtIndex(slot));
            m_cardStore.setCardAtIndex(slot, id ? m_cardManager.getCardDataByID(id->text()) : nullptr, types[deck]);
        }
    }
    // The store serves as the place where the decks are put together; the manager then takes both
    // in one step.
    m_cardManager.setDeck(m_cardStore.getStoredDeck(CardManager::kAttackDeck),
                          m_cardStore.getStoredDeck(CardManager::kDefenceDeck));
}

void CardController::setPremiumDrawCount(int drawCount, bool canDrawFree) {
    // A count of 0 is kept only if the free draw is still open. Otherwise it becomes 1, so the
    // cost is not worked out as for a first draw; a count of 5 stays 5 either way.
    m_premiumDrawCount = drawCount == 0 && !canDrawFree ? 1 : drawCount;
}

void CardController::addCards(const engine::Array* cards) {
    if (!cards) return;
    for (engine::Ref* item : cards->items()) {
        if (auto* record = dynamic_cast<engine::Dictionary*>(item)) m_cardManager.createCardDataByDictionary(record);
    }
}

bool CardController::existCardView() const {
    return m_tabContainer && m_tabContainer->getParent();
}

bool CardController::isOverCardCap(int n) const {
    // Reaching the cap exactly is allowed: with 95 cards and a cap of 100, five more fit and six
    // do not.
    return m_cardManager.getStaticCardListSize() + n > KXUserStatus::sharedStatus()->getMaxCard();
}

// ---- Opening, closing, tabs --------------------------------------------------------------------------------

void CardController::showCardView(int viewType) {
    KXMainGameLayer* layer = home();
    // Only one library can be open. Further calls do nothing until onLibraryClosed clears
    // m_tabContainer.
    if (m_tabContainer || !layer) return;
    LayerSwitchView* container = LayerSwitchView::create(LayerSwitchView::kCardLibrary);
    if (!container) return;
    m_tabContainer = container;
    layer->getUIManager()->pushUILayer(container, false);
    struct Tab {
        const char* layout;
        const char* caption;
    };
    // Row order is tab order. Row 0 becomes the premium lottery below, and onDrawAnswer looks for
    // the deck page at kDeckView - 1, so moving a row means changing those too. The loop needs at
    // least kCardLibraryTabs rows.
    static const Tab kTabs[] = {
        {"LotteryListView", "UI_CARD_TAG_LOTTERY"}, {"LotteryListView", "UI_CARD_TAG_LOTTERY2"},
        {"CardSetView", "UI_CARD_TAG_CARDSET"},     {"EnhanceSetView", "UI_CARD_TAG_ENHANCE"},
        {"CardSelectView", "UI_CARD_TAG_SELL"},
    };
    for (int i = 0; i < LayerSwitchView::kCardLibraryTabs; ++i) {
        KXUICardLayer* page = createCardViewNode(kTabs[i].layout);
        if (auto* lottery = dynamic_cast<LotteryListView*>(page)) lottery->setPremium(i == 0);
        if (auto* sale = dynamic_cast<CardSelectView*>(page)) sale->setSelectType(CardSelectView::kSale);
        container->addTab(text(kTabs[i].caption).c_str(), page);
    }
    if (KXRootScene* scene = KXRootScene::of(container)) scene->pushDrawBorder();
    // The listener is set before the first changeTab, so that the opening tab also goes through
    // changedTab and gets its edit type, title and hints.
    container->setListener(this);
    container->changeTab(viewType);
    container->setFinishCallback(this, callfuncN_selector(CardController::onLibraryClosed));
    // Opening the library counts as having seen the campaign, so the mark on the home screen is
    // switched off as well. onCampaignAnswer does the same for a campaign that arrives while the
    // library is open.
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->getNetworkCache()->setNewCampaign();
    layer->showNewInfoToMagic(false);
}

void CardController::onLibraryClosed(engine::Node* container) {
    if (container != m_tabContainer) return;
    if (KXRootScene* scene = KXRootScene::of(container)) scene->popDrawBorder();
    clearPopups();
    // Unsaved choices end with the library. The deck tab copies the manager's decks again when it
    // is next shown.
    m_cardStore.reset();
    // Leaving this at kDeckView would make beginChangeTab ask about deck edits the next time the
    // library opens.
    m_currentTab = kClosedTab;
    m_tabContainer = nullptr;
    engine::Log::info("card: library closed");
}

bool CardController::beginChangeTab(KXTabView*, int tab) {
    // Returning false holds the switch back. That happens only when leaving the deck tab with
    // unsaved edits; the wanted tab then waits in m_pendingTab until the player accepts the popup.
    if (m_currentTab != kDeckView || !isEditedDeckChanged()) return true;
    m_pendingTab = tab;
    popup(text("UI_CARD_DECKEDIT_TITLE_EDITING"), text("UI_CARD_DECKEDIT_CONTENT_EDITING"),
          menu_selector(CardController::switchToPendingTab));
    return false;
}

void CardController::switchToPendingTab(engine::Ref*) {
    clearPopups();
    if (m_tabContainer) m_tabContainer->changeTab(m_pendingTab);
}

void CardController::changedTab(KXTabView*, int tab) {
    // Each switch starts with an empty store, so materials picked for enhancing cannot turn up
    // among the cards to sell. This is also where deck edits are dropped once the player agrees to
    // leave.
    m_cardStore.reset();
    m_cardManager.setEditType(CardManager::kEditNone);
    if (tab == kPremiumLotteryView || tab == kNormalLotteryView) m_cardManager.setEditType(CardManager::kEditLottery);
    if (tab == kDeckView) copyDecksFromManager();
    if (tab == kSaleView) m_cardManager.setEditType(CardManager::kEditSell);
    // Must be set before settingLayerInfo, which picks its texts by the current tab.
    m_currentTab = tab;
    engine::Log::info("card: library on tab %d", tab);
    settingLayerInfo();
    updateView();
}

bool CardController::isEditedDeckChanged() const {
    for (int type : {CardManager::kAttackDeck, CardManager::kDefenceDeck}) {
        const CardStore::Deck edited = m_cardStore.getStoredDeck(type);
        const CardManager::Deck& current = m_cardManager.getCurrentDeck(type);
        for (std::size_t slot = 0; slot < deckSlots(); ++slot) {
            const CardData* a = slot < edited.size() ? edited[slot] : &CardManager::EmptyCard;
            const CardData* b = slot < current.size() ? current[slot] : &CardManager::EmptyCard;
            // Two empty slots match whatever their pointers are, and filled ones are compared by
            // pointer. Position counts: swapping two cards within a deck is a change.
            if (CardManager::EmptyComp()(a) != CardManager::EmptyComp()(b)) return true;
            if (!CardManager::EmptyComp()(a) && a != b) return true;
        }
    }
    return false;
}

void CardController::copyDecksFromManager() {
    m_cardStore.setDeck(m_cardManager.getCurrentDeck(CardManager::kAttackDeck),
                        m_cardManager.getCurrentDeck(CardManager::kDefenceDeck));
}

void CardController::settingLayerInfo() {
    if (!m_tabContainer) return;
    // Only the premium lottery tab creates the web page button again, so it does not stay behind
    // on the other tabs.
    m_tabContainer->removeWebViewMenu();
    const int edit = m_cardManager.getEditType();
    const char* title = nullptr;
    const char* info = nullptr;
    const char* heroine = nullptr;
    switch (m_currentTab) {
        case kPremiumLotteryView:
            title = "UI_CARD_TAG_LOTTERY";
            // While draw results are held the hint is left out; null becomes an empty text below.
            info = m_lotteryResults.empty() ? "UI_MAGIC_TIPS_LOTTERY_PREMIUM" : nullptr;
            heroine = "Heroine_enjoy";
            m_tabContainer->createWebViewMenu(KXApi::getStaticResourceUrl(kLotteryPageResource),
                                              kWebPageButtonPosition);
            break;
        case kNormalLotteryView:
            title = "UI_CARD_TAG_LOTTERY2";
            info = "UI_MAGIC_TIPS_LOTTERY_FREE";
            heroine = "Heroine";
            break;
        case kDeckView:
            title = edit == CardManager::kEditNone ? "UI_CARD_TAG_CARDSET" : "UI_CARD_LABEL_SELECT_CARD";
            info = edit == CardManager::kEditNone         ? "UI_MAGIC_TIPS_DECK"
                   : edit == CardManager::kEditAttackDeck ? "UI_MAGIC_TIPS_DECK_ATTACK"
                                                          : "UI_MAGIC_TIPS_DECK_DEFENSE";
            break;
        case kEnhanceView:
            if (edit == CardManager::kEditEnhanceBase) {
                title = "UI_CARD_LABEL_SELECT_BASE";
                info = "UI_MAGIC_TIPS_ENHANCE_SELECT_BASE";
            } else if (edit == CardManager::kEditEnhanceMaterial) {
                title = "UI_CARD_LABEL_SELECT_MATERIAL";
                info = "UI_MAGIC_TIPS_ENHANCE_SELECT_MATERIAL";
            } else {
                title = "UI_CARD_TAG_ENHANCE";
                // The hint follows the player's progress: nothing chosen, a base without
                // materials, then both ready.
                info = CardManager::EmptyComp()(m_cardStore.getBaseCard()) ? "UI_MAGIC_TIPS_ENHANCE"
                       : m_cardStore.getMaterials().empty()                ? "UI_MAGIC_TIPS_ENHANCE_BASE_SET"
                                                                           : "UI_MAGIC_TIPS_ENHANCE_READY";
            }
            break;
        case kSaleView:
            title = "UI_CARD_TAG_SELL";
            info = "UI_MAGIC_TIPS_SELL";
            break;
        // Leaving here keeps a null title from reaching text(), for instance when the tab is
        // kClosedTab.
        default:
            return;
    }
    // Picks out the choosing edits by their position in the enum, so their values must stay
    // together between these two. pushBackButton depends on the same range.
    const bool selection = edit >= CardManager::kEditEnhanceBase && edit <= CardManager::kEditDefenceDeck;
    m_tabContainer->setTitleLabel(text(title).c_str(), selection);
    m_tabContainer->setInfoContent(info ? text(info).c_str() : "");
    m_tabContainer->setHeroine(heroine);
}

// ---- Popups ------------------------------------------------------------------------------------------------

void CardController::addPopup(const std::string& title, const std::string& message, engine::SEL_MenuHandler okHandler,
                              engine::SEL_MenuHandler cancelHandler) {
    // Only builds and stacks the popup; checkPopup puts it on screen. If the layout does not load,
    // nothing is stacked and a later checkPopup behaves as if this popup had never been asked for.
    auto* view = dynamic_cast<KXMessageView*>(Tovin::LayoutLoader::createNodeByLayoutName(KXMessageView::kLayoutName));
    if (!view) return;
    if (cancelHandler) {
        view->setOkCancelCallback(this, okHandler, cancelHandler);
    } else {
        view->setOkCallBack(this, okHandler);
    }
    view->setTitleAndMessage(title, message);
    // The stack holds plain pointers, so each entry keeps one reference. checkPopup or clearPopups
    // gives it back.
    view->retain();
    m_popupStack.push_back(view);
}

// Moves the stack on by one step: a popup that is on screen, recognised by its parent, is taken
// off, and the new top is shown. False means none is left and the caller may go ahead. With A and
// then B stacked, B shows first, accepting B shows A, and accepting A returns false.
bool CardController::checkPopup() {
    KXMainGameLayer* layer = home();
    if (!m_popupStack.empty() && m_popupStack.back()->getParent()) {
        KXMessageView* shown = m_popupStack.back();
        m_popupStack.pop_back();
        // The UI stack is popped only if this popup is its top, as the call would otherwise close
        // a different panel.
        if (layer && layer->getUIManager()->getTopUILayer() == shown) layer->getUIManager()->popUILayer(true);
        shown->release();
    }
    if (m_popupStack.empty()) return false;
    if (layer) layer->getUIManager()->pushUILayerRemainParent(m_popupStack.back(), true);
    return true;
}

void CardController::confirm(const std::string& title, const std::string& message) {
    addPopup(title, message, menu_selector(CardController::backLayer), nullptr);
    checkPopup();
}

void CardController::popup(const std::string& title, const std::string& message, engine::SEL_MenuHandler okHandler) {
    // Cancel leads to backLayer, which drops the whole stack, so refusing one question also
    // refuses those still waiting.
    addPopup(title, message, okHandler, menu_selector(CardController::backLayer));
    checkPopup();
}

void CardController::clearPopups() {
    KXMainGameLayer* layer = home();
    while (!m_popupStack.empty()) {
        KXMessageView* view = m_popupStack.back();
        m_popupStack.pop_back();
        if (layer && layer->getUIManager()->getTopUILayer() == view) layer->getUIManager()->popUILayer(true);
        view->release();
    }
}

void CardController::backLayer(engine::Ref*) {
    // Read before clearPopups, which empties the stack and with it the answer.
    const bool held = !m_popupStack.empty();
    clearPopups();
    // With popups held, the one on screen was the top panel; popups waiting unseen leave the panel under them.
    if (held) return;
    if (KXMainGameLayer* layer = home()) layer->getUIManager()->popUILayer(true);
}

void CardController::openGemShop(engine::Ref*) {
    clearPopups();
    if (KXMainGameLayer* layer = home()) layer->addGemShopLayer();
}

// ---- Choosing ----------------------------------------------------------------------------------------------

void CardController::pushOnStack(KXUILayer* panel, bool withSound) {
    KXMainGameLayer* layer = home();
    if (panel && layer) layer->getUIManager()->pushUILayer(panel, withSound);
}

void CardController::selectDeckCard(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    if (!item) return;
    const int tag = item->getTag();
    m_editingDeckType = tag <= kDefenceSlotTags ? CardManager::kAttackDeck : CardManager::kDefenceDeck;
    m_cardManager.setEditType(tag <= kDefenceSlotTags ? CardManager::kEditAttackDeck : CardManager::kEditDefenceDeck);
    // The units digit counts slots from one: tag 13 gives 3 - 1 = 2. A digit of 0 gives -1 and is
    // refused, as is a slot beyond the current deck size.
    const int slot = tag % 10 - 1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= deckSlots()) return;
    m_editingSlot = slot;
    CardData* card = m_cardStore.getStoredDeck(m_editingDeckType)[static_cast<std::size_t>(slot)];
    // The card is lifted out of its slot and kept as the selected card. endSelectSubView writes
    // the selected card back, so closing the selection without another choice restores the slot.
    m_cardStore.setCardAtIndex(static_cast<std::size_t>(slot), &CardManager::EmptyCard, m_editingDeckType);
    if (!m_cardStore.isSelectedCard(card)) m_cardStore.setSelectCard(card);
    setSelectSubView(CardSelectView::kDeckSlot);
}

void CardController::startSelectBaseCard(engine::Ref*) {
    // The edit type comes first, because setSelectSubView refreshes the title and hints from it
    // and placeCard later uses it to decide where the card goes.
    m_cardManager.setEditType(CardManager::kEditEnhanceBase);
    setSelectSubView(CardSelectView::kEnhanceBase);
}

void CardController::startSelectMaterialCard(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    m_cardManager.setEditType(CardManager::kEditEnhanceMaterial);
    // Tags count from one, so tag 3 is material 2. Tag 0, or a sender that is not a node, gives -1
    // and opens the selection without picking a card beforehand.
    const int index = item ? item->getTag() - 1 : -1;
    if (index >= 0) {
        CardData* material = m_cardStore.getMaterialAtIndex(static_cast<std::size_t>(index));
        if (!m_cardStore.isSelectedCard(material)) m_cardStore.setSelectCard(material);
    }
    setSelectSubView(CardSelectView::kEnhanceMaterials);
}

void CardController::setSelectSubView(int selectType) {
    auto* view = dynamic_cast<CardSelectView*>(createCardViewNode("CardSelectView"));
    if (!view) return;
    view->setSelectType(selectType);
    settingLayerInfo();
    engine::Log::info("card: selection for type %d", selectType);
    pushOnStack(view, true);
    // Reloaded after the select type and edit type are set, so the list is filled for the
    // selection being opened.
    view->reloadView();
}

void CardController::selectCard(int index) {
    // The index is a position in the manager's list, so one taken before sortCardList may name
    // another card afterwards. It must point at a real entry, since the card's id is read straight
    // away.
    CardData* card = m_cardManager.getCardDataAtIndex(index);
    engine::Log::info("card: chose %s at %d", card->id.c_str(), index);
    placeCard(card);
}

void CardController::dropCard() {
    CardData* card = m_cardStore.getSelectedCard();
    if (CardManager::EmptyComp()(card)) return;
    // Dropping is choosing a second time: the card already selected goes through placeCard again.
    placeCard(card);
}

// A chosen card goes where the edit in progress wants it: the enhance base, the materials, the cards to sell, or
// the deck slot being filled.
void CardController::placeCard(CardData* card) {
    switch (m_cardManager.getEditType()) {
        case CardManager::kEditEnhanceBase:
            m_cardStore.setBaseCard(card);
            break;
        case CardManager::kEditEnhanceMaterial:
            m_cardStore.setToMaterial(card, materialLimit());
            break;
        case CardManager::kEditSell:
            // Cards to sell share the store's material list with the enhance materials; only the
            // limit differs.
            m_cardStore.setToMaterial(card, kMaxSaleCards);
            break;
        case CardManager::kEditAttackDeck:
        case CardManager::kEditDefenceDeck:
            m_cardStore.setSelectCard(card);
            break;
        default:
            return;
    }
    updateView();
}

void CardController::endSelectSubView(engine::Ref*) {
    engine::Log::info("card: selection ends on tab %d", m_currentTab);
    if (m_currentTab == kDeckView) {
        // Fills the slot remembered by selectDeckCard with whatever is selected now, which may
        // still be the card that was there before.
        m_cardStore.setCardAtIndex(static_cast<std::size_t>(m_editingSlot), m_cardStore.getSelectedCard(),
                                   m_editingDeckType);
    } else if (m_currentTab == kSaleView) {
        // The sale tab keeps its edit type and panel here, since the player may still cancel the
        // confirmation that opens next.
        startSellCard();
        return;
    } else if (m_currentTab == kPremiumLotteryView) {
        // The results have to go before settingLayerInfo runs, as the premium hint stays hidden
        // while the list holds anything.
        m_lotteryResults.clear();
    }
    m_cardManager.setEditType(CardManager::kEditNone);
    settingLayerInfo();
    backLayer(nullptr);
    updateView();
}

void CardController::showCardDetail(const CardData* card) {
    auto* details = dynamic_cast<CardDetailsView*>(createCardViewNode("CardDetails"));
    if (!details) return;
    details->setCardData(card);
    pushOnStack(details, true);
}

void CardController::sortCardList(int sortType) {
    m_cardManager.sortCardList(sortType);
    updateView();
}

// ---- Decks, enhancing, selling -----------------------------------------------------------------------------

KXApiCard::CardIdList CardController::deckIds(const CardStore::Deck& deck) {
    KXApiCard::CardIdList ids;
    for (std::size_t slot = 0; slot < deck.size() && slot < deckSlots(); ++slot) {
        // Empty slots are skipped and the ids close up: a deck of A, empty, C is sent as A, C.
        if (!CardManager::EmptyComp()(deck[slot]) && !deck[slot]->id.empty()) ids.push_back(deck[slot]->id);
    }
    return ids;
}

void CardController::saveDeck(engine::Ref*) {
    const CardStore::Deck attack = m_cardStore.getStoredDeck(CardManager::kAttackDeck);
    const CardStore::Deck defence = m_cardStore.getStoredDeck(CardManager::kDefenceDeck);
    // Each deck is checked against the cost limit separately, and one deck over it stops the save
    // of both.
    if (CardUtil::isDeckCostOver(attack) || CardUtil::isDeckCostOver(defence)) {
        confirm(text("UI_CARD_COST_MAX_TITLE"), text("UI_CARD_COST_MAX_CONTENT"));
        return;
    }
    // The filled slots count, so a deck size under three in the master data refuses a full deck.
    auto filled = [](const CardStore::Deck& deck) {
        return static_cast<std::size_t>(std::count_if(
            deck.begin(), deck.end(), [](const CardData* card) { return !CardManager::EmptyComp()(card); }));
    };
    if (filled(attack) > deckSlots() || filled(defence) > deckSlots()) return;
    m_editingDeckType = CardManager::kAttackDeck;
    m_cardManager.setEditType(CardManager::kEditNone);
    // The manager's decks stay as they are until onDeckAnswer reads a success, so a failed save
    // leaves the confirmed decks in place.
    sendApiRequest(KXApi::kCardUpdateDeck);
}

void CardController::startEnhance(engine::Ref*) {
    CardData* base = m_cardStore.getBaseCard();
    const CardList& materials = m_cardStore.getMaterials();
    // These cases end without a message: no base or no materials, a material that is still in a
    // deck, or a base already at its highest level.
    if (materials.empty() || CardManager::EmptyComp()(base) || m_cardManager.isInDeck(materials) ||
        base->level >= base->maxLevel) {
        return;
    }
    const int price = CardUtil::calcEnhanceCost(base, materials);
    const int pan = KXUserStatus::sharedStatus()->getPan();
    // The popup names only what is missing: a price of 500 with 320 in hand asks for 180.
    // Accepting it opens the gem shop and does not continue the enhancement.
    if (price > pan) {
        const std::string title =
            KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"), KXResourceData::kPan);
        const std::string content = KXLocalizedString::replaceWithResource(
            KXLocalizedString::replaceWithCount(text("UI_BUYRESOURCE_CONTENT_BUYRESOUCE"), price - pan),
            KXResourceData::kPan);
        popup(title, content, menu_selector(CardController::openGemShop));
        return;
    }
    // Both warnings lead to doEnhance. The one added last is shown first, so with both the rarity
    // warning comes before this one.
    if (m_cardStore.warnEnhancedCard()) {
        addPopup(text("UI_CARD_POPUP_ENHANCED_ENHANCE_TITLE"), text("UI_CARD_POPUP_ENHANCED_ENHANCE_CONTENT"),
                 menu_selector(CardController::doEnhance), menu_selector(CardController::backLayer));
    }
    if (m_cardStore.warnHighRarity()) {
        addPopup(text("UI_CARD_POPUP_RARE_ENHANCE_TITLE"), text("UI_CARD_POPUP_RARE_ENHANCE_CONTENT"),
                 menu_selector(CardController::doEnhance), menu_selector(CardController::backLayer));
    }
    // With no warning stacked, checkPopup returns false and the request goes out at once.
    if (!checkPopup()) doEnhance(nullptr);
}

void CardController::doEnhance(engine::Ref*) {
    // Reached by accepting a warning. If another is waiting it is shown instead, so the request is
    // sent once, after the last one.
    if (checkPopup()) return;
    sendApiRequest(KXApi::kCardEnhance);
}

void CardController::startSellCard() {
    const CardList cards = m_cardStore.getMaterials();
    // An empty choice, or one with a card still in a deck, is refused without a message.
    if (cards.empty() || m_cardManager.isInDeck(cards)) return;
    const int gain = CardUtil::calcSellGainMoney(cards);
    std::string content;
    // A single card is named in the question; for several, only their number and the total gain
    // are given.
    if (cards.size() == 1) {
        content = KXLocalizedString::replaceWithNumber(
            KXLocalizedString::replaceWithName(text("UI_CARD_POPUP_SELL_CONTENT"),
                                               KXLocalizedString::getCardNameByID(cards.front()->typeId)),
            gain);
    } else {
        content = KXLocalizedString::replaceWithResource(
            KXLocalizedString::replaceWithNumber(
                KXLocalizedString::replaceWithCount(text("UI_CARD_POPUP_SELL_CONTENT_MULTI"),
                                                    static_cast<int>(cards.size())),
                gain),
            KXResourceData::kPan);
    }
    // Going over the resource cap adds a line to the question but does not prevent the sale.
    if (KXUserStatus::sharedStatus()->isGainedResourceOverCap(KXResourceData::kPan, gain)) {
        content += "\n" + text("UI_CARD_POPUP_SELL_ALERT_CAP");
    }
    const engine::SEL_MenuHandler ok = menu_selector(CardController::doSellCard);
    const engine::SEL_MenuHandler cancel = menu_selector(CardController::backLayer);
    addPopup(text("UI_CARD_POPUP_SELL_TITLE"), content, ok, cancel);
    // Level 1 is the starting point, so a card at level 2 or above counts as enhanced.
    const bool enhanced = std::any_of(cards.begin(), cards.end(), [](const CardData* card) { return card->level > 1; });
    if (enhanced) addPopup(text("UI_CARD_POPUP_ENHANCED_TITLE"), text("UI_CARD_POPUP_ENHANCED_CONTENT"), ok, cancel);
    // Cards without list data have no known rarity and do not bring up this warning; otherwise it
    // starts at rarity 3.
    const bool rare = std::any_of(cards.begin(), cards.end(), [](const CardData* card) {
        return card->cardListData && card->cardListData->Rarity > 2;
    });
    if (rare) addPopup(text("UI_CARD_POPUP_RARE_TITLE"), text("UI_CARD_POPUP_RARE_CONTENT"), ok, cancel);
    // Popups are shown from the last added to the first. A rare, enhanced card asks three times:
    // about rarity, about the enhancement, and finally about the sale with its price.
    checkPopup();
}

void CardController::doSellCard(engine::Ref*) {
    if (checkPopup()) return;
    sendApiRequest(KXApi::kCardSell);
}

// ---- Lotteries ---------------------------------------------------------------------------------------------

bool CardController::lotteryValidation(int apiType) {
    // Room is checked before cost. The sequence draw needs space for all its cards at once, a
    // single draw for one, and an exact fit passes.
    if (isOverCardCap(apiType == KXApi::kCardSequencePremiumLot ? kElevenDrawCount : 1)) {
        confirm(text("UI_CARD_MAX_TITLE"), text("UI_CARD_MAX_CONTENT"));
        return false;
    }
    if (CardUtil::checkLotteryCost(apiType, m_premiumDrawCount)) return true;
    // A shortage of lottery points only gets a notice, while a shortage of gems offers the way to
    // the gem shop.
    if (apiType == KXApi::kCardNormalLot) {
        confirm("", KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"),
                                                           KXResourceData::kLotteryPoint));
    } else {
        popup(text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"), text("UI_NOTENOUGHGEM_CONTENT_NOTENOUGHGEM"),
              menu_selector(CardController::openGemShop));
    }
    return false;
}

void CardController::startLottery(engine::Ref*) {
    if (m_currentTab == kNormalLotteryView) {
        // The normal lottery is sent straight away; only the premium draws ask first.
        if (lotteryValidation(KXApi::kCardNormalLot)) sendApiRequest(KXApi::kCardNormalLot);
        return;
    }
    if (m_currentTab != kPremiumLotteryView || !lotteryValidation(KXApi::kCardPremiumLot)) return;
    // The popup's handler receives nothing but the menu item, so the kind of draw is kept here for
    // startPremiumLotteryRequest.
    m_pendingLotteryType = KXApi::kCardPremiumLot;
    const int price = CardUtil::getLotteryCost(KXApi::kCardPremiumLot, m_premiumDrawCount);
    // A price of 0 means this draw is free, and the question says so instead of showing a number.
    const std::string content = price == 0
                                    ? text("UI_PREMIUM_LOTTERY_FIRST")
                                    : KXLocalizedString::replaceWithNumber(text("UI_PREMIUM_LOTTERY_CONTENT"), price);
    popup(text("UI_PREMIUM_LOTTERY_TITLE"), content, menu_selector(CardController::startPremiumLotteryRequest));
}

void CardController::startSequenceLottery(engine::Ref*) {
    if (m_currentTab != kPremiumLotteryView || !lotteryValidation(KXApi::kCardSequencePremiumLot)) return;
    m_pendingLotteryType = KXApi::kCardSequencePremiumLot;
    // The price shown is ten times the single gem cost: at 5 gems a draw it reads 50.
    popup(text("UI_PREMIUM_ELEVEN_LOTTERY_TITLE"),
          KXLocalizedString::replaceWithNumber(text("UI_PREMIUM_ELEVEN_LOTTERY_CONTENT"),
                                               KXGameParameter::sharedParameter()->getPremiumGachaGemCost1() * 10),
          menu_selector(CardController::startPremiumLotteryRequest));
}

void CardController::startPremiumLotteryRequest(engine::Ref*) {
    // The popup is still on the stack, so backLayer removes it and stops there, leaving the
    // library open underneath.
    backLayer(nullptr);
    sendApiRequest(m_pendingLotteryType);
}

// ---- Requests and answers ----------------------------------------------------------------------------------

void CardController::sendApiRequest(int apiType) {
    const auto callback = api_response_selector(CardController::receiveSResponseForCardRequest);
    // The campaign query alone leaves the library usable while its answer is awaited.
    const bool blocking = apiType != kLotteryCampaignRequest;
    switch (apiType) {
        case KXApi::kCardEnhance: {
            KXApiCard::CardIdList materials;
            for (const CardData* card : m_cardStore.getMaterials()) {
                if (!card->id.empty()) materials.push_back(card->id);
            }
            // The base is dereferenced without a check here; startEnhance has already refused an
            // empty one.
            KXApiCard::enhanceCard(m_cardStore.getBaseCard()->id, materials, this, callback);
            break;
        }
        case KXApi::kCardUpdateDeck:
            KXApiCard::updateDeck(deckIds(m_cardStore.getStoredDeck(CardManager::kAttackDeck)),
                                  deckIds(m_cardStore.getStoredDeck(CardManager::kDefenceDeck)), this, callback);
            break;
        case KXApi::kCardSell: {
            KXApiCard::CardIdList cards;
            for (const CardData* card : m_cardStore.getMaterials()) {
                if (!card->id.empty()) cards.push_back(card->id);
            }
            KXApiCard::sellCards(cards, this, callback);
            break;
        }
        case KXApi::kCardNormalLot:
            KXApiCard::drawNormalLot(this, callback);
            break;
        case KXApi::kCardPremiumLot:
            KXApiCard::drawPremiumLot(this, callback);
            break;
        case KXApi::kCardSequencePremiumLot:
            KXApiCard::drawSequencePremiumLot(this, callback);
            break;
        case kLotteryCampaignRequest:
            KXApiCard::getLotteryCampaign(this, callback);
            break;
        default:
            // Nothing was sent, so this must not reach addLastSent, which would record some
            // earlier request again.
            return;
    }
    // Has to follow the send directly, as it records whichever request went out last.
    m_pendingRequests.addLastSent();
    if (!blocking) return;
    m_blockingRequests.addLastSent();
    if (KXMainGameLayer* layer = home()) layer->startConnect();
    setViewEnable(false);
}

void CardController::receiveSResponseForCardRequest(KXNetwork*, KXApi::ResponseData* response) {
    if (!response) return;
    // The answer is struck off both lists by its sequence number. A campaign query was never put
    // on the blocking list, so its answer cannot release the lock of another request.
    m_pendingRequests.forget(response->request.sequence);
    m_blockingRequests.forget(response->request.sequence);
    KXMainGameLayer* layer = home();
    // The library is unlocked once no blocking request is open; with two under way, the first
    // answer leaves it locked.
    if (!m_blockingRequests.isPending()) {
        setViewEnable(true);
        if (layer && response->type != kLotteryCampaignRequest) layer->stopConnect();
    }
    // A failed request ends here without touching the store, so the player's choices are still
    // there for another try.
    if (response->status != 200) {
        if (layer) {
            layer->alertMessage(KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"),
                                                                   KXApi::getErrorCode(response)));
        }
        return;
    }
    if (response->type == KXApi::kCardPremiumLot) {
        // Counted as soon as the server has accepted the draw, even if the body turns out to be
        // unreadable, so the next price is worked out from the new count.
        ++m_premiumDrawCount;
        if (layer) layer->updateLotteryGuideIcon();
    }
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    if (!answer) {
        // An answer the library cannot read is told as a failed request, so nothing looks done that is not.
        if (layer && response->type != kLotteryCampaignRequest) {
            layer->alertMessage(KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"),
                                                                   KXApi::getErrorCode(response)));
        }
        refreshAfterAnswer();
        return;
    }
    switch (response->type) {
        case KXApi::kCardEnhance:
            // Cleared first, because onEnhanceAnswer puts the enhanced card into this list for
            // endAnimation to show.
            m_lotteryResults.clear();
            onEnhanceAnswer(answer, response);
            break;
        case KXApi::kCardUpdateDeck:
            m_lotteryResults.clear();
            onDeckAnswer(answer);
            break;
        case KXApi::kCardSell:
            m_lotteryResults.clear();
            onSaleAnswer(answer);
            break;
        case KXApi::kCardNormalLot:
        case KXApi::kCardPremiumLot:
        case KXApi::kCardSequencePremiumLot:
            m_lotteryResults.clear();
            onDrawAnswer(response->type, answer);
            break;
        case kLotteryCampaignRequest:
            // The results an animation may be showing stay: the campaign answer can come at any time.
            onCampaignAnswer(answer);
            break;
        default:
            break;
    }
}

void CardController::refreshAfterAnswer() {
    settingLayerInfo();
    updateView();
}

void CardController::onEnhanceAnswer(engine::Dictionary* answer, const KXApi::ResponseData* response) {
    auto* card = dynamic_cast<engine::Dictionary*>(answer->objectForKey("card"));
    int level = 0;
    int maxLevel = 0;
    int xp = 0;
    CardData* base = m_cardStore.getBaseCard();
    // All fields are checked before anything changes. If one is missing or is not a whole number,
    // an error is shown, the choices are dropped and no card is altered.
    if (!card || !readInt(card, "level", level) || !readInt(card, "max_level", maxLevel) || !readInt(card, "xp", xp) ||
        CardManager::EmptyComp()(base)) {
        if (KXMainGameLayer* layer = home()) {
            layer->alertMessage(KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"),
                                                                   KXApi::getErrorCode(response)));
        }
        m_cardStore.reset();
        refreshAfterAnswer();
        return;
    }
    // Copied because the reset below empties the store's own list.
    const CardList materials = m_cardStore.getMaterials();
    // The animation compares old with new, and enhanceCard changes the base in place, so its
    // earlier state is copied by value. The materials are copied too, so that the animation does
    // not depend on cards the manager has used up.
    const CardData before = *base;
    std::vector<CardData> spent;
    for (const CardData* material : materials) spent.push_back(*material);
    m_lotteryResults.push_back(base);
    m_cardManager.enhanceCard(base, materials, answer);
    int pan = 0;
    // The new balance is optional: without a readable "pan" the old one stays.
    if (readInt(answer, "pan", pan)) KXUserStatus::sharedStatus()->setPan(pan);
    m_cardStore.reset();
    settingLayerInfo();
    auto* animation = dynamic_cast<EnhanceAnimationView*>(createCardViewNode("EnhanceAnimation"));
    if (!animation) {
        refreshAfterAnswer();
        return;
    }
    addAnimationLayer(animation);
    animation->startAnimation(KXApi::kCardEnhance, before, *base, spent);
}

void CardController::onDeckAnswer(engine::Dictionary* answer) {
    const auto* success = dynamic_cast<const engine::String*>(answer->objectForKey("success"));
    // Success is the text "1"; a missing value or any other text counts as a refusal.
    if (success && success->text() == "1") {
        // The edited decks become the current ones and are then copied back, so
        // isEditedDeckChanged finds no difference and leaving the tab does not ask again.
        m_cardManager.setDeck(m_cardStore.getStoredDeck(CardManager::kAttackDeck),
                              m_cardStore.getStoredDeck(CardManager::kDefenceDeck));
        copyDecksFromManager();
        updateView();
        confirm("", text("UI_CARD_DECKEDIT_COMPLETED"));
        return;
    }
    // Only the edits go: the decks the server confirmed last stay what the tab shows and a save sends.
    copyDecksFromManager();
    updateView();
}

void CardController::onSaleAnswer(engine::Dictionary* answer) {
    const CardList sold = m_cardStore.getMaterials();
    int pan = 0;
    int beforePan = 0;
    // The gain can be shown only if both amounts are readable. If either is missing the balance is
    // left alone, yet the cards are still removed.
    const bool amounts = readInt(answer, "pan", pan) && readInt(answer, "beforePan", beforePan);
    if (amounts) KXUserStatus::sharedStatus()->setPan(pan);
    m_cardManager.sellCards(sold);
    m_cardStore.reset();
    updateView();
    const std::string& content = text("UI_CARD_SELL_COMPLETED_CONTENT");
    // The gain is the difference of the two balances: 1500 after 1200 shows 300. Without them the
    // number tag is cut out of the text.
    confirm(
        text("UI_CARD_SELL_COMPLETED_TITLE"),
        KXLocalizedString::replaceWithResource(amounts ? KXLocalizedString::replaceWithNumber(content, pan - beforePan)
                                                       : KXLocalizedString::replaceTextWithTag(content, "<number>", ""),
                                               KXResourceData::kPan));
}

void CardController::onDrawAnswer(int apiType, engine::Dictionary* answer) {
    int newAttack = 0;
    int newDefence = 0;
    if (engine::Array* cards = arrayFor(answer, "cards")) {
        for (engine::Ref* item : cards->items()) {
            CardData* card = m_cardManager.createCardDataByDictionary(dynamic_cast<engine::Dictionary*>(item));
            // A record that gives no usable card is skipped, so neither the results nor the counts
            // include it.
            if (CardManager::EmptyComp()(card)) continue;
            m_lotteryResults.push_back(card);
            if (roleOf(card) == kAttackRole) ++newAttack;
            if (roleOf(card) == kDefenceRole) ++newDefence;
        }
    }
    int amount = 0;
    // `amount` is used for both totals, and each is stored only if its own field was readable.
    if (readInt(answer, "gem", amount)) KXUserStatus::sharedStatus()->setGem(amount);
    if (readInt(answer, "soul", amount)) KXUserStatus::sharedStatus()->setLotteryPoint(amount);
    // Tab numbers run one ahead of the page index, hence the - 1. The cast gives null if the
    // library is closed or the page did not load, and the counts are then dropped.
    if (auto* decks = dynamic_cast<CardSetView*>(m_tabContainer ? m_tabContainer->getTab(kDeckView - 1) : nullptr)) {
        decks->addNewCardCount(true, newAttack);
        decks->addNewCardCount(false, newDefence);
    }
    auto* animation =
        m_lotteryResults.empty() ? nullptr : dynamic_cast<AnimationView*>(createCardViewNode("GachaAnimation"));
    // Without cards or without the layout there is nothing to play, so the panel is refreshed now
    // instead of after the animation.
    if (!animation) {
        refreshAfterAnswer();
        return;
    }
    const int gachaType = apiType == KXApi::kCardPremiumLot           ? AnimationView::kPremiumGacha
                          : apiType == KXApi::kCardSequencePremiumLot ? AnimationView::kElevenGacha
                                                                      : AnimationView::kNormalGacha;
    addAnimationLayer(animation);
    animation->startAnimation(apiType, gachaType, m_lotteryResults);
}

void CardController::onCampaignAnswer(engine::Dictionary* answer) {
    // Each answer replaces both lists; one that is missing or empty drops what was held before.
    keepArray(m_recommendedCards, arrayFor(answer, "recommend"));
    keepArray(m_campaigns, arrayFor(answer, "campaign"));
    auto* first = m_campaigns ? dynamic_cast<engine::Dictionary*>(m_campaigns->objectAtIndex(0)) : nullptr;
    const auto* id = first ? dynamic_cast<const engine::String*>(first->objectForKey("campaignId")) : nullptr;
    KXNetwork* network = KXNetwork::existingNetwork();
    if (id && network && network->getNetworkCache()->isNewLotCampaign(id->text())) {
        // A new campaign that arrives with the library open is marked as seen at once; otherwise
        // the home screen shows its mark.
        if (existCardView()) {
            network->getNetworkCache()->setNewCampaign();
        } else if (KXMainGameLayer* layer = home()) {
            layer->showNewInfoToMagic(true);
        }
    }
    updateView();
}

void CardController::endAnimation(int apiType) {
    setViewEnable(true);
    // The animation panel must be popped before the details or the results are pushed, because
    // this call removes whatever is on top.
    if (KXMainGameLayer* layer = home()) layer->getUIManager()->popUILayer(true);
    if (apiType == KXApi::kCardEnhance && !m_lotteryResults.empty()) showCardDetail(m_lotteryResults.front());
    if (apiType == KXApi::kCardSequencePremiumLot) {
        // The stable sort keeps cards of equal rarity in the order they were drawn.
        std::stable_sort(m_lotteryResults.begin(), m_lotteryResults.end(), CardManager::compRarity);
        setSelectSubView(CardSelectView::kElevenResults);
    }
    settingLayerInfo();
}

// ---- Back key ----------------------------------------------------------------------------------------------

void CardController::pushBackButton() {
    // An open popup takes the back key first, which then acts like its cancel button.
    if (!m_popupStack.empty()) {
        backLayer(nullptr);
        return;
    }
    const int edit = m_cardManager.getEditType();
    if (edit >= CardManager::kEditEnhanceBase && edit <= CardManager::kEditDefenceDeck) {
        // Backing out of a selection ends it in the normal way. Closing only the panel would leave
        // the deck slot that selectDeckCard emptied without its card.
        endSelectSubView(nullptr);
    } else {
        backLayer(nullptr);
    }
    KXMainGameLayer* layer = home();
    if (m_tabContainer && layer && layer->getUIManager()->getTopUILayer() == m_tabContainer) {
        m_tabContainer->quitLayer();
    }
}

// ---- Helpers -----------------------------------------------------------------------------------------------

KXUICardLayer* CardController::createCardViewNode(const std::string& layoutName) {
    // Passing this object lets the layout's handler names be resolved by the onResolve methods
    // above. Callers must expect null if the layout is missing or its root is not a card layer.
    auto* view = dynamic_cast<KXUICardLayer*>(Tovin::LayoutLoader::createNodeByLayoutName(layoutName, this));
    if (!view) {
        engine::Log::info("card: layout %s did not load", layoutName.c_str());
        return nullptr;
    }
    view->setCardController(this);
    return view;
}

void CardController::setViewEnable(bool enable) {
    // Answers may arrive after the library has closed, and there is then nothing to lock or
    // unlock.
    if (!m_tabContainer) return;
    if (enable) {
        m_tabContainer->enableLayer();
    } else {
        m_tabContainer->disableLayer();
    }
}

void CardController::addAnimationLayer(KXUICardLayer* layer) {
    // Keeps the library from reacting while the animation plays. endAnimation enables it again, so
    // an animation pushed here has to finish there.
    setViewEnable(false);
    pushOnStack(layer, false);
}

}  // namespace Tovin
