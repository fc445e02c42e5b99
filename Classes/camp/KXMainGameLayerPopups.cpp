// The popups, toasts and scene changes the home layer offers to every screen on the home scene.
#include "WorldMap/KXWorldMap.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXUIGemLayer.h"
#include "camp/KXUIMarketViewLayer.h"
#include "core/KXApiBattle.h"
#include "core/KXBuildingType.h"
#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

// Passed by popupWith to each popup built here, so changing the name changes the frame of all of
// them at once.
constexpr const char* kFrame = "message_base.png";

// A popup's yes runs a menu handler of another object; the forward rides along as a hidden child of the popup,
// so it lives exactly as long as the popup that calls it.
class PopupForward : public engine::Node {
public:
    // Adding the forward as a child ties it to the popup, so the returned pointer is borrowed:
    // callers hand it to the popup as callback target and must not release it.
    static PopupForward* attach(KXMessageLayer* popup, engine::Ref* target, engine::SEL_MenuHandler selector) {
        auto* forward = new PopupForward(target, selector);
        forward->autorelease();
        forward->setVisible(false);
        popup->addChild(forward);
        return forward;
    }
    // Passes the node it receives on to the stored handler as its sender. With a null target or a
    // null selector the press does nothing.
    void fire(engine::Node* popup) {
        if (m_target && m_selector) (m_target->*m_selector)(popup);
    }
    // Valid only with a PopupForward as callback target. Pairing it with any other object would
    // run fire on memory that is no PopupForward.
    static engine::SEL_CallFuncN selector() { return callfuncN_selector(PopupForward::fire); }

private:
    PopupForward(engine::Ref* target, engine::SEL_MenuHandler selector) : m_target(target), m_selector(selector) {}

    engine::Ref* m_target;  // not retained: the screen that asked outlives its popup
    engine::SEL_MenuHandler m_selector;
};

// Returns by value, so a c_str() taken from the result inside a call is good only until that
// statement ends.
std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

KXMessageLayer* popupWith(const std::string& title, const std::string& body) {
    return KXMessageLayer::create(title.c_str(), body.c_str(), kFrame);
}

// Builds the popup without showing it; the caller decides how it is pushed. The popup has to exist
// before attach can hang the forward under it, and the cancel side gets no callback.
KXMessageLayer* yesNoPopup(const std::string& title, const std::string& body, engine::Ref* target,
                           engine::SEL_MenuHandler selector) {
    KXMessageLayer* popup = popupWith(title, body);
    popup->setOKCancelCallback(PopupForward::attach(popup, target, selector), PopupForward::selector(), nullptr);
    return popup;
}

// Maps a resource to the building type whose name fills the "upgrade storage" text, so kCoin gives
// 6 and the popup names building 6. A resource without a case here, such as kGem, gives 0.
int storageTypeOf(int resourceType) {
    switch (resourceType) {
        case KXResourceData::kCoin:
            return 6;
        case KXResourceData::kPan:
            return 4;
        case KXResourceData::kElixir:
            return 23;
        default:
            return 0;
    }
}

}  // namespace

// For popups that replace whatever is open. The clear has to come first, or it would take the new
// popup away as well.
void KXMainGameLayer::clearAndPush(KXUILayer* popup) {
    m_uiManager.clearUI(false);
    m_uiManager.pushUILayer(popup, true);
}

// For popups that belong to the screen beneath them, such as a purchase question: nothing is
// cleared, so that screen is still there afterwards.
void KXMainGameLayer::pushOnTop(KXUILayer* popup) {
    m_uiManager.pushUILayerRemainParent(popup, true);
}

// Serves both as a direct call and as the pay callback of the two purchase popups when gems are
// short. It clears the open UI, so the purchase popup that led here goes too.
void KXMainGameLayer::openNeedGemPopup() {
    KXMessageLayer* popup =
        popupWith(text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"), text("UI_NOTENOUGHGEM_CONTENT_NOTENOUGHGEM"));
    popup->setOKCancelCallback(this, callfuncN_selector(KXMainGameLayer::addGemShopLayer), nullptr,
                               text("UI_NOTENOUGHGEM_BUTTON_ENTERSHOP").c_str(),
                               text("UI_ANSWER_BUTTON_CANCEL").c_str());
    clearAndPush(popup);
}

// Has two outcomes: a notice that the storage is too small, or an offer to buy the missing amount
// with gems. The selector is called only from the second, and only if the gems sufficed when the
// popup was opened.
void KXMainGameLayer::openNeedResourcePopup(int type, int missing, bool storage, engine::Ref* target,
                                            engine::SEL_MenuHandler selector) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Tests the total after the purchase, not the missing part alone: holding 900 and missing 300
    // asks whether 1200 is over capacity. If it is, gems cannot help, so the method returns before
    // any price is worked out.
    if (status->isOverResourceCapacity(type, status->getResource(type) + missing)) {
        const char* key = storage ? "UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE"
                                  : "UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE_TRAININGCENTER";
        KXMessageLayer* popup = popupWith(
            "",
            KXLocalizedString::replaceWithName(text(key), KXLocalizedString::getBuildingNameByID(storageTypeOf(type))));
        popup->setOKCallback(nullptr, nullptr);
        pushOnTop(popup);
        return;
    }
    const int gems = KXUtil::calcGemForResources(missing, type);
    const std::string title = KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"), type);
    const std::string body = KXLocalizedString::replaceWithResource(
        KXLocalizedString::replaceWithCount(text("UI_BUYRESOURCE_CONTENT_BUYRESOUCE"), missing), type);
    KXMessageLayer* popup = popupWith(title, body);
    // The gem shop is the fallback; the three lines below replace it when the resource has a
    // shortcut of its own. This callback always runs on the home layer, whatever the pay button
    // does.
    engine::SEL_CallFuncN shop = callfuncN_selector(KXMainGameLayer::addGemShopLayer);
    if (type == KXResourceData::kCoin) shop = callfuncN_selector(KXMainGameLayer::addCoinShopLayer);
    if (type == KXResourceData::kPan) shop = callfuncN_selector(KXMainGameLayer::addEtherShopLayer);
    if (type == KXResourceData::kElixir) shop = callfuncN_selector(KXMainGameLayer::addElixirShopLayer);
    // Target and callback must change together, since each selector fits only its own class. The
    // default pair leads to the gem notice, and the forward replaces both when the player can pay.
    engine::Ref* payTarget = this;
    engine::SEL_CallFuncN pay = callfuncN_selector(KXMainGameLayer::openNeedGemPopup);
    // An exact match is enough: 50 gems pay a price of 50, while 49 lead to the gem notice. The
    // balance is read when the popup opens, not when the button is pressed.
    if (status->getGem() >= gems) {
        payTarget = PopupForward::attach(popup, target, selector);
        pay = PopupForward::selector();
    }
    popup->setGemMenu(KXUtil::createGemMenu(gems, nullptr, nullptr), payTarget, pay, nullptr,
                      text("UI_BUYRESOURCE_LABEL_GOTOSHOP").c_str(), this, shop);
    pushOnTop(popup);
}

// Same payment choice as in openNeedResourcePopup, but for a named item with a fixed price,
// without a capacity test and without a shop button. No gems are deducted here; that is left to
// the selector's owner.
void KXMainGameLayer::openGemItemPopup(const std::string& name, int gems, engine::Ref* target,
                                       engine::SEL_MenuHandler selector) {
    const std::string body = KXLocalizedString::replaceWithCount(
        KXLocalizedString::replaceWithName(text("UI_BUYSHOP_CONTENT_BUYSHOPITEMCONFIRM"), name), gems);
    KXMessageLayer* popup = popupWith(text("UI_BUYSHOP_TITLE_BUYSHOPITEM"), body);
    engine::Ref* payTarget = this;
    engine::SEL_CallFuncN pay = callfuncN_selector(KXMainGameLayer::openNeedGemPopup);
    if (KXUserStatus::sharedStatus()->getGem() >= gems) {
        payTarget = PopupForward::attach(popup, target, selector);
        pay = PopupForward::selector();
    }
    popup->setGemMenu(KXUtil::createGemMenu(gems, nullptr, nullptr), payTarget, pay, nullptr, nullptr, nullptr,
                      nullptr);
    pushOnTop(popup);
}

void KXMainGameLayer::openNeedClearMapWindow() {
    KXMessageLayer* popup = popupWith(text("UI_UNLOCK_TITLE_STORY"), text("UI_UNLOCK_CONTENT_STORY"));
    popup->setOKCallback(nullptr, nullptr, text("UI_ANSWER_BUTTON_OK").c_str());
    clearAndPush(popup);
}

void KXMainGameLayer::openNeedFreeConstructor() {
    const std::string title = text("UI_BUILDERBUSY_TITLE_BUILDERBUSY");
    KXMessageLayer* popup = nullptr;
    // Room for another builder decides whether the popup can lead anywhere. Below the limit, yes
    // opens the builder shop; at the limit there is only an OK button, and the title doubles as
    // the body.
    if (KXGameParameter::sharedParameter()->hasMarginBuildCap(KXBuildingType::kConstructor)) {
        popup = popupWith(title, text("UI_BUILDERBUSY_CONTENT_BUILDERBUSY"));
        popup->setOKCancelCallback(this, callfuncN_selector(KXMainGameLayer::addConstructorShopLayer), nullptr);
    } else {
        popup = popupWith(title, title);
        popup->setOKCallback(nullptr, nullptr);
    }
    clearAndPush(popup);
}

// Offers to finish the job of the builder who is done soonest. True means only that the popup was
// opened, not that anything was paid or finished; on false nothing is shown, and the caller has to
// pick another reaction.
bool KXMainGameLayer::openFinishMinimumTimeConstructorPopup(engine::Ref* target, engine::SEL_MenuHandler selector) {
    KXCampBuilder* builder = KXUserStatus::sharedStatus()->getMinimumTimeConstructor();
    // The cast gives null both for a missing target and for one that is not a KXStaticObject, so
    // the next line covers those cases together with the absent builder. Clearing weeds also
    // occupies a builder but is not offered here.
    auto* building = builder ? dynamic_cast<KXStaticObject*>(builder->getTarget()) : nullptr;
    if (!building || building->getType() == KXStaticObject::kWeedsType) return false;
    const int gems = building->calcGemForInstantUpgrade();
    const std::string body = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithNumber(text("UI_BUILDERBUSY_CONTENT_BUILDERBUSY_FINISH"), gems),
        KXLocalizedString::getBuildingNameByID(building->getType()));
    KXMessageLayer* popup = popupWith(text("UI_BUILDERBUSY_TITLE_BUILDERBUSY"), body);
    popup->setGemMenu(KXUtil::createGemMenu(gems, nullptr, nullptr), PopupForward::attach(popup, target, selector),
                      PopupForward::selector(), nullptr, nullptr, nullptr, nullptr);
    pushOnTop(popup);
    return true;
}

// With restart set, OK runs restartGame on the home layer; without it the button carries no
// callback and the popup is purely a notice.
void KXMainGameLayer::openAlertWindow(const std::string& title, const std::string& body, bool restart) {
    KXMessageLayer* popup = popupWith(title, body);
    popup->setOKCallback(restart ? this : nullptr,
                         restart ? callfuncN_selector(KXMainGameLayer::restartGame) : nullptr);
    clearAndPush(popup);
}

// The only button is the retry one, so the player gets no cancel choice. The target must survive
// the clearing of the open UI, because the forward holds a plain pointer to it.
void KXMainGameLayer::openAlertRetryWindow(engine::Ref* target, engine::SEL_MenuHandler selector,
                                           const KXApi::ResponseData* response) {
    KXMessageLayer* popup = popupWith(text("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response));
    popup->setOKCallback(PopupForward::attach(popup, target, selector), PopupForward::selector(),
                         text("UI_ANSWER_BUTTON_RETRY").c_str());
    clearAndPush(popup);
}

// The building the confirmation is about is the one whose menu action asked for it.
void KXMainGameLayer::openCompleteNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector) {
    auto* building = dynamic_cast<KXStaticObject*>(target);
    // A target that is not a KXStaticObject still gets its popup, with a price of 0 and an empty
    // name.
    const int gems = building ? building->calcGemForInstantUpgrade() : 0;
    const std::string name = building ? KXLocalizedString::getBuildingNameByID(building->getType()) : std::string();
    const std::string body = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithNumber(
            text(upgrade ? "UI_SPEEDUP_CONTENT_UPGRADE" : "UI_SPEEDUP_CONTENT_CONSTRUCTION"), gems),
        name);
    clearAndPush(yesNoPopup(text("UI_SPEEDUP_TITLE_UPGRADE"), body, target, selector));
}

void KXMainGameLayer::openCancelNoticePopup(bool upgrade, engine::Ref* target, engine::SEL_MenuHandler selector) {
    auto* building = dynamic_cast<KXStaticObject*>(target);
    const std::string name = building ? KXLocalizedString::getBuildingNameByID(building->getType()) : std::string();
    // The number goes in first and the name second, each call working on the text the previous one
    // returned. The percentage comes from the game parameters and is the same for every building.
    const std::string body = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithNumber(
            text(upgrade ? "UI_CANCELITEM_CONTENT_UPGRADE" : "UI_CANCELITEM_CONTENT_CONSTRUCTION"),
            KXGameParameter::sharedParameter()->getCancelBuildingPercent()),
        name);
    const std::string title = text(upgrade ? "UI_CANCELITEM_TITLE_UPGRADE" : "UI_CANCELITEM_TITLE_CONSTRUCTION");
    clearAndPush(yesNoPopup(title, body, target, selector));
}

void KXMainGameLayer::openPushToDecoListPopup(int type, engine::Ref* target, engine::SEL_MenuHandler selector) {
    // Without a data record for this type the request is dropped: no popup appears and the
    // selector is never called.
    if (!KXGameParameter::sharedParameter()->getBuildingData(type, 1)) return;
    const std::string body = KXLocalizedString::replaceWithName(text("UI_DECORATION_CONTENT_STORE"),
                                                                KXLocalizedString::getBuildingNameByID(type));
    clearAndPush(yesNoPopup(text("UI_DECORATION_TITLE_STORE"), body, target, selector));
}

// ---- Shops -------------------------------------------------------------------------------------------------

// Every shortcut closes what is open and puts the camp back into its default mode before its shop opens.
void KXMainGameLayer::openShop(int focusResourceType) {
    m_uiManager.clearUI(false);
    // The camp map is null once leaveCamp has run, hence the test.
    if (m_campMap) m_campMap->setDefaultMode();
    KXUIGemLayer* shop = KXUIGemLayer::create();
    if (!shop) return;
    // The focus is set before the push, so the shop already knows which resource was asked for
    // when it is shown.
    shop->setFocusResourceType(focusResourceType);
    m_uiManager.pushUILayer(shop, true);
}

void KXMainGameLayer::addGemShopLayer() {
    openShop(KXResourceData::kGem);
}

void KXMainGameLayer::addEtherShopLayer() {
    openShop(KXResourceData::kPan);
}

void KXMainGameLayer::addCoinShopLayer() {
    openShop(KXResourceData::kCoin);
}

void KXMainGameLayer::addElixirShopLayer() {
    openShop(KXResourceData::kElixir);
}

void KXMainGameLayer::addConstructorShopLayer() {
    // The limit is tested before anything is closed, so at the limit the player gets a toast and
    // the open screens and camp mode stay as they are. openNeedFreeConstructor tests the same
    // limit, but time may pass before its button is pressed.
    if (!KXGameParameter::sharedParameter()->hasMarginBuildCap(KXBuildingType::kConstructor)) {
        alertMessage(text("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
        return;
    }
    m_uiManager.clearUI(false);
    if (m_campMap) m_campMap->setDefaultMode();
    m_uiManager.pushUILayer(KXUIMarketViewLayer::createWithShopType(kShopTypeBuilders), true);
}

// ---- Toasts and the connecting indicator -------------------------------------------------------------------

void KXMainGameLayer::showMessage(const std::string& message, const engine::Color3B& colour) {
    // Toasts belong to the root scene, not to the UI manager, so clearing popups does not go
    // through them. Without a root scene the message is dropped.
    if (KXRootScene* scene = KXUtil::getRootScene()) scene->showMessage(message, colour);
}

void KXMainGameLayer::showMessage(const std::string& message) {
    showMessage(message, engine::Color3B::WHITE);
}

void KXMainGameLayer::alertMessage(const std::string& message) {
    showMessage(message, engine::Color3B::RED);
}

void KXMainGameLayer::startConnect() {
    // The tagged child is the whole state, and calls are not counted: two starts leave one
    // indicator, and a single stopConnect removes it.
    if (getChildByTag(kConnectingTag)) return;
    addChild(KXConnectingLayer::create(), kConnectingZOrder, kConnectingTag);
}

void KXMainGameLayer::stopConnect() {
    removeChildByTag(kConnectingTag);
}

bool KXMainGameLayer::isConnecting() const {
    return getChildByTag(kConnectingTag) != nullptr;
}

// ---- Battle check and scene changes ------------------------------------------------------------------------

bool KXMainGameLayer::validateBattle(bool fighterCheck, bool popup) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const int units = status->getTotalCharacterCount();
    // The fighter check looks at the unit count alone; the match check needs the player's coins as
    // well. Zero means the battle may start.
    const int code =
        fighterCheck ? KXApiBattle::validateBattleFighter(units) : KXApiBattle::validateMatch(status->getCoin(), units);
    if (code == 0) return true;
    std::string title;
    std::string body;
    // Codes 2 and 3 share the "no unit" text, while code 1 is about coins and uses its title as
    // body too.
    if (code == 2 || code == 3) {
        title = text("UI_ATTACK_TITLE_NO_UNIT");
        body = text("UI_ATTACK_CONTENT_NO_UNIT");
    } else if (code == 1) {
        title = text("UI_ATTACK_TITLE_NO_COIN");
        body = title;
    }
    // The caller chooses the form of the refusal: a popup with title and body, or a red toast that
    // carries the body only. The return value is false either way.
    if (popup) {
        KXMessageLayer* message = popupWith(title, body);
        message->setOKCallback(nullptr, nullptr);
        m_uiManager.pushUILayer(message, true);
    } else {
        alertMessage(body);
    }
    return false;
}

void KXMainGameLayer::kickedOutGuild() {
    // The toast can come before the clearing because it is shown by the root scene rather than by
    // the UI manager.
    alertMessage(text("UI_NOTICECLAN_CONTENT_KICKED_OUT"));
    m_uiManager.clearUI(true);
    resetClanChatView();
    if (m_tileMenuView) m_tileMenuView->closeMenu();
}

// Leaves home only if the new scene could be made. Everything that cannot be undone, from dropping
// requests to removing the camp, therefore waits until after the null test.
void KXMainGameLayer::replaceToNewScene(const std::function<KXRootScene*()>& makeScene) {
    KXNetwork* network = KXNetwork::sharedNetrork();
    // Home's open requests are noted before makeScene runs, because the new scene may send its own
    // while it is built. If home has 4 and 5 open and the scene adds 6, only 4 and 5 are
    // discarded.
    const std::vector<int> homeRequests = network->getOpenSequences();
    KXRootScene* scene = makeScene();
    if (!scene) {
        // Nothing happens: home's requests still get their answers, and the screen is not left covered.
        if (KXRootScene* current = KXUtil::getRootScene()) current->removeLoadingLayer();
        return;
    }
    network->discardConnections(homeRequests);
    leaveCamp();
    leaveFor(scene);
}

// Unlike replaceToNewScene this discards every connection up front and takes the camp down before
// the next scene is made, so there is no way back to the present home once it has begun.
void KXMainGameLayer::reloadFromServer(const std::string& toast) {
    KXNetwork::sharedNetrork()->discardAllConnection();
    // The next home starts a fresh player state: this camp goes first, while the state it lives in is still there.
    leaveCamp();
    KXRootScene* scene = createScene();
    // The toast is given to the new scene, as one shown on the current scene would go away with
    // it.
    if (!toast.empty()) scene->alertMessage(toast);
    leaveFor(scene);
}

void KXMainGameLayer::leaveCamp() {
    KXUserStatus::sharedStatus()->removeCampunits();
    if (m_campMap) removeChild(m_campMap, true);
    // openShop and addConstructorShopLayer test this pointer before using the map; left set, it
    // would point at a removed child. Cleared, it also lets a second call skip the removal.
    m_campMap = nullptr;
}

void KXMainGameLayer::leaveFor(KXRootScene* scene) {
    // The layer shuts down while its own scene is still the running one; the replacement is
    // requested afterwards.
    quitLayer();
    engine::Director::getInstance()->replaceScene(scene);
}

// Gives a camp request the target and callback for its answer. Without a home layer the pair is
// empty.
KXMainGameLayer::CampChangeAnswer KXMainGameLayer::campChangeAnswer() {
    KXMainGameLayer* home = sharedMainGameLayer();
    if (!home) return {};
    return {home, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveCampChangeAnswer)};
}

void KXMainGameLayer::receiveCampChangeAnswer(KXNetwork*, KXApi::ResponseData* response) {
    // A 200 needs no work, so the camp stays as it is. Any other status means the server did not
    // accept the change, and the camp is built anew from the server.
    if (response->status == 200) return;
    engine::Log::info("home: request %d refused with %d, loading the camp again", response->type, response->status);
    // The error text is fetched before reloadFromServer starts discarding connections, and is then
    // shown on the new home.
    reloadFromServer(KXLocalizedString::getNetworkErrorMessage(response));
}

void KXMainGameLayer::startBattleMatch() {
    replaceToNewScene([] {
        KXRootScene* next = KXRootScene::create();
        next->addChild(KXWorldMap::create());
        // During this function the old scene is still the running one, since leaveFor replaces it
        // only later. That lets the loading layer move across, so the cover carries over to the
        // battle scene.
        if (KXRootScene* running = KXUtil::getRootScene()) running->moveLoadingLayerTo(next);
        return next;
    });
}
