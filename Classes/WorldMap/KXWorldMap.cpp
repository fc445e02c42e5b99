/*
 * Runs the story map: it asks the server for the stage list, shows one world of it, and leads on
 * to battles, the other world or home. init builds the panels and sends the request;
 * receiveStageInfo fills the stage and unlock tables that the later steps look stages up in. A
 * marker tap fills the card, whose start button leads through the unit check and the story to an
 * asynchronous battle load that ends in onBattleMatch. World moves and the exits to home, opening
 * and opponent search are handed to the loading layer as callbacks. The panels are both children
 * and retained members, so removing all children must be followed by clearHeldNodes.
 */
#include "WorldMap/KXWorldMap.h"

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"
#include "Battle/Sim/KXBattleState.h"
#include "WorldMap/KXStageInfoLayer.h"
#include "WorldMap/KXWMConstants.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "WorldMap/KXWorldPullLayer.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiBattle.h"
#include "core/KXApiStory.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"
#include "story/KXStoryLayer.h"

using engine::assignRetained;
using engine::Color4B;
using engine::Point;
using engine::Size;

namespace {

constexpr const char* kMusic = "STORY";
constexpr const char* kBattleMatch = "BattleMatch";
constexpr int kWorldZOrder = -1;
constexpr int kPullLayerZOrder = 1;
// Counted among the children of the pull-out panel, which is the card's parent, not among those of
// the map.
constexpr int kStageInfoZOrder = -1;
constexpr int kCounterZOrder = 3;
// Counted among the world's own children, unlike kWorldZOrder, which places the world itself in
// the map.
constexpr int kBackgroundZOrder = 1;
constexpr float kLowerSpecialButton = 60.0f;
constexpr float kSpecialButtonScale = 0.85f;

// Returns a temporary string, so a c_str() taken from it lasts until the end of the full
// expression: enough for a create call, but not for a pointer kept in a variable.
std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

KXWorldMap* KXWorldMap::create() {
    return engine::createWithInit<KXWorldMap>();
}

KXWorldMap::KXWorldMap() {
    KXAudioEngine::sharedEngine()->playBGM(kMusic, true);
}

KXWorldMap::~KXWorldMap() {
    // The network queue does not retain its target, so a reply still pending here would be
    // delivered to a destroyed map.
    discardStageRequest();
    clearHeldNodes();
    assignRetained(m_battleState, static_cast<KXBattleState*>(nullptr));
    assignRetained(m_keptMenu, static_cast<engine::Node*>(nullptr));
    assignRetained(m_keptContainer, static_cast<engine::Node*>(nullptr));
}

// Assigning null releases the reference and clears the pointer, which the null tests in
// enableLayer, disableLayer and the touch handlers depend on. The star counter is not retained and
// is simply forgotten.
void KXWorldMap::clearHeldNodes() {
    assignRetained(m_world, static_cast<KXWorldMapScrollable*>(nullptr));
    assignRetained(m_pullLayer, static_cast<KXWorldPullLayer*>(nullptr));
    assignRetained(m_stageInfo, static_cast<KXStageInfoLayer*>(nullptr));
    assignRetained(m_startButton, static_cast<engine::MenuItemSprite*>(nullptr));
    m_starCounter = nullptr;
}

// ---- creation and loading

bool KXWorldMap::init() {
    if (!initMapLayers()) return false;
    addHomeButton();
    addLetterboxBars();
    KXApiStory::getStageInfo(this, api_response_selector(KXWorldMap::receiveStageInfo));
    // Read directly after sending, so that the number belongs to this request. Zero means that no
    // request is pending.
    m_stageRequestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    return true;
}

bool KXWorldMap::initMapLayers() {
    if (!KXUIStatusLayer::init()) return false;
    KXTextureCache::loadCache(KXTextureCache::Common);
    KXTextureCache::loadCache(KXTextureCache::Town);
    m_manager.setTarget(this);

    KXWorldPullLayer* pull =
        KXWorldPullLayer::create(getTouchPriority() - 1, this, menu_selector(KXWorldMap::pushPvPBattle),
                                 callfunc_selector(KXWorldMap::cancelStageInfo));
    assignRetained(m_pullLayer, pull);
    addChild(m_pullLayer, kPullLayerZOrder);
    KXStageInfoLayer* info =
        KXStageInfoLayer::create(getTouchPriority() - 1, this, menu_selector(KXWorldMap::pushStartButton));
    assignRetained(m_stageInfo, info);
    assignRetained(m_startButton, info->getStartButton());
    // The card hangs under the panel instead of under the map, so it moves along whenever the
    // panel slides.
    m_pullLayer->addChild(m_stageInfo, kStageInfoZOrder);

    setTouchEnabled(true);
    // Touches must still reach the world below; onTouchBegan returns false for the same reason.
    setSwallowsTouches(false);
    setUIType(kUITypeWorldMap, KXUserStatus::sharedStatus()->isUnLockElixir());
    return true;
}

void KXWorldMap::addHomeButton() {
    engine::MenuItemSprite* home =
        createMenuItem("button_red_small.png", this, menu_selector(KXWorldMap::pushHomeButton), kHomeButtonTag,
                       text("UI_WORLDMAP_LABEL_BACK_TO_HOME").c_str(), engine::Color3B::WHITE);
    // Anchored by its top right corner and pushed out of the 1280 by 720 design area to the real
    // screen edge. With a horizontal offset of 40 and an inverse root scale of 0.5, x is 1280 + 20
    // = 1300.
    home->setAnchorPoint(Point(1.0f, 1.0f));
    home->setPosition(
        Point(1280.0f + getOffsetX() * getInverseRootScale(), 720.0f + getOffsetY() * getInverseRootScale()));
}

// Covers the strips above and below the design area. A margin of 80 gives one bar from -80 to 0
// and one from 720 to 800. Margins up to half the height of the PvP button get no bars.
void KXWorldMap::addLetterboxBars() {
    const float margin = getOffsetY() * getInverseRootScale();
    if (margin <= KXWorldMapScrollable::pvpButtonHeight / 2.0f) return;
    for (const float y : {-margin, 720.0f}) {
        engine::LayerColor* bar = engine::LayerColor::create(Color4B(0, 0, 0, 255), 1280.0f, margin);
        bar->setPosition(Point(0.0f, y));
        addChild(bar, kCounterZOrder);
    }
}

void KXWorldMap::receiveStageInfo(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    // The reply is here, so there is nothing left for discardStageRequest to cancel.
    m_stageRequestSequence = 0;
    // The null test comes first because the status and body are read through the same pointer; the
    // parser then sees nothing but a non-empty body of a 200 reply.
    const bool answered = response != nullptr && response->status == 200 && !response->body.empty();
    if (!answered ||
        !KXStageDataReader::fromJson(response->body, m_stages, m_friends, m_unitUnlocks, m_buildingUnlocks)) {
        engine::Log::info("world map: stage list refused (%d)", response ? response->status : 0);
        KXMessageLayer* popup =
            KXMessageLayer::create(text("UI_NET_ERROR_TITLE").c_str(),
                                   KXLocalizedString::getNetworkErrorMessage(response).c_str(), kMessageFrame);
        popup->setOKCallback(this, callfuncN_selector(KXWorldMap::onErrorPopupClosed));
        // The popup goes on the running scene, not on the map or its panel stack, so the back
        // button handler does not find it in m_manager.
        if (engine::Node* scene = engine::Director::getInstance()->getRunningScene()) {
            scene->addChild(popup, kErrorPopupZOrder);
        }
        // Leaves without a ground and without taking the loading layer away. The way on is the
        // popup's OK button, which leads to the opening scene.
        return;
    }
    // Local progress is raised first because setupPvPPanel decides by the cleared stage whether to
    // open the panel.
    raiseLocalProgress();
    setupPvPPanel();
    removeLoadingLayer();
    updateStatus();
    setupGround(chooseWorld());
    engine::NotificationCenter::getInstance()->removeObserver(this, "UpdateStatus");
    KXTextureCache::removeUnusedResource(kUnusedTextures);
    // Registered once the map is usable; onExit takes the handler off again.
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(
        this, callfuncO_selector(KXWorldMap::receiveNotificationPushBackButton));
    // Waits until the ground exists, since startStory disables the layers and
    // finishStoryAfterBattle enables them again.
    if (m_storyStageId != 0 || m_storyTiming != 0) {
        startStory(m_storyStageId, m_storyTiming, callfuncN_selector(KXWorldMap::finishStoryAfterBattle));
    }
}

void KXWorldMap::onErrorPopupClosed(engine::Node* /*popup*/) {
    showLoadingLayer(schedule_selector(KXWorldMap::replaceOpeningScene));
}

// The story battle records only the first stages; the rest of the early chain comes from the list.
void KXWorldMap::raiseLocalProgress() {
    // A playable stage shows that its parent was cleared. With 3 saved, a playable stage with
    // parent 5 raises the value to 5, while one with parent 9 is past the cap of 6 and changes
    // nothing. The saved value is never lowered here.
    KXSaveData* save = KXSaveData::sharedData();
    for (const KXStageData& stage : m_stages) {
        if (stage.canPlay && stage.parentId > save->getClearedStage() && stage.parentId <= kLocalClearedCap) {
            save->setClearedStage(stage.parentId);
        }
    }
}

void KXWorldMap::setupPvPPanel() {
    KXSaveData* save = KXSaveData::sharedData();
    // Clearing stage 4 is not enough: the panel opens from a saved value of 5 on. enableLayer
    // repeats this test.
    if (save->getClearedStage() <= kPvPEnableStage) {
        m_pullLayer->disableLayer();
        return;
    }
    // The flag is saved before the popup is built, so the announcement is made once and not on
    // later visits.
    if (!save->isEnablePvP()) {
        save->setEnablePvP();
        KXMessageLayer* popup = KXMessageLayer::create("", "", "special_popup_1.png");
        popup->setOKCallback(nullptr, nullptr);
        if (engine::Node* ok = popup->getMenuItem(KXMessageLayer::kOKTag)) {
            ok->setPosition(ok->getPosition() - Point(0.0f, kLowerSpecialButton));
            ok->setScale(kSpecialButtonScale);
        }
        popup->setTag(kSpecialPopupTag);
        m_manager.pushUILayer(popup, true);
    }
    m_pullLayer->enableLayer();
    m_pullLayer->slideLayer(false, false);
}

// Finds the world to open from the stage touched last. Worlds go by parent id, so stage 31 with
// parent 30 is in the second world, and stage 30 with parent 29 is still in the first.
int KXWorldMap::chooseWorld() {
    KXSaveData* save = KXSaveData::sharedData();
    const KXStageData* touched = m_stages.find(save->getLastTouchMapID());
    int world = KXWMConstants::kWorldNone;
    if (touched != nullptr) {
        int parentId = touched->parentId;
        // A side stage's parent is the main stage it branches from, so the world comes from that
        // stage's own parent. For a side stage of stage 30 this gives 29 and the first world;
        // using 30 directly would give the second.
        if (touched->extra) {
            const KXStageData* parent = m_stages.find(touched->parentId);
            // A side stage whose parent is not in the list has no world of its own: it shows the first.
            parentId = parent != nullptr ? parent->parentId : 0;
        }
        world = KXWMConstants::getWorldContainsId(parentId);
    }
    // Reached when the saved stage is not in the list or its parent id is 60 or more. Both the
    // saved id and the static one go back to stage 1, so that they agree with the world shown.
    if (world == KXWMConstants::kWorldNone) {
        save->setLastTouchMapID(1);
        KXWorldMapScrollable::lastTouchedMapId = 1;
        world = KXWMConstants::kWorld1;
    }
    return world;
}

void KXWorldMap::setupGround(int world) {
    // The old ground leaves the tree and loses this map's reference before the new one is created,
    // so that the map does not hold two worlds at once.
    if (m_world != nullptr) m_world->removeFromParentAndCleanup(true);
    assignRetained(m_world, static_cast<KXWorldMapScrollable*>(nullptr));
    m_worldIndex = world;
    KXWorldMapScrollable* ground = nullptr;
    {
        // The replacer's scope ends with this block, so it covers the creation of the ground but
        // not the filling of its stages. loadBackgroundImage makes its own.
        KXTextureFormatReplacer format(KXSaveData::sharedData()->isLowMemoryMode());
        ground = KXWorldMapScrollable::createWithIndex(this, world);
    }
    if (ground == nullptr) return;
    assignRetained(m_world, ground);
    addChild(m_world, kWorldZOrder);
    // The stages must be set before the star counter is added, because its label reads the totals
    // from the world.
    m_world->setStageInfo(m_stages, m_unitUnlocks, m_buildingUnlocks);
    addStarCounter();
}

void KXWorldMap::addStarCounter() {
    // The star and its label are children of the map, so they outlive a change of world and the
    // old pair has to be removed by tag.
    removeChildByTag(kStarCounterTag, true);
    removeChildByTag(kStarCounterTag + 1, true);
    // Moves the pair from the corner of the design area out to the real top left corner of the
    // screen, as addHomeButton does on the right.
    const Point corner(-getOffsetX() * getInverseRootScale(), getOffsetY() * getInverseRootScale());
    engine::Sprite* star = KXUtil::sprite("battle_star.png");
    star->setScale(0.5f);
    star->setPosition(corner + Point(25.0f, 692.0f));
    addChild(star, kCounterZOrder, kStarCounterTag);
    m_starCounter = KXUtil::createLabel(
        KXStringBuffer<32>("%d/%d", m_world->getStarsWon(), m_world->getStarsPossible()).c_str(), 32.0f, true);
    m_starCounter->setPosition(corner + Point(100.0f, 692.0f));
    addChild(m_starCounter, kCounterZOrder, kStarCounterTag + 1);
}

// Screens count from 1: screen 3 loads map_03.jpg, lies two screen widths from the left and gets
// tag 103. The tag also shows that a screen is already loaded, so repeated calls do nothing. While
// m_world is null, as during the creation of a ground, the call has no effect.
void KXWorldMap::loadBackgroundImage(int screen) {
    if (m_world == nullptr || m_world->getChildByTag(screen + 100) != nullptr) return;
    KXTextureFormatReplacer format(KXSaveData::sharedData()->isLowMemoryMode());
    engine::Sprite* background = KXUtil::sprite(KXStringBuffer<24>("map_%02d.jpg", screen).c_str());
    background->setAnchorPoint(Point(0.0f, 0.0f));
    background->setPosition(Point((screen - 1) * KXWorldMapScrollable::kScreenWidth, 0.0f));
    m_world->addChild(background, kBackgroundZOrder, screen + 100);
}

void KXWorldMap::updateStatus() {
    KXUIStatusLayer::updateStatus();
}

// ---- scene life

void KXWorldMap::onEnter() {
    KXUIStatusLayer::onEnter();
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(KXWorldMap::onBattleMatch),
                                                           kBattleMatch);
}

void KXWorldMap::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, kBattleMatch);
    // Also runs when the list failed and no handler was pushed by this map.
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    discardStageRequest();
    KXUIStatusLayer::onExit();
}

void KXWorldMap::discardStageRequest() {
    if (m_stageRequestSequence == 0) return;
    // Asks for a network that already exists; if there is none, no connection is left to drop.
    // Clearing the number afterwards lets onExit, leaveFor and the destructor all call this in
    // turn.
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_stageRequestSequence);
    m_stageRequestSequence = 0;
}

void KXWorldMap::enableLayer() {
    KXUIStatusLayer::enableLayer();
    setTouchEnabled(true);
    // The null tests matter after removeMapChildren, when the world and panels are gone but the
    // map itself lives on under a story.
    if (m_world != nullptr) m_world->enableLayer();
    if (m_stageInfo != nullptr) m_stageInfo->enableLayer();
    if (m_pullLayer != nullptr && KXSaveData::sharedData()->getClearedStage() > kPvPEnableStage) {
        m_pullLayer->enableLayer();
    }
}

void KXWorldMap::disableLayer() {
    KXUIStatusLayer::disableLayer();
    setTouchEnabled(false);
    // The casts give the braced list a single element type. Unlike in enableLayer, the pull-out
    // panel needs no progress test here.
    for (KXUILayer* layer : {static_cast<KXUILayer*>(m_world), static_cast<KXUILayer*>(m_stageInfo),
                             static_cast<KXUILayer*>(m_pullLayer)}) {
        if (layer != nullptr) layer->disableLayer();
    }
}

// A touch closes the card and slides the panel, but is not claimed, so no move or end events are
// asked for. While loading is shown nothing reacts.
bool KXWorldMap::onTouchBegan(engine::Touch* /*touch*/) {
    if (isLoadingShown()) return false;
    cancelStageInfo();
    if (m_pullLayer != nullptr) m_pullLayer->slideLayer(true, true);
    return false;
}

engine::Node* KXWorldMap::getHomeButton() const {
    // After removeMapChildren the menu is still retained but has no parent. Without the parent
    // test this would return a button that is no longer on screen.
    if (getDefaultMenu() == nullptr || getDefaultMenu()->getParent() != this) return nullptr;
    return getMenuItemByTag(kHomeButtonTag);
}

void KXWorldMap::receiveNotificationPushBackButton(engine::Ref* /*sender*/) {
    // An open panel takes the key first, one panel for each press. With none open, the key counts
    // as a tap on the home button and is held to the same conditions as a tap.
    if (m_manager.size() > 0) {
        m_manager.popUILayer(true);
        return;
    }
    auto* home = dynamic_cast<engine::MenuItem*>(getHomeButton());
    if (isLoadingShown() || home == nullptr || !home->isEnabled() || !getDefaultMenu()->isEnabled()) return;
    pushHomeButton(home);
}

// ---- popups and the loading layer

KXMessageLayer* KXWorldMap::createPopup(const std::string& title, const std::string& body) {
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), body.c_str(), kMessageFrame);
    popup->setOKCallback(nullptr, nullptr);
    return popup;
}

void KXWorldMap::pushPopup(const char* title, const char* body) {
    m_manager.pushUILayer(createPopup(text(title), text(body)), true);
}

void KXWorldMap::showLoadingLayer(engine::SEL_SCHEDULE callback) {
    // Without a root scene above the map nothing is scheduled, so the callback does not run
    // either.
    if (KXRootScene* root = KXRootScene::of(this)) root->addLoadingLayer(this, callback, kLoadingPriority);
}

void KXWorldMap::removeLoadingLayer() {
    if (KXRootScene* root = KXRootScene::of(this)) root->removeLoadingLayer();
}

bool KXWorldMap::isLoadingShown() const {
    const KXRootScene* root = KXRootScene::of(this);
    return root != nullptr && root->getLoadingLayer() != nullptr;
}

// ---- stages

void KXWorldMap::pushStageIcon(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    const int* stageId = item != nullptr ? static_cast<const int*>(item->getUserData()) : nullptr;
    // The marker carries a pointer to its stage id. A sender without one leaves the earlier
    // selection in place, and that stage is then handled again.
    if (stageId != nullptr) m_selectedStage = *stageId;
    if (const KXStageData* stage = m_stages.find(m_selectedStage)) {
        // A locked side stage gets a popup naming the stage that opens it. A locked main stage
        // still goes to selectStage and is shown on the card.
        if (stage->extra && !stage->canPlay) {
            if (const KXStageData* parent = m_stages.find(stage->parentId)) {
                KXMessageLayer* popup = createPopup(
                    text("UI_WORLDMAP_TITLE_LOCKEDEXTRA"),
                    KXLocalizedString::replaceWithName(text("UI_WORLDMAP_CONTENT_LOCKEDEXTRA"), parent->shortName));
                m_manager.pushUILayer(popup, true);
            }
        } else {
            selectStage(*stage);
        }
    }
    if (m_pullLayer != nullptr) m_pullLayer->slideLayer(true, true);
}

void KXWorldMap::selectStage(const KXStageData& stage) {
    if (m_stageInfo != nullptr) {
        const auto unit = m_unitUnlocks.find(stage.id);
        const auto building = m_buildingUnlocks.find(stage.id);
        // A unit unlock wins if a stage has both kinds. The flag tells the card which kind the
        // last argument belongs to.
        if (unit != m_unitUnlocks.end()) {
            m_stageInfo->setStageInfo(stage, true, unit->second);
        } else if (building != m_buildingUnlocks.end()) {
            m_stageInfo->setStageInfo(stage, false, building->second);
        } else {
            m_stageInfo->setStageInfo(stage);
        }
    }
    if (m_world != nullptr) m_world->selectStage(stage.id);
}

void KXWorldMap::cancelStageInfo() {
    if (m_stageInfo != nullptr) m_stageInfo->moveOutside();
}

void KXWorldMap::pushStartButton(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // The stage comes from the button itself, not from m_selectedStage; a button without an id
    // starts nothing.
    const int* stageId = item != nullptr ? static_cast<const int*>(item->getUserData()) : nullptr;
    if (stageId != nullptr) checkSingleBattle(*stageId);
}

void KXWorldMap::checkSingleBattle(int stageId) {
    const int units = KXUserStatus::sharedStatus()->getTotalCharacterCount();
    if (KXApiBattle::validateBattleFighter(units) == KXApiBattle::kNoFighter) {
        // The tag keeps repeated presses from stacking popups. This popup is a direct child of the
        // map and not part of the panel stack.
        if (getChildByTag(kNoUnitPopupTag) == nullptr) {
            KXMessageLayer* popup = createPopup(text("UI_ATTACK_TITLE_NO_UNIT"), text("UI_ATTACK_CONTENT_NO_UNIT"));
            addChild(popup, kNoUnitPopupZOrder, kNoUnitPopupTag);
        }
        return;
    }
    // Checked before the story starts, because startStoryBeforeBattle takes the whole map down.
    if (!m_stages.contains(stageId)) return;
    startStoryBeforeBattle(stageId);
}

// ---- stories and the story battle

void KXWorldMap::startStory(int stageId, int timing, engine::SEL_CallFuncN callback) {
    KXStoryLayer* story = KXStoryLayer::createSingleModeStory(stageId, timing, kStoryPriority);
    if (story == nullptr) {
        (this->*callback)(nullptr);
        return;
    }
    disableLayer();
    addChild(story, kStoryZOrder, kStoryTag);
    story->setFinishCallback(this, callback);
}

void KXWorldMap::finishStoryAfterBattle(engine::Node* /*story*/) {
    if (KXRootScene* root = KXRootScene::of(this)) root->setDrawBorderCount(0);
    enableLayer();
}

// The world and its textures go before the battle loads.
void KXWorldMap::startStoryBeforeBattle(int stageId) {
    m_selectedStage = stageId;
    // Must come before startStory, or the story layer would be removed with the other children.
    // The stage tables are plain members and survive for startSingleModeBattle.
    removeMapChildren();
    startStory(stageId, kStoryBeforeBattle, callfuncN_selector(KXWorldMap::startSingleModeBattle));
}

// The base classes' menu and header stay alive apart from the tree, and every node this map names goes with the
// rest.
void KXWorldMap::removeMapChildren() {
    // The menu and container are retained before the children go, since the tree may hold their
    // last reference. The panel stack is emptied before the nodes it refers to, and the held
    // pointers are dropped last, which lets go of the world.
    assignRetained(m_keptMenu, static_cast<engine::Node*>(getDefaultMenu()));
    assignRetained(m_keptContainer, getContainer());
    m_manager.clearUI(false);
    removeAllChildrenWithCleanup(true);
    clearHeldNodes();
}

void KXWorldMap::startSingleModeBattle(engine::Node* /*story*/) {
    const KXStageData* stage = m_stages.find(m_selectedStage);
    if (stage == nullptr) return;
    // This loading layer has no callback: it just covers the wait until onBattleMatch removes it.
    if (KXRootScene* root = KXRootScene::of(this)) root->addLoadingLayer(nullptr, nullptr, kLoadingPriority);
    KXUserStatus::destroyStatus();
    auto* state = new KXBattleState();
    assignRetained(m_battleState, state);
    // The new object starts with one reference and assignRetained adds a second; releasing the
    // first leaves m_battleState as the owner.
    state->release();
    // The ground name is set before the load is started, because the load runs asynchronously.
    m_battleState->setGroundMapName(stage->ground);
    m_battleState->asyncLoadSinglePlayStage(m_selectedStage);
}

void KXWorldMap::onBattleMatch(engine::Ref* state) {
    // The notification is shared by name, so the sender is compared with the battle this map
    // started; a match for another state is ignored.
    if (m_battleState == nullptr || state != m_battleState) return;
    removeLoadingLayer();
    if (!m_stages.contains(m_selectedStage)) return;
    engine::Log::info("battle: story stage %d", m_selectedStage);
    KXBattleState* record = m_battleState;
    record->retain();  // the screen takes this reference
    KXBattleMenuLayerSinglePlay* screen = KXBattleMenuLayerSinglePlay::create(m_selectedStage, record);
    if (screen == nullptr) return;
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(screen, 1, 1);
    engine::Director::getInstance()->replaceScene(scene);
}

// ---- player versus player

void KXWorldMap::pushPvPBattle(engine::Ref* /*sender*/) {
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    switch (KXApiBattle::validateMatch(status->getCoin(), status->getTotalCharacterCount())) {
        case KXApiBattle::kLackOfCoin:
            pushPopup("UI_ATTACK_TITLE_NO_COIN", "UI_ATTACK_TITLE_NO_COIN");
            return;
        case KXApiBattle::kNoFighter:
        case 3:
            pushPopup("UI_ATTACK_TITLE_NO_UNIT", "UI_ATTACK_CONTENT_NO_UNIT");
            return;
        case KXApiBattle::kValid:
            break;
        // Results not listed above end the attempt without a message.
        default:
            return;
    }
    // Without a shield the OK handler is called directly with null; with one, the same handler
    // waits for the player's consent. Both ways therefore start the search identically.
    if (!status->isShieldActive()) {
        confirmOKToPvP(nullptr);
        return;
    }
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_ATTACK_TITLE_SHIELDDISABLE").c_str(),
                                                   text("UI_ATTACK_CONTENT_SHIELDDISABLE").c_str(), kMessageFrame);
    popup->setOKCancelCallback(this, callfuncN_selector(KXWorldMap::confirmOKToPvP), nullptr,
                               text("UI_ATTACK_BUTTON_SHIELDDISABLEOKAY").c_str(),
                               text("UI_ATTACK_BUTTON_SHIELDDISABLECANCEL").c_str());
    m_manager.pushUILayer(popup, true);
}

void KXWorldMap::confirmOKToPvP(engine::Node* /*popup*/) {
    showLoadingLayer(schedule_selector(KXWorldMap::startPVPBattle));
}

void KXWorldMap::startPVPBattle(float /*dt*/) {
    // The request is cancelled before the scene changes, so a late stage list cannot reach this
    // map.
    discardStageRequest();
    if (KXRootScene* scene = KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuMatch, "")) {
        engine::Director::getInstance()->replaceScene(scene);
    }
}

// ---- moving between the worlds

void KXWorldMap::beginWorldMove(bool next) {
    if (m_pullLayer != nullptr) m_pullLayer->slideLayer(true, true);
    cancelStageInfo();
    showLoadingLayer(next ? schedule_selector(KXWorldMap::nextWorld) : schedule_selector(KXWorldMap::prevWorld));
}

void KXWorldMap::nextWorld(float /*dt*/) {
    removeLoadingLayer();
    const int world = KXWMConstants::incrementIndex(m_worldIndex);
    const int lower = KXWMConstants::getMapBound(world).lower;
    // The first stage of a world is the main stage whose parent is the world's lower bound. For
    // the second world that is parent 30, and if the list has no such stage, id 31 is used.
    int touched = lower + 1;
    for (const KXStageData& stage : m_stages) {
        if (!stage.extra && stage.parentId == lower) {
            touched = stage.id;
            break;
        }
    }
    // Both copies of the last touched id are set before setupGround, so the new ground is built
    // with them in place.
    KXWorldMapScrollable::lastTouchedMapId = touched;
    KXSaveData::sharedData()->setLastTouchMapID(touched);
    setupGround(world);
}

void KXWorldMap::prevWorld(float /*dt*/) {
    removeLoadingLayer();
    const int world = KXWMConstants::decrementIndex(m_worldIndex);
    // Going back lands on the last stage. The upper bound is exclusive for parent ids, but here it
    // serves as a stage id: 30 for the first world, where the last parent id is 29. In the first
    // world decrementIndex changes nothing, and the same world is rebuilt.
    const int touched = KXWMConstants::getMapBound(world).upper;
    KXWorldMapScrollable::lastTouchedMapId = touched;
    KXSaveData::sharedData()->setLastTouchMapID(touched);
    setupGround(world);
}

// ---- leaving

void KXWorldMap::pushHomeButton(engine::Ref* /*sender*/) {
    showLoadingLayer(schedule_selector(KXWorldMap::replaceMainGameScene));
}

// Shared exit for home and opening. The new scene is made after the request is dropped; if the
// factory gives null or a node that is not a scene, the current scene stays.
void KXWorldMap::leaveFor(engine::Node* (*makeScene)()) {
    discardStageRequest();
    if (KXRootScene* root = KXRootScene::of(this)) root->pushDrawBorder();
    if (auto* scene = dynamic_cast<engine::Scene*>(makeScene())) engine::Director::getInstance()->replaceScene(scene);
}

void KXWorldMap::replaceMainGameScene(float /*dt*/) {
    // The lambda captures nothing, so it converts to the plain function pointer leaveFor takes,
    // and its return type gives both factories the same signature.
    leaveFor([]() -> engine::Node* { return KXMainGameLayer::createScene(); });
}

void KXWorldMap::replaceOpeningScene(float /*dt*/) {
    leaveFor([]() -> engine::Node* { return OpeningScene::createScene(); });
}
