/*
 * Runs the home screen from creation to exit. init builds the camp map and asks for the user data;
 * that answer fills the player state, heroes, cards and held popups and sends further requests.
 * m_pendingCount tracks the requests still out, and endLoadData waits for it to reach zero before
 * it zooms in and shows the held popups one after another, with closing callbacks leading back
 * into it. onEnter and onExit publish and withdraw the layer as the live home, and leaving
 * discards the requests still unanswered.
 */
#include "camp/KXMainGameLayer.h"

#include <algorithm>

#include "Card/CardUtil.h"
#include "Event/EventActivityView.h"
#include "Event/EventInformation.h"
#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroResultView.h"
#include "LoginBonus/LoginBonusManager.h"
#include "LoginBonus/LoginBonusView.h"
#include "UILayer/KXUIQuestLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayerMenuProtocol.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXUserLiveChecker.h"
#include "core/KXApiEvent.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXBillingManager.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXTipsLayer.h"
#include "shell/KXUIBattleHistory.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"

namespace {

// The home layer now on stage, not owned. onEnter sets it, while onExit and the destructor clear
// it, so code that asks for the home must expect null.
KXMainGameLayer* g_live = nullptr;

constexpr const char* kCityMusic = "BGM_CITY";
constexpr const char* kNoticeModifiedKey = "InformationHtmlLastModified";
constexpr const char* kSpecialPopupFrame = "special_popup_2.png";
constexpr int kPremiumLotteryRequest = 161;
constexpr float kSpecialButtonDrop = 60.0f;
constexpr float kSpecialButtonScale = 0.8f;
constexpr float kZoomDelay = 0.8f;
constexpr float kZoomSeconds = 2.2f;
constexpr float kZoomEaseRate = 5.0f;
constexpr int kTutorialArrowDirection = 4;

// Fills the hooks from the constructor of a file-level constant, during static initialisation. The
// opening scene and the network screens can thus reach the home through function pointers alone.
// The alert hook does nothing while no home is live.
struct HomeSceneInstaller {
    HomeSceneInstaller() {
        OpeningScene::handovers().createHomeScene = KXMainGameLayer::createSceneFromOpening;
        KXNetworkScreens::hooks().isHomeLayerLive = [] { return g_live != nullptr; };
        KXNetworkScreens::hooks().openHomeNetworkAlert = [](const std::string& title, const std::string& message,
                                                            bool restart) {
            if (!g_live) return;
            g_live->stopConnect();
            g_live->openAlertWindow(title, message, restart);
        };
    }
} const kHomeSceneInstaller;

// Null when the key is absent or holds another type, so callers test the pointer and treat both
// cases alike.
engine::Array* arrayFor(const engine::Dictionary* answer, const char* key) {
    return dynamic_cast<engine::Array*>(answer->objectForKey(key));
}

engine::Dictionary* objectFor(const engine::Dictionary* answer, const char* key) {
    return dynamic_cast<engine::Dictionary*>(answer->objectForKey(key));
}

int intFor(const engine::Dictionary* answer, const char* key) {
    return answer->valueForKey(key)->intValue();
}

// Null when the layout's root is not a View; hold accepts that null and keeps nothing.
template <typename View>
View* readLayout(const char* name) {
    return dynamic_cast<View*>(Tovin::LayoutLoader::createNodeByLayoutName(name));
}

}  // namespace

// ---- Scene entries -----------------------------------------------------------------------------------------

KXRootScene* KXMainGameLayer::sceneWith(KXMainGameLayer* layer) {
    if (!layer) {
        // Every road home logs in first; a layer that could not start means the session is gone.
        engine::Log::info("home scene: no session, back to the title");
        return OpeningScene::createScene();
    }
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(layer, 1, kLayerTag);
    return scene;
}

KXRootScene* KXMainGameLayer::createScene() {
    KXRootScene* scene = sceneWith(create());
    if (KXRootScene* running = KXUtil::getRootScene()) running->moveLoadingLayerTo(scene);
    return scene;
}

KXRootScene* KXMainGameLayer::createSceneFromOpening() {
    auto* layer = new KXMainGameLayer();
    // Must be set before init, which is why create() is not used here: init sends the user-data
    // request, and its last argument depends on this flag.
    layer->m_fromOpening = true;
    if (!layer->init()) {
        delete layer;
        return sceneWith(nullptr);
    }
    layer->autorelease();
    return sceneWith(layer);
}

KXRootScene* KXMainGameLayer::createSceneBeginner() {
    KXMainGameLayer* layer = create();
    if (layer) layer->m_beginner = true;
    return sceneWith(layer);
}

KXMainGameLayer* KXMainGameLayer::create() {
    auto* layer = new KXMainGameLayer();
    if (!layer->init()) {
        // A layer that failed to start was never handed to the autorelease pool, so it is deleted
        // directly. Its destructor therefore has to cope with a half-built layer.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXMainGameLayer* KXMainGameLayer::sharedMainGameLayer() {
    return g_live;
}

// ---- Construction ------------------------------------------------------------------------------------------

KXMainGameLayer::KXMainGameLayer() {
    // The user-data answer fills a fresh player state; nothing of the previous screen's may leak into it.
    KXUserStatus::destroyStatus();
}

KXMainGameLayer::~KXMainGameLayer() {
    // Clears the pointer only if it is this layer's own, so destroying a layer that never entered
    // leaves the live home in place.
    if (g_live == this) g_live = nullptr;
    releaseTutorialCardController(m_tutorialCardController);
    // A layer dropped before it ever entered a scene still has its first request queued.
    m_sentRequests.discardAll();
    if (m_stopMusic) KXAudioEngine::sharedEngine()->stopBGM(kCityMusic);
    KXUserStatus::sharedStatus()->clearBuildingData();
    // The chain can end at the hero results or the special popup with other popups still held.
    engine::safeRelease(m_questCounter);
    dropHeld(m_attackReport);
    dropHeld(m_raidActivity);
    dropHeld(m_loginBonus);
    dropHeld(m_heroResult);
}

// Returns false when the base, the map or the session is missing, and sceneWith then leads back to
// the title. The session is tested last, just before the first request, so a layer refused there
// has already started the music and loaded its textures; the destructor deals with what is left.
bool KXMainGameLayer::init() {
    if (!KXUIStatusLayer::init()) return false;
    addChild(KXUserLiveChecker::create(this), kLiveCheckerZOrder);
    m_campMap = KXBaseCampMap::create();
    if (!m_campMap) return false;
    placeCampMap();
    addChild(m_campMap, 1);
    m_loaded = false;
    KXAudioEngine::sharedEngine()->playBGM(kCityMusic, true);
    KXTextureCache::loadCache(KXTextureCache::GuildFlags);
    KXTextureCache::loadCache(KXTextureCache::CardTown);
    KXTextureCache::loadCache(KXTextureCache::HeroTown);
    // The player panel shows once the user data has filled it.
    getContainer()->setVisible(false);
    // The popup manager and the event controller get their owner before the first request goes
    // out, because handling the answer can already push popups.
    m_uiManager.setTarget(this);
    m_eventController.setOwner(this);
    if (KXNetwork::sharedNetrork()->getSessionKey().empty()) return false;
    sendAPIRequest(kRequestUserData);
    return true;
}

void KXMainGameLayer::placeCampMap() {
    // Taken before the map is scaled and moved: it is where startZoomInAnimation brings the map
    // back to. Reading it later would make the zoom end at the shrunken map's position.
    m_campStartPosition = m_campMap->getPosition();
    m_campMap->setScale(m_campMap->getMinScale());
    const engine::Rect box = m_campMap->boundingBox();
    const engine::Point centre(box.getMidX(), box.getMidY());
    m_campMap->setPosition(engine::Point(640.0f - centre.x, centre.y + 360.0f));
}

// ---- Load sequence -----------------------------------------------------------------------------------------

void KXMainGameLayer::sendAPIRequest(int type) {
    // Counted before the request is sent, so that endLoadData cannot take the load for finished
    // while this one is out. Every request sent here needs exactly one matching decrement in
    // receiveAPIResponse.
    ++m_pendingCount;
    const auto callback = static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse);
    switch (type) {
        case kRequestUserData:
            KXApiUser::getUserDataAsync(KXNetwork::sharedNetrork()->getUserID(), this, callback, !m_fromOpening);
            break;
        case kRequestHistory:
            KXApiUser::getHistory(this, callback);
            break;
        case kRequestRaidLog:
            KXApiRaidBoss::getRaidBossLog(this, callback);
            break;
        case kRequestBanners:
            KXApiEvent::getBanners(this, callback);
            break;
        case kRequestNotice:
            KXApiUser::checkNoticeUpdate(KXApi::getStaticResourceUrl(kNoticeResourceKind), this, callback);
            break;
        default:
            // Nothing was sent for an unknown type, so the count is put back; otherwise
            // endLoadData would wait for an answer that never comes.
            --m_pendingCount;
            return;
    }
    // Remembers the request just sent, so that onExit can discard it if the layer leaves before
    // the answer. It has to follow the send directly, with no other request in between.
    m_sentRequests.addLastSent();
}

void KXMainGameLayer::receiveAPIResponse(KXNetwork*, KXApi::ResponseData* response) {
    // The answer has arrived, so its request is no longer one to discard on leaving.
    m_sentRequests.forget(response->request.sequence);
    switch (response->type) {
        case kRequestUserData:
            onUserData(response);
            break;
        case kRequestHistory:
            onBattleLog(response);
            break;
        case kRequestRaidLog:
            onRaidLog(response);
            break;
        case kRequestBanners:
            onBanners(response);
            break;
        case kRequestNotice:
            onNoticeCheck(response);
            break;
        default:
            // Leaves without lowering the count, as sendAPIRequest does not count types it does
            // not know.
            return;
    }
    // Lowered only after the handler has run, because handlers send follow-up requests. The user
    // data starts at 1; history and banners alone raise it to 3, and it drops to 2 here, so
    // endLoadData keeps waiting. Lowering it first would let it touch zero in between.
    --m_pendingCount;
    endLoadData();
}

void KXMainGameLayer::onRaidLog(KXApi::ResponseData* response) {
    // A refused log has nothing to report.
    if (response->status != 200) return;
    engine::Dictionary* data = KXJson::parseJsonToDictionary(response->body);
    auto* view = readLayout<EventActivityView>("RaidBossActivityView");
    // The view is filled on every load but kept only when the player came from the opening, so
    // returning home from elsewhere does not show the raid popup again.
    if (view && view->setEventData(data) && m_fromOpening) hold(m_raidActivity, view);
}

void KXMainGameLayer::onBanners(KXApi::ResponseData* response) {
    if (response->status != 200) return;
    if (engine::Array* urls = Tovin::EventInformation::parseBannerList(response->body))
        Tovin::EventInformation::Instance()->setAdvertisementBanners(urls);
}

void KXMainGameLayer::onNoticeCheck(const KXApi::ResponseData* response) {
    // A failed check says nothing about the page: only a real answer may reopen the notice.
    if (response->status != 200 || response->lastModified.empty()) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // The flag is only raised here, never lowered; finishChain clears it once the notice has been
    // opened. The new stamp is stored at once, so the same page does not count as changed at the
    // next check.
    if (store->getStringForKey(kNoticeModifiedKey) != response->lastModified) m_noticeChanged = true;
    store->setStringForKey(kNoticeModifiedKey, response->lastModified);
    store->flush();
}

// ---- The user data -----------------------------------------------------------------------------------------

void KXMainGameLayer::onUserData(KXApi::ResponseData* response) {
    // m_loaded stays false on this path, so endLoadData still removes the loading layer and zooms
    // in, but stops before the popup chain.
    if (response->status != 200) {
        KXApi::ResponseData copy = *response;
        KXApi::isValidSyncResponse(&copy);
        return;
    }
    KXNetwork* network = KXNetwork::sharedNetrork();
    network->resetRetryCount();
    network->getNetworkCache()->resetCache();
    // The follow-ups go out before the body is parsed, while this answer is still counted. If
    // parsing then fails, their answers are still handled, but the popup chain stays shut because
    // m_loaded is never set.
    sendAPIRequest(kRequestHistory);
    checkServerNotice();
    sendAPIRequest(kRequestBanners);
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    if (!answer || !m_campMap->loadSaveData(answer)) {
        openAlertWindow(KXLocalizedString::get("UI_NET_ERROR_TITLE"),
                        KXLocalizedString::getNetworkErrorMessage(response), true);
        return;
    }
    applyUserData(answer);
    logCampLoaded();
}

void KXMainGameLayer::logCampLoaded() const {
    int walls = 0;
    int weeds = 0;
    for (const auto& [index, building] : m_campMap->getBuildings()) {
        // Each comparison adds 1 or 0. With 120 entries, 75 walls and 10 weeds, 35 are reported as
        // buildings.
        walls += building->getType() == KXBuildingType::kWall;
        weeds += building->getType() == KXStaticObject::kWeedsType;
    }
    const int others = static_cast<int>(m_campMap->getBuildingCount()) - walls - weeds;
    engine::Log::info("home: camp loaded: %d buildings, %d walls, %d weeds, %d units", others, walls, weeds,
                      KXUserStatus::sharedStatus()->getTotalCharacterCount());
}

void KXMainGameLayer::applyUserData(engine::Dictionary* answer) {
    // The heroes come first because holdHeroResults further down looks them up by id.
    applyHeroes(answer);
    if (LoginBonusManager::Instance()->canGetLoginBonus())
        hold(m_loginBonus, readLayout<LoginBonusView>("LoginBonusView"));
    Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    events->setEventInfo(objectFor(answer, "event"));
    // Depends on the event info set just above. The request is counted while the user data is
    // still pending, so the popup chain waits for the raid log as well.
    if (events->getEventKind() == Tovin::EventInformation::kRaidBossKind) sendAPIRequest(kRequestRaidLog);
    // An answer without a name leaves both stored names as they were.
    if (answer->objectForKey("name")) {
        m_userName = answer->valueForKey("name")->text();
        KXUserStatus::sharedStatus()->setName(m_userName);
    }
    applyCards(answer);
    holdAttackReport(answer);
    holdHeroResults(answer);
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    if (engine::Dictionary* boost = objectFor(answer, "heroBoost")) {
        heroes->setHeroExpBoostInfo(boost->valueForKey("rate")->floatValue(), intFor(boost, "gem"),
                                    intFor(boost, "time"));
    }
    heroes->setCampaignText(answer->valueForKey("heroGachaPopupText")->text());
    applyPurchaseLimits(answer);
    // Opens the popup chain to endLoadData, which runs after this handler returns. By now the
    // attack report, hero results and login bonus are held if there is anything to show.
    m_loaded = true;
    m_tileMenuView = KXTileMenuView::create();
    addChild(m_tileMenuView, kTileMenuZOrder);
    setupCityUI();
    resetClanChatView();
    // Kept after setupCityUI, since it looks up the attack button by tag and gives up if there is
    // none.
    pointNewPlayerAtAttack();
    showCardLotteryTip();
}

void KXMainGameLayer::applyHeroes(engine::Dictionary* answer) {
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    // Emptied before the new list is set, so a hero missing from this answer does not linger from
    // an earlier one.
    heroes->purgeData();
    heroes->setHeroes(arrayFor(answer, "heroes"));
    // Every user-data answer brings the heroes anew, so the hero screens must read them again.
    heroes->setStale(false);
    heroes->setFirstHeroRareGachaInfo(
        answer->valueForKey("canDrawFirstHeroRareGacha")->boolValue(), intFor(answer, "firstHeroRareGachaGemAmount"),
        answer->valueForKey("firstHeroRareGachaEndTime")->int64Value(), answer->valueForKey("time")->int64Value());
}

void KXMainGameLayer::applyCards(engine::Dictionary* answer) {
    engine::Array* cards = arrayFor(answer, "cards");
    // A missing or empty card array leaves the controller's list untouched, while decks and draw
    // counts are set either way.
    if (cards && cards->count() > 0) m_cardController.setCardList(cards);
    m_cardController.setDeckByArray(arrayFor(answer, "attackDeck"), arrayFor(answer, "defenceDeck"));
    m_cardController.setPremiumDrawCount(intFor(answer, "gachaDrawCount"),
                                         answer->valueForKey("canDrawFreeGacha")->boolValue());
    KXUserStatus::sharedStatus()->setMaxCard(intFor(answer, "maxCard"));
}

void KXMainGameLayer::holdAttackReport(engine::Dictionary* answer) {
    engine::Array* alerts = arrayFor(answer, "alert");
    // Attack reports are shown only on arrival from the opening, and only if there is at least one
    // alert.
    if (!m_fromOpening || !alerts || alerts->count() == 0) return;
    hold(m_attackReport, KXUIBattleHistory::create(alerts, answer->valueForKey("time")->int64Value()));
}

void KXMainGameLayer::holdHeroResults(engine::Dictionary* answer) {
    engine::Array* alerts = arrayFor(answer, "heroAlert");
    if (!alerts || alerts->count() == 0) return;
    auto* view = readLayout<HeroResultView>("HeroResultView");
    if (!view) return;
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    for (engine::Ref* item : alerts->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        const Tovin::HeroData* hero = entry ? heroes->getHeroByUniqueId(entry->valueForKey("id")->text()) : nullptr;
        if (!hero) continue;
        // Rebuilds the hero as it was before the gain, taking type, grade limit and camp grade
        // from the current hero and level and experience from the alert. An entry with beforeLevel
        // 5 and beforeXp 40, for a hero now at 90, yields a level 5 record with 40, paired with
        // 90.
        Tovin::HeroData before = Tovin::HeroDataManager::createData(hero->typeId, intFor(entry, "beforeLevel"),
                                                                    hero->gradeLimit, hero->heroCampGrade);
        before.xp = intFor(entry, "beforeXp");
        view->pushData(before, hero->xp);
    }
    // Entries whose hero is unknown were skipped, so the view may be empty; it is then not held
    // and the chain passes over it.
    if (view->getRowCount() > 0) hold(m_heroResult, view);
}

void KXMainGameLayer::applyPurchaseLimits(engine::Dictionary* answer) {
    KXBillingManager* billing = KXBillingManager::sharedManager();
    billing->setAge(intFor(answer, "age"));
    billing->setMonthlyPurchaseSum(answer->valueForKey("monthlyPurchaseSum")->floatValue());
}

void KXMainGameLayer::pointNewPlayerAtAttack() {
    // Uses the same threshold as the special popup in the chain: up to this stage the player gets
    // the arrow, beyond it the popup, never both on one value.
    if (KXSaveData::sharedData()->getClearedStage() > kSpecialPopupTextureStage) return;
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    engine::Node* attack = getMenuItemByTag(kAttackButtonTag);
    if (!attack) return;
    KXIndicator* arrow = KXIndicator::createWithFileName("tutorial_arrow_1_big.png", kTutorialArrowDirection);
    if (!arrow) return;
    // Lifts the arrow by the button's height: a button at y 80 that is 120 high puts it at y 200.
    arrow->setPosition(engine::Point(attack->getPositionX(), attack->getPositionY() + attack->getContentSize().height));
    addChild(arrow, kTutorialArrowZOrder);
    arrow->run();
}

void KXMainGameLayer::showCardLotteryTip() {
    if (!m_tipsLayer || !KXGameParameter::sharedParameter()->isBuiltBuilding(KXBuildingType::kWitchLab)) return;
    const int price = Tovin::CardUtil::getLotteryCost(kPremiumLotteryRequest, getGachaDrawCount());
    // The hint appears only when the price for the current draw count differs from the first gem
    // cost.
    if (price == KXGameParameter::sharedParameter()->getPremiumGachaGemCost1()) return;
    char key[48];
    // The draw count selects the text, so 3 gives UI_TIPS_TEXT_CARD_LOTTERY_3. The prefix has 26
    // characters and an int at most 11, which with the terminator fits in 48.
    std::snprintf(key, sizeof key, "UI_TIPS_TEXT_CARD_LOTTERY_%d", getGachaDrawCount());
    m_tipsLayer->showHint(KXLocalizedString::get(key).c_str());
}

// ---- The popup chain ---------------------------------------------------------------------------------------

void KXMainGameLayer::endLoadData() {
    // Runs after each handled answer and again as the closing callback of popups, so every step
    // below must bear repeating. Until the last counted answer is in, it does nothing.
    if (m_pendingCount > 0) return;
    if (KXRootScene* scene = KXRootScene::of(this)) scene->removeLoadingLayer();
    // The zoom and the campaign request belong to the first completed load only, not to the later
    // passes that closing a popup brings.
    if (!m_zoomDone) {
        m_zoomDone = true;
        startZoomInAnimation();
        if (KXGameParameter::sharedParameter()->isSatisfyCastle(KXBuildingType::kHeroShop, 1)) {
            // Goes through the hero controller and does not raise m_pendingCount here, so the
            // popups do not wait for it.
            m_heroController.sendApiRequest(Tovin::HeroController::kLotteryCampaignRequest);
        }
    }
    // The chain is consulted only once the user data is applied. A true result means a popup was
    // just pushed, so finishing has to wait for a later pass.
    if (!m_loaded || showNextChainedPopup()) return;
    finishChain();
}

bool KXMainGameLayer::showNextChainedPopup() {
    // Shows at most one popup per call, in the order of the tests. Each held popup is dropped from
    // its slot as it is shown, so the next pass moves on to the one after it.
    if (KXUILayer* report = m_attackReport) {
        // Until the battle-log tutorial is seen, closing the report leads into it.
        if (KXSaveData::sharedData()->getOnGameTutorial(2)) {
            report->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::endLoadData));
        } else {
            report->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::startTutorialHistory));
        }
        engine::Log::info("home: chain: attack report");
        m_uiManager.pushUILayer(report, true);
        // Released only after the push: until then the slot's reference is what keeps the popup
        // alive.
        dropHeld(m_attackReport);
        return true;
    }
    if (KXUILayer* heroes = m_heroResult) {
        engine::Log::info("home: chain: hero results");
        m_uiManager.pushUILayer(heroes, true);
        dropHeld(m_heroResult);
        return true;
    }
    if (KXUILayer* raid = m_raidActivity) {
        engine::Log::info("home: chain: raid activity");
        m_uiManager.pushUILayer(raid, true);
        raid->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::endLoadData));
        dropHeld(m_raidActivity);
        return true;
    }
    KXSaveData* save = KXSaveData::sharedData();
    if (save->getClearedStage() > kSpecialPopupTextureStage && !save->getSpecialPopupShown()) {
        engine::Log::info("home: chain: special popup");
        // Marked before it is shown, so a later pass or visit does not show it again.
        save->setSpecialPopupShown();
        showSpecialPopup();
        return true;
    }
    // The cast covers both an empty slot and a view of another class; either way the chain ends
    // here with false.
    if (auto* bonus = dynamic_cast<LoginBonusView*>(m_loginBonus)) {
        engine::Log::info("home: chain: login bonus");
        bonus->setData();
        bonus->setFinishCallback(this, callfuncN_selector(KXMainGameLayer::endLoadData));
        m_uiManager.pushUILayer(bonus, true);
        dropHeld(m_loginBonus);
        return true;
    }
    return false;
}

void KXMainGameLayer::showSpecialPopup() {
    KXMessageLayer* popup = KXMessageLayer::create("", "", kSpecialPopupFrame);
    popup->setOKCallback(nullptr, nullptr);
    if (engine::Node* ok = popup->getMenuItem(KXMessageLayer::kOKTag)) {
        // Moves the button down by 60 from where it stands, so y 200 becomes 140.
        ok->setPositionY(ok->getPositionY() - kSpecialButtonDrop);
        ok->setScale(kSpecialButtonScale);
    }
    m_uiManager.pushUILayer(popup, true);
}

void KXMainGameLayer::finishChain() {
    // When this returns true the notice is not opened and its flag stays set, so a later pass can
    // still open it.
    if (checkStory()) return;
    engine::Log::info("home: chain: done%s", m_noticeChanged ? ", notice" : "");
    if (m_noticeChanged) {
        openNotice(false);
        m_noticeChanged = false;
    }
    m_cardController.sendApiRequest(Tovin::CardController::kLotteryCampaignRequest);
    // The quest panel, kept off screen, asks for the missions and counts the badge as it counts its own rows; the
    // load sequence does not wait for it.
    engine::assignRetained(m_questCounter, static_cast<KXUILayer*>(KXUIQuestLayer::create()));
}

void KXMainGameLayer::startZoomInAnimation() {
    // Scale and move run together, so the map reaches full size just as it reaches its start
    // position. With the 0.8 second delay before the 2.2 second zoom, the whole takes 3 seconds.
    auto* zoom = engine::Spawn::create(
        {engine::ScaleTo::create(kZoomSeconds, 1.0f), engine::MoveTo::create(kZoomSeconds, m_campStartPosition)});
    m_campMap->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kZoomDelay), engine::EaseInOut::create(zoom, kZoomEaseRate)}));
}

void KXMainGameLayer::hold(KXUILayer*& slot, KXUILayer* popup) {
    if (!popup) return;
    // Retained before the old content is dropped, so holding the popup that is already in the slot
    // does not destroy it. A null popup returned above and left the slot as it was.
    popup->retain();
    dropHeld(slot);
    slot = popup;
}

void KXMainGameLayer::dropHeld(KXUILayer*& slot) {
    if (slot) slot->release();
    // Cleared so that a second call finds nothing to release; the destructor relies on this for
    // popups the chain has already shown.
    slot = nullptr;
}

// ---- Leaving -----------------------------------------------------------------------------------------------

void KXMainGameLayer::restartGame() {
    KXAudioEngine::sharedEngine()->stopBGM();
    // Connections are dropped before the scene changes, so no answer for the old session is
    // waiting when the title takes over.
    KXNetwork::sharedNetrork()->discardAllConnection();
    engine::Director::getInstance()->replaceScene(OpeningScene::createScene());
}

void KXMainGameLayer::onEnterBackground() {
    if (KXRootScene* scene = KXUtil::getRootScene()) scene->stopApp();
}

void KXMainGameLayer::onEnterForeground() {
    if (KXRootScene* scene = KXUtil::getRootScene()) scene->resumeApp();
}

void KXMainGameLayer::onEnter() {
    KXUIStatusLayer::onEnter();
    // A layer without m_sharedHome still enters and observes, but sharedMainGameLayer never
    // returns it.
    if (m_sharedHome) g_live = this;
    KXAudioEngine::sharedEngine()->resumeBGM();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // The observers, back button handler, hooks and root scene entry made from here on are each
    // undone in onExit; anything added here needs its counterpart there.
    centre->addObserver(this, callfuncO_selector(KXMainGameLayer::onEnableUILayer), "EnableUILayer");
    centre->addObserver(this, callfuncO_selector(KXMainGameLayer::onDisableUILayer), "DisableUILayer");
    centre->addObserver(this, callfuncO_selector(KXMainGameLayer::onReloadTopPanel), "updateUIView");
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this,
                                                                  callfuncO_selector(KXMainGameLayer::onBackButton));
    observeHomeNotifications();
    pushToRootScene();
    installHomeHooks();
}

void KXMainGameLayer::onExit() {
    // Compares first, so that a layer on its way out does not clear the pointer of another home
    // that has already entered.
    if (g_live == this) g_live = nullptr;
    // The network queue does not retain its targets: answers still on their way must not reach a layer that left.
    m_sentRequests.discardAll();
    removeHomeHooks();
    if (auto* notice = dynamic_cast<KXWebView*>(getChildByTag(kNoticeWebViewTag))) notice->close();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    popFromRootScene();
    KXUIStatusLayer::onExit();
}

void KXMainGameLayer::onEnableUILayer(engine::Ref*) {
    enableLayer();
}

void KXMainGameLayer::onDisableUILayer(engine::Ref*) {
    disableLayer();
}

void KXMainGameLayer::onReloadTopPanel(engine::Ref*) {
    // Does nothing when no panel is open.
    if (KXUILayer* top = m_uiManager.getTopUILayer()) top->reloadView();
}

void KXMainGameLayer::onBackButton(engine::Ref*) {
    pushBackButton();
}
