/*
 * Builds the settings screen and carries out its buttons, both when opened from the title and
 * inside the game. The fromTitle flag decides which buttons exist, whether the layer hears the
 * back key itself, which stack its popups go on and what closing it does. Actions that need
 * consent open a message popup whose OK callback does the work. The name change and the purchase
 * history send a request and remember its sequence number, so that leaving the scene can discard
 * an answer still on its way. Toggles write straight to the audio engine, the save data or the
 * notification manager.
 */
#include "shell/OpeningOption.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/Timestamp.h>
#include <Poco/URI.h>

#include "KXBuildSettings.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXDevice.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXLocalizeSwitchLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXSerialCodeInputLayer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUIHintLayer.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/NotificationManager.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

constexpr float kToggleY = 470.0f;
constexpr float kButtonFontSize = 30.0f;
constexpr int kWebViewZOrder = 1000;
constexpr int kUserIdZOrder = 10000;
const Color3B kPurchaseCountColour{255, 127, 0};

// Reserved characters too, so that a value can never end its parameter or start another; a space becomes %20.
std::string encodeValue(const std::string& value) {
    std::string encoded;
    // Poco percent-encodes the listed characters along with those illegal in a URI, so "a&b" comes
    // out as "a%26b". The percent sign is in the list too, so text that already looks encoded
    // arrives as it was typed.
    Poco::URI::encode(value, "!#$&'()*+,/:;=?@[]%", encoded);
    return encoded;
}

std::string currentHttpDate() {
    // Poco's Timestamp counts microseconds since the Unix epoch, the unit nowMicros gives, so no
    // conversion is needed.
    const Poco::Timestamp now(engine::Clock::current().nowMicros());
    return Poco::DateTimeFormatter::format(now, Poco::DateTimeFormat::HTTP_FORMAT);
}

// A missing key reads as 0, so callers cannot tell it from a real zero.
int intValue(const engine::Dictionary* body, const char* key) {
    const engine::String* value = body->valueForKey(key);
    return value ? value->intValue() : 0;
}

// The title scene is reached through a hook that may be unset, in which case nothing happens.
void replaceTitleScene() {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}

engine::LabelTTF* blackLabel(const std::string& text, float fontSize) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, KXUtil::kGameFont, fontSize);
    label->setColor(Color3B::BLACK);
    return label;
}

}  // namespace

// The layer comes back autoreleased, so the caller must add it to a parent or retain it. A failed
// init deletes it directly, as it has not been handed to the autorelease pool yet.
OpeningOption* OpeningOption::create(bool fromTitle) {
    auto* layer = new OpeningOption(fromTitle);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

OpeningOption::OpeningOption(bool fromTitle) : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_fromTitle(fromTitle) {}

bool OpeningOption::init() {
    if (!KXUILayer::init()) return false;
    // The layer's own popup stack needs its target before a popup can be pushed, so this comes
    // ahead of the buttons that open them.
    m_panels.setTarget(this);
    addBackground();
    addToggles();
    addButtons();
    setTitleLabel(KXLocalizedString::get("UI_SETTINGS_TITLE_SETTINGS").c_str(), Point(640.0f, 660.0f), 42.0f);
    createQuitMenu();
    // Has to come after addBackground, because the label is placed in, and added to, the
    // background sprite.
    addUserIdLabel();
    return true;
}

void OpeningOption::addBackground() {
    m_background = KXUtil::sprite("info_base.png");
    m_background->setPosition(Point(640.0f, 360.0f));
    addChild(m_background);
}

void OpeningOption::addToggles() {
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    addToggle("UI_SETTINGS_LABEL_MUSIC", audio->isEnableBGM(), 250.0f, kMusicToggleTag,
              menu_selector(OpeningOption::onMusic));
    addToggle("UI_SETTINGS_LABEL_SOUND", audio->isEnableEffect(), 500.0f, kSoundToggleTag,
              menu_selector(OpeningOption::onSound));
    addToggle("UI_SETTINGS_LABEL_NOTIFICATION", Tovin::NotificationManager::instance()->isEnableNotification(), 750.0f,
              kNotificationToggleTag, menu_selector(OpeningOption::onNotification));
}

// Builds a caption with an on/off button under it. The toggle sits in a menu, the menu in a
// container, and both menu and container carry the same tag; getToggle follows exactly that path,
// so a change to the nesting or the tags must be made in both methods.
void OpeningOption::addToggle(const char* labelKey, bool on, float x, int tag, engine::SEL_MenuHandler selector) {
    engine::LabelTTF* label = blackLabel(KXLocalizedString::get(labelKey), 30.0f);
    // These items are just the two faces of the toggle, so they get no target of their own; the
    // toggle reports the tap.
    engine::MenuItemSprite* onItem = KXUtil::menuItemImage("button_blue.png", nullptr, nullptr);
    engine::MenuItemSprite* offItem = KXUtil::menuItemImage("button_red.png", nullptr, nullptr);
    // The music captions serve all the toggles, since the keys do not depend on labelKey.
    for (const auto& [item, key] :
         {std::pair{onItem, "UI_SETTINGS_BUTTON_MUSICON"}, std::pair{offItem, "UI_SETTINGS_BUTTON_MUSICOFF"}}) {
        engine::LabelTTF* text =
            engine::LabelTTF::create(KXLocalizedString::get(key), KXUtil::kGameFont, kButtonFontSize);
        const Size size = item->getContentSize();
        text->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
        item->addChild(text, 5, kButtonLabelTag);
    }
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create({onItem, offItem}, this, selector);
    // The on face is first in the list, so index 0 means on. The toggle handlers below rely on
    // this order.
    toggle->setSelectedIndex(on ? 0 : 1);

    const Size buttonSize = toggle->getContentSize();
    engine::Node* container = engine::Node::create();
    // The container is 30 higher than the button, and the caption hangs from its top edge while
    // the button stands on its bottom edge. A button 80 high gives a container of 110, leaving 30
    // for the caption. The width is the caption's, so both are centred on it.
    container->setContentSize(Size(label->getContentSize().width, buttonSize.height + 30.0f));
    container->setAnchorPoint(Point(0.5f, 0.5f));
    container->setPosition(Point(x, kToggleY));
    const Size containerSize = container->getContentSize();
    label->setAnchorPoint(Point(0.5f, 1.0f));
    label->setPosition(Point(containerSize.width / 2.0f, containerSize.height));
    container->addChild(label);
    toggle->setAnchorPoint(Point(0.5f, 0.0f));
    toggle->setPosition(Point(containerSize.width / 2.0f, 0.0f));
    KXMenu* menu = KXMenu::create(kTouchPriority, toggle, nullptr);
    menu->setPosition(Point(0.0f, 0.0f));
    container->addChild(menu, 1, tag);
    addChild(container, 1, tag);
}

// Finds the toggle again from its container tag. Returns null when a level of the nesting is
// absent or the menu's first child is not a toggle, so callers have to check.
engine::MenuItemToggle* OpeningOption::getToggle(int containerTag) const {
    engine::Node* container = getChildByTag(containerTag);
    engine::Node* menu = container ? container->getChildByTag(containerTag) : nullptr;
    if (!menu || menu->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::MenuItemToggle*>(menu->getChildren().front());
}

// The caption is a child of the item, centred on the image, so it moves with the button. The tag
// is what getMenuItemByTag later finds the button by.
engine::MenuItemSprite* OpeningOption::addTextButton(const char* image, const char* textKey,
                                                     engine::SEL_MenuHandler selector, int tag, const Point& position) {
    engine::MenuItemSprite* item = KXUtil::menuItemImage(image, this, selector);
    engine::LabelTTF* text =
        engine::LabelTTF::create(KXLocalizedString::get(textKey), KXUtil::kGameFont, kButtonFontSize);
    const Size size = item->getContentSize();
    text->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
    item->addChild(text, 5, kButtonLabelTag);
    item->setPosition(position);
    addItemToDefaultMenu(item, tag);
    return item;
}

void OpeningOption::addButtons() {
    // Device change belongs to a running game, so the title's screen goes without it.
    if (!m_fromTitle) {
        addTextButton("button_green.png", "UI_SETTINGS_BUTTON_DEVICE_CHANGE",
                      menu_selector(OpeningOption::onDeviceChange), kDeviceChangeTag, Point(1001.0f, 455.0f));
    }
    engine::MenuItemSprite* help = addTextButton("button_green.png", "UI_SETTINGS_BUTTON_HELP",
                                                 menu_selector(OpeningOption::onHelp), kHelpTag, Point(260.0f, 335.0f));
    engine::MenuItemSprite* about =
        addTextButton("button_green.png", "UI_SETTINGS_BUTTON_ABOUT", menu_selector(OpeningOption::onAbout), kAboutTag,
                      Point(260.0f, 170.0f));
    // The other columns are placed from the width of the about button, so they shift with its
    // image. If it is 300 wide, the second column stands at x 600 and the third at 980.
    const float w = about->getContentSize().width;
    engine::MenuItemSprite* back =
        addTextButton("button_green.png", "UI_SETTINGS_BUTTON_BACKTOP", menu_selector(OpeningOption::onBackToTitle),
                      kBackToTitleTag, Point(w + 300.0f, 170.0f));
    // Anchored at the top centre, so the y given above is the button's upper edge. The buttons
    // added after this loop keep their own anchor.
    for (engine::MenuItemSprite* item : {help, about, back}) item->setAnchorPoint(Point(0.5f, 1.0f));
    engine::Node* line = KXUtil::createPlaneLine(980.0f, Color3B::WHITE);
    line->setAnchorPoint(Point(0.5f, 0.5f));
    line->setContentSize(Size(980.0f, 11.0f));
    line->setPosition(Point(640.0f, 360.0f));
    addChild(line);

    if (m_fromTitle) {
        addTextButton("button_green.png", "UI_SETTINGS_BUTTON_TEXTURE", menu_selector(OpeningOption::onTexture),
                      kTextureTag, Point(w + 300.0f, 335.0f));
        // From the title the texture button takes the place that the name change has in the game,
        // and everything below needs a logged-in player's game.
        return;
    }
    addTextButton("button_green.png", "UI_SETTINGS_BUTTON_NAME_CHANGE", menu_selector(OpeningOption::onNameChange),
                  kNameChangeTag, Point(w + 300.0f, 335.0f));
    addTextButton("button_BRIDGE.png", "UI_SETTINGS_BUTTON_BRIDGE", menu_selector(OpeningOption::onBridgePage),
                  kBridgePageTag, Point(w + 680.0f, 160.0f));
    engine::LabelTTF* link = blackLabel(KXLocalizedString::get("UI_PURCHASEHISTORY_LINK"), 38.0f);
    const Size linkSize = link->getContentSize();
    // The line is 6 wider than the text and starts 3 to its left, so it sticks out by 3 at each
    // end. As a child of the label it moves with the link.
    engine::Node* underline = KXUtil::createPlaneLine(linkSize.width + 6.0f, Color3B::RED);
    underline->setPosition(Point(-3.0f, -6.0f));
    link->addChild(underline);
    engine::MenuItemLabel* linkItem =
        engine::MenuItemLabel::create(link, this, menu_selector(OpeningOption::onPurchaseHistory));
    linkItem->setPosition(Point(w + 680.0f, 330.0f));
    addItemToDefaultMenu(linkItem, kPurchaseHistoryTag);
    // Decided once, while the screen is built: if the cached value changes later, the button
    // appears or goes the next time the screen is created.
    if (KXNetwork::sharedNetrork()->getNetworkCache()->isSerialCodeAvailable()) {
        addTextButton("button_serial.png", "UI_SETTINGS_BUTTON_SERIAL", menu_selector(OpeningOption::onSerialCode),
                      kSerialCodeTag, Point(w + 680.0f, 270.0f));
    }
}

// Created with an empty text and filled by refreshUserIdLabel, which the login answer also uses,
// so the wording lives in one place.
void OpeningOption::addUserIdLabel() {
    m_userIdLabel = engine::LabelTTF::create("", KXUtil::kGameFont, 32.0f, Size(1000.0f, 40.0f),
                                             engine::TextAlignment::Left, engine::VerticalTextAlignment::Top);
    m_userIdLabel->setColor(Color3B::BLACK);
    m_userIdLabel->setAnchorPoint(Point(0.0f, 1.0f));
    m_userIdLabel->setPosition(KXUtil::calcPositionInNode(m_background, 0.65f, 0.1f));
    m_background->addChild(m_userIdLabel, kUserIdZOrder, kUserIdLabelTag);
    refreshUserIdLabel();
}

void OpeningOption::refreshUserIdLabel() {
    m_userIdLabel->setString("User ID: " + KXNetwork::sharedNetrork()->getUserID());
}

void OpeningOption::onEnter() {
    KXUILayer::onEnter();
    // In the game the layer does not register for the back key itself. The push here and the pop
    // in onExit test the same flag, which keeps them paired.
    if (m_fromTitle) {
        Tovin::NotificationManager::instance()->pushBackbuttonHandler(this,
                                                                      callfuncO_selector(OpeningOption::onBackKey));
    }
}

void OpeningOption::onExit() {
    if (m_fromTitle) Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    // The network holds this layer as the target of the answer. Dropping the request here keeps it
    // from calling a layer that has left the scene.
    discardPendingRequest();
    KXUILayer::onExit();
}

// The back key goes to the topmost popup first. One that does not allow removal by back still
// swallows the key, so the settings screen never closes underneath an open popup.
void OpeningOption::onBackKey(engine::Ref*) {
    if (KXUILayer* top = m_panels.getTopUILayer()) {
        if (top->isEnableRemoveByBack()) m_panels.popUILayer(true);
        return;
    }
    quitLayer();
}

// Opened from the title, closing the settings starts the game over instead of just removing the
// layer; in the game the base class takes the layer away.
void OpeningOption::quitLayer() {
    if (m_fromTitle) {
        pushGoOpening();
        return;
    }
    KXUILayer::quitLayer();
}

// Prefers the home screen's restart hook. Without it, open connections are dropped before the
// title scene replaces this one, so that no answer reaches a screen that is gone.
void OpeningOption::pushGoOpening() {
    const KXHomeScreen& home = KXHomeScreen::hooks();
    if (home.restartGame) {
        home.restartGame();
        return;
    }
    KXNetwork::sharedNetrork()->discardAllConnection();
    replaceTitleScene();
}

// From the title, or when no manager holds this layer, popups go on the layer's own stack;
// otherwise they join the stack this layer is on. onBackKey looks at the own stack, which fits,
// since it is registered from the title alone.
KXUILayerManager* OpeningOption::popupStack() {
    if (m_fromTitle || !getManager()) return &m_panels;
    return getManager();
}

void OpeningOption::addPopup(KXUILayer* popup, bool remainParent) {
    // Null is accepted, so a caller may pass the result of create() without checking it.
    if (!popup) return;
    KXUILayerManager* stack = popupStack();
    if (remainParent) {
        stack->pushUILayerRemainParent(popup, true);
    } else {
        stack->pushUILayer(popup, true);
    }
}

// --- Toggles: state 0 is "on".

void OpeningOption::onMusic(engine::Ref* sender) {
    // The index read here is the state after the tap: 0 when the player has just switched the
    // music on.
    const bool on = static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex() == 0;
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->setEnableBGM(on);
    // Switching on also starts the track, as nothing else here would resume it; switching off
    // leaves silence to setEnableBGM.
    if (on) audio->playBGM("BGM_CITY", true);
    KXSaveData::sharedData()->setEnableMusic(on);
}

void OpeningOption::onSound(engine::Ref* sender) {
    const bool on = static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex() == 0;
    KXSaveData::sharedData()->setEnableSoundEffect(on);
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->setEnableEffect(on);
    // Requested after the new setting is in place, so the tap that turns sounds on can be heard at
    // once.
    audio->playEffect("AUDIO_FIRST");
}

void OpeningOption::onNotification(engine::Ref* sender) {
    const bool on = static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex() == 0;
    Tovin::NotificationManager::instance()->setEnableNotification(on);
}

// --- Device change, help, credits, title, texture mode.

void OpeningOption::onDeviceChange(engine::Ref*) {
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_MIGRATION_TITLE_OPTION").c_str(),
                               KXLocalizedString::get("UI_MIGRATION_CONTENT_OPTION").c_str(), "message_base.png");
    if (!popup) return;
    // A null cancel selector means that declining needs no action from this layer.
    popup->setOKCancelCallback(this, callfuncN_selector(OpeningOption::onDeviceChangeYes), nullptr);
    addPopup(popup, true);
}

void OpeningOption::onDeviceChangeYes(engine::Node*) {
    KXApiUser::brmxBridgeLogin();
    pushGoOpening();
}

void OpeningOption::onHelp(engine::Ref*) {
    KXMessageLayer* popup = KXMessageLayer::create(
        nullptr, KXLocalizedString::get("UI_SETTINGS_CONFIRM_OPEN_HELP").c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCancelCallback(this, callfuncN_selector(OpeningOption::onHelpYes), nullptr);
    addPopup(popup, true);
}

void OpeningOption::onHelpYes(engine::Node*) {
    KXOS::openBrowser(supportFormUrl());
}

// Describes the device and player to the support form in the query string. Each value passes
// through encodeValue, which the date needs for its spaces, comma and colons; the keys are plain
// literals and go in as they are.
std::string OpeningOption::supportFormUrl() {
    std::string utc = currentHttpDate();
    const std::pair<const char*, std::string> query[] = {
        {"app_id", "8"},
        {"debug_mode", "0"},
        {"app_ver", KXDevice::getAppVersion()},
        {"model", KXDevice::getDeviceName()},
        {"os", KXDevice::getOSVersion()},
        {"lang", KXLocalizedString::getCurrentLanguage()},
        {"utc", utc},
        {"platform", "android"},
        {"code", KXNetwork::sharedNetrork()->getUserID()},
        {"isu", ""},
    };
    std::string url = std::string(KXBuildSettings::kSupportBaseUrl) + "/form/default";
    // The first pair is led by '?', the later ones by '&', so the query begins
    // "?app_id=8&debug_mode=0".
    char separator = '?';
    for (const auto& [key, value] : query) {
        url += separator;
        url += key;
        url += '=';
        url += encodeValue(value);
        separator = '&';
    }
    return url;
}

void OpeningOption::onAbout(engine::Ref*) {
    engine::Node* shown = getChildByTag(kCreditsWebViewTag);
    // A second tap while the credits are showing must not open another view over them.
    if (shown && shown->isVisible()) return;
    KXWebView* webView = KXWebView::create(false);
    if (!webView) return;
    // Added to the scene before the page is requested. The view leaves its parent by itself once
    // the host reports that it was closed, so this layer keeps no pointer to it.
    addChild(webView, kWebViewZOrder, kCreditsWebViewTag);
    webView->openURL(KXApi::getStaticServerUrl() + KXApi::getLocalizedStaticResourcePath() + "/credits.html");
}

void OpeningOption::onBackToTitle(engine::Ref*) {
    pushGoOpening();
}

void OpeningOption::onTexture(engine::Ref*) {
    const bool lowMemory = KXSaveData::sharedData()->isLowMemoryMode();
    const std::string simple = KXLocalizedString::get("UI_SETTINGS_TEXTURE_SIMPLE");
    const std::string standard = KXLocalizedString::get("UI_SETTINGS_TEXTURE_DEFAULT");
    // Shows the switch as current mode, arrow, new mode: in low memory mode it reads simple ->
    // standard, otherwise the reverse.
    const std::string text = KXLocalizedString::get("UI_SETTINGS_TEXTURE_CONTENT") + "\n" +
                             (lowMemory ? simple : standard) + " -> " + (lowMemory ? standard : simple);
    KXMessageLayer* popup = KXMessageLayer::create(KXLocalizedString::get("UI_SETTINGS_TEXTURE_TITLE").c_str(),
                                                   text.c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCancelCallback(this, callfuncN_selector(OpeningOption::onTextureYes), nullptr);
    addPopup(popup, true);
}

// Switches the texture mode and goes back to the title. The order matters: save the mode, set the
// pixel format, take this layer down, empty the caches, then load the title scene.
void OpeningOption::onTextureYes(engine::Node*) {
    KXSaveData* save = KXSaveData::sharedData();
    const bool lowMemory = !save->isLowMemoryMode();
    save->setLowMemoryMode(lowMemory);
    // RGBA4444 takes 16 bits a pixel against 32 for RGBA8888, half the memory for coarser colours.
    engine::Texture2D::setDefaultAlphaPixelFormat(lowMemory ? engine::PixelFormat::RGBA4444
                                                            : engine::PixelFormat::RGBA8888);
    // Removal may drop the last reference while this method is still running; the release at the
    // end balances this.
    retain();
    removeFromParentAndCleanup(true);
    // Every cached texture was made in the old format; the new title loads everything again in the new one.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::SpriteFrameCache::destroyInstance();
    engine::AnimationCache::destroyInstance();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::TextureCache::destroyInstance();
    // Asking for the caches again sets up fresh, empty ones before the title scene starts to load.
    engine::SpriteFrameCache::getInstance();
    engine::AnimationCache::getInstance();
    engine::TextureCache::getInstance();
    replaceTitleScene();
    release();
}

// --- In game: name change, bridge page, purchase history.

void OpeningOption::onNameChange(engine::Ref*) {
    const int count = KXUserStatus::sharedStatus()->getNameChanged();
    // At the limit the tap does nothing. Below it, the notice shows how many changes are left,
    // kMaxNameChanges minus those already used.
    if (count >= kMaxNameChanges) return;
    KXNameInputLayer* entry = KXNameInputLayer::create();
    if (!entry) return;
    // Lower priorities get touches first, so a blocker 10 below this layer's value stands ahead of
    // its buttons while the name is being entered.
    entry->addChild(KXTouchBlocker::create(kTouchPriority - 10));
    engine::LabelTTF* notice =
        engine::LabelTTF::create(KXLocalizedString::replaceWithNumber(
                                     KXLocalizedString::get("UI_SETTINGS_NAME_CHANGE_TETX"), kMaxNameChanges - count),
                                 KXUtil::kGameFont, 32.0f, Size(832.0f, 128.0f), engine::TextAlignment::Center,
                                 engine::VerticalTextAlignment::Top);
    notice->setColor(Color3B::BLACK);
    notice->setPosition(Point(640.0f, 296.0f));
    entry->addChild(notice, 100);
    if (engine::LabelTTF* title = entry->getTitleLabel()) title->setColor(Color3B::BLACK);
    engine::Node* done = entry->getMenuItemByTag(KXNameInputLayer::kDoneTag);
    // Done moves 150 to the right, and cancel is then placed 300 to the left of it. The pair ends
    // up 150 either side of where done stood, so done has to be moved first.
    done->setPosition(done->getPosition() + Point(150.0f, -50.0f));
    engine::MenuItemSprite* cancel =
        entry->createMenuItem("button_red.png", entry, menu_selector(OpeningOption::onQuitPressed), kCancelNameTag,
                              KXLocalizedString::get("UI_LABEL_CANCEL").c_str(), Color3B::WHITE);
    cancel->setPosition(done->getPosition() + Point(-300.0f, 0.0f));

    // Taken before the entry opens: onNameEntryLeft compares against it to see whether the name
    // changed, and onNameAnswer restores it when the server rejects the new one.
    m_rememberedName = KXUserStatus::sharedStatus()->getName();
    entry->setFinishCallback(this, callfuncN_selector(OpeningOption::onNameEntryLeft));
    // Stays disabled until onNameEntryLeft runs, so the finish callback must be set for the menu
    // to come back.
    getDefaultMenu()->setEnabled(false);
    addPopup(entry, true);
}

// The entry reports no result; the player's status is read instead. A name equal to the remembered
// one, as after a cancel, sends no request and uses up no change.
void OpeningOption::onNameEntryLeft(engine::Node*) {
    getDefaultMenu()->setEnabled(true);
    const std::string name = KXUserStatus::sharedStatus()->getName();
    if (name == m_rememberedName) return;
    showConnecting();
    KXApiUser::registerUserName(name, this, api_response_selector(OpeningOption::onNameAnswer));
    // Read straight after the call that sends the request, so that the current sequence is this
    // request's; another request in between would make it the wrong one.
    m_pendingSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void OpeningOption::onNameAnswer(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before anything else, because quitLayer below can lead to onExit, which would
    // otherwise discard a request that has already been answered.
    m_pendingSequence = 0;
    hideConnecting();
    if (response->status == 200) {
        if (KXHomeScreen::hooks().updateUserName) KXHomeScreen::hooks().updateUserName();
        KXUserStatus* status = KXUserStatus::sharedStatus();
        // The count is raised locally on success, so the limit in onNameChange holds without
        // another login.
        status->setNameChanged(status->getNameChanged() + 1);
        quitLayer();
        return;
    }
    // The status word is read for a 403 alone. Any other failure, a 500 for example, leaves it
    // empty and ends in the general network message.
    const std::string word = response->status == 403 ? KXApi::getServerStatus(response->body) : std::string();
    if (word == "InvalidUserName") {
        // The entry has already put the new name into the player's status, so a rejected name is
        // replaced by the remembered one.
        KXUserStatus::sharedStatus()->setName(m_rememberedName);
        showNotice(nullptr, "UI_SETTINGS_INVALID_NAME_CONTENT");
    } else if (word == "ForbiddenWord") {
        KXUserStatus::sharedStatus()->setName(m_rememberedName);
        showNotice("UI_FORBIDDEN_WORD_TITLE", "UI_FORBIDDEN_WORD_CONTENT");
    } else {
        KXMessageLayer* popup =
            KXMessageLayer::create(KXLocalizedString::get("UI_NET_ERROR_TITLE").c_str(),
                                   KXLocalizedString::getNetworkErrorMessage(response).c_str(), "message_base.png");
        if (!popup) return;
        popup->setOKCallback(nullptr, nullptr);
        addPopup(popup, true);
    }
}

// Takes text keys, not texts. A null titleKey makes a popup without a title, as for the invalid
// name.
void OpeningOption::showNotice(const char* titleKey, const char* textKey) {
    KXMessageLayer* popup = KXMessageLayer::create(titleKey ? KXLocalizedString::get(titleKey).c_str() : nullptr,
                                                   KXLocalizedString::get(textKey).c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCallback(nullptr, nullptr);
    addPopup(popup, true);
}

void OpeningOption::onBridgePage(engine::Ref*) {
    KXWebView* webView = KXWebView::create(false);
    if (!webView) return;
    addChild(webView, kWebViewZOrder, kBridgeWebViewTag);
    webView->openURL(KXApi::getBrmxBridgeRegisterUrl(KXSaveData::sharedData()->getBridgeUUID()));
}

void OpeningOption::onPurchaseHistory(engine::Ref*) {
    showConnecting();
    KXApiUser::getGemStatus(this, api_response_selector(OpeningOption::onPurchaseHistoryAnswer));
    // Shares the field with the name change, so it stands for one request at a time.
    m_pendingSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void OpeningOption::onPurchaseHistoryAnswer(KXNetwork*, KXApi::ResponseData* response) {
    m_pendingSequence = 0;
    hideConnecting();
    // A failed status and a body that does not parse end in the same error popup.
    const engine::Dictionary* body = response->status == 200 ? KXJson::parseJsonToDictionary(response->body) : nullptr;
    if (!body) {
        showNetworkError(response);
        return;
    }
    const int gem = intValue(body, "gem");
    const int freeGem = intValue(body, "freeGem");
    // Stored before the popup is made, so the player's total is up to date even if the popup
    // cannot be created.
    KXUserStatus::sharedStatus()->setGem(gem);
    KXMessageLayer* popup = KXMessageLayer::create("", "", "message_base.png");
    if (!popup) return;
    engine::LabelTTF* description = blackLabel(KXLocalizedString::get("UI_PURCHASEHISTORY_DESCRIPTION"), 42.0f);
    description->setPosition(Point(640.0f, 560.0f));
    popup->addChild(description, 10);
    // The gem total includes the free ones, so the purchased count is the difference: a gem of 120
    // with a freeGem of 20 is listed as 100, 20 and 120.
    const std::string counts =
        KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_PURCHASEHISTORY_PURCHASEDGEM"), gem - freeGem) +
        "\n" + KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_PURCHASEHISTORY_FREEGEM"), freeGem) +
        "\n" + KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_PURCHASEHISTORY_SUM"), gem);
    engine::LabelTTF* countLabel = engine::LabelTTF::create(counts, KXUtil::kGameFont, 40.0f);
    countLabel->setColor(kPurchaseCountColour);
    countLabel->setPosition(Point(640.0f, 410.0f));
    popup->addChild(countLabel, 10);
    engine::LabelTTF* notice = blackLabel(KXLocalizedString::get("UI_PURCHASEHISTORY_NOTICE"), 26.0f);
    notice->setPosition(Point(640.0f, 275.0f));
    popup->addChild(notice, 10);
    popup->setOKCallback(nullptr, nullptr);
    addPopup(popup, true);
}

void OpeningOption::showNetworkError(const KXApi::ResponseData* response) {
    const std::string title = KXLocalizedString::get("UI_NET_ERROR_TITLE");
    const std::string message = KXLocalizedString::getNetworkErrorMessage(response);
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    // The home screen's own alert is preferred while that screen is live. The hooks are tested
    // before they are called, since each may be unset; if one is, the popup is shown here.
    if (screens.isHomeLayerLive && screens.isHomeLayerLive() && screens.openHomeNetworkAlert) {
        screens.openHomeNetworkAlert(title, message, false);
        return;
    }
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), message.c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCallback(nullptr, nullptr);
    addPopup(popup, false);
}

void OpeningOption::showConnecting() {
    KXHomeScreen::showConnecting(this);
}

void OpeningOption::hideConnecting() {
    KXHomeScreen::hideConnecting(this);
}

// 0 means that nothing is pending, so calling this again does no harm. The connecting display is
// hidden here because the discarded answer, which would have hidden it, will not come.
void OpeningOption::discardPendingRequest() {
    if (m_pendingSequence == 0) return;
    KXNetwork::sharedNetrork()->discardConnection(m_pendingSequence);
    m_pendingSequence = 0;
    hideConnecting();
}

void OpeningOption::onSerialCode(engine::Ref*) {
    // Added as a direct child at its own z-order, not pushed on a popup stack, so the stack's
    // handling of the back key does not cover it.
    if (KXSerialCodeInputLayer* entry = KXSerialCodeInputLayer::create()) addChild(entry, kSerialCodeZOrder);
}

// --- Entries no button calls.

void OpeningOption::pushSelectLangage(engine::Ref*) {
    addPopup(KXLocalizeSwitchLayer::create(), false);
}

void OpeningOption::pushHint(engine::Ref*) {
    addPopup(KXUIHintLayer::create(), false);
}

// Takes the player's name and change count from a login answer and brings the buttons and the user
// id label into line with them.
void OpeningOption::receiveResponseForLogin(KXNetwork*, KXApi::ResponseData* response) {
    const engine::Dictionary* body = response->status == 200 ? KXJson::parseJsonToDictionary(response->body) : nullptr;
    if (!body) {
        loginFailed();
        return;
    }
    removeChildByTag(kFailedLabelTag, true);
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // A missing name keeps the present one, whereas a missing nameChanged counts as 0.
    if (const engine::String* name = KXJson::stringForKey(body, "name")) status->setName(name->text());
    status->setNameChanged(intValue(body, "nameChanged"));
    if (status->getNameChanged() >= kMaxNameChanges) {
        // The button is absent when the screen was opened from the title, hence the check. Greying
        // it out shows the limit that onNameChange enforces anyway.
        if (auto* item = dynamic_cast<engine::MenuItem*>(getMenuItemByTag(kNameChangeTag))) {
            item->setColor(Color3B::GRAY);
            item->setEnabled(false);
        }
    }
    refreshUserIdLabel();
}

// Without a login answer the name change is switched off and the bridge button hidden. Buttons
// that this variant of the screen does not have are passed over.
void OpeningOption::loginFailed() {
    for (const int tag : {10, kNameChangeTag}) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(getMenuItemByTag(tag))) item->setEnabled(false);
    }
    if (engine::Node* bridge = getMenuItemByTag(kBridgePageTag)) bridge->setVisible(false);
}
