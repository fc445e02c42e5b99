/*
 * Runs the title screen from the first tap to the scene that follows it. A tap sends either a
 * waiting account migration or a login, and the login answer passes a fixed row of checks: client
 * version, tutorial, penalty notice, running attack. Past them the billing recovery reports back
 * by notification, which starts the asset check, and the finished check brings the home scene.
 * Refused or failed answers lead to a new registration, a popup or an error page. Sent requests
 * are remembered by sequence number, so that leaving the scene can discard the unanswered ones.
 */
#include "shell/OpeningScene.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "KXBuildSettings.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXBillingManager.h"
#include "core/KXDevice.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXOS.h"
#include "core/KXReward.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "shell/KXAssetDownLoadingLayer.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMenuItemFunctor.h"
#include "shell/KXMenuItemImage.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXOpeningMovieScene.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningOption.h"

namespace {

using engine::Point;

constexpr int kTitleSheetGroup = 0;
constexpr int kCommonSheetGroup = 9;
constexpr int kDroppedSheetGroup = 7;
constexpr const char* kThemeMusic = "THEMA";
constexpr const char* kPopupFrame = "message_base.png";
constexpr const char* kHintBarImage = "loading_hint_bar.png";
constexpr const char* kPlatformName = "android";
constexpr const char* kUpdatePage = "release/ja/update.html";
constexpr const char* kLoginErrorPage = "release/ja/loginerror.html";
constexpr const char* kBridgeSiteQuery = "?utm_source=emberfall&utm_medium=app";
constexpr int kLoadingPriority = -777;
constexpr int kErrorPageFromFailure = 3;
constexpr float kStartLabelFontSize = 36.0f;
constexpr float kStartLabelFadeSeconds = 1.0f;
constexpr float kMovieFadeSeconds = 3.0f;
constexpr float kCountdownStep = 1.0f;
constexpr float kBlockingEndFadeSeconds = 1.5f;
constexpr int kBlockingEndZOrder = 9999999;
constexpr float kBridgeSelectedScale = 1.07f;
// Minus half of the 0.07 by which the selected image grows, so that it swells about its centre:
// seen from its lower left corner, an image 100 wide becomes 107 wide and starts 3.5 further left.
constexpr float kBridgeSelectedShift = -0.035f;
const engine::Color3B kBridgeSelectedTint{220, 220, 220};
const engine::Color3B kBoardYellow{102, 101, 0};
const engine::Color3B kBlack{0, 0, 0};
const Point kCentre(640.0f, 360.0f);

// Null for a null body, a missing key or a value of another type, so callers need a single test.
const engine::Dictionary* dictionaryOf(const engine::Dictionary* body, const char* key) {
    return body ? dynamic_cast<const engine::Dictionary*>(body->objectForKey(key)) : nullptr;
}

// A missing value and a real 0 look the same to the caller. The callers here are written for that:
// no attack time, no bonus points and no cups all read as 0.
int intOf(const engine::Dictionary* body, const char* key) {
    const engine::String* value = body ? body->valueForKey(key) : nullptr;
    return value ? value->intValue() : 0;
}

// Up to three integers; what is missing or unreadable counts as 0.
std::vector<int> versionParts(const std::string& version) {
    std::vector<int> parts(3, 0);
    std::istringstream in(version);
    std::string part;
    for (std::size_t i = 0; i < parts.size() && std::getline(in, part, '.'); ++i) {
        // atoi takes the leading digits and stops there: "3b" counts as 3, "beta" as 0.
        parts[i] = std::atoi(part.c_str());
    }
    return parts;
}

std::string countdownText(float seconds) {
    // The fraction is cut off, not rounded: 125.9 becomes 125, shown as 2 minutes and 05 seconds.
    // Minutes are not split into hours, so 3700 seconds read as 61 minutes 40.
    const int whole = static_cast<int>(seconds);
    const std::string minutes = KXLocalizedString::get("UI_TIME_CONTENT_MINUTES");
    const std::string secondsUnit = KXLocalizedString::get("UI_TIME_CONTENT_SECOND");
    char text[256];
    std::snprintf(text, sizeof(text), "%d%s%02d%s", whole / 60, minutes.c_str(), whole % 60, secondsUnit.c_str());
    return text;
}

engine::LabelTTF* boardLabel(const char* key, float fontSize, const Point& position) {
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get(key), fontSize);
    label->setColor(kBlack);
    label->setPosition(position);
    return label;
}

// Starts with alpha 0; it covers nothing until the caller runs a fade on it.
engine::LayerColor* blackCurtain(float offsetX, float offsetY) {
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    curtain->setPosition(offsetX, offsetY);
    return curtain;
}

// Installed while the library loads, so every way back to the title (the request road, the re-login check, the
// maintenance notice, the opening movie, the asset download) makes a real title scene.
struct TitleSceneInstaller {
    TitleSceneInstaller() { KXNetworkScreens::hooks().replaceWithTitleScene = OpeningScene::replaceOpeningScene; }
} const kTitleSceneInstaller;

}  // namespace

// The static inside the function is built on first use, so other code can fill it in without
// depending on the order in which globals are set up. Entries may stay empty; each use here tests
// its entry first.
OpeningScene::Handovers& OpeningScene::handovers() {
    static Handovers handovers;
    return handovers;
}

KXRootScene* OpeningScene::createScene() {
    KXRootScene* scene = KXRootScene::create();
    OpeningScene* layer = create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

OpeningScene* OpeningScene::create() {
    return engine::createWithInit<OpeningScene>();
}

void OpeningScene::replaceOpeningScene() {
    engine::Director* director = engine::Director::getInstance();
    // Without a loading layer the attack board hangs directly on the running scene, so it is taken
    // down here before the scene is replaced.
    if (engine::Scene* running = director->getRunningScene()) running->removeChildByTag(kBlockingBoardTag, true);
    director->replaceScene(createScene());
}

bool OpeningScene::isVersionOlder(const std::string& application, const std::string& oldestSupported) {
    // Vectors compare part by part as numbers, so 1.9.0 is older than 1.10.0, where comparing the
    // texts would say the opposite. Equal versions are not older.
    return versionParts(application) < versionParts(oldestSupported);
}

OpeningScene::OpeningScene() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

OpeningScene::~OpeningScene() {
    // Covers a layer destroyed while it still holds the board. After stopBlocking the pointer is
    // null, so the board is not released twice.
    if (m_blockingBoard) m_blockingBoard->release();
    engine::TextureCache::getInstance()->removeTextureForKey(kHintBarImage);
}

bool OpeningScene::init() {
    if (!KXUILayer::init()) return false;
    KXTextureCache::loadCache(kTitleSheetGroup);
    KXTextureCache::loadCache(kCommonSheetGroup);
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->preLoadAllEffects();
    audio->playBGM(kThemeMusic, true);
    setUpTitleImages();
    setUpStartLabel();
    setUpOptionButton();
    setUpBridgeButton();
    // The movie plays only for an idle player: the first finished touch cancels this timer.
    scheduleOnce(schedule_selector(OpeningScene::playOpeningMovie), kIdleMovieDelay);
    setTouchEnabled(true);
    return true;
}

void OpeningScene::setUpTitleImages() {
    // The changed pixel format is global state for the images created below. It has to be restored
    // before leaving this method, or textures loaded later would get it too.
    KXTextureCache::saveAndSetCurrentPixelFormat(engine::PixelFormat::RGBA8888);
    engine::Sprite* image = KXUtil::sprite("title_image.jpg");
    image->setPosition(kCentre);
    addChild(image, kTitleImageZOrder, kTitleImageTag);
    engine::Sprite* logo = KXUtil::sprite("title_logo.png");
    logo->setPosition(kCentre);
    // The logo is a child of the image, so its position counts from the image's corner and it
    // follows the image if that is moved or scaled.
    image->addChild(logo);
    KXTextureCache::restoreCurrentPixelFormat();
}

void OpeningScene::setUpStartLabel() {
    engine::LabelTTF* label = KXUtil::createLabel("TAP HERE TO START...", kStartLabelFontSize);
    label->setPosition(Point(640.0f, 72.0f));
    // The endless sequence begins with a fade in, so the label has to start invisible or it would
    // jump on the first frame. One full blink takes two seconds.
    label->setOpacity(0);
    label->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::FadeIn::create(kStartLabelFadeSeconds), engine::FadeOut::create(kStartLabelFadeSeconds)})));
    addChild(label);
}

void OpeningScene::setUpOptionButton() {
    KXMenuItemImage* item = KXMenuItemImage::create();
    item->setNormalImage(KXUtil::sprite("icon_option_for_top.png"));
    item->setSelectedImage(KXUtil::sprite("icon_option_for_top.png"));
    item->setTarget(this, menu_selector(OpeningScene::pushOption));
    item->setPosition(Point(70.0f, 55.0f));
    getDefaultMenu()->addChild(item, kButtonZOrder, kOptionButtonTag);
}

void OpeningScene::pushOption(engine::Ref*) {
    KXRootScene* scene = KXRootScene::create();
    OpeningOption* option = OpeningOption::create(true);
    // Both objects must exist before the title is given up; if either is missing the player simply
    // stays here.
    if (!scene || !option) return;
    scene->addChild(option);
    engine::Director::getInstance()->replaceScene(scene);
}

void OpeningScene::setUpBridgeButton() {
    engine::Sprite* normal = KXUtil::sprite("emark.png");
    engine::Sprite* selected = KXUtil::sprite("emark.png");
    const engine::Size size = selected->getContentSize();
    selected->setScale(kBridgeSelectedScale);
    selected->setPosition(Point(size.width * kBridgeSelectedShift, size.height * kBridgeSelectedShift));
    selected->setColor(kBridgeSelectedTint);
    // The lambda captures nothing, so the button does not depend on this layer's lifetime.
    auto* item = makeMenuItemFunctor(
        normal, selected, [] { KXOS::openBrowser(std::string(KXBuildSettings::kBridgeBaseUrl) + kBridgeSiteQuery); });
    if (!item) return;
    item->setAnchorPoint(Point(0.0f, 1.0f));
    item->setPosition(Point(1192.0f, 88.0f));
    getDefaultMenu()->addChild(item, kButtonZOrder);
}

// Both registrations are undone in onExit. The billing observer may go earlier, when the tutorial
// road is taken.
void OpeningScene::onEnter() {
    KXUILayer::onEnter();
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this, callfuncO_selector(OpeningScene::onBackKey));
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(OpeningScene::onBillingResult),
                                                           KXBillingManager::kResultNotification);
}

void OpeningScene::onExit() {
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    engine::NotificationCenter::getInstance()->removeObserver(this, KXBillingManager::kResultNotification);
    KXTextureCache::removeCache(kDroppedSheetGroup);
    stopBlocking();
    // The queue does not retain its targets, so an answer arriving after this layer is gone would
    // call into freed memory. Each request still open is therefore discarded here.
    for (int sequence : m_pendingRequests) KXNetwork::sharedNetrork()->discardConnection(sequence);
    m_pendingRequests.clear();
    KXUILayer::onExit();
}

bool OpeningScene::onTouchBegan(engine::Touch*) {
    // Claiming the touch is what gets its end delivered to onTouchEnded, where the work is done.
    return true;
}

void OpeningScene::onTouchEnded(engine::Touch*) {
    // Any tap stops the idle movie for good on this title, even one that starts nothing because
    // the asset download is already on screen.
    unschedule(schedule_selector(OpeningScene::playOpeningMovie));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getBoolForKey(kMigrationKey)) {
        // The flag is cleared before the request goes out, so it triggers one migration only.
        // After a network error the popup's button repeats the request directly; otherwise the
        // next tap is an ordinary login.
        store->setBoolForKey(kMigrationKey, false);
        userDataMigrateWithBrmxBridge();
    } else if (!getChildByTag(kAssetDownloadTag)) {
        beginLogin();
    }
}

void OpeningScene::playOpeningMovie(float) {
    // Keeps a late tap from starting a login while the scene is being replaced.
    setTouchEnabled(false);
    engine::LayerColor* curtain = blackCurtain(-m_offsetX / m_rootScale, -m_offsetY / m_rootScale);
    addChild(curtain, kAssetDownloadZOrder);
    curtain->runAction(engine::FadeIn::create(kMovieFadeSeconds));
    KXAudioEngine::sharedEngine()->stopBGM();
    engine::Director::getInstance()->replaceScene(KXOpeningMovieScene::create());
}

// --- Requests

void OpeningScene::beginLogin() {
    // Touches stay off until the answer is handled, so a second tap cannot send a second login.
    // The request is not sent from here: the loading layer calls startLoginConnection, which waits
    // kLoginDelay, and sendDelayedLogin then sends it.
    setTouchEnabled(false);
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->addLoadingLayer(this, schedule_selector(OpeningScene::startLoginConnection), kLoadingPriority);
    }
}

void OpeningScene::startLoginConnection(float) {
    scheduleOnce(schedule_selector(OpeningScene::sendDelayedLogin), kLoginDelay);
}

void OpeningScene::sendDelayedLogin(float) {
    sendLogin();
}

// Sends the same login as sendDelayedLogin but is a selector of its own, so the repeating check
// during an attack can be unscheduled without touching the delayed first login.
void OpeningScene::checkFinishingBattle(float) {
    sendLogin();
}

void OpeningScene::sendLogin() {
    KXApiUser::login(this, api_response_selector(OpeningScene::receiveSResponseForLogin));
    // track reads the network's current sequence number, so it has to follow directly on the call
    // that made the request. Another request in between would be recorded in its place.
    track();
}

void OpeningScene::startRegister() {
    // No callback is passed: the loading layer only covers the screen here, and the request is
    // sent straight away.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->addLoadingLayer(nullptr, nullptr, kLoadingPriority);
    setTouchEnabled(false);
    KXApiUser::userRegister(this, api_response_selector(OpeningScene::receiveSResponseForRegister));
    track();
}

void OpeningScene::userDataMigrateWithBrmxBridge() {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->addLoadingLayer(nullptr, nullptr, kLoadingPriority);
    KXApiUser::migrateWithBrmxBridge(this,
                                     api_response_selector(OpeningScene::receiveSResponseForMigrateWithBrmxBridge));
    track();
}

void OpeningScene::track() {
    m_pendingRequests.push_back(KXNetwork::sharedNetrork()->getCurrentSequence());
}

// Called first in each answer handler, so that onExit does not discard a request already answered.
// A sequence that is not in the list changes nothing.
void OpeningScene::forget(const KXApi::ResponseData& response) {
    m_pendingRequests.erase(std::remove(m_pendingRequests.begin(), m_pendingRequests.end(), response.request.sequence),
                            m_pendingRequests.end());
}

// --- Where the title hands the player over

void OpeningScene::startAssetCheck() {
    // One download layer at a time: a repeated billing result ends here. onTouchEnded looks for
    // the same tag to ignore taps during the download.
    if (getChildByTag(kAssetDownloadTag)) return;
    KXAssetDownLoadingLayer* layer =
        KXAssetDownLoadingLayer::create(this, callfuncO_selector(OpeningScene::startLoading));
    if (layer) addChild(layer, kAssetDownloadZOrder, kAssetDownloadTag);
}

void OpeningScene::startLoading(engine::Ref*) {
    KXRootScene* scene = KXRootScene::of(this);
    const Handovers& next = handovers();
    KXRootScene* home = next.createHomeScene ? next.createHomeScene() : nullptr;
    // The home scene is made before anything is moved, so when it cannot be built the title keeps
    // its loading layer and stays.
    if (!scene || !home) return;
    // The board belongs to this title; it must not ride the loading layer into the home scene.
    if (engine::Node* loading = scene->getLoadingLayer()) loading->removeChildByTag(kBlockingBoardTag, true);
    // Moved before the scene is replaced, so the loading layer outlives the title and goes on
    // covering the screen while home appears.
    scene->moveLoadingLayerTo(home);
    engine::Director::getInstance()->replaceScene(home);
}

void OpeningScene::startTutorial(engine::Ref*) {
    const Handovers& next = handovers();
    KXRootScene* tutorial = next.createTutorialScene ? next.createTutorialScene() : nullptr;
    if (tutorial) engine::Director::getInstance()->replaceScene(tutorial);
}

void OpeningScene::forceUpdateApplication() {
    KXOS::gotoUpdateApplication();
}

void OpeningScene::endApp() {
    KXOS::finishApplication();
}

// False means nothing was added to the screen, and the caller can show something else. On success
// the view is found again through kWebViewTag.
bool OpeningScene::openWebView(const std::string& url) {
    KXWebView* view = KXWebView::create(false);
    if (!view || !view->openURL(url)) return false;
    addChild(view, kWebViewZOrder, kWebViewTag);
    return true;
}

// --- The login answer

void OpeningScene::receiveSResponseForLogin(KXNetwork*, KXApi::ResponseData* response) {
    forget(*response);
    // Only 200 goes on to the checks below. A 503 shows nothing from here and leaves touches off;
    // codes without a case of their own count as failures.
    switch (response->status) {
        case 200:
            break;
        case 400:
        case 401:
        case 403:
            handleRefusal(*response);
            return;
        case 503:
            setTouchEnabled(false);
            return;
        default:
            handleFailure(*response);
            return;
    }
    KXNetwork* network = KXNetwork::sharedNetrork();
    KXReward::setOfferWallUserId(network->getUserID());
    const engine::Dictionary* body = KXJson::parseJsonToDictionary(response->body);
    // A 200 whose body cannot be parsed is treated like a failed connection and adds to the same
    // failure count.
    if (!body) {
        handleFailure(*response);
        return;
    }
    KXNetworkCache* cache = network->getNetworkCache();
    cache->setSerialCodeAvailable(true);
    cache->setOfferWallAvailable(body->valueForKey("offerWallAvailable")->boolValue());
    if (!checkClientVersion(body)) return;
    // Runs for each answer that passes the version check, before the tutorial, penalty and attack
    // checks can return, so the logins repeated during an attack hand the data over again.
    if (handovers().setLoginBonusData) handovers().setLoginBonusData(body);
    // Only a tutorial the answer says is unfinished starts; without the key the player goes home.
    const engine::String* tutorialEnd = KXJson::stringForKey(body, "isTutorialEnd");
    if (tutorialEnd && !tutorialEnd->boolValue()) {
        startTutorialAssetCheck();
        return;
    }
    const engine::Array* penalties = dynamic_cast<const engine::Array*>(body->objectForKey("penaltyLog"));
    // The flag lets the notice appear once per title layer. Its OK button logs in again, and
    // without the flag the same log entry would stop that login too.
    if (m_penaltyPending && penalties && penalties->count() > 0) {
        showPenaltyNotice(dynamic_cast<const engine::Dictionary*>(penalties->objectAtIndex(0)));
        return;
    }
    if (checkAttack(body)) return;
    finishLogin(body);
}

// False when the client is too old to go on.
bool OpeningScene::checkClientVersion(const engine::Dictionary* body) {
    const engine::Dictionary* versions = dictionaryOf(body, "supportedClientVersions");
    if (!versions) return true;
    const std::string application = KXDevice::getAppVersion();
    const engine::String* oldest = KXJson::stringForKey(versions, kPlatformName);
    KXSaveData* save = KXSaveData::sharedData();
    // Written only when the version differs from the saved one, so the saved time is that of the
    // first login with this version and later logins leave it alone. The time comes from the
    // server's answer, not from the device.
    if (save->getLastVersion() != application) {
        save->setLastVersion(application);
        save->setLastUpdatedTime(intOf(body, "time"));
    }
    // With no entry for this platform the oldest version is an empty text, which counts as 0.0.0,
    // so an ordinary version passes.
    if (!isVersionOlder(application, oldest ? oldest->text() : "")) return true;
    if (KXRootScene* scene = KXRootScene::of(this)) scene->removeLoadingLayer();
    showUpdateNotice();
    return false;
}

void OpeningScene::showUpdateNotice() {
    // The web page is tried first and the message popup is the fallback. Closing either one ends
    // in onUpdateClosed, which opens the update page for the application.
    if (openWebView(KXApi::getStaticServerUrl() + kUpdatePage)) {
        setTouchEnabled(true);
        // Depends on openWebView having just added its view under this tag; a null or a child of
        // another type would break the cast.
        static_cast<KXUILayer*>(getChildByTag(kWebViewTag))
            ->setFinishCallback(this, callfuncN_selector(OpeningScene::onUpdateClosed));
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_TOP_UPDATE_TITLE").c_str(),
                               KXLocalizedString::get("UI_TOP_UPDATE_CONTENT").c_str(), kPopupFrame);
    if (popup) {
        popup->setOKCallback(this, callfuncN_selector(OpeningScene::onUpdateClosed));
        addChild(popup, kPopupZOrder);
    }
    setTouchEnabled(true);
}

void OpeningScene::onUpdateClosed(engine::Node*) {
    forceUpdateApplication();
}

void OpeningScene::startTutorialAssetCheck() {
    // A billing result would otherwise start the asset check that leads home, while this road has
    // to end in the tutorial. The observer goes before the billing service is set up, so an early
    // result cannot slip in.
    engine::NotificationCenter::getInstance()->removeObserver(this, KXBillingManager::kResultNotification);
    KXBillingManager::sharedManager()->setUpBillingService();
    KXAssetDownLoadingLayer* layer =
        KXAssetDownLoadingLayer::create(this, callfuncO_selector(OpeningScene::startTutorial));
    if (!layer) return;
    // A new player downloads the whole asset set: the opening movie plays over the wait.
    layer->setPlaysMovie(true);
    addChild(layer, kAssetDownloadZOrder, kAssetDownloadTag);
}

void OpeningScene::showPenaltyNotice(const engine::Dictionary* entry) {
    // The number is the change, not the new total: 950 cups after 1000 before gives -50. A null
    // entry gives 0.
    const std::string text = KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_TOP_PENALTY_CONTENT"),
                                                                  intOf(entry, "cup") - intOf(entry, "beforeCup"));
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_TOP_PENALTY_TITLE").c_str(), text.c_str(), kPopupFrame);
    if (popup) {
        popup->setOKCallback(this, callfuncN_selector(OpeningScene::onLoginAgain));
        addChild(popup, kPopupZOrder);
    }
    disableLayer();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->removeLoadingLayer();
    m_penaltyPending = false;
}

void OpeningScene::onLoginAgain(engine::Node*) {
    beginLogin();
}

// True while the camp is under attack: the board holds the player until it ends.
bool OpeningScene::checkAttack(const engine::Dictionary* body) {
    const int attackedTime = intOf(body, "attackedTime");
    // Both times come from the same answer, so a wrong device clock does not matter: an end at
    // 1000 and a time of 900 leave 100 seconds. The subtraction is done in integers, because large
    // timestamps would lose whole seconds as floats.
    m_blockingSeconds = static_cast<float>(attackedTime - intOf(body, "time"));
    if (attackedTime == 0 || m_blockingSeconds <= 0.0f) return false;
    // On a repeated login the board is already up. Only the remaining time has been refreshed
    // above, and the countdown carries on from the new value.
    if (m_blockingBoard) return true;
    showBlockingBoard();
    // An attack shorter than one interval is over before a check would fire, so the countdown
    // alone ends it. For longer ones the login is repeated until finishLogin or stopBlocking
    // unschedules it.
    if (m_blockingSeconds > kReLoginInterval) {
        schedule(schedule_selector(OpeningScene::checkFinishingBattle), kReLoginInterval);
    }
    return true;
}

void OpeningScene::finishLogin(const engine::Dictionary* body) {
    m_loginFinished = true;
    const int yellPoints = intOf(body, "dailyLoginBonusSoul");
    // A zero is not stored, so it cannot overwrite points from an earlier login that are still
    // waiting to be shown.
    if (yellPoints != 0) KXSaveData::sharedData()->setNotShownYellPoint(yellPoints);
    unschedule(schedule_selector(OpeningScene::checkFinishingBattle));
    // Login goes no further by itself: the next step comes when the billing manager posts its
    // result and onBillingResult schedules the asset check.
    KXBillingManager::sharedManager()->checkRecover(KXNetwork::sharedNetrork()->getSessionKey());
}

void OpeningScene::onBillingResult(engine::Ref*) {
    // The download layer is created from a timer a moment later, not in the middle of the
    // notification being delivered.
    scheduleOnce(schedule_selector(OpeningScene::startAssetCheckSoon), 0.1f);
}

void OpeningScene::startAssetCheckSoon(float) {
    startAssetCheck();
}

// --- Refusals and failures

void OpeningScene::handleRefusal(const KXApi::ResponseData& response) {
    const std::string status = KXApi::getServerStatus(response.body);
    if (status == "AuthenticationFailed") {
        // The server forgot this device: it starts over as a new player.
        KXSaveData* save = KXSaveData::sharedData();
        save->reset();
        if (save->isEnableMusic()) KXAudioEngine::sharedEngine()->playBGM(kThemeMusic, true);
        save->createBridgeUUID();
        // A successful registration leads back to beginLogin, so the new player passes the same
        // checks as any other.
        startRegister();
    } else if (status == "BannedUser") {
        showPopup("UI_BANNED_TITLE", "UI_BANNED_CONTENT", kSmallPopupZOrder);
        takeTouchesAgain();
    } else {
        handleFailure(response);
    }
}

void OpeningScene::handleFailure(const KXApi::ResponseData& response) {
    ++m_failureCount;
    // The count is raised before the test: failures one and two show the popup, the third and
    // later ones ask for the error page first.
    if (m_failureCount < kErrorPageFromFailure) {
        showConnectionError(response);
        return;
    }
    KXApiUser::checkNoticeUpdate(KXApi::getStaticServerUrl() + kLoginErrorPage, this,
                                 api_response_selector(OpeningScene::receiveResponseForLoginErrorPage));
    track();
}

void OpeningScene::receiveResponseForLoginErrorPage(KXNetwork*, KXApi::ResponseData* response) {
    forget(*response);
    // 304 means the page has not changed, so it exists just as with 200. With other codes there is
    // no page to open, and the usual popup appears instead.
    if (response->status != 200 && response->status != 304) {
        showConnectionError(*response);
        return;
    }
    takeTouchesAgain();
    openWebView(KXApi::getStaticServerUrl() + kLoginErrorPage);
}

// Undoes what beginLogin and startRegister set up. Without it the player would face a popup under
// a loading layer, on a title that no longer reacts.
void OpeningScene::takeTouchesAgain() {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->removeLoadingLayer();
    setTouchEnabled(true);
}

void OpeningScene::showPopup(const char* titleKey, const char* textKey, int zOrder) {
    KXMessageLayer* popup = KXMessageLayer::create(KXLocalizedString::get(titleKey).c_str(),
                                                   KXLocalizedString::get(textKey).c_str(), kPopupFrame);
    if (!popup) return;
    popup->setOKCallback(nullptr, nullptr);
    addChild(popup, zOrder);
}

void OpeningScene::showConnectionError(const KXApi::ResponseData& response) {
    takeTouchesAgain();
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                               KXLocalizedString::getNetworkErrorMessage(&response).c_str(), kPopupFrame);
    if (!popup) return;
    // The button has no callback and only closes the popup. The retry is the player's next tap on
    // the title, possible because touches were switched on above.
    popup->setOKCallback(nullptr, nullptr, KXLocalizedString::get("UI_ANSWER_BUTTON_RETRY").c_str());
    addChild(popup);
}

// --- Registration and the account bridge

void OpeningScene::receiveSResponseForRegister(KXNetwork*, KXApi::ResponseData* response) {
    forget(*response);
    // AlreadyRegistered counts as success: the account exists on the server, so the next step is a
    // login either way.
    if (response->status == 200 ||
        (response->status == 403 && KXApi::getServerStatus(response->body) == "AlreadyRegistered")) {
        beginLogin();
        return;
    }
    takeTouchesAgain();
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                               KXLocalizedString::getNetworkErrorMessage(response).c_str(), kPopupFrame);
    if (!popup) return;
    // Here the button does repeat the request itself, since a plain tap would send a login instead
    // of the registration.
    popup->setOKCallback(this, callfuncN_selector(OpeningScene::onRetryRegister),
                         KXLocalizedString::get("UI_ANSWER_BUTTON_RETRY").c_str());
    addChild(popup);
}

void OpeningScene::onRetryRegister(engine::Node*) {
    startRegister();
}

void OpeningScene::receiveSResponseForMigrateWithBrmxBridge(KXNetwork*, KXApi::ResponseData* response) {
    forget(*response);
    // Removed before the outcomes are told apart, because each of them returns to the title.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->removeLoadingLayer();
    if (response->status == 200) {
        const engine::Dictionary* body = KXJson::parseJsonToDictionary(response->body);
        KXSaveData* save = KXSaveData::sharedData();
        save->saveBridgeUUIDForMigration();
        // If the body cannot be parsed, intOf gives 0 and the save data is updated with stage 0.
        save->updateSaveDataByClearedStageID(intOf(body, "currentStageId"));
        showPopup("UI_MIGRATION_TITLE_SUCCESS", "UI_MIGRATION_CONTENT_SUCCESS", 0);
        // Migration does not log in by itself. The player taps again, and with the migration flag
        // already cleared that tap takes the login road.
        setTouchEnabled(true);
        return;
    }
    if (response->status == 403) {
        if (KXApi::getServerStatus(response->body) == "BrmxBridgeLoginFailed") {
            showPopup("UI_MIGRATION_TITLE_FAILED", "UI_MIGRATION_CONTENT_FAILED", kSmallPopupZOrder);
        }
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                               KXLocalizedString::getNetworkErrorMessage(response).c_str(), kPopupFrame);
    if (!popup) return;
    popup->setOKCallback(this, callfuncN_selector(OpeningScene::onRetryMigration),
                         KXLocalizedString::get("UI_ANSWER_BUTTON_RETRY").c_str());
    addChild(popup);
}

void OpeningScene::onRetryMigration(engine::Node*) {
    userDataMigrateWithBrmxBridge();
}

// --- The blocking board

engine::Node* OpeningScene::blockingBoardParent() const {
    KXRootScene* scene = KXRootScene::of(this);
    if (!scene) return nullptr;
    engine::Node* loading = scene->getLoadingLayer();
    return loading ? loading : static_cast<engine::Node*>(scene);
}

void OpeningScene::showBlockingBoard() {
    engine::Node* parent = blockingBoardParent();
    if (!parent) return;
    engine::Sprite* board = KXUtil::sprite("info_base.png");
    board->setPosition(kCentre);
    const float height = board->getContentSize().height;
    board->addChild(boardLabel("UI_TOP_ALERT_ATTACKING_TITLE", 48.0f, Point(640.0f, height * 0.9f)));
    board->addChild(boardLabel("UI_TOP_ALERT_ATTACKING_CONTENT", 42.0f, Point(416.0f, height * 0.65f)));
    engine::LayerGradient* bar = engine::LayerGradient::create(engine::Color4B(150, 150, 150, 100),
                                                               engine::Color4B(250, 250, 250, 100), Point(0.0f, -1.0f));
    bar->setContentSize(engine::Size(500.0f, 6.0f));
    bar->setAnchorPoint(Point(0.0f, 0.5f));
    bar->setPosition(Point(170.0f, 300.0f));
    board->addChild(bar);
    engine::LabelTTF* attacking =
        engine::LabelTTF::create(KXLocalizedString::get("UI_TOP_ALERT_ATTACKING"), "TBUDGothic-B.ttf", 32.0f,
                                 engine::Size(384.0f, 100.0f), engine::TextAlignment::Center);
    attacking->setColor(kBoardYellow);
    attacking->setPosition(Point(416.0f, height / 2.0f));
    board->addChild(attacking);
    engine::LabelTTF* timeTitle = boardLabel("UI_TOP_ALERT_ATTACKING_TIME", 40.0f, Point(520.0f, 140.0f));
    // Anchored at its right edge, so a longer translation grows to the left and not into the
    // countdown.
    timeTitle->setAnchorPoint(Point(1.0f, 0.5f));
    board->addChild(timeTitle);
    engine::Sprite* navi = KXUtil::sprite(KXUtil::getImageName("Navi_surprise").c_str());
    navi->setAnchorPoint(Point(1.0f, 1.0f));
    navi->setPosition(Point(1280.0f, 690.0f));
    board->addChild(navi);

    // Not retained: the label belongs to the board, so this pointer must be cleared whenever the
    // board is given up.
    m_countdownLabel = KXUtil::createLabelWithSize(countdownText(m_blockingSeconds), 32.0f, engine::Size(512.0f, 40.0f),
                                                   engine::TextAlignment::Center);
    // The label is laid out at 512 by 40 and enlarged, so it covers 640 by 50 on the board.
    m_countdownLabel->setScale(1.25f);
    m_countdownLabel->setPosition(Point(640.0f, 136.0f));
    m_countdownLabel->setColor(kBoardYellow);
    board->addChild(m_countdownLabel, kCountdownZOrder);

    parent->addChild(board, kBlockingBoardZOrder, kBlockingBoardTag);
    // Keeps the board's memory valid when its parent is removed, for instance together with the
    // loading layer. updateCountdown can then still ask it for its parent; stopBlocking or the
    // destructor releases it.
    board->retain();
    m_blockingBoard = board;
    schedule(schedule_selector(OpeningScene::updateCountdown), kCountdownStep);
}

void OpeningScene::updateCountdown(float) {
    // A board without a parent has been taken off the screen by someone else, so the timers stop
    // and no title reload follows.
    if (!m_blockingBoard || !m_blockingBoard->getParent()) {
        stopBlocking();
        return;
    }
    m_blockingSeconds -= kCountdownStep;
    // Zero is never shown: a start of 3 displays 3, 2, 1, and the third tick brings it to 0 and
    // ends the block.
    if (static_cast<int>(m_blockingSeconds) < 1) {
        unschedule(schedule_selector(OpeningScene::updateCountdown));
        endBlocking();
        return;
    }
    m_countdownLabel->setString(countdownText(m_blockingSeconds));
}

// Can be called repeatedly and with no board up, as onExit does. It gives up the timers and this
// layer's hold on the board but does not take the board off its parent.
void OpeningScene::stopBlocking() {
    unschedule(schedule_selector(OpeningScene::updateCountdown));
    unschedule(schedule_selector(OpeningScene::checkFinishingBattle));
    m_countdownLabel = nullptr;
    if (m_blockingBoard) {
        m_blockingBoard->release();
        m_blockingBoard = nullptr;
    }
}

void OpeningScene::endBlocking() {
    if (m_countdownLabel) m_countdownLabel->removeFromParent();
    m_countdownLabel = nullptr;
    KXRootScene* scene = KXRootScene::of(this);
    if (!scene) return;
    engine::LayerColor* curtain = blackCurtain(0.0f, 0.0f);
    scene->addChild(curtain, kBlockingEndZOrder);
    // The screen turns black over 1.5 seconds, then a fresh title replaces this one and the player
    // taps to log in again. The curtain hangs on the scene and the last step captures nothing, so
    // the sequence does not need this layer.
    curtain->runAction(
        engine::Sequence::create({engine::FadeIn::create(kBlockingEndFadeSeconds), engine::Hide::create(),
                                  engine::CallFunc::create([] { OpeningScene::replaceOpeningScene(); })}));
}

// --- The back key

void OpeningScene::onBackKey(engine::Ref*) {
    // A second press of the back key closes the popup again, the same as answering no. The layer
    // must be enabled here because removing the popup directly does not run its cancel callback.
    if (engine::Node* popup = getChildByTag(kQuitPopupTag)) {
        popup->removeFromParent();
        enableLayer();
        return;
    }
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_FINISH_GAME_TITLE").c_str(),
                               KXLocalizedString::get("UI_FINISH_GAME_CONTENT").c_str(), kPopupFrame);
    if (!popup) return;
    popup->setOKCancelCallback(
        this, callfuncN_selector(OpeningScene::onQuitConfirmed), callfuncN_selector(OpeningScene::onQuitCancelled),
        KXLocalizedString::get("UI_ANSWER_BUTTON_YES").c_str(), KXLocalizedString::get("UI_ANSWER_BUTTON_NO").c_str());
    disableLayer();
    // The tag is what the next press of the back key looks for; without it popups would pile up.
    addChild(popup, kQuitPopupZOrder, kQuitPopupTag);
}

void OpeningScene::onQuitConfirmed(engine::Node*) {
    endApp();
}

// The buttons come back with the popup gone, or the title would keep a dead menu.
void OpeningScene::onQuitCancelled(engine::Node*) {
    enableLayer();
}
