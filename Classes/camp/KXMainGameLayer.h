#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Card/CardController.h"
#include "Event/EventController.h"
#include "Hero/HeroController.h"
#include "core/KXApi.h"
#include "core/KXRequestSet.h"
#include "engine/base/Color.h"
#include "engine/base/Selectors.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUIStatusLayer.h"

class KXAdvertisementBanner;
class KXBaseCampMap;
class KXChatView;
class KXMainGameLayerMenuProtocol;
class KXMainSideMenu;
class KXNetwork;
class KXTabView;
class KXTipsLayer;
class KXRootScene;
class KXTileMenuView;
class KXStaticObject;
namespace engine {
class Array;
class Dictionary;
class LabelTTF;
class MenuItem;
class MenuItemSprite;
class ProgressTimer;
}  // namespace engine

// The home screen: the player's camp, the panel stack every home panel is pushed on, the load sequence that
// fills the player state from the server and the chain of popups that follows it. Other screens reach it through
// the live instance, the one in the running scene; without one the operations that need it do nothing.
class KXMainGameLayer : public KXUIStatusLayer, public KXAppLifecycleListener {
public:
    static constexpr int kLayerTag = 1;
    static constexpr int kLiveCheckerZOrder = 1100;
    static constexpr int kTileMenuZOrder = 6;
    static constexpr int kConnectingTag = 9813;
    static constexpr int kConnectingZOrder = 100;
    static constexpr int kNoticeWebViewTag = 10001;
    static constexpr int kAttackButtonTag = 77779;
    static constexpr int kTutorialArrowZOrder = 8;
    static constexpr int kSpecialPopupTextureStage = 4;
    static constexpr int kTouchBlockerTag = 9812;
    static constexpr int kTouchBlockerPriority = -76;
    static constexpr int kUILayerZOrder = 4000;
    static constexpr int kTutorialArrowTag = 471939;
    static constexpr int kNewBuildCountTag = 236787;
    static constexpr int kQuestEffectTag = 236788;
    static constexpr int kQuestCountTag = 236789;
    static constexpr int kSocialNewTag = 236790;
    static constexpr int kLevelUpFlashTag = 1111;
    // The static resource the notice page is read from.
    static constexpr int kNoticeResourceKind = 1;

    // The home buttons' tags, also what the side menu and the building menus send through sendPushMenu.
    enum MenuTag {
        kMenuAttack = 77779,
        kMenuShop = 7777,
        kMenuQuest = 7778,
        kMenuGem = 7780,
        kMenuClan = 7781,
        kMenuShield = 7782,
        kMenuBuilder = 7783,
        kMenuOption = 7784,
        kMenuBattleLog = 7785,
        kMenuNotice = 7786,
        kMenuCoupon = 7787,
        kMenuCardLottery = 7788,
        kMenuSocial = 7789,
        kMenuRaidEvent = 7790,
        kMenuCardFreeLottery = 7791,
        kMenuCardSet = 7792,
        kMenuGuildEvent = 7793,
        kMenuOfferWall = 7794,
        kMenuHeroLottery = 7796,
        kMenuHeroList = 7797,
        kMenuTips = 9814,
    };

    // The load sequence's requests; any other type is refused.
    enum LoadRequest {
        kRequestUserData = 4,
        kRequestHistory = 5,
        kRequestRaidLog = 179,
        kRequestBanners = 260,
        kRequestNotice = 261,
    };

    // An ordinary home scene; a loading layer on the running scene rides into it and stays until loading ends.
    static KXRootScene* createScene();
    // Makes the battle log's page. The battle screens install it while the library loads: the camp includes
    // nothing of the battle.
    static std::function<KXUILayer*()>& battleLogPage();
    // After the login: the user-data request gives up the attack report.
    static KXRootScene* createSceneFromOpening();
    // After the new-player tutorial.
    static KXRootScene* createSceneBeginner();
    static KXMainGameLayer* create();
    // Null unless a home layer is in the running scene.
    static KXMainGameLayer* sharedMainGameLayer();
    ~KXMainGameLayer() override;

    KXBaseCampMap* getBaseCampMap() const { return m_campMap; }
    KXUILayerManager* getUIManager() { return &m_uiManager; }
    Tovin::CardController& getCardController() { return m_cardController; }
    Tovin::HeroController& getHeroController() { return m_heroController; }
    Tovin::EventController& getEventController() { return m_eventController; }

    void onEnter() override;
    void onExit() override;
    void updateStatus() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    // The home chrome: the building menu row on a tap, the back key, the buttons and the in-game tutorials.
    virtual void openMenu(KXStaticObject* building, int tutorialBit);
    virtual void pushBackButton();
    virtual void pushMenu(engine::Ref* menuItem);
    // True when it starts an in-game tutorial.
    virtual bool checkStory();
    void enableLayer() override;
    void disableLayer() override;
    // As a panel's finish callback.
    void enableLayer(engine::Node*) { enableLayer(); }
    void setupCityUI();
    void resetClanChatView();
    void openNotice(bool fromMenu);
    // The same as pressing the home button of that tag.
    void sendPushMenu(int tag);
    // A home button hugging its corner of the real screen, whatever the letterbox.
    engine::MenuItemSprite* setCityMenuIcon(const char* image, const engine::Point& point, int tag);
    void removeMenu(int tag);
    void closeMenu();
    // The fly-out switch of the main menu row on the home layer, when it has one.
    void setMainMenuAnimation(bool on);
    KXTabView* createTabView(int tabCount);
    void receiveQuitTabView(engine::Node* tabView);
    void addUILayer(KXUILayer* panel);
    void openReview();
    void goToReview(engine::Node* sender);
    void checkReviewed(int type, int grade);
    void updateCouponIcon();
    void addCouponMenu();
    void updateLotteryGuideIcon();
    void setQuestCount(int completed, int open);
    void updateUserName();
    void effectEnd(engine::Node* effect);
    void cancelTipsLayer();
    void showNewInfoToMagic(bool show);
    void updateUserLvLabelScale(float value);
    // The answer handler of the donation toasts.
    void receiveResponseForGetDonateLog(KXNetwork* network, KXApi::ResponseData* response);

    // The in-game tutorials' hooks.
    void startTutorialHistory();
    void startTutorialHistory(engine::Node*) { startTutorialHistory(); }
    void finishTutorialHistory();
    void finishTutorialHistory(engine::Node*) { finishTutorialHistory(); }
    void openTutorialMagic();
    void openTutorialMagic(engine::Node*) { openTutorialMagic(); }
    void startTutorialMagic();
    void finishTutorialMagic();
    void finishTutorialMagic(engine::Node*) { finishTutorialMagic(); }
    void endHeroTutorialIntroduction();
    void endHeroTutorialIntroduction(engine::Node*) { endHeroTutorialIntroduction(); }
    void endInGameTutorial();
    // The card tutorial's library, held from openTutorialMagic until the tutorial lets it go.
    Tovin::CardController* getTutorialCardController() const { return m_tutorialCardController; }
    void releaseTutorialCardController(Tovin::CardController* controller);
    void resetMenuHandler();
    // Takes the handler over; it sees every button press first until resetMenuHandler.
    void setMenuHandler(std::unique_ptr<KXMainGameLayerMenuProtocol> handler);
    KXMainGameLayerMenuProtocol* getMenuHandler() const { return m_menuHandler.get(); }

    void sendAPIRequest(int type);
    void receiveAPIResponse(KXNetwork* network, KXApi::ResponseData* response);
    // What the camp's requests that change the camp ahead of their answer (cancel, move, wall move, collect,
    // training, research) are sent with: a refusal loads home again from the server, so what the player sees is
    // what the server holds, and a toast says why.
    struct CampChangeAnswer {
        engine::Ref* target = nullptr;
        KXApi::SEL_ApiResponse callback = nullptr;
    };
    static CampChangeAnswer campChangeAnswer();
    void receiveCampChangeAnswer(KXNetwork* network, KXApi::ResponseData* response);
    void checkServerNotice() { sendAPIRequest(kRequestNotice); }
    // One step of the popup chain; also the finish callback of the chained popups.
    void endLoadData();
    void endLoadData(engine::Node*) { endLoadData(); }
    void startZoomInAnimation();
    void restartGame();
    void replaceOpeningScene() { restartGame(); }
    void restartGame(engine::Node*) { restartGame(); }
    void addCard(engine::Array* cards) { m_cardController.addCards(cards); }

    bool isLoaded() const { return m_loaded; }
    bool isFromOpening() const { return m_fromOpening; }
    bool isBeginner() const { return m_beginner; }
    int getPendingCount() const { return m_pendingCount; }
    bool isNoticeChanged() const { return m_noticeChanged; }
    int getGachaDrawCount() const { return m_cardController.getPremiumDrawCount(); }
    const std::string& getUserName() const { return m_userName; }
    KXTileMenuView* getTileMenuView() const { return m_tileMenuView; }
    KXMainSideMenu* getSideMenu() const { return m_sideMenu; }
    KXTipsLayer* getTipsLayer() const { return m_tipsLayer; }
    KXChatView* getChatView() const { return m_chatView; }
    // Null once the current tab view has left the panel stack.
    KXTabView* getCurrentTabView() const;
    engine::ProgressTimer* getExpBar() const { return m_expBar; }
    engine::LabelTTF* getLevelLabel() const { return m_levelLabel; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    engine::LabelTTF* getTrophyLabel() const { return m_trophyLabel; }
    engine::LabelTTF* getShieldLabel() const { return m_shieldLabel; }
    engine::LabelTTF* getBuilderLabel() const { return m_builderLabel; }
    engine::Node* getBattleLogCountIcon() const { return m_battleLogCountIcon; }

    // The home popups. "Clear and push" ones close every open panel first; "on top" ones leave it visible.
    void openNeedGemPopup();
    void openNeedResourcePopup(int type, int missing, bool storage, engine::Ref* target,
                               engine::SEL_MenuHandler selector);
    void openGemItemPopup(const std::string& name, int gems, engine::Ref* target, engine::SEL_MenuHandler selector);
    void openNeedClearMapWindow();
    void openNeedFreeConstructor();
    // False, showing nothing, when no builder is busy or the first one to finish clears weeds.
    bool openFinishMinimumTimeConstructorPopup(engine::Ref* target, engine::SEL_MenuHandler selector);
    void openAlertWindow(const std::string& title, const std::string& text, bool restart);
    void openAlertRetryWindow(engine::Ref* target, engine::SEL_MenuHandler selector,
                              const KXApi::ResponseData* response);
    void openCompleteNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector);
    void openCancelNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector);
    void openPushToDecoListPopup(int type, engine::Ref* target, engine::SEL_MenuHandler selector);
    void addGemShopLayer();
    void addEtherShopLayer();
    void addCoinShopLayer();
    void addElixirShopLayer();
    void addConstructorShopLayer();
    // The same, as popup button callbacks.
    void openNeedGemPopup(engine::Node*) { openNeedGemPopup(); }
    void addGemShopLayer(engine::Node*) { addGemShopLayer(); }
    void addEtherShopLayer(engine::Node*) { addEtherShopLayer(); }
    void addCoinShopLayer(engine::Node*) { addCoinShopLayer(); }
    void addElixirShopLayer(engine::Node*) { addElixirShopLayer(); }
    void addConstructorShopLayer(engine::Node*) { addConstructorShopLayer(); }
    void showMessage(const std::string& text, const engine::Color3B& colour);
    void showMessage(const std::string& text);
    void alertMessage(const std::string& text);
    void startConnect();
    void stopConnect();
    bool isConnecting() const;
    bool validateBattle(bool fighterCheck, bool popup);
    void kickedOutGuild();
    // Leaves home for the scene the factory makes. Every request home had out is then discarded, so no answer of
    // home reaches the camp that goes, and the next scene's own first requests survive. A factory that makes no
    // scene changes nothing but the loading layer, which goes.
    void replaceToNewScene(const std::function<KXRootScene*()>& makeScene);
    // Home made again from the server's user data, with a toast of the given text.
    void reloadFromServer(const std::string& toast);
    void startBattleMatch();
    void startBattleMatch(float) { startBattleMatch(); }

protected:
    // The tutorial's home view derives from home with its own camp and no load sequence.
    KXMainGameLayer();
    bool init() override;
    void leaveCamp();
    void leaveFor(KXRootScene* scene);
    static KXRootScene* sceneWith(KXMainGameLayer* layer);
    void placeCampMap();

    void onUserData(KXApi::ResponseData* response);
    void applyUserData(engine::Dictionary* answer);
    void logCampLoaded() const;
    void applyHeroes(engine::Dictionary* answer);
    void applyCards(engine::Dictionary* answer);
    void holdAttackReport(engine::Dictionary* answer);
    void holdHeroResults(engine::Dictionary* answer);
    void applyPurchaseLimits(engine::Dictionary* answer);
    void pointNewPlayerAtAttack();
    void onRaidLog(KXApi::ResponseData* response);
    void onBanners(KXApi::ResponseData* response);
    void onNoticeCheck(const KXApi::ResponseData* response);
    bool showNextChainedPopup();
    void showSpecialPopup();
    void finishChain();
    void onEnableUILayer(engine::Ref* notification);
    void onDisableUILayer(engine::Ref* notification);
    void onReloadTopPanel(engine::Ref* notification);
    void onBackButton(engine::Ref* sender);
    void showCardLotteryTip();
    void onUserLevelUp(engine::Ref* notification);
    void onUpgradeBuilding(engine::Ref* building);
    void observeHomeNotifications();
    void installHomeHooks();
    void removeHomeHooks();

    // The home chrome.
    void setupPlayerPanel();
    engine::Node* addPanelBox(const engine::Size& size, const engine::Point& position, engine::LabelTTF* value,
                              const char* captionKey, float captionSize);
    void setupCornerButtons();
    void setupEventButton();
    void setupTipsOrBanner();
    engine::Point intoLetterbox(const engine::Point& point) const;
    void updateShieldTime(float dt);
    void refreshExpBar();
    void updateNewBuildCount();
    void dispatchMenu(int tag, engine::Ref* item);
    void openGuildScreens();
    void openBattleLog();
    void openSocialScreens(engine::Ref* item);
    void openRaidEventScreens();
    void openQuestLayer();
    void openGiftBox();
    void toggleTips();
    void onBattleLog(const KXApi::ResponseData* response);
    void endLevelUp(float dt);
    void checkHeroGachaMark(float dt);
    void pointArrowAt(int tag, const engine::Point& offset, float rotation, int zOrder);
    void releaseBackKey();

    // Clears the panel stack without sound, then pushes with sound.
    void clearAndPush(KXUILayer* popup);
    void pushOnTop(KXUILayer* popup);
    void openShop(int focusResourceType);
    static void hold(KXUILayer*& slot, KXUILayer* popup);
    static void dropHeld(KXUILayer*& slot);

    KXBaseCampMap* m_campMap = nullptr;  // a child
    engine::Point m_campStartPosition;
    KXUILayerManager m_uiManager;
    Tovin::CardController m_cardController;
    Tovin::EventController m_eventController;
    Tovin::HeroController m_heroController;
    KXTileMenuView* m_tileMenuView = nullptr;  // a child once the user data arrived
    // Children once the home chrome is built.
    KXMainSideMenu* m_sideMenu = nullptr;
    KXTipsLayer* m_tipsLayer = nullptr;
    KXAdvertisementBanner* m_banner = nullptr;
    KXChatView* m_chatView = nullptr;
    engine::ProgressTimer* m_expBar = nullptr;
    engine::LabelTTF* m_nameLabel = nullptr;
    engine::LabelTTF* m_levelLabel = nullptr;
    engine::LabelTTF* m_trophyLabel = nullptr;
    engine::LabelTTF* m_shieldLabel = nullptr;
    engine::LabelTTF* m_builderLabel = nullptr;
    engine::Node* m_shieldBox = nullptr;
    engine::Node* m_builderBox = nullptr;
    engine::Node* m_battleLogCountIcon = nullptr;  // a child of the battle-log button once the log arrived
    KXTabView* m_currentTabView = nullptr;         // on the panel stack until its finish callback
    std::unique_ptr<KXMainGameLayerMenuProtocol> m_menuHandler;
    Tovin::CardController* m_tutorialCardController = nullptr;  // retained
    bool m_loaded = false;
    bool m_fromOpening = false;
    bool m_beginner = false;
    int m_pendingCount = 0;
    bool m_noticeChanged = false;
    bool m_zoomDone = false;
    bool m_stopMusic = true;
    // False for a home screen that is not the shared one other screens reach (the tutorial's).
    bool m_sharedHome = true;
    // Retained while held; the panel stack takes them over one per chain step.
    KXUILayer* m_attackReport = nullptr;
    KXUILayer* m_raidActivity = nullptr;
    KXUILayer* m_loginBonus = nullptr;
    KXUILayer* m_heroResult = nullptr;
    std::string m_userName;
    KXRequestSet m_sentRequests;  // this layer's own requests still unanswered
    // The quest panel that counts the quest badge off screen; retained.
    KXUILayer* m_questCounter = nullptr;
};
