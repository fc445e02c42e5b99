#pragma once

#include <string>
#include <vector>

#include "Card/CardManager.h"
#include "Card/CardStore.h"
#include "core/KXApi.h"
#include "core/KXApiCard.h"
#include "core/KXRequestSet.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXTabView.h"

namespace engine {
class Array;
class Dictionary;
class Node;
}  // namespace engine

class KXMainGameLayer;
class KXMessageView;
class KXUICardLayer;
class LayerSwitchView;

namespace Tovin {

// The card library ("magic" screen) of the home screen: opens the five tabs, keeps the player's choices, shows
// its confirmations one after another, sends the card requests and applies their answers to the cards, the player
// state and the views. The home layer owns one for as long as it lives; the card tutorial derives from it.
class CardController : public engine::Ref, public engine::LayoutSelectorResolver, public KXTabViewProtocol {
public:
    typedef CardManager::CardData CardData;
    typedef std::vector<CardData*> CardList;

    // The library's tabs; 6 stands for the library closed.
    enum ViewType {
        kPremiumLotteryView = 1,
        kNormalLotteryView = 2,
        kDeckView = 3,
        kEnhanceView = 4,
        kSaleView = 5,
    };
    static constexpr int kClosedTab = 6;
    static constexpr int kLotteryCampaignRequest = KXApi::kCardLotteryCampaign;
    static constexpr int kElevenDrawCount = 11;
    // The enhance tab holds five material slots, whatever the master data allows.
    static constexpr int kMaterialSlots = 5;
    static constexpr int kMaxSaleCards = 20;
    static constexpr int kLotteryPageResource = KXApi::kCardLotteryPage;

    CardController();
    ~CardController() override;
    CardController(const CardController&) = delete;
    CardController& operator=(const CardController&) = delete;

    virtual void endAnimation(int apiType);
    virtual void showCardView(int viewType);
    virtual void backLayer(engine::Ref* sender);
    virtual void startLottery(engine::Ref* sender);
    virtual void startPremiumLotteryRequest(engine::Ref* sender);
    virtual void startSequenceLottery(engine::Ref* sender);
    virtual void selectDeckCard(engine::Ref* menuItem);
    virtual void saveDeck(engine::Ref* sender);
    virtual void selectCard(int index);
    virtual void dropCard();
    virtual void setSelectSubView(int selectType);
    virtual void endSelectSubView(engine::Ref* sender);
    virtual void showCardDetail(const CardData* card);
    void changedTab(KXTabView* tabView, int tab) override;
    bool beginChangeTab(KXTabView* tabView, int tab) override;
    virtual void pushBackButton();

    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;

    // ---- From the home screen ----
    // The user data's "cards"; an empty manager is filled once per home layer.
    void setCardList(engine::Array* cards) { m_cardManager.setCardList(cards); }
    // The user data's deck arrays of card ids; with either missing nothing changes.
    void setDeckByArray(const engine::Array* attack, const engine::Array* defence);
    // "gachaDrawCount", or the second tier's price when the free first draw was already used.
    void setPremiumDrawCount(int drawCount, bool canDrawFree);
    int getPremiumDrawCount() const { return m_premiumDrawCount; }
    // Card records granted by gifts, the login bonus or a tutorial.
    void addCards(const engine::Array* cards);
    void sendApiRequest(int apiType);
    bool existCardView() const;
    // The owned cards plus n exceed the card capacity.
    bool isOverCardCap(int n) const;

    // ---- For the card views ----
    CardManager& getCardManager() { return m_cardManager; }
    CardStore& getCardStore() { return m_cardStore; }
    const CardList& getLotteryResults() const { return m_lotteryResults; }
    engine::Array* getCampaigns() const { return m_campaigns; }
    engine::Array* getRecommendedCards() const { return m_recommendedCards; }
    int getEditingDeckType() const { return m_editingDeckType; }
    int getEditingSlot() const { return m_editingSlot; }
    int getCurrentTab() const { return m_currentTab; }
    LayerSwitchView* getTabContainer() const { return m_tabContainer; }
    std::size_t getPopupCount() const { return m_popupStack.size(); }
    bool isRequestPending() const { return m_pendingRequests.isPending(); }
    void sortCardList(int sortType);
    void updateView() const { m_cardManager.updateView(); }

    // ---- Choosing ----
    void startSelectBaseCard(engine::Ref* sender);
    void startSelectMaterialCard(engine::Ref* menuItem);
    void startEnhance(engine::Ref* sender);
    void doEnhance(engine::Ref* sender);
    void startSellCard();
    void doSellCard(engine::Ref* sender);
    bool lotteryValidation(int apiType);

    // ---- Popups ----
    void addPopup(const std::string& title, const std::string& message, engine::SEL_MenuHandler okHandler,
                  engine::SEL_MenuHandler cancelHandler);
    // Takes the popup on screen away and shows the next one; false when none is left.
    bool checkPopup();
    // One button that closes the popups.
    void confirm(const std::string& title, const std::string& message);
    // OK runs the handler, cancel closes.
    void popup(const std::string& title, const std::string& message, engine::SEL_MenuHandler okHandler);
    void openGemShop(engine::Ref* sender);

    virtual void receiveSResponseForCardRequest(KXNetwork* network, KXApi::ResponseData* response);
    // Lets the library take touches again (a draw animation that is left re-enables it).
    void setViewEnable(bool enable);

protected:
    // Loads a card layout whose bindings go to this controller and hands the new view this controller.
    KXUICardLayer* createCardViewNode(const std::string& layoutName);
    void addAnimationLayer(KXUICardLayer* layer);
    void settingLayerInfo();
    static KXMainGameLayer* home();
    // The draw the next startPremiumLotteryRequest sends.
    void setPendingLotteryType(int apiType) { m_pendingLotteryType = apiType; }

private:
    void placeCard(CardData* card);
    void onLibraryClosed(engine::Node* container);
    void switchToPendingTab(engine::Ref* sender);
    void clearPopups();
    void pushOnStack(KXUILayer* panel, bool withSound);
    // The slots decks have here: three, or fewer when the master data says so.
    static std::size_t deckSlots();
    static KXApiCard::CardIdList deckIds(const CardStore::Deck& deck);
    bool isEditedDeckChanged() const;
    void copyDecksFromManager();

    void onEnhanceAnswer(engine::Dictionary* answer, const KXApi::ResponseData* response);
    void onDeckAnswer(engine::Dictionary* answer);
    void onSaleAnswer(engine::Dictionary* answer);
    void onDrawAnswer(int apiType, engine::Dictionary* answer);
    void onCampaignAnswer(engine::Dictionary* answer);
    void refreshAfterAnswer();

    void playLotteryBeginSound(engine::Node* sender);
    void playLotterySound(engine::Node* sender);
    void playEnhanceSound(engine::Node* sender);

    LayerSwitchView* m_tabContainer = nullptr;  // held by the home screen's panel stack
    CardManager m_cardManager;
    CardStore m_cardStore;
    int m_editingDeckType = CardManager::kAttackDeck;
    int m_editingSlot = 0;
    CardList m_lotteryResults;
    std::vector<KXMessageView*> m_popupStack;  // retained, the last pushed shows first
    int m_premiumDrawCount = 0;
    engine::Array* m_campaigns = nullptr;         // retained
    engine::Array* m_recommendedCards = nullptr;  // retained
    int m_currentTab = kClosedTab;
    int m_pendingTab = 0;
    // Every request still unanswered: a campaign request may be on its way beside a draw.
    KXRequestSet m_pendingRequests;
    // Those of them that hold the library disabled: all but the campaign request.
    KXRequestSet m_blockingRequests;
    int m_pendingLotteryType = 0;
};

}  // namespace Tovin
