/*
 * Carries a battle screen from its creation to the next scene: it builds the field, the turn clock
 * and the read-outs, follows the notifications sent for its battle record, and clears everything
 * away on the way out. The field and the clock are dropped together, and their null pointers tell
 * the rest of the code that the battle is gone. Popups run through the panel manager, while
 * cut-ins wait in a queue and stop the clock as they play. Leaving for home first drops the
 * requests and the field, then cleans the caches and switches scenes; the result screen instead
 * replaces the field with a blurred picture of it.
 */
#include "Battle/Screens/KXBattleMenuLayer.h"

#include "Battle/Screens/KXBattleCutInLayer.h"
#include "Battle/Screens/KXBattleMenuLayerTutorial.h"
#include "Battle/Screens/KXBattleResultLayer.h"
#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroResultView.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/RenderTexture.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXGaussianSprite.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"

using engine::Point;

namespace {

constexpr int kStatusIconTag = 241466;
constexpr int kBlurPasses = 5;
constexpr float kStarEffectSeconds = 0.5f;

engine::NotificationCenter* centre() {
    return engine::NotificationCenter::getInstance();
}

const char* text(const char* key) {
    return KXLocalizedString::get(key).c_str();
}

}  // namespace

// Only the two tutorial types build a battle screen here. The new record's single reference goes
// to the layer, whose destructor gives it up, so releasing a layer that failed init frees the
// record too. Among the remaining types only a replay gets its own mode; match and revenge both
// load as kModeMatch.
KXUILayer* KXBattleMenuLayer::create(MenuType type, const std::string& id) {
    if (type == kMenuTutorialAuto || type == kMenuTutorial) {
        auto* layer = new KXBattleMenuLayerTutorial(type, new KXBattleState());
        if (!layer->init(id)) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    const auto mode = type == kMenuReplay ? KXBattleTransitionLayer::kModeReplay : KXBattleTransitionLayer::kModeMatch;
    return KXBattleTransitionLayer::create(mode, id);
}

KXRootScene* KXBattleMenuLayer::createScene(MenuType type, const std::string& id) {
    KXUILayer* layer = create(type, id);
    if (layer == nullptr) return nullptr;
    KXRootScene* scene = KXRootScene::create();
    if (scene == nullptr) return nullptr;
    scene->addChild(layer, 1, 1);
    return scene;
}

// Takes over the caller's reference to the record: there is no retain here, yet the destructor
// releases it. The screen is kept on from construction, before init has run.
KXBattleMenuLayer::KXBattleMenuLayer(KXBattleState* state) : m_state(state) {
    KXOS::setPreventScreenOut(true);
}

KXBattleMenuLayer::~KXBattleMenuLayer() {
    // The field refers to the record: it goes first.
    removeFieldLayer();
    if (m_heroResultView != nullptr) m_heroResultView->release();
    if (m_state != nullptr) m_state->release();
    // A subclass that clears m_keepScreenOn leaves the screen setting in force after this layer
    // has gone.
    if (m_keepScreenOn) KXOS::setPreventScreenOut(false);
}

// The design space is 1280 by 720, and the root's offset times the inverse scale is the extra
// strip visible on each side. With an offset of 100 and an inverse scale of 0.8 the left edge is
// -80 and the right edge 1360.
float KXBattleMenuLayer::leftEdge() const {
    return -m_offsetX * m_inverseRootScale;
}

float KXBattleMenuLayer::rightEdge() const {
    return 1280.0f + m_offsetX * m_inverseRootScale;
}

float KXBattleMenuLayer::bottomEdge() const {
    return -m_offsetY * m_inverseRootScale;
}

float KXBattleMenuLayer::topEdge() const {
    return 720.0f + m_offsetY * m_inverseRootScale;
}

bool KXBattleMenuLayer::init(const std::string& id) {
    if (!KXUIStatusLayer::init()) return false;
    setUIType(kUITypeBattle, KXUserStatus::sharedStatus()->isUnLockElixir());
    m_panelManager.setTarget(this);
    m_id = id;
    KXTextureCache::loadCache(KXTextureCache::UnitIconsDefault);
    KXUtil::checkSpriteFrameCacheOfBattleMenu();

    // Without its field a battle screen has nothing to show or tap on: the scene goes back to the title.
    m_fieldLayer = KXBattleMapLayer::create(m_state);
    if (m_fieldLayer == nullptr) return false;
    addChild(m_fieldLayer, 1);
    // The turn clock steps the battle while it is in the scene, and it carries the time label of the screen.
    m_turnClock = KXBattleTurnClock::create(m_fieldLayer->getField().getScheduler(), m_fieldLayer);
    if (m_turnClock == nullptr) return false;
    addChild(m_turnClock, kSchedulerZOrder);
    buildEndButton();
    buildDestructionPanel();
    // This hidden copy of the start banner has the picture loaded before the battle begins.
    // onBattleStart removes it by its tag and makes the visible banner from the same picture.
    engine::Sprite* banner = KXUtil::sprite("battle_start_banner.png");
    banner->setVisible(false);
    addChild(banner, -1, kPreloadBannerTag);
    return true;
}

void KXBattleMenuLayer::buildEndButton() {
    engine::MenuItemSprite* button =
        KXUtil::menuItemImage("button_red_small.png", this, menu_selector(KXBattleMenuLayer::pushEndBattle));
    button->setAnchorPoint(Point(0.0f, 0.0f));
    button->setPosition(Point(leftEdge() + 5.0f, bottomEdge() + 165.0f));
    button->setScale(0.75f);
    m_endButtonLabel = KXUtil::createLabelWithSize(text("UI_OTHERHOME_BUTTON_HOME"), 30.0f, engine::Size(300.0f, 64.0f),
                                                   engine::TextAlignment::Center);
    const engine::Size size = button->getContentSize();
    // The label sits in the button's unscaled content size and, as its child, shrinks with it: the
    // text of size 30 shows at 22.5 under the scale of 0.75.
    m_endButtonLabel->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
    button->addChild(m_endButtonLabel, 100);
    addItemToDefaultMenu(button, kEndButtonTag);
}

void KXBattleMenuLayer::buildDestructionPanel() {
    m_destructionPanel = engine::Node::create();
    m_destructionPanel->setContentSize(engine::Size(204.0f, 138.0f));
    m_destructionPanel->setAnchorPoint(Point(1.0f, 0.0f));
    m_destructionPanel->setPosition(Point(rightEdge() - 14.0f, bottomEdge() + 175.0f));
    addChild(m_destructionPanel, 2);

    // The 64 by 64 picture is cut with a middle of 16 by 16 that starts at 24, which leaves
    // borders of 24 on each side. Only the parts between the corners stretch when the back grows
    // to 200 by 142.
    engine::Scale9Sprite* back = engine::Scale9Sprite::create("gray_back.png", engine::Rect(0.0f, 0.0f, 64.0f, 64.0f),
                                                              engine::Rect(24.0f, 24.0f, 16.0f, 16.0f));
    const engine::Size backSize(200.0f, 142.0f);
    if (back != nullptr) {
        back->setContentSize(backSize);
        back->setAnchorPoint(Point(0.0f, 0.0f));
        m_destructionPanel->addChild(back);
    }
    const float middle = backSize.width * 0.5f;
    m_destructionLabel =
        KXUtil::createLabel(KXStringBuffer<16>("%d %%", m_state->getDestroyPercentage()).c_str(), 40.0f);
    m_destructionLabel->setPosition(Point(middle, 25.0f));
    m_destructionLabel->setScale(1.1f);
    m_destructionPanel->addChild(m_destructionLabel);
    engine::LabelTTF* caption = KXUtil::createLabel(text("UI_BATTLE_LABEL_DAMAGE"), 20.0f);
    caption->setPosition(Point(middle, backSize.height * 0.44f));
    m_destructionPanel->addChild(caption);
    // Each place holds a grey star with a hidden bright one over it. The step comes from the
    // unscaled picture width: a width of 80 gives a step of 60 and puts the stars at x 40, 100 and
    // 160. Storing them at i + 1 makes m_stars[0] the left one, so they light up from left to
    // right.
    for (int i = -1; i <= 1; ++i) {
        engine::Sprite* none = KXUtil::sprite("battle_star_none.png");
        none->setScale(0.5f);
        none->setColor(engine::Color3B{166, 166, 166});
        engine::Sprite* star = KXUtil::sprite("battle_star.png");
        star->setScale(0.5f);
        star->setVisible(false);
        const float step = star->getContentSize().width - 20.0f;
        const Point at(middle + static_cast<float>(i) * step, 100.0f);
        none->setPosition(at);
        star->setPosition(at);
        m_destructionPanel->addChild(none);
        m_destructionPanel->addChild(star, 100);
        m_stars[i + 1] = star;
    }
}

KXBattleEventScheduler* KXBattleMenuLayer::getTurnEngine() const {
    return m_fieldLayer != nullptr ? &m_fieldLayer->getField().getScheduler() : nullptr;
}

// What is registered here is undone in onExit, so the two must change together. The notification
// centre is shared, which is why each battle handler first compares the sender with this layer's
// own record.
void KXBattleMenuLayer::onEnter() {
    KXUIStatusLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(KXBattleMenuLayer::onUpdateDestroyRatio), "UpdateDestroyRatio");
    centre()->addObserver(this, callfuncO_selector(KXBattleMenuLayer::onBattleStart), "BattleStart");
    centre()->addObserver(this, callfuncO_selector(KXBattleMenuLayer::onBattleFinished), "BattleFinished");
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(
        this, callfuncO_selector(KXBattleMenuLayer::receiveNotificationPushBack));
    // A layer may enter without a root scene above it. The flag remembers whether the push took
    // place, so onExit pops only what was pushed.
    if (KXRootScene::of(this) != nullptr) {
        pushToRootScene();
        m_lifecyclePushed = true;
    }
}

// The cleanup comes before the base class's onExit, while the layer is still in the tree and its
// root scene can be found. Flags left over from a cut-in that was still playing are given back
// here too.
void KXBattleMenuLayer::onExit() {
    discardOwnRequests();
    while (m_appFlagsHeld > 0) releaseApp();
    centre()->removeObserver(this, "UpdateDestroyRatio");
    centre()->removeObserver(this, "BattleStart");
    centre()->removeObserver(this, "BattleFinished");
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    if (m_lifecyclePushed) {
        popFromRootScene();
        m_lifecyclePushed = false;
    }
    KXUIStatusLayer::onExit();
}

void KXBattleMenuLayer::holdApp() {
    if (KXRootScene* root = KXRootScene::of(this)) {
        root->pushAppFlag(KXRootScene::kAppFlagModal);
        ++m_appFlagsHeld;
    }
}

void KXBattleMenuLayer::releaseApp() {
    if (m_appFlagsHeld == 0) return;
    // The count drops even when no root scene is found, otherwise the loop in onExit would never
    // end.
    --m_appFlagsHeld;
    if (KXRootScene* root = KXRootScene::of(this)) root->popAppFlag();
}

void KXBattleMenuLayer::onEnterBackground() {
    if (KXRootScene* root = KXRootScene::of(this)) root->stopApp();
}

void KXBattleMenuLayer::onEnterForeground() {
    if (KXRootScene* root = KXRootScene::of(this)) root->resumeApp();
}

// The field takes its own input, so it is switched together with the head-up display; otherwise it
// would still react to taps under an open popup.
void KXBattleMenuLayer::enableLayer() {
    KXUIStatusLayer::enableLayer();
    if (m_fieldLayer != nullptr) m_fieldLayer->enableLayer();
}

void KXBattleMenuLayer::disableLayer() {
    KXUIStatusLayer::disableLayer();
    if (m_fieldLayer != nullptr) m_fieldLayer->disableLayer();
}

// The title and buttonText are keys of localized texts, while message is shown as it stands. A
// null buttonText leaves the popup's own caption on the button. Both the button and the back key,
// through handleBackButton, lead home.
void KXBattleMenuLayer::beginErrorMessage(const char* title, const std::string& message, const char* buttonText) {
    KXMessageLayer* popup = KXMessageLayer::create(text(title), message.c_str(), kMessageFrame);
    if (popup == nullptr) return;
    if (buttonText != nullptr) {
        popup->setOKCallback(this, callfuncN_selector(KXBattleMenuLayer::onErrorOK), text(buttonText));
    } else {
        popup->setOKCallback(this, callfuncN_selector(KXBattleMenuLayer::onErrorOK));
    }
    popup->setTag(kErrorPopupTag);
    m_panelManager.pushUILayer(popup, true);
    disableLayer();
}

void KXBattleMenuLayer::onErrorOK(engine::Node*) {
    prepareReplaceMainGameScene();
}

// The clock goes first because it was built on the scheduler inside the field and must not outlive
// it. A repeated call finds the field null and does nothing, which lets the ways out and the
// destructor each call it.
void KXBattleMenuLayer::removeFieldLayer() {
    if (m_fieldLayer == nullptr) return;
    m_turnClock->removeFromParentAndCleanup(true);
    m_turnClock = nullptr;
    m_fieldLayer->removeFromParentAndCleanup(true);
    m_fieldLayer = nullptr;
}

// Requests are dropped before anything is torn down, so no answer arrives at a half-removed
// screen. The switch itself is left to replaceMainGameScene, handed to the root scene's loading
// layer as a callback.
void KXBattleMenuLayer::prepareReplaceMainGameScene() {
    discardOwnRequests();
    removeFieldLayer();
    if (KXRootScene* root = KXRootScene::of(this)) {
        root->addLoadingLayer(this, schedule_selector(KXBattleMenuLayer::replaceMainGameScene), kLoadingPriority);
    }
}

// The battle's pictures and nodes are let go before the home scene is built, so that the two sets
// need not share memory.
void KXBattleMenuLayer::replaceMainGameScene(float) {
    cleanForReplaceScene();
    if (KXRootScene* scene = KXMainGameLayer::createScene()) engine::Director::getInstance()->replaceScene(scene);
}

void KXBattleMenuLayer::cleanForReplaceScene() {
    KXUtil::removeSpriteFrameCacheOfBattleMenu();
    // The record must still be alive here, as it names the heroes whose pictures are dropped.
    // Entries without a unit are skipped, and the flag tells the attacker's pictures (false) from
    // the enemy's (true).
    for (const auto& hero : m_state->getHeroManager().getAttackerData()) {
        if (hero.unit != nullptr) KXUtil::removeHeroCache(hero.master, false);
    }
    for (const auto& hero : m_state->getHeroManager().getEnemyData()) {
        if (hero.unit != nullptr) KXUtil::removeHeroCache(hero.master, true);
    }
    engine::TextureCache::getInstance()->removeUnusedTextures();
    removeFieldLayer();
    removeChildrenButHeader();
}

// The status layer keeps updating its header until the layer goes, so the header stays, out of sight.
void KXBattleMenuLayer::removeChildrenButHeader() {
    engine::Node* header = getContainer();
    // Walks a copy, because removeChild changes the live child list. The field has to be gone
    // already through removeFieldLayer: this loop would remove its node but leave m_fieldLayer
    // pointing at it.
    const std::vector<engine::Node*> children = getChildren();
    for (engine::Node* child : children) {
        if (child != header) removeChild(child, true);
    }
    if (header != nullptr) header->setVisible(false);
    // These nodes went with the children, so their pointers must not stay. The null menu also
    // tells the back key handler that there is no end button left to press.
    m_defaultMenu = nullptr;
    m_destructionPanel = nullptr;
    m_destructionLabel = nullptr;
    m_endButtonLabel = nullptr;
    for (engine::Sprite*& star : m_stars) star = nullptr;
    onChildrenRemoved();
}

void KXBattleMenuLayer::replaceOpeningScene() {
    discardOwnRequests();
    if (KXRootScene* scene = OpeningScene::createScene()) engine::Director::getInstance()->replaceScene(scene);
}

// Cancels everything the shared network object has open, not just this layer's own requests.
void KXBattleMenuLayer::stopMatching() {
    KXNetwork::sharedNetrork()->discardAllConnection();
    prepareReplaceMainGameScene();
}

// The tag keeps a second call from stacking another overlay, so a single removeConnectingLayer is
// enough however often this was called.
void KXBattleMenuLayer::addConnectingLayer() {
    if (getChildByTag(kConnectingTag) != nullptr) return;
    if (KXConnectingLayer* layer = KXConnectingLayer::create(true)) addChild(layer, kConnectingZOrder, kConnectingTag);
}

void KXBattleMenuLayer::removeConnectingLayer() {
    removeChildByTag(kConnectingTag, true);
}

void KXBattleMenuLayer::pauseBattle() {
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setPaused(true);
}

// Unlike resumeTurns this also gives input back. The end of a cut-in uses resumeTurns alone, so a
// layer disabled by an open popup stays disabled.
void KXBattleMenuLayer::resumeBattle() {
    enableLayer();
    resumeTurns();
}

// The time the battle was held is not caught up: the step clock starts again from now.
void KXBattleMenuLayer::resumeTurns() {
    if (KXBattleTurnClock* clock = getTurnClock()) {
        clock->resetStepClock();
        clock->setPaused(false);
    }
}

// Takes the key of a localized text, not the caption itself.
void KXBattleMenuLayer::changeEndBattleButtonText(const char* key) {
    if (m_endButtonLabel != nullptr && key != nullptr) m_endButtonLabel->setString(text(key));
}

int KXBattleMenuLayer::getDestructionStarCount() const {
    return m_state->getDestructionStarCount();
}

void KXBattleMenuLayer::onUpdateDestroyRatio(engine::Ref* sender) {
    if (sender != m_state) return;
    if (m_destructionLabel != nullptr) {
        m_destructionLabel->setString(KXStringBuffer<16>("%d %%", m_state->getDestroyPercentage()).c_str());
    }
    const int stars = getDestructionStarCount();
    // Only stars still hidden are animated, so repeated notifications do not restart the effect.
    // With two stars earned and the first already showing, just m_stars[1] runs: it starts at
    // three times its scale, 1.5, and shrinks to 0.5 while fading in. The limit of 3 guards the
    // array.
    for (int i = 0; i < stars && i < 3; ++i) {
        engine::Sprite* star = m_stars[i];
        if (star == nullptr || star->isVisible()) continue;
        const float scale = star->getScale();
        star->setScale(scale * 3.0f);
        star->setOpacity(0);
        star->setVisible(true);
        star->runAction(engine::Spawn::create(
            {engine::ScaleTo::create(kStarEffectSeconds, scale), engine::FadeIn::create(kStarEffectSeconds)}));
    }
    updateDestroyedRatio();
}

void KXBattleMenuLayer::onBattleStart(engine::Ref* sender) {
    if (sender != m_state) return;
    removeChildByTag(kPreloadBannerTag, true);
    engine::Sprite* banner = KXUtil::sprite("battle_start_banner.png");
    const float width = banner->getContentSize().width;
    // Brings the banner to a width of 1568 whatever the picture's size; a picture 784 wide gets a
    // scale of 2. The anchor is on the right edge, so the positions below tell where that edge is:
    // it starts at 1618, slides to 1280, rests for 0.65 seconds and leaves to -1280.
    if (width > 0.0f) banner->setScale(1568.0f / width);
    banner->setAnchorPoint(Point(1.0f, 0.5f));
    banner->setPosition(Point(1568.0f + 50.0f, 360.0f));
    addChild(banner, 500);
    banner->runAction(engine::Sequence::create(
        {engine::MoveTo::create(0.1f, Point(1280.0f, 360.0f)), engine::DelayTime::create(0.65f),
         engine::MoveTo::create(0.4444445f, Point(-1280.0f, 360.0f)), engine::CallFuncN::create([](engine::Node* node) {
             engine::Sprite* sprite = static_cast<engine::Sprite*>(node);
             engine::Texture2D* texture = sprite->getTexture();
             // Removing the node can free the sprite and with it the last hold on the texture. The
             // extra retain keeps the pointer valid until the cache has dropped its entry.
             if (texture != nullptr) texture->retain();
             node->removeFromParentAndCleanup(true);
             if (texture != nullptr) {
                 engine::TextureCache::getInstance()->removeTexture(texture);
                 texture->release();
             }
         })}));
    // The battle starts at once, under the moving banner, and does not wait for it to leave.
    startBattle();
}

void KXBattleMenuLayer::onBattleFinished(engine::Ref* sender) {
    if (sender != m_state) return;
    // The clock keeps running while the player is asked about ending, so the battle can finish
    // under the question. The popup is then pointless and is closed, provided it is the top panel.
    if (KXUILayer* confirm = m_panelManager.getTopUILayer();
        confirm != nullptr && confirm->getTag() == kEndConfirmTag) {
        m_panelManager.popUILayer(false);
    }
    finishBattle();
}

void KXBattleMenuLayer::pushEndBattle(engine::Ref*) {
    // Before the battle has begun nothing is at stake, so it ends without a question. Later the
    // wording depends on the stars: with at least one the popup speaks of ending the battle, with
    // none of surrender.
    if (m_state->getPhase() != KXBattleState::kPhaseBefore) {
        const bool anyStar = getDestructionStarCount() > 0;
        KXMessageLayer* popup = KXMessageLayer::create(
            text(anyStar ? "UI_BATTLEEND_TITLE_BATTLEEND" : "UI_BATTLESURRENDER_TITLE_SURRENDERQUESTION"),
            text(anyStar ? "UI_BATTLEEND_CONTENT_ATTENTION" : "UI_BATTLESURRENDER_CONTENT_BATTLESURRENDER"),
            kMessageFrame);
        if (popup != nullptr) {
            popup->setOKCancelCallback(this, callfuncN_selector(KXBattleMenuLayer::onConfirmEnd),
                                       callfuncN_selector(KXBattleMenuLayer::onCancelEnd));
            popup->setTag(kEndConfirmTag);
            m_panelManager.pushUILayer(popup, true);
        }
    } else {
        finishBattle();
    }
    disableLayer();
}

void KXBattleMenuLayer::onConfirmEnd(engine::Node*) {
    finishBattle();
}

void KXBattleMenuLayer::onCancelEnd(engine::Node*) {
    m_panelManager.popUILayer(true);
    enableLayer();
}

void KXBattleMenuLayer::receiveNotificationPushBack(engine::Ref*) {
    if (KXUILayer* top = m_panelManager.getTopUILayer()) {
        // The tag is read before the pop, since the panel may be gone afterwards. One key press
        // closes one panel and does nothing to those below it.
        const int tag = top->getTag();
        m_panelManager.popUILayer(true);
        handleBackButton(tag);
        return;
    }
    // With no panel open the back key acts as the end button, but only while the battle is still
    // on screen; once the result has replaced the field it does nothing.
    if (m_fieldLayer == nullptr || m_defaultMenu == nullptr) return;
    if (engine::Node* button = m_defaultMenu->getChildByTag(kEndButtonTag)) pushEndBattle(button);
}

void KXBattleMenuLayer::handleBackButton(int tag) {
    // Closing the error popup with the back key counts as pressing its button.
    if (tag == kErrorPopupTag) prepareReplaceMainGameScene();
}

void KXBattleMenuLayer::queueCutIn(int kind, int typeId) {
    m_cutIns.push_back(CutinInfo{kind, typeId});
    beginCardCutInEffect();
}

// One overlay at a time: the next one starts when the playing one ends, so the first one's end never resumes the
// battle under the second.
void KXBattleMenuLayer::beginCardCutInEffect() {
    if (m_cutInPlaying) return;
    // An entry leaves the queue before it plays, so m_cutIns holds only those still waiting. One
    // whose layout cannot be built is dropped and the next is tried, and the battle is paused only
    // once a cut-in really exists.
    while (!m_cutIns.empty()) {
        const CutinInfo info = m_cutIns.front();
        m_cutIns.pop_front();
        const char* layout = info.kind == 1 ? "HeroAttackAnimation" : "CardAttackAnimation";
        auto* cutIn = dynamic_cast<KXBattleCutInLayer*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
        if (cutIn == nullptr) continue;
        if (info.kind == 1) {
            cutIn->setHeroSkill(info.typeId);
        } else {
            cutIn->setCardType(info.typeId);
        }
        pauseBattle();
        m_cutInPlaying = true;
        // Every cut-in holds the application once and finishCardCutInEffect releases it once, also
        // when another follows directly.
        holdApp();
        cutIn->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayer::finishCardCutInEffect));
        addChild(cutIn, kCutInZOrder);
        return;
    }
}

void KXBattleMenuLayer::finishCardCutInEffect(engine::Node*) {
    // The flag must fall before the next start, or beginCardCutInEffect would return at once. It
    // is tested again afterwards because all the remaining entries may fail to load; the turns
    // then go on instead of staying paused.
    m_cutInPlaying = false;
    releaseApp();
    if (!m_cutIns.empty()) {
        beginCardCutInEffect();
        if (m_cutInPlaying) return;
    }
    resumeTurns();
}

void KXBattleMenuLayer::setHeroResult(engine::Array* heroes) {
    if (heroes == nullptr || heroes->count() == 0) return;
    Tovin::HeroDataManager* manager = Tovin::HeroDataManager::Instance();
    // The stored heroes are marked stale even if no view comes of it, since the battle has changed
    // their experience.
    manager->setStale(true);
    auto* view = dynamic_cast<HeroResultView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroResultView"));
    if (view == nullptr) return;
    for (engine::Ref* item : heroes->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        if (entry == nullptr) continue;
        const Tovin::HeroData* hero = manager->getHeroByUniqueId(entry->valueForKey("id")->getCString());
        if (hero == nullptr) continue;
        // The row starts from the level before the battle, taken from the answer, while the grade
        // limit and camp grade come from the hero as it is stored now. Heroes the manager does not
        // know get no row.
        Tovin::HeroData record = Tovin::HeroDataManager::createData(entry->valueForKey("typeId")->intValue(),
                                                                    entry->valueForKey("beforeLevel")->intValue(),
                                                                    hero->gradeLimit, hero->heroCampGrade);
        // The row counts from the experience before the battle.
        record.xp = entry->valueForKey("beforeXp")->intValue();
        view->pushData(record, entry->valueForKey("xp")->intValue());
    }
    if (view->getRowCount() == 0) return;
    // A view from an earlier call that was never taken is replaced. The layer's own retain keeps
    // the new one until takeHeroResultView hands it on or the destructor releases it.
    if (m_heroResultView != nullptr) m_heroResultView->release();
    view->retain();
    m_heroResultView = view;
}

engine::Node* KXBattleMenuLayer::takeHeroResultView() {
    engine::Node* view = m_heroResultView;
    m_heroResultView = nullptr;
    // Gives up the reference taken in setHeroResult, so the caller must add the view to a parent
    // or retain it before the pool is drained.
    if (view != nullptr) view->autorelease();
    return view;
}

engine::Sprite* KXBattleMenuLayer::createResultBackImage() {
    // The read-outs are hidden or removed first so that they do not show in the picture. The clock
    // is stopped here as well, so the battle no longer moves while its last view is taken.
    if (engine::Node* frame = getContainer()) frame->setVisible(false);
    if (m_destructionPanel != nullptr) m_destructionPanel->removeFromParentAndCleanup(true);
    m_destructionPanel = nullptr;
    m_destructionLabel = nullptr;
    for (engine::Sprite*& star : m_stars) star = nullptr;
    if (KXBattleTurnClock* clock = getTurnClock()) {
        clock->unscheduleAllSelectors();
        clock->setTimeLabelVisibility(false);
    }
    if (engine::Node* label = getChildByTag(kTimeLabelTag)) label->setVisible(false);
    if (engine::Node* panel = getContainer()) panel->removeChildByTag(kOpponentNameTag, true);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    engine::RenderTexture* targets[2] = {engine::RenderTexture::create(width, height),
                                         engine::RenderTexture::create(width, height)};
    if (targets[0] == nullptr || targets[1] == nullptr) return nullptr;
    targets[0]->begin();
    if (KXRootScene* root = KXRootScene::of(this)) root->visit();
    targets[0]->end();
    int last = 0;
    // The two targets take turns as source and destination, because a texture cannot be read while
    // it is drawn into. After 5 passes last has gone 1, 0, 1, 0, 1, so the result lies in
    // targets[1]. If a blur sprite cannot be made, the last finished picture is used.
    for (int pass = 0; pass < kBlurPasses; ++pass) {
        KXGaussianSprite* blur = KXGaussianSprite::create(targets[last]->getSprite()->getTexture());
        if (blur == nullptr) break;
        blur->setAnchorPoint(Point(0.0f, 0.0f));
        // A render texture holds its rows upside down, so every sprite that reads from one is
        // flipped.
        blur->setFlipY(true);
        targets[1 - last]->begin();
        blur->visit();
        targets[1 - last]->end();
        last = 1 - last;
    }
    engine::Sprite* back = engine::Sprite::createWithTexture(targets[last]->getSprite()->getTexture());
    back->setFlipY(true);
    back->setAnchorPoint(Point(0.0f, 0.0f));
    back->setPosition(Point(0.0f, 0.0f));
    // Brings the window's pixels back to the design width: a window 1920 wide gets a scale of
    // about 0.667 and fills 1280 again.
    if (window.width > 0.0f) back->setScale(1280.0f / window.width);
    return back;
}

void KXBattleMenuLayer::beginResult() {
    // The picture must be taken while the field is still there, and added only after the children
    // have been cleared, or it would be removed with them.
    engine::Sprite* back = createResultBackImage();
    removeFieldLayer();
    removeChildrenButHeader();
    if (back != nullptr) addChild(back, 1);
    // The result card's pictures load in full colour; afterwards the default is the low-memory format again when
    // that was it, else full colour.
    const bool lowMemory = engine::Texture2D::defaultAlphaPixelFormat() == engine::PixelFormat::RGBA4444;
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    auto* result = dynamic_cast<KXBattleResultLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("BattleResult"));
    engine::Texture2D::setDefaultAlphaPixelFormat(lowMemory ? engine::PixelFormat::RGBA4444
                                                            : engine::PixelFormat::RGBA8888);
    if (result == nullptr) return;
    addChild(result, kResultLayerZOrder, kResultLayerTag);
    result->startResultLayer(m_state, this);
}

void KXBattleMenuLayer::setupStatusIcon(engine::Sprite* sprite, float moveSpeedBonus) {
    // A bonus below 1 means slowed movement: 0.7 gets the mark, 1.0 does not. The tag keeps
    // repeated calls from adding a second one.
    if (sprite == nullptr || moveSpeedBonus >= 1.0f || sprite->getChildByTag(kStatusIconTag) != nullptr) return;
    engine::Sprite* mark = KXUtil::sprite("buy_time.png");
    mark->setScale(1.5f);
    mark->setColor(engine::Color3B{166, 166, 166});
    const engine::Size size = sprite->getContentSize();
    mark->setPosition(Point(size.width * 0.2f, size.height * 0.5f));
    // Fades out and in for 0.75 seconds each, a blink of 1.5 seconds that runs as long as the mark
    // exists.
    mark->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeOut::create(0.75f), engine::FadeIn::create(0.75f)})));
    sprite->addChild(mark, 100, kStatusIconTag);
}
