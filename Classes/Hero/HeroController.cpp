/*
 * Runs the hero screen: it opens the tabbed view, checks and sends lottery, replace and remove
 * requests, and applies the answers to the hero data, the player's status and the home map. An
 * action usually goes from a tap through a confirmation popup to sendApiRequest, then back through
 * receiveSResponseForHeroRequest to the handler for its kind. A draw fills m_results, which the
 * animation, the result popups and the result list then share, so those steps must run in that
 * order. The same class steps the player through the hero tutorial, where m_tutorialStep decides
 * which of these actions are accepted.
 */
#include "Hero/HeroController.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "Card/View/KXMessageView.h"
#include "Card/View/LayerSwitchView.h"
#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "Hero/View/HeroListView.h"
#include "Hero/View/HeroLotAnimation.h"
#include "Hero/View/HeroLotteryView.h"
#include "Hero/View/HeroStatusView.h"
#include "Hero/View/KXUIHeroLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "core/KXApiHero.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"
#include "story/KXIllustrationLayer.h"
#include "story/KXStoryLayer.h"

namespace Tovin {

namespace {

// The list type is given to HeroListView before it is shown: the first value serves the screen's
// own list tab, the second the list that follows a draw of several heroes.
constexpr int kHeroListType = 1;
constexpr int kResultListType = 2;
constexpr int kInfoViewType = 1;
constexpr int kQuitMenuTag = 64195184;
// The order here is the order in which onCampaignAnswer collects the banners. The array is sized
// by kBannersPerList, so a larger constant without new keys would leave null entries for that loop
// to look up.
const char* const kBannerKeys[HeroDataManager::kBannersPerList] = {"l", "m", "s1", "s2", "s3"};
const engine::Point kWebPageButtonPosition(310.0f, 590.0f);
// Identifies this tutorial in two places that must agree: the story scripts that are loaded and
// the flag kept in the save data.
constexpr int kHeroTutorial = 4;
constexpr const char* kTutorialArrowImage = "tutorial_arrow_1_big.png";
const engine::Point kLotteryArrowPosition(340.0f, 100.0f);
constexpr int kLotteryArrowZOrder = 9;
const engine::Point kListArrowPosition(220.0f, 240.0f);
constexpr float kListArrowRotation = 90.0f;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

HeroDataManager* heroes() {
    return HeroDataManager::Instance();
}

std::string heroName(const HeroData* hero) {
    return hero ? KXLocalizedString::getHeroNameByID(hero->typeId) : std::string();
}

// The value must already be known to be a JSON object, since FindMember requires one. A key that
// is present with an explicit null gives a pointer to a null value, not nullptr, so callers test
// the type as well as the pointer.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Leaves the resource as it was when the answer does not carry it as an integer.
void setResource(const rapidjson::Value& body, const char* key, int type) {
    const rapidjson::Value* value = member(body, key);
    if (value && value->IsInt()) KXUserStatus::sharedStatus()->setResource(value->GetInt(), type);
}

// The camp building on the home map standing on the role's tile, with its anchor index; null when gone.
KXSettingTile* settingTile() {
    KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer();
    return layer && layer->getBaseCampMap() ? layer->getBaseCampMap()->getSettingTile() : nullptr;
}

// A building matches when it has the role's tile id and is itself a hero camp. The index is the
// building's key in the map's list, which onRemoveAnswer needs to take it off again. It is written
// on a match alone, and a caller that does not need it may pass null.
KXStaticObject* campOnMap(const KXCampHeroCamp* role, int* anchorIndex) {
    KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer();
    KXBaseCampMap* map = layer ? layer->getBaseCampMap() : nullptr;
    if (!role || !map) return nullptr;
    for (const auto& [index, building] : map->getBuildings()) {
        if (building->getTileID() == role->getTileID() && dynamic_cast<KXCampHeroCamp*>(building)) {
            if (anchorIndex) *anchorIndex = index;
            return building;
        }
    }
    return nullptr;
}

}  // namespace

// Pending requests are discarded first so that no answer is delivered to a destroyed controller.
// The releases match the retains made for popups, the tutorial arrow and the two campaign
// dictionaries. The tab container is not released, because this class stores its pointer without
// retaining it.
HeroController::~HeroController() {
    m_requests.discardAll();
    m_blockingRequests.discardAll();
    clearPopupStack();
    removeTutorialNode();
    if (m_normalCampaign) m_normalCampaign->release();
    if (m_premiumCampaign) m_premiumCampaign->release();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Callers fetch the layer anew and check it for null instead of keeping the pointer, so the
// controller can also run while there is no home screen.
KXMainGameLayer* HeroController::home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

// ---- Bindings ----------------------------------------------------------------------------------------------

engine::SEL_MenuHandler HeroController::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    // Layouts loaded with this controller as owner bind their buttons here. Names are answered for
    // this target alone. The strings are the layout's, so renaming a method is harmless but
    // renaming a string breaks the button; "endSelectView" for instance leads to endSelectSubView.
    if (target != this) return nullptr;
    if (name == "backLayer") return menu_selector(HeroController::backLayer);
    if (name == "endSelectView") return menu_selector(HeroController::endSelectSubView);
    if (name == "startSequenceLottery") return menu_selector(HeroController::startSequenceLottery);
    if (name == "startLottery") return menu_selector(HeroController::startLottery);
    return nullptr;
}

engine::SEL_CallFuncN HeroController::onResolveCallFuncSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "playLotterySound") return callfuncN_selector(HeroController::heroLotSound);
    return nullptr;
}

void HeroController::heroLotSound(engine::Node*) {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Get");
}

void HeroController::heroBeginLotSound() {
    KXAudioEngine::sharedEngine()->playEffect("Lottery_Entrance");
}

// ---- Opening, closing, tabs --------------------------------------------------------------------------------

bool HeroController::isExistHeroView() const {
    return m_tabContainer && m_tabContainer->getParent();
}

// Does nothing while a container is already held, so the screen cannot be opened twice;
// receiveQuitTabView clears the pointer and makes the next opening possible. The pointer is stored
// before the container is pushed and its tabs are filled, because settingLayerInfo and
// setViewEnable work through it.
void HeroController::showHeroView(int viewType) {
    KXMainGameLayer* layer = home();
    if (m_tabContainer || !layer) return;
    LayerSwitchView* container = LayerSwitchView::create(LayerSwitchView::kHeroScreen);
    if (!container) return;
    m_tabContainer = container;
    layer->getUIManager()->pushUILayer(container, false);
    auto* premium = dynamic_cast<HeroLotteryView*>(createHeroViewNode("HeroLotteryView"));
    if (premium) {
        premium->setIsPremium(true);
        // The container keeps the page's address; the button that opens it is the lottery page's own.
        container->createWebViewMenu(KXApi::getStaticResourceUrl(kLotteryPageResource), kWebPageButtonPosition);
        container->removeWebViewMenu();
        premium->createWebViewMenu(container, menu_selector(LayerSwitchView::openWebView));
    }
    container->addTab(text("UI_CARD_TAG_LOTTERY").c_str(), premium);
    auto* normal = dynamic_cast<HeroLotteryView*>(createHeroViewNode("HeroLotteryView"));
    if (normal) normal->setIsPremium(false);
    container->addTab(text("UI_CARD_TAG_LOTTERY2").c_str(), normal);
    auto* list = dynamic_cast<HeroListView*>(createHeroViewNode("HeroListView"));
    if (list) list->setListType(kHeroListType);
    container->addTab(text("UI_HERO_LIST_SET_TITLE").c_str(), list);
    if (KXRootScene* scene = KXRootScene::of(container)) scene->pushDrawBorder();
    // The listener is set before changeTab so that the first selection can already reach
    // changedTab, which records the view type and sets the title.
    container->setListener(this);
    container->changeTab(viewType);
    container->setFinishCallback(this, callfuncN_selector(HeroController::receiveQuitTabView));
    // The tutorial needs the screen to stay open until its own step closes it, so the quit button
    // is both hidden and disabled.
    if (m_isHeroTutorial) {
        if (engine::Node* quit = container->getMenuItemByTag(kQuitMenuTag)) {
            quit->setVisible(false);
            if (auto* item = dynamic_cast<engine::MenuItem*>(quit)) item->setEnabled(false);
        }
    }
    // When the tutorial is waiting for the player to open the hero list, opening the screen is
    // what moves it on. This comes after changeTab because the step looks up the current tab to
    // place its arrow.
    if (tutorialCheck(kTutorialList)) stepTutorial();
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->getNetworkCache()->setNewCampaign();
    layer->showNewInfoToMagic(false);
}

// A callback from a container other than the current one is ignored, so it cannot wipe the state
// of a screen opened since. The border popped here is the one showHeroView pushed.
void HeroController::receiveQuitTabView(engine::Node* container) {
    if (container != m_tabContainer) return;
    if (KXRootScene* scene = KXRootScene::of(container)) scene->popDrawBorder();
    clearPopupStack();
    m_viewType = kClosedView;
    m_tabContainer = nullptr;
}

// Tabs are locked for the whole hero tutorial, since its arrows and its draw depend on the tab it
// opened.
bool HeroController::beginChangeTab(KXTabView*, int) {
    return !m_isHeroTutorial;
}

// Selections and draw results belong to the tab they were made on, so they are dropped before the
// new view type takes effect. With m_results empty, settingLayerInfo cannot put the result title
// on a lottery tab.
void HeroController::changedTab(KXTabView*, int viewType) {
    m_removeTarget.clear();
    m_replaceTarget.clear();
    m_results.clear();
    m_viewType = viewType;
    engine::Log::info("hero: screen on tab %d", viewType);
    settingLayerInfo();
    updateView();
}

// The title depends on both the tab and m_results: a lottery tab has the result title while there
// are results and an empty one otherwise. Code that changes either of them must call this again to
// refresh it.
void HeroController::settingLayerInfo() {
    if (!m_tabContainer) return;
    m_tabContainer->removeWebViewMenu();
    const bool lottery = m_viewType == kPremiumLotteryView || m_viewType == kNormalLotteryView;
    if (lottery && !m_results.empty()) {
        m_tabContainer->setTitleLabel(text("UI_HEROGACHA_RESULT_TITLE").c_str(), true);
    } else if (m_viewType == kHeroListView) {
        m_tabContainer->setTitleLabel(text("UI_HERO_TAG_SET").c_str(), false);
    } else {
        m_tabContainer->setTitleLabel("", false);
    }
    m_tabContainer->setInfoContent("");
}

void HeroController::setSelectSubView(int listType) {
    auto* view = dynamic_cast<HeroListView*>(createHeroViewNode("HeroListView"));
    if (!view) return;
    view->setListType(listType);
    settingLayerInfo();
    pushPanel(view, true);
}

// Results are cleared before settingLayerInfo runs, otherwise a lottery tab would keep the result
// title after the list has closed.
void HeroController::endSelectSubView(engine::Ref*) {
    if (m_viewType == kPremiumLotteryView || m_viewType == kNormalLotteryView) m_results.clear();
    settingLayerInfo();
    backLayer(nullptr);
}

// An open popup takes the back press for itself. Without one, the top layer is popped first, and
// the tab container is told to quit if it is then the top layer, so that it closes by its own way
// out.
void HeroController::pushBackButton() {
    if (!m_popupStack.empty()) {
        backLayer(nullptr);
        return;
    }
    backLayer(nullptr);
    KXMainGameLayer* layer = home();
    if (m_tabContainer && layer && layer->getUIManager()->getTopUILayer() == m_tabContainer) {
        m_tabContainer->quitLayer();
    }
}

// The hero's id is stored, not its pointer, and getReplaceTargetData looks it up again at each
// use. Passing null clears the choice, and an empty id reads back as null.
void HeroController::setReplaceTargetData(const HeroData* hero) {
    m_replaceTarget = hero ? hero->id : std::string();
    updateView();
}

const HeroData* HeroController::getReplaceTargetData() const {
    return m_replaceTarget.empty() ? nullptr : heroes()->getHeroByUniqueId(m_replaceTarget);
}

const HeroData* HeroController::getRemoveTargetData() const {
    return m_removeTarget.empty() ? nullptr : heroes()->getHeroByUniqueId(m_removeTarget);
}

// Views are not called directly: they refresh by observing this notification, so the controller
// need not know which of them are open.
void HeroController::updateView() const {
    engine::NotificationCenter::getInstance()->postNotification("updateUIView");
}

void HeroController::sortHeroList(int sortType) {
    heroes()->sort(sortType);
    updateView();
}

// Outside the tutorial this accepts everything; during it, just the action the tutorial is waiting
// for. Passing kNoTutorial therefore reserves an action for play outside the tutorial.
// tutorialCheck differs in being false outside it.
bool HeroController::validateOperation(int state) const {
    return !m_isHeroTutorial || m_tutorialStep == state;
}

bool HeroController::tutorialCheck(int state) const {
    return m_isHeroTutorial && m_tutorialStep == state;
}

// ---- Popups ------------------------------------------------------------------------------------------------

void HeroController::addPopup(const std::string& title, const std::string& body, engine::SEL_MenuHandler okCallback,
                              engine::SEL_MenuHandler cancelCallback) {
    // This puts the popup on the stack without showing it; checkPopup does that. The retain keeps
    // it alive while it waits off screen, and is balanced by the release in checkPopup or
    // clearPopupStack.
    auto* view = dynamic_cast<KXMessageView*>(LayoutLoader::createNodeByLayoutName(KXMessageView::kLayoutName));
    if (!view) return;
    if (cancelCallback) {
        view->setOkCancelCallback(this, okCallback, cancelCallback);
    } else {
        view->setOkCallBack(this, okCallback);
    }
    view->setTitleAndMessage(title, body);
    view->retain();
    m_popupStack.push_back(view);
}

void HeroController::confirm(const std::string& title, const std::string& body) {
    addPopup(title, body, menu_selector(HeroController::backLayer), nullptr);
    checkPopup();
}

void HeroController::popup(const std::string& title, const std::string& body, engine::SEL_MenuHandler ok) {
    addPopup(title, body, ok, menu_selector(HeroController::backLayer));
    checkPopup();
}

// Moves the popup queue on by one. If the last entry has a parent it is the one on screen, so it
// is taken off and released; then the new last entry, if there is one, is shown. The return value
// tells whether a popup is now up, and showLotResult and showLotResultList go on to the results
// only when it is false.
bool HeroController::checkPopup() {
    KXMainGameLayer* layer = home();
    if (!m_popupStack.empty() && m_popupStack.back()->getParent()) {
        KXUILayer* shown = m_popupStack.back();
        m_popupStack.pop_back();
        if (layer) layer->getUIManager()->popUILayer(false);
        // The release comes after popUILayer so that the popup stays alive while the manager
        // removes it.
        shown->release();
    }
    if (m_popupStack.empty()) return false;
    if (layer) layer->getUIManager()->pushUILayerRemainParent(m_popupStack.back(), true);
    return true;
}

// This only gives up the stack's holds on the popups. Taking a visible one off the screen is left
// to the layer manager, which is why backLayer pops a layer straight afterwards.
void HeroController::clearPopupStack() {
    for (KXUILayer* popup : m_popupStack) popup->release();
    m_popupStack.clear();
}

// Serves as the cancel and close handler for popups and panels alike. Popups still waiting are
// dropped too, so it ends a chain of them, whereas checkPopup moves on to the next.
void HeroController::backLayer(engine::Ref*) {
    clearPopupStack();
    if (KXMainGameLayer* layer = home()) layer->getUIManager()->popUILayer(true);
}

void HeroController::openGemShop(engine::Ref*) {
    backLayer(nullptr);
    if (KXMainGameLayer* layer = home()) layer->addGemShopLayer();
}

// ---- Lotteries ---------------------------------------------------------------------------------------------

void HeroController::startLottery(engine::Ref*) {
    if (!validateOperation(kTutorialDraw)) return;
    int kind = 0;
    // The tutorial is tested before the tab, because it opens the screen on the premium tab and
    // its draw would otherwise be sent as a premium one.
    if (tutorialCheck(kTutorialDraw)) {
        kind = KXApi::kHeroTutorialLot;
    } else if (m_viewType == kNormalLotteryView) {
        kind = KXApi::kHeroNormalLot;
    } else if (m_viewType == kPremiumLotteryView) {
        kind = KXApi::kHeroPremiumLot;
    } else {
        return;
    }
    if (!lotteryValidation(kind)) return;
    // Only the premium draw asks first; normal and tutorial draws are sent at once.
    if (kind != KXApi::kHeroPremiumLot) {
        sendApiRequest(kind);
        return;
    }
    // The popup's callback receives nothing but the sender, so the kind waits here for
    // sendLotteryRequest to read it after the player agrees.
    m_pendingLottery = kind;
    const int price = HeroUtil::getLotteryCost(kind);
    const std::string& content = text("UI_HERO_PREMIUM_LOTTERY_CONTENT");
    popup(text("UI_HERO_PREMIUM_LOTTERY_TITLE"),
          price > 0 ? KXLocalizedString::replaceWithNumber(content, price) : content,
          menu_selector(HeroController::sendLotteryRequest));
}

void HeroController::startSequenceLottery(engine::Ref*) {
    if (!validateOperation(kNoTutorial) || m_viewType != kPremiumLotteryView) return;
    if (!lotteryValidation(KXApi::kHeroSequencePremiumLot)) return;
    m_pendingLottery = KXApi::kHeroSequencePremiumLot;
    popup(text("UI_HERO_PREMIUM_ELEVEN_LOTTERY_TITLE"),
          KXLocalizedString::replaceWithNumber(text("UI_HERO_PREMIUM_ELEVEN_LOTTERY_CONTENT"),
                                               HeroUtil::getLotteryCost(KXApi::kHeroSequencePremiumLot)),
          menu_selector(HeroController::sendLotteryRequest));
}

void HeroController::sendLotteryRequest(engine::Ref*) {
    backLayer(nullptr);
    sendApiRequest(m_pendingLottery);
}

bool HeroController::isOverHeroCap(int) const {
    // The player may own any number of heroes.
    return false;
}

// On a shortage this shows the player the reason itself, so callers simply return on false. A
// normal draw gets a plain notice about its points, while the other kinds offer the way to the gem
// shop.
bool HeroController::lotteryValidation(int kind) {
    if (isOverHeroCap(kind == KXApi::kHeroSequencePremiumLot ? kElevenDrawCount : 1)) return false;
    if (HeroUtil::checkLotteryCost(kind)) return true;
    if (kind == KXApi::kHeroNormalLot) {
        confirm("", KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"),
                                                           KXResourceData::kLotteryPoint));
    } else {
        popup(text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"), text("UI_NOTENOUGHGEM_CONTENT_NOTENOUGHGEM"),
              menu_selector(HeroController::openGemShop));
    }
    return false;
}

// ---- Map operations ----------------------------------------------------------------------------------------

void HeroController::showHeroInfoView(const HeroData* hero) {
    if (!validateOperation(kNoTutorial)) return;
    pushPanel(createStatusView(hero), true);
}

HeroStatusView* HeroController::createStatusView(const HeroData* hero) {
    if (!hero) return nullptr;
    auto* view = dynamic_cast<HeroStatusView*>(LayoutLoader::createNodeByLayoutName("HeroStatusView", this));
    if (!view) return nullptr;
    view->setHeroData(hero);
    view->setViewType(kInfoViewType, 0);
    return view;
}

// Sends no request: it closes the screen and leaves the map in setting mode with the hero's camp.
// The camp's width and height are needed before a tile can be proposed, so a hero without master
// data, camp data or a building record is refused.
void HeroController::putHero(const HeroData* hero) {
    KXMainGameLayer* layer = home();
    KXBaseCampMap* map = layer ? layer->getBaseCampMap() : nullptr;
    if (!validateOperation(kTutorialSet) || !hero || !hero->getData() || !hero->getCampData() || !map) return;
    const KXGameParameter::BuildingData* camp =
        KXGameParameter::sharedParameter()->getBuildingData(hero->getData()->HeroCampId, 1);
    if (!camp) return;
    const KXTileCoord tile = map->findClosestEmptyTile(camp->Width, camp->Height);
    map->setHeroSettingMode(hero->getCampData()->TypeId, tile, hero->id);
    layer->getUIManager()->clearUI(true);
}

void HeroController::replaceHero(const HeroData* hero) {
    const HeroData* target = getReplaceTargetData();
    if (!hero || !target) return;
    // The hero to place is remembered until the answer, as is the target chosen earlier through
    // setReplaceTargetData; sendApiRequest sends nothing unless both are set. In the text the hero
    // leaving is filled in first, then the one arriving.
    m_putHero = hero->id;
    std::string content =
        KXLocalizedString::replaceWithName(text("UI_HERO_POP_REPLACE_HERO_CONTENT"), heroName(target));
    content = KXLocalizedString::replaceWithName(content, heroName(hero));
    popup(text("UI_HERO_POP_REPLACE_HERO_TITLE"), content, menu_selector(HeroController::startReplaceHero));
}

void HeroController::startReplaceHero(engine::Ref*) {
    backLayer(nullptr);
    sendApiRequest(KXApi::kHeroChange);
}

void HeroController::removeHeroFromMap(const HeroData* hero) {
    if (!validateOperation(kNoTutorial) || !hero) return;
    m_removeTarget = hero->id;
    popup(text("UI_HERO_POP_REMOVE_TITLE"),
          KXLocalizedString::replaceWithName(text("UI_HERO_POP_REMOVE_CONTENT"), heroName(hero)),
          menu_selector(HeroController::startRemoveHero));
}

void HeroController::startRemoveHero(engine::Ref*) {
    backLayer(nullptr);
    sendApiRequest(KXApi::kHeroRemove);
}

// ---- Requests and answers ----------------------------------------------------------------------------------

void HeroController::sendApiRequest(int kind) {
    const auto callback = api_response_selector(HeroController::receiveSResponseForHeroRequest);
    switch (kind) {
        case KXApi::kHeroNormalLot:
            KXApiHero::drawNormalLot(this, callback);
            break;
        case KXApi::kHeroPremiumLot:
            KXApiHero::drawPremiumLot(this, callback);
            break;
        case KXApi::kHeroSequencePremiumLot:
            KXApiHero::drawSequencePremiumLot(this, callback, heroes()->isFirstHeroRareGachaAvailable());
            break;
        case KXApi::kHeroTutorialLot:
            KXApiHero::tutorialLottery(this, callback);
            break;
        case kLotteryCampaignRequest:
            heroes()->resetHeroBanners();
            KXApiHero::getLotCampaign(this, callback);
            break;
        case KXApi::kHeroRemove:
            if (m_removeTarget.empty()) return;
            KXApiHero::removeHeroFromMap(m_removeTarget, this, callback);
            break;
        case KXApi::kHeroChange:
            if (m_replaceTarget.empty() || m_putHero.empty()) return;
            KXApiHero::replaceHero(m_replaceTarget, m_putHero, this, callback);
            break;
        default:
            return;
    }
    // Reached only when the switch has sent something. The early returns above matter, because
    // addLastSent goes by the latest request and would otherwise record one that this call did not
    // make.
    m_requests.addLastSent();
    if (kind == kLotteryCampaignRequest) return;
    m_blockingRequests.addLastSent();
    if (KXMainGameLayer* layer = home()) layer->startConnect();
    setViewEnable(false);
}

void HeroController::receiveSResponseForHeroRequest(KXNetwork*, KXApi::ResponseData* response) {
    if (!response) return;
    // The request is forgotten before any check of the answer, so a failed one does not leave the
    // screen blocked. The screen is enabled again only when no other blocking request is still
    // out.
    m_requests.forget(response->request.sequence);
    m_blockingRequests.forget(response->request.sequence);
    if (response->type != kLotteryCampaignRequest) {
        if (KXMainGameLayer* layer = home()) layer->stopConnect();
    }
    if (!m_blockingRequests.isPending()) setViewEnable(true);
    // The tutorial draw is looked at before the general validity check, because a refusal with
    // status 403 can still carry a usable result. True means the answer has been dealt with
    // completely.
    if (response->type == KXApi::kHeroTutorialLot && onTutorialDrawAnswer(*response)) return;
    if (!KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    if (body.HasParseError() || !body.IsObject()) {
        if (response->type == KXApi::kHeroTutorialLot) endEmptyTutorialDraw();
        return;
    }
    switch (response->type) {
        case KXApi::kHeroRemove:
            onRemoveAnswer();
            break;
        case KXApi::kHeroChange: {
            const rapidjson::Value* buildingId = member(body, "buildingId");
            onChangeAnswer(buildingId && buildingId->IsString() ? buildingId->GetString() : std::string());
            break;
        }
        case KXApi::kHeroSequencePremiumLot:
            // The introductory offer set at the end of the tutorial is used up by the first
            // answered eleven draw, so it is switched off before the results are handled.
            heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
            onDrawAnswer(response->type, body);
            break;
        case KXApi::kHeroNormalLot:
        case KXApi::kHeroPremiumLot:
        case KXApi::kHeroTutorialLot:
            onDrawAnswer(response->type, body);
            break;
        case kLotteryCampaignRequest:
            onCampaignAnswer(body);
            break;
        default:
            break;
    }
    updateView();
}

void HeroController::onRemoveAnswer() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    KXCampHeroCamp* role = m_removeTarget.empty() ? nullptr : status->getHeroCampByHero(m_removeTarget);
    if (role) {
        int anchor = 0;
        // The building is looked up through the role's tile, so this must come before the role is
        // unregistered. A building found here also means that the home layer and its map exist,
        // which is why the removal below does not test them again.
        KXStaticObject* building = campOnMap(role, &anchor);
        status->unregisterHeroCamp(role);
        // The camp is the hero's own building: it leaves the map with the hero.
        if (building) home()->getBaseCampMap()->removeStaticObject(anchor);
        heroes()->updateHeroIsOnMap(m_removeTarget);
    }
    // A hero that has left the map can no longer be the one to be replaced, so that selection goes
    // too. With an empty remove target, no camp is touched.
    if (m_replaceTarget == m_removeTarget) m_replaceTarget.clear();
    m_removeTarget.clear();
}

void HeroController::onChangeAnswer(const std::string& buildingId) {
    // The camp is found by the hero it still holds, so the lookup must precede setHero. Afterwards
    // both heroes are refreshed, one having left the map and one having joined it. Without a
    // building id nothing is changed, but the selections are still cleared and the map returns to
    // its default mode.
    KXCampHeroCamp* camp =
        m_replaceTarget.empty() ? nullptr : KXUserStatus::sharedStatus()->getHeroCampByHero(m_replaceTarget);
    const HeroData* hero = m_putHero.empty() ? nullptr : heroes()->getHeroByUniqueId(m_putHero);
    if (camp && hero && !buildingId.empty()) {
        camp->setHero(hero, buildingId);
        heroes()->updateHeroIsOnMap(m_replaceTarget);
        heroes()->updateHeroIsOnMap(m_putHero);
    }
    m_replaceTarget.clear();
    m_putHero.clear();
    if (KXMainGameLayer* layer = home()) {
        if (layer->getBaseCampMap()) layer->getBaseCampMap()->setDefaultMode();
    }
}

// Turns each well-formed entry into a result: a hero of a type already owned is merged into the
// owned one, another is added as new. If the merge is refused, the hero's worth is counted as
// points. For example, an entry of an owned type that cannot be enhanced gives merged false and
// isNew false, which endAnimation later reads as the level limit case.
void HeroController::onDrawAnswer(int kind, const rapidjson::Value& body) {
    m_results.clear();
    int points = 0;
    const rapidjson::Value* drawn = member(body, "heroes");
    if (drawn && drawn->IsArray()) {
        for (const rapidjson::Value& entry : drawn->GetArray()) {
            const rapidjson::Value* typeValue = entry.IsObject() ? member(entry, "typeId") : nullptr;
            const rapidjson::Value* idValue = entry.IsObject() ? member(entry, "id") : nullptr;
            if (!typeValue || !typeValue->IsInt() || !idValue || !idValue->IsString()) continue;
            const int typeId = typeValue->GetInt();
            HeroLotResult result;
            if (HeroData* owned = heroes()->getHeroByTypeId(typeId)) {
                result.merged = heroes()->enhanceHero(owned->id, 1);
                if (!result.merged) points += HeroUtil::getImportanceOfHeroLife(owned);
                result.hero = owned;
            } else {
                const rapidjson::Value* limit = member(entry, "gradeLimit");
                // A type the master data does not know yet is not listed: it gives no result.
                result.hero = heroes()->addHero(typeId, 1, limit && limit->IsInt() ? limit->GetInt() : 1, 1,
                                                idValue->GetString());
                if (!result.hero) continue;
                heroes()->updateHeroExtraData(result.hero->id, 1, 0, 0);
                result.isNew = true;
            }
            const KXHeroData* master = result.hero->getData();
            // The result holds two records: hero is the player's own, possibly enhanced already,
            // while drawn is a separate one with the starting values of a fresh draw.
            result.drawn = HeroDataManager::createData(typeId, 1, master ? master->GradeLimit : 1, 1);
            m_results.push_back(result);
        }
    }
    KXMainGameLayer* layer = home();
    if (points > 0) {
        // The server turns capped duplicates into points and delivers them as gifts.
        KXUserStatus::sharedStatus()->setHasCoupon(true);
        if (layer) layer->updateCouponIcon();
    }
    // New and enhanced heroes can upset the order, so the list is sorted again by the type already
    // in use.
    heroes()->sort(heroes()->getSortType());
    setResource(body, "coin", KXResourceData::kCoin);
    setResource(body, "pan", KXResourceData::kPan);
    setResource(body, "gem", KXResourceData::kGem);
    setResource(body, "soul", KXResourceData::kLotteryPoint);
    auto* animation =
        m_results.empty() ? nullptr : dynamic_cast<HeroLotAnimation*>(createHeroViewNode("HeroLotAnimation"));
    if (!animation) {
        setViewEnable(true);
        if (kind == KXApi::kHeroTutorialLot) endEmptyTutorialDraw();
        return;
    }
    addAnimationLayer(animation);
    // The animation works on m_results itself, not on a copy, and endAnimation reads the same
    // vector, so it must stay unchanged until the animation has ended.
    animation->startAnimation(kind != KXApi::kHeroNormalLot, &m_results);
}

void HeroController::onCampaignAnswer(const rapidjson::Value& body) {
    const rapidjson::Value* campaigns = member(body, "campaign");
    if (!campaigns || !campaigns->IsArray() || campaigns->Empty()) return;
    for (const rapidjson::Value& entry : campaigns->GetArray()) {
        if (!entry.IsObject()) continue;
        const rapidjson::Value* premium = member(entry, "premium");
        engine::Dictionary* campaign = KXJson::jsonToDictionary(entry);
        if (!campaign) continue;
        // The slot is a reference to one of the two members, so the assignment below replaces that
        // member. The new dictionary is retained before the old one is released, and when an
        // answer has several campaigns of one kind the last one stays. An entry without a boolean
        // "premium" counts as normal.
        engine::Dictionary*& slot =
            premium && premium->IsBool() && premium->GetBool() ? m_premiumCampaign : m_normalCampaign;
        campaign->retain();
        if (slot) slot->release();
        slot = campaign;
    }
    const rapidjson::Value* banner = member(body, "banner");
    if (!banner || !banner->IsObject()) return;
    for (const bool premium : {true, false}) {
        const rapidjson::Value* list = member(*banner, premium ? "premium" : "normal");
        if (!list || !list->IsObject()) continue;
        std::vector<HeroBanner> banners;
        for (const char* key : kBannerKeys) {
            const rapidjson::Value* url = member(*list, key);
            if (!url || !url->IsString()) break;
            banners.push_back({url->GetString(), std::string()});
        }
        // Banners are taken over only as a full set. Collection stops at the first key without a
        // URL: if "s1" is absent, just the two before it are collected and the list is passed
        // over.
        if (banners.size() == HeroDataManager::kBannersPerList) heroes()->setHeroBanners(banners, premium);
    }
    heroes()->downloadBnners();
}

// ---- The draw animation's end ------------------------------------------------------------------------------

void HeroController::endAnimation(int) {
    setViewEnable(true);
    KXMainGameLayer* layer = home();
    if (layer) layer->getUIManager()->popUILayer(false);
    // In the tutorial the hero's status view is opened directly, since showHeroInfoView refuses to
    // work during it. Its finish callback, not a button of the result popups, carries on from
    // there.
    if (tutorialCheck(kTutorialDraw) && m_results.size() == 1) {
        HeroStatusView* view = createStatusView(m_results.front().hero);
        if (view) view->setFinishCallback(this, callfuncN_selector(HeroController::onTutorialPartEnd));
        pushPanel(view, true);
        return;
    }
    const engine::SEL_MenuHandler next = m_results.size() >= 2 ? menu_selector(HeroController::showLotResultList)
                                                               : menu_selector(HeroController::showLotResult);
    // Popups are stacked in reverse because checkPopup shows the last one first. With results A
    // merged, B new and C at its limit, C is pushed and then A; the player sees A, then C, then
    // the result list. B gets no popup. Each popup's button calls the same function again, which
    // shows the next or, when none is left, the results.
    for (auto result = m_results.rbegin(); result != m_results.rend(); ++result) {
        const std::string name = heroName(result->hero);
        if (result->merged) {
            addPopup(KXLocalizedString::replaceWithName(text("UI_HERO_POP_AUTOCOMPOTISION_TITLE"), name),
                     KXLocalizedString::replaceWithName(text("UI_HERO_POP_AUTOCOMPOTISION_CONTENT"), name), next,
                     nullptr);
        } else if (!result->isNew) {
            addPopup(KXLocalizedString::replaceWithName(text("UI_HERO_POP_LEVELLIMIT_TITLE"), name),
                     KXLocalizedString::replaceWithNumber(
                         KXLocalizedString::replaceWithName(text("UI_HERO_POP_LEVELLIMIT_CONTENT"), name),
                         HeroUtil::getImportanceOfHeroLife(result->hero)),
                     next, nullptr);
        }
    }
    settingLayerInfo();
    (this->*next)(nullptr);
}

void HeroController::showLotResult(engine::Ref*) {
    if (checkPopup() || m_results.empty()) return;
    showHeroInfoView(m_results.front().hero);
}

void HeroController::showLotResultList(engine::Ref*) {
    if (checkPopup()) return;
    // std::unique removes neighbouring duplicates only, so the sort must come first: types 7, 3, 7
    // become 3, 7, 7 and then 3, 7.
    std::sort(m_results.begin(), m_results.end(),
              [](const HeroLotResult& a, const HeroLotResult& b) { return a.hero->typeId < b.hero->typeId; });
    m_results.erase(
        std::unique(m_results.begin(), m_results.end(),
                    [](const HeroLotResult& a, const HeroLotResult& b) { return a.hero->typeId == b.hero->typeId; }),
        m_results.end());
    setSelectSubView(kResultListType);
}

// ---- Helpers -----------------------------------------------------------------------------------------------

engine::Node* HeroController::createHeroViewNode(const std::string& layoutName) {
    engine::Node* node = LayoutLoader::createNodeByLayoutName(layoutName, this);
    if (!node) {
        engine::Log::info("hero: layout %s did not load", layoutName.c_str());
        return nullptr;
    }
    if (auto* view = dynamic_cast<KXUIHeroLayer*>(node)) view->setHeroController(this);
    return node;
}

void HeroController::pushPanel(KXUILayer* panel, bool withSound) {
    KXMainGameLayer* layer = home();
    if (panel && layer) layer->getUIManager()->pushUILayer(panel, withSound);
}

void HeroController::setViewEnable(bool enable) {
    if (!m_tabContainer) return;
    if (enable) {
        m_tabContainer->enableLayer();
    } else {
        m_tabContainer->disableLayer();
    }
}

// Blocks the tabs beneath the animation. The answer handler may just have enabled them, so this
// disables them again until endAnimation.
void HeroController::addAnimationLayer(KXUILayer* layer) {
    setViewEnable(false);
    pushPanel(layer, false);
}

// ---- The hero tutorial -------------------------------------------------------------------------------------

void HeroController::setIsHeroTutorial(bool on) {
    m_isHeroTutorial = on;
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    // The observer is removed in both cases, so switching the tutorial on twice does not register
    // it twice and one building would not advance two steps.
    center->removeObserver(this, KXSettingTile::kSetBuildingNotification);
    if (on) {
        m_tutorialStep = kTutorialStory;
        // The tutorial leads to a placed hero camp: placing it cannot be cancelled.
        if (KXSettingTile* overlay = settingTile()) overlay->setEnableCancelMenu(false);
        center->addObserver(this, callfuncO_selector(HeroController::handleBuild),
                            KXSettingTile::kSetBuildingNotification);
        return;
    }
    m_tutorialStep = kNoTutorial;
    // The home buttons the tutorial held work again once it is over.
    if (KXMainGameLayer* layer = home()) {
        layer->resetMenuHandler();
        layer->endInGameTutorial();
    }
    removeTutorialNode();
}

// Called for a building set on the map during the tutorial. The hero shop and hero camps advance
// it, other buildings are ignored. A placed camp also gives back the cancel button that
// setIsHeroTutorial took away.
void HeroController::handleBuild(engine::Ref* object) {
    auto* building = dynamic_cast<KXStaticObject*>(object);
    if (!building || !m_isHeroTutorial) return;
    if (building->getType() == KXBuildingType::kHeroShop) {
        stepTutorial();
        return;
    }
    const KXGameParameter::BuildingData* record =
        KXGameParameter::sharedParameter()->getBuildingData(building->getType(), 1);
    if (!record || !KXGameParameter::isHeroCamp(*record)) return;
    if (KXSettingTile* overlay = settingTile()) overlay->setEnableCancelMenu(true);
    if (KXMainGameLayer* layer = home()) layer->resetMenuHandler();
    stepTutorial();
}

void HeroController::stepTutorial() {
    if (m_tutorialStep == kTutorialStory) showHeroView(kPremiumLotteryView);
    // m_tutorialStep names the step to run next, so it is read here and raised before the step
    // runs. Some steps call stepTutorial again at once when their story cannot be shown, and would
    // repeat themselves forever if the number had not moved on. The last step resets the number,
    // which a later increment would spoil.
    const int step = m_tutorialStep;
    if (step < kTutorialStory || step > kTutorialEnd) return;
    ++m_tutorialStep;
    engine::Log::info("hero: tutorial step %d", step);
    runTutorialStep(step);
}

void HeroController::runTutorialStep(int step) {
    switch (step) {
        case kTutorialStory:
            // A story that cannot be created must not stall the tutorial, so the next step runs
            // immediately.
            if (!playTutorialStory(2)) stepTutorial();
            break;
        case kTutorialArrow: {
            // The current tab is counted from one and the pages from zero, so tab 1 reads page 0.
            KXUILayer* page = m_tabContainer ? m_tabContainer->getTab(m_tabContainer->getCurrentTab() - 1) : nullptr;
            KXIndicator* arrow =
                page ? KXIndicator::createWithFileName(kTutorialArrowImage, KXIndicator::kDown) : nullptr;
            if (!arrow) break;
            arrow->setDirection(KXIndicator::kLeft);
            arrow->setPosition(kLotteryArrowPosition);
            page->addChild(arrow, kLotteryArrowZOrder);
            keepTutorialNode(arrow);
            break;
        }
        case kTutorialDraw:
            removeTutorialNode();
            // showHeroView opens nothing while a container is held, so the screen has to be quit
            // here for the hero list to be opened later in the tutorial.
            if (m_tabContainer) m_tabContainer->quitLayer();
            if (!playTutorialStory(3)) stepTutorial();
            break;
        case kTutorialHeroShop:
            selectHeroShop();
            break;
        case kTutorialList: {
            auto* list = m_tabContainer
                             ? dynamic_cast<HeroListView*>(m_tabContainer->getTab(m_tabContainer->getCurrentTab() - 1))
                             : nullptr;
            KXIndicator* arrow =
                list ? KXIndicator::createWithFileName(kTutorialArrowImage, KXIndicator::kDown) : nullptr;
            if (!arrow) break;
            arrow->setRotation(kListArrowRotation);
            arrow->setPosition(kListArrowPosition);
            list->addToTableView(arrow);
            keepTutorialNode(arrow);
            break;
        }
        case kTutorialSet:
            removeTutorialNode();
            if (!playTutorialStory(4)) stepTutorial();
            break;
        case kTutorialHowTo:
            showTutorialSlides({1, 2}, true);
            break;
        case kTutorialLastStory:
            // Without its script the last story's step ends the tutorial at once, as the other stories do.
            if (!playTutorialStory(5)) stepTutorial();
            break;
        case kTutorialEnd: {
            KXUserStatus::sharedStatus()->setHasCoupon(true);
            if (KXMainGameLayer* layer = home()) layer->updateCouponIcon();
            // These slides set no finish callback, since the tutorial is switched off on the next
            // line without waiting for them.
            showTutorialSlides({3}, false);
            setIsHeroTutorial(false);
            // The offer's times are in whole seconds: 5400000 microseconds give 5. The offer ends
            // kTutorialOfferSeconds after now and carries the price of the eleven draw.
            const int64_t now = engine::Clock::current().nowMicros() / 1000000;
            heroes()->setFirstHeroRareGachaInfo(true, HeroUtil::getLotteryCost(KXApi::kHeroSequencePremiumLot),
                                                now + kTutorialOfferSeconds, now);
            break;
        }
        default:
            break;
    }
}

// Returns false when there is no home layer or no such story; the caller then has to move the
// tutorial on itself. On true, onTutorialPartEnd is called when the story finishes.
bool HeroController::playTutorialStory(int part) {
    KXMainGameLayer* layer = home();
    KXStoryLayer* story =
        layer ? KXStoryLayer::createTutorialStory(kHeroTutorial, part, kTutorialTouchPriority) : nullptr;
    if (!story) return false;
    story->setFinishCallback(this, callfuncN_selector(HeroController::onTutorialPartEnd));
    layer->getUIManager()->pushUILayer(story, true);
    return true;
}

void HeroController::showTutorialSlides(const std::vector<int>& slides, bool thenStep) {
    KXMainGameLayer* layer = home();
    KXIllustrationLayer* show = layer ? KXIllustrationLayer::create(kTutorialTouchPriority) : nullptr;
    if (!show) {
        if (thenStep) stepTutorial();
        return;
    }
    for (const int slide : slides) {
        // The slide number selects both picture and text: slide 1 uses HowToUseHero1.png and
        // TUTORIAL_HERO_USE_1_CONTENT, so a new slide needs both.
        show->addIllustData("HowToUseHero" + std::to_string(slide) + ".png", "",
                            text(("TUTORIAL_HERO_USE_" + std::to_string(slide) + "_CONTENT").c_str()));
    }
    if (thenStep) show->setFinishCallback(this, callfuncN_selector(HeroController::onTutorialPartEnd));
    layer->getUIManager()->pushUILayer(show, true);
    show->start(true);
}

// Holds one arrow at a time, removing the previous one first. The retain lets removeTutorialNode
// use the pointer even if the page the arrow was placed on has already gone.
void HeroController::keepTutorialNode(KXIndicator* arrow) {
    removeTutorialNode();
    arrow->run();
    arrow->retain();
    m_tutorialNode = arrow;
}

void HeroController::removeTutorialNode() {
    if (!m_tutorialNode) return;
    m_tutorialNode->removeFromParentAndCleanup(true);
    m_tutorialNode->release();
    m_tutorialNode = nullptr;
}

void HeroController::selectHeroShop() {
    KXMainGameLayer* layer = home();
    KXBaseCampMap* map = layer ? layer->getBaseCampMap() : nullptr;
    if (!map) return;
    for (const auto& [index, building] : map->getBuildings()) {
        if (building->getType() != KXBuildingType::kHeroShop) continue;
        // Only the shop's menu opens, pointing at its hero list.
        map->setMovingMode(building->getTileX(), building->getTileY(), KXStaticObject::kMenuOwnSecond);
        map->moveToTargetTile();
        return;
    }
}

// Status 200 marks the tutorial as done in the save data and returns false, so the normal path
// handles the heroes. Status 403 names in its "status" field the hero type given before; if the
// player owns one, a single result is rebuilt from it and shown as if just drawn. In other cases
// false leaves the answer to the general checks.
bool HeroController::onTutorialDrawAnswer(const KXApi::ResponseData& response) {
    if (response.status == 200) {
        KXSaveData::sharedData()->setOnGameTutorial(kHeroTutorial);
        return false;
    }
    if (response.status != 403) return false;
    // A second tutorial draw is refused with the type it gave the first time.
    rapidjson::Document body;
    body.Parse(response.body.c_str());
    const rapidjson::Value* type = !body.HasParseError() && body.IsObject() ? member(body, "status") : nullptr;
    HeroData* owned = type && type->IsInt() ? heroes()->getHeroByTypeId(type->GetInt()) : nullptr;
    if (!owned) return false;
    KXSaveData::sharedData()->setOnGameTutorial(kHeroTutorial);
    m_results.clear();
    HeroLotResult result;
    result.hero = owned;
    result.isNew = true;
    const KXHeroData* master = owned->getData();
    result.drawn = HeroDataManager::createData(owned->typeId, 1, master ? master->GradeLimit : 1, 1);
    m_results.push_back(result);
    auto* animation = dynamic_cast<HeroLotAnimation*>(createHeroViewNode("HeroLotAnimation"));
    if (!animation) {
        endEmptyTutorialDraw();
        return true;
    }
    addAnimationLayer(animation);
    animation->startAnimation(true, &m_results);
    return true;
}

// Lets the tutorial go on when a draw has nothing to show. The check keeps it from skipping a step
// if the tutorial has already moved past the draw.
void HeroController::endEmptyTutorialDraw() {
    if (tutorialCheck(kTutorialDraw)) stepTutorial();
}

}  // namespace Tovin
