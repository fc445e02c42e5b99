/*
 * Carries the player from a battle request to the battle screen. init() sends the request that
 * fits the mode and adopts the loading layer; the BattleMatch notification then leads straight to
 * prepareNextLayer() or, for a fresh raid, first to the shatter effect and the encounter card,
 * after which FightRaidBoss or EscapeRaidBoss decides the way on. prepareNextLayer() passes the
 * record to the new screen, and nextScene() later swaps that screen in. Between those two steps
 * m_nextLayer holds the screen and m_state is null.
 */
#include "Battle/Screens/KXBattleTransitionLayer.h"

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"
#include "Battle/Screens/KXBattleMenuLayerReplay.h"
#include "Battle/Screens/KXBattleRaidBossInfoLayer.h"
#include "Battle/Sim/KXBattleState.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXAudioEngine.h"
#include "core/KXNetwork.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/node/RenderTexture.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXShatteringSprite.h"
#include "shell/LayoutLoader.h"
#include "shell/OpeningScene.h"

namespace {

engine::NotificationCenter* centre() {
    return engine::NotificationCenter::getInstance();
}

}  // namespace

KXBattleTransitionLayer* KXBattleTransitionLayer::create(Mode mode, const std::string& id) {
    auto* layer = new KXBattleTransitionLayer(mode, id);
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXBattleTransitionLayer::KXBattleTransitionLayer(Mode mode, const std::string& id)
    : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_mode(mode), m_id(id), m_state(new KXBattleState()) {}

// A null m_state means the record was handed on, so nothing is left to free. Otherwise an
// unanswered request is discarded before the record is released, or its answer would call back
// into a destroyed object.
KXBattleTransitionLayer::~KXBattleTransitionLayer() {
    if (m_state == nullptr) return;
    if (m_loadSequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_loadSequence);
    }
    m_state->release();
}

bool KXBattleTransitionLayer::init() {
    if (!KXUILayer::init()) return false;
    switch (m_mode) {
        case kModeReplay:
            m_state->asyncLoadReplayData(m_id);
            break;
        case kModeRaidHelp:
            m_state->asyncLoadRaidHelpData(m_id);
            break;
        case kModeMatch:
            // In match mode an empty id asks for ordinary matching, and any other id is sent as a
            // revenge request.
            if (m_id.empty()) {
                m_state->asyncLoadMatchingData();
            } else {
                m_state->asyncLoadRevengeData(m_id);
            }
            break;
    }
    // Read straight after the load call, before another request can be queued, so that the number
    // names this request when the destructor has to discard it.
    m_loadSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    beginLoadingEffect();
    return true;
}

// The loading layer changes parents without leaving the running scene, so its animation never restarts.
void KXBattleTransitionLayer::moveLoadingLayer(engine::Node* from, engine::Node* to) {
    if (from == nullptr || to == nullptr) return;
    engine::Node* loading = from->getChildByTag(kLoadingTag);
    if (loading == nullptr) return;
    // removeChild() drops the old parent's reference, so this extra one keeps the node alive until
    // addChild() takes its own. Passing false for cleanup leaves its actions and timers in place.
    loading->retain();
    from->removeChild(loading, false);
    to->addChild(loading, kLoadingZOrder, kLoadingTag);
    loading->release();
}

void KXBattleTransitionLayer::beginLoadingEffect() {
    // init() runs before this layer has a parent, so the loading layer is looked up through the
    // running scene. If that is no KXRootScene, the cast gives null and nothing moves.
    auto* root = dynamic_cast<KXRootScene*>(engine::Director::getInstance()->getRunningScene());
    if (root != nullptr && root->getLoadingLayer() != nullptr) moveLoadingLayer(root, this);
}

void KXBattleTransitionLayer::setRaidBossOwner() {
    m_state->setRaidBossOwner(true);
}

void KXBattleTransitionLayer::onEnter() {
    KXUILayer::onEnter();
    KXAudioEngine::sharedEngine()->playBGM("BGM_BATTLE", true);
    centre()->addObserver(this, callfuncO_selector(KXBattleTransitionLayer::onBattleMatch), "BattleMatch");
    centre()->addObserver(this, callfuncO_selector(KXBattleTransitionLayer::onFightRaidBoss), "FightRaidBoss");
    centre()->addObserver(this, callfuncO_selector(KXBattleTransitionLayer::onEscapeRaidBoss), "EscapeRaidBoss");
}

void KXBattleTransitionLayer::onExit() {
    centre()->removeAllObservers(this);
    KXUILayer::onExit();
}

void KXBattleTransitionLayer::onBattleMatch(engine::Ref* sender) {
    // Notifications reach every observer of the name, so the sender is compared with this layer's
    // own record to ignore another battle's answer.
    if (m_state == nullptr || sender != m_state) return;
    // The answer is here, so the destructor has no request left to discard.
    m_loadSequence = 0;
    // A continued raid and a raid joined as help skip the boss's appearance and go directly to the
    // screen.
    if (m_state->isRaid() && !m_state->isContinuedRaid() && m_state->getRaidMatchType() != KXBattleState::kRaidHelp) {
        beginRaidAppearance();
        return;
    }
    prepareNextLayer();
    endLoadingEffect();
}

// The record passes to the screen only once the screen is built; a screen that fails leaves it here, and the
// destructor frees it.
void KXBattleTransitionLayer::prepareNextLayer() {
    // A repeated call builds no second screen: it stops here once the record is gone or a screen
    // is already waiting.
    if (m_state == nullptr || m_nextLayer != nullptr) return;
    KXBattleMenuLayer* layer = nullptr;
    if (m_mode == kModeReplay) {
        layer = new KXBattleMenuLayerReplay(false, m_state);
    } else if (m_mode == kModeRaidHelp || m_state->isRaid()) {
        layer = new KXBattleMenuLayerRaidBoss(m_state);
    } else {
        layer = new KXBattleMenuLayerMain(m_state);
    }
    // A second reference, meant for the screen. On success the release below gives up this layer's
    // own share. On failure m_state stays set and m_nextLayer stays null, which nextScene() takes
    // as the signal to return to the title.
    m_state->retain();
    if (!layer->init(m_id)) {
        layer->release();
        return;
    }
    m_state->release();
    m_state = nullptr;
    m_nextLayer = layer;
}

void KXBattleTransitionLayer::endLoadingEffect() {
    scheduleOnce(schedule_selector(KXBattleTransitionLayer::nextScene), kNextSceneDelay);
}

void KXBattleTransitionLayer::nextScene(float) {
    if (m_nextLayer == nullptr) {
        if (KXRootScene* title = OpeningScene::createScene()) engine::Director::getInstance()->replaceScene(title);
        return;
    }
    // The loading layer moves first, as it would otherwise be cleaned up along with this layer; it
    // is then removed from its new parent.
    moveLoadingLayer(this, m_nextLayer);
    if (auto* loading = dynamic_cast<KXLoadingLayer*>(m_nextLayer->getChildByTag(kLoadingTag))) loading->removeLayer();
    engine::Node* parent = getParent();
    KXBattleMenuLayer* next = m_nextLayer;
    m_nextLayer = nullptr;
    // Leaving the parent may drop the last reference to this layer while the method is still
    // running, so it holds itself until the end.
    retain();
    removeFromParentAndCleanup(true);
    if (parent != nullptr) parent->addChild(next, 1);
    // addChild() holds its own reference, so the one from new is dropped here. Without a parent
    // this release frees the unused screen.
    next->release();
    release();
}

void KXBattleTransitionLayer::beginRaidAppearance() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    engine::RenderTexture* snapshot =
        engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
    if (snapshot != nullptr) {
        // The scene is drawn into the texture before the loading layer is removed, so the picture
        // that shatters still contains it.
        snapshot->begin();
        if (engine::Scene* running = director->getRunningScene()) running->visit();
        snapshot->end();
    }
    if (auto* loading = dynamic_cast<KXLoadingLayer*>(getChildByTag(kLoadingTag))) loading->removeLayer();
    KXShatteringSprite* shards =
        snapshot != nullptr ? KXShatteringSprite::create(snapshot->getSprite()->getTexture()) : nullptr;
    if (shards != nullptr) {
        // Render textures are stored bottom up, so the picture is flipped upright. The scale
        // brings it to a width of 1280: a window 1920 wide gives about 0.667. A zero width skips
        // the division.
        shards->setFlipY(true);
        if (window.width > 0.0f) shards->setScale(1280.0f / window.width);
        shards->setAnchorPoint(engine::Point(0.0f, 0.0f));
        addChild(shards, kOverlayZOrder, kShatterTag);
        shards->beginShattering(kShatterSeconds, kShatterDelay);
    }
    // 3.5 s is the shatter's 1.5 s delay plus its 2 s run, so the card follows the last shard. It
    // is scheduled even when no snapshot or shards could be made.
    scheduleOnce(schedule_selector(KXBattleTransitionLayer::showEncounter), kEncounterDelay);
}

void KXBattleTransitionLayer::showEncounter(float) {
    removeChildByTag(kShatterTag, true);
    auto* encounter =
        dynamic_cast<KXBattleRaidBossInfoLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossEncount"));
    if (encounter == nullptr) {
        // Without the encounter card the player still meets the boss: the fight goes on.
        onFightRaidBoss(nullptr);
        return;
    }
    encounter->updateInfo(m_state);
    addChild(encounter, kOverlayZOrder, kEncounterTag);
}

void KXBattleTransitionLayer::onFightRaidBoss(engine::Ref*) {
    removeChildByTag(kEncounterTag, true);
    // The screen is built before the loading animation starts. Without a loading layer the switch
    // is scheduled at once; otherwise startAfterLoading() schedules it when called back.
    prepareNextLayer();
    KXLoadingLayer* loading = KXLoadingLayer::createFromLayout();
    if (loading == nullptr) {
        endLoadingEffect();
        return;
    }
    loading->setTouchPriority(kLoadingPriority);
    loading->setStartCallfunc(this, schedule_selector(KXBattleTransitionLayer::startAfterLoading));
    addChild(loading, kLoadingZOrder, kLoadingTag);
    loading->startLoadingAnimation();
}

void KXBattleTransitionLayer::startAfterLoading(float) {
    endLoadingEffect();
}

// The record is not handed on here, so it stays with this layer and is freed by the destructor.
void KXBattleTransitionLayer::onEscapeRaidBoss(engine::Ref*) {
    if (KXRootScene* root = KXRootScene::of(this)) {
        root->addLoadingLayer(this, schedule_selector(KXBattleTransitionLayer::replaceCity), kLoadingPriority);
    }
}

void KXBattleTransitionLayer::replaceCity(float) {
    KXRootScene* root = KXRootScene::of(this);
    // moveLoadingLayer() returns quietly on a null root or when this layer has no loading child,
    // so neither prevents the change to the home scene.
    moveLoadingLayer(this, root);
    if (KXRootScene* home = KXMainGameLayer::createScene()) engine::Director::getInstance()->replaceScene(home);
}
