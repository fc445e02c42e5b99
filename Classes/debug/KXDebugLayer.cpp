/*
 * Builds a screen of test controls and turns a press in its button grid into an action. init
 * creates the toggle, labels, select boxes and buttons; enableLayer and disableLayer later switch
 * those same members, so they count on init having run. Presses meet in onButton, which goes by
 * the item's tag: some push a panel onto m_panels, some use what the select boxes hold, others
 * load, drop or list textures. The loading test spans many frames, going from a callback of the
 * loading layer to a timer that counts m_loadingCountdown down.
 */
#include "debug/KXDebugLayer.h"

#include "UILayer/Guild/KXSelectBox.h"
#include "camp/KXCharacterUnit.h"
#include "core/KXApi.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "core/KXDevice.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "debug/KXCardViewDebugLayer.h"
#include "debug/KXDebugStory.h"
#include "debug/KXHeroViewDebugLayer.h"
#include "debug/UserIDPicker.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/SpriteBatchLayerManager.h"
#include "story/KXTutorial.h"

using engine::Point;

namespace {

struct Button {
    int tag;
    const char* caption;
};

// The order here sets the place in the grid and the tag sets the action, so entries can be moved
// without changing what they do. A new action needs its entry here and a case in onButton.
const Button kButtons[] = {
    {KXDebugLayer::kTutorialTag, "チュートリ"},
    {KXDebugLayer::kCardListTag, "カード\nリスト"},
    {KXDebugLayer::kEffectTag, "Effect"},
    {KXDebugLayer::kSoundTag, "Sound"},
    {KXDebugLayer::kBattleTestTag, "バトル\nテスト"},
    {KXDebugLayer::kStoryTestTag, "ストーリー\nテスト"},
    {KXDebugLayer::kStoryFlagResetTag, "ストーリー\nフラグ\nリセット"},
    {KXDebugLayer::kReleaseNoticeTag, "おしらせ\n(本番)"},
    {KXDebugLayer::kDebugNoticeTag, "おしらせ\n(debug)"},
    {KXDebugLayer::kLoadingTag, "Loading"},
    {KXDebugLayer::kBuildingLoadTag, "Building\nLoad"},
    {KXDebugLayer::kUnitLoadTag, "Unit\nLoad"},
    {KXDebugLayer::kReleaseTexturesTag, "release"},
    {KXDebugLayer::kTextureDumpTag, "Texture\nInfo\nDump"},
    {KXDebugLayer::kHeroesTag, "Heroes"},
    {KXDebugLayer::kUserPickerTag, "User\nID"},
};

constexpr int kButtonsPerRow = 8;
constexpr int kLastGrade = 19;

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. With "a" to "aa", "aba" becomes "aabaa" and the loop ends.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

KXRootScene* KXDebugLayer::createScene() {
    KXRootScene* scene = KXRootScene::create();
    KXDebugLayer* layer = create();
    // Either part failing gives the caller null instead of a scene without its menu.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

KXDebugLayer* KXDebugLayer::create() {
    return engine::createWithInit<KXDebugLayer>();
}

KXDebugLayer::KXDebugLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXDebugLayer::init() {
    if (!KXUILayer::init()) return false;
    // The panel stack needs its target before a button can push a panel onto it.
    m_panels.setTarget(this);
    addTutorialSkip();
    addInfoLabels();
    addSelectBoxes();
    addButtons();
    createQuitMenu();
    return true;
}

// The batch layer is looked up by this layer's address, so it is cleared here, while the layer
// still exists and before the base class does its own exit work.
void KXDebugLayer::onExit() {
    Tovin::SpriteBatchLayerManager::Instance()->clearBatchLayer(this);
    KXUILayer::onExit();
}

// Leaves by way of a hook that may be unset, in which case quitting does nothing. The base class
// version is not called.
void KXDebugLayer::quitLayer() {
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}

// Switches the controls that have their own touch handling along with the layer. The four members
// are null until init has filled them, and a control added to one of this pair of methods belongs
// in the other too.
void KXDebugLayer::enableLayer() {
    KXUILayer::enableLayer();
    m_buttonMenu->setEnabled(true);
    m_numberBox->setTouchEnable(true);
    m_effectBox->setTouchEnable(true);
    m_soundBox->setTouchEnable(true);
}

void KXDebugLayer::disableLayer() {
    KXUILayer::disableLayer();
    m_buttonMenu->setEnabled(false);
    m_numberBox->setTouchEnable(false);
    m_effectBox->setTouchEnable(false);
    m_soundBox->setTouchEnable(false);
}

void KXDebugLayer::addTutorialSkip() {
    engine::MenuItemLabel* on = engine::MenuItemLabel::create(KXUtil::createLabel("Tutorial Skip ON", 32.0f));
    engine::MenuItemLabel* off = engine::MenuItemLabel::create(KXUtil::createLabel("Tutorial Skip OFF", 32.0f));
    // The order of the two items gives the index its meaning: 0 is ON and 1 is OFF. onTutorialSkip
    // reads it the same way, so swapping them would invert the switch.
    m_tutorialSkip = engine::MenuItemToggle::create({on, off}, this, menu_selector(KXDebugLayer::onTutorialSkip));
    const int state = engine::UserDefault::getInstance()->getIntegerForKey("TutorialState", 0);
    // Only the finished state, 100, shows as ON. A value in between, such as 40, shows as OFF.
    m_tutorialSkip->setSelectedIndex(state == kFinishedTutorialState ? 0 : 1);
    m_tutorialSkip->setPosition(Point(640.0f, 640.0f));
    addItemToDefaultMenu(m_tutorialSkip, kTutorialSkipTag);
}

void KXDebugLayer::onTutorialSkip(engine::Ref*) {
    const bool on = m_tutorialSkip->getSelectedIndex() == 0;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Progress in between is not kept: with 40 stored, switching to ON writes 100 and switching
    // back writes 0. The flush follows at once so that the choice does not wait for a later save.
    store->setIntegerForKey("TutorialState", on ? kFinishedTutorialState : 0);
    store->flush();
}

// The texts are put together once, during init. A user id chosen later in UserIDPicker does not
// change the label of a layer that is already open.
void KXDebugLayer::addInfoLabels() {
    engine::LabelTTF* uuid = KXUtil::createLabel("UUID:" + KXSaveData::sharedData()->getUUID(), 32.0f);
    uuid->setPosition(Point(640.0f, 560.0f));
    addChild(uuid);
    const std::string info = "USERID:" + KXNetwork::sharedNetrork()->getUserID() + "  info:(" +
                             KXDevice::getAppVersion() + "," + KXGameParameter::sharedParameter()->getCommitHash() +
                             ")";
    engine::LabelTTF* user = KXUtil::createLabel(info, 32.0f);
    user->setPosition(Point(640.0f, 500.0f));
    addChild(user);
}

void KXDebugLayer::addButtons() {
    m_buttonMenu = KXMenu::create(kTouchPriority - 1);
    m_buttonMenu->setPosition(Point(0.0f, 0.0f));
    addChild(m_buttonMenu, kDefaultMenuZOrder);
    int index = 0;
    for (const Button& button : kButtons) {
        engine::MenuItemSprite* item =
            KXUtil::menuItemImage("button_green_small.png", this, menu_selector(KXDebugLayer::onButton));
        engine::LabelTTF* caption = KXUtil::createLabel(button.caption, 24.0f);
        caption->setPosition(Point(item->getContentSize().width / 2.0f, item->getContentSize().height / 2.0f));
        item->addChild(caption, 1, kButtonLabelTag);
        // Eight buttons fill a row, 150 apart, and the next row lies 150 lower. Index 9 gives
        // column 1 and row 1, so x is 100 + 150 = 250 and y is 300 - 150 = 150. The sixteen
        // entries fill two rows exactly; a seventeenth would land at y = 0.
        item->setPosition(
            Point(100.0f + (index % kButtonsPerRow) * 150.0f, 300.0f - (index / kButtonsPerRow) * 150.0f));
        // The tag is what onButton later reads back to choose the action.
        m_buttonMenu->addChild(item, 0, button.tag);
        ++index;
    }
}

void KXDebugLayer::addSelectBoxes() {
    m_numberBox = KXPullDownMenuBox::createWithSize(engine::Size(64.0f, 64.0f));
    m_numberBox->setRange(0, 10, 1, false);
    // The number box, the select boxes and the button menu share one priority, -1000, which is one
    // below the layer's own -999.
    m_numberBox->setTouchPriority(kTouchPriority - 1);
    m_numberBox->setPosition(Point(64.0f, 64.0f));
    addChild(m_numberBox, kDefaultMenuZOrder);
    const engine::Size size(kSelectBoxWidth, kSelectBoxHeight);
    m_effectBox = KXSelectBox::create(KXSelectBox::kValueString, size);
    m_soundBox = KXSelectBox::create(KXSelectBox::kValueString, size);
    // The names are copied from the effect manager and the audio engine at this moment, so effects
    // or sounds registered later do not appear in an open layer.
    for (const std::string& name : Tovin::EffectManager::Instance()->getEffectNames()) m_effectBox->addString(name);
    for (const std::string& key : KXAudioEngine::sharedEngine()->getSoundKeys()) m_soundBox->addString(key);
    const std::pair<KXSelectBox*, Point> boxes[] = {{m_effectBox, Point(200.0f, 380.0f)},
                                                    {m_soundBox, Point(740.0f, 380.0f)}};
    for (const auto& [box, origin] : boxes) {
        box->setPosition(origin);
        box->setTouchPrioriy(kTouchPriority - 1);
        addChild(box, kDefaultMenuZOrder);
    }
}

// Plays at the centre of a 1280 by 720 area and hands over the number box's current value. A box
// that yields no string ends the call before the effect manager is reached.
void KXDebugLayer::playChosenEffect() const {
    const char* name = m_effectBox->getCString();
    if (!name) return;
    Tovin::EffectManager::Instance()->effectWithPosition(name, Point(640.0f, 360.0f), m_numberBox->getValue(), 0.0f,
                                                         0.0f);
}

void KXDebugLayer::playChosenSound() {
    const char* key = m_soundBox->getCString();
    if (!key) return;
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    // Whatever key is chosen goes through the background music call. The message with the file
    // name follows only when the layer sits in a root scene.
    audio->playBGM(key, true);
    if (KXRootScene* scene = KXRootScene::of(this)) scene->showMessage(audio->getFileNameFromKey(key));
}

// The cast relies on this selector being wired to menu items alone, as addButtons does. Tags
// without a case fall to the default and have no effect.
void KXDebugLayer::onButton(engine::Ref* sender) {
    auto* item = static_cast<engine::MenuItem*>(sender);
    switch (item->getTag()) {
        case kTutorialTag:
            if (KXRootScene* tutorial = KXTutorial::createScene()) {
                engine::Director::getInstance()->replaceScene(tutorial);
            }
            break;
        case kCardListTag:
            m_panels.pushUILayer(KXCardViewDebugLayer::create(), true);
            break;
        case kEffectTag:
            playChosenEffect();
            break;
        case kSoundTag:
            playChosenSound();
            break;
        case kStoryTestTag:
            openStoryList();
            break;
        case kStoryFlagResetTag:
            // The item stays disabled, since nothing in this class turns it on again; a new layer
            // brings it back.
            item->setEnabled(false);
            KXSaveData::sharedData()->clearStoryFlag();
            break;
        case kReleaseNoticeTag:
            openNotice("release", "debug");
            break;
        case kDebugNoticeTag:
            openNotice("debug", "release");
            break;
        case kLoadingTag:
            startLoadingTest();
            break;
        case kBuildingLoadTag:
            loadBuildingTextures();
            break;
        case kUnitLoadTag:
            loadUnitTextures();
            break;
        case kReleaseTexturesTag:
            // The sprite frames go first, because a cached frame still holds its texture and would
            // keep it from counting as unused.
            KXUtil::removeSpriteFrameCacheOfBattleMenu();
            engine::TextureCache::getInstance()->removeUnusedTextures();
            break;
        case kTextureDumpTag:
            // One listing before and one after the removal, so that the log shows which textures
            // were dropped.
            dumpTextures();
            engine::TextureCache::getInstance()->removeUnusedTextures();
            dumpTextures();
            break;
        case kHeroesTag:
            m_panels.pushUILayer(KXHeroViewDebugLayer::create(), true);
            break;
        case kUserPickerTag:
            m_panels.pushUILayer(UserIDPicker::create(), true);
            break;
        default:
            break;
    }
}

void KXDebugLayer::openStoryList() {
    // The tag marks the open list, so a second press does not stack another one on top. Once that
    // child is gone the button works again.
    if (getChildByTag(kStoryListTag)) return;
    if (KXDebugStory* list = KXDebugStory::create()) addChild(list, kStoryListZOrder, kStoryListTag);
}

std::string KXDebugLayer::noticeUrl(const std::string& from, const std::string& to) {
    return replaceAll(KXApi::getStaticResourceUrl(KXApi::kNoticePage), from, to);
}

void KXDebugLayer::openNotice(const std::string& from, const std::string& to) {
    KXWebView* webView = KXWebView::create(false);
    if (!webView) return;
    // The view is attached to the layer before it is told to open the page.
    addChild(webView, kWebViewZOrder);
    webView->openURL(noticeUrl(from, to));
}

void KXDebugLayer::startLoadingTest() {
    KXRootScene* scene = KXRootScene::of(this);
    // With a loading layer already up, a further press is ignored; otherwise it would start the
    // countdown again in the middle of a run.
    if (!scene || scene->getLoadingLayer()) return;
    scene->addLoadingLayer(this, schedule_selector(KXDebugLayer::onLoadingStarted), KXLoadingLayer::kTouchPriority);
}

// Called back by the loading layer. The counter is set before the timer starts, because
// loadingRound takes zero as the signal to stop.
void KXDebugLayer::onLoadingStarted(float) {
    m_loadingCountdown = kLoadingRounds;
    schedule(schedule_selector(KXDebugLayer::loadingRound), 1.0f);
}

// Runs once a second. With ten rounds, the first nine calls change the character and hints and
// return early; the tenth brings the counter from 1 to 0 and falls through to the clean-up. If the
// loading layer has vanished meanwhile, the clean-up comes at the next call, so the timer does not
// run on.
void KXDebugLayer::loadingRound(float) {
    KXRootScene* scene = KXRootScene::of(this);
    KXLoadingLayer* loading = scene ? scene->getLoadingLayer() : nullptr;
    if (loading && m_loadingCountdown > 0) {
        loading->swapCharacter();
        loading->setHintLabels();
        if (--m_loadingCountdown > 0) return;
    }
    unschedule(schedule_selector(KXDebugLayer::loadingRound));
    if (scene) scene->removeLoadingLayer();
}

void KXDebugLayer::loadBuildingTextures() {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    for (int type = 0; type <= KXBuildingType::kLastBuildingType; ++type) {
        for (int grade = 1; grade <= kLastGrade; ++grade) {
            const KXGameParameter::BuildingData* building = master->getBuildingData(type, grade);
            // Grades are taken to be without gaps: the first missing one ends the type. A type
            // with grades 1 to 5 stops at 6 and the loop goes on with the next type.
            if (!building) break;
            KXUtil::loadTextureCache(building, true, true);
            KXUtil::loadTextureCache(building, false, true);
        }
    }
    dumpTextures();
}

void KXDebugLayer::loadUnitTextures() {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    for (int type = 1; type <= kLastUnitType; ++type) {
        for (int grade = 1; grade <= kLastGrade; ++grade) {
            if (!master->getCharacterData(type, grade)) break;
            if (KXCharacterUnit* figure = KXCharacterUnit::create(type, grade)) {
                // The figure is added and removed within the same step, so none stays on the
                // layer. One that cannot be created skips just its grade, whereas a missing record
                // ends the type.
                addChild(figure);
                figure->removeFromParentAndCleanup(true);
            }
        }
    }
    dumpTextures();
}

void KXDebugLayer::dumpTextures() {
    engine::TextureCache::getInstance()->dumpCachedTextureInfo();
}
