/*
 * Plays one fixed battle in two ways, chosen by m_automatic. The automatic run is a chain of
 * timers that starts the simulation and drops two units; the guided run shows a mission text and a
 * finger, and the first valid tap both starts the battle and places a unit. When the battle ends,
 * the automatic run leaves at once, while the guided one shows the result and then a speech box.
 * Both end in leaveToTutorial, which removes the layer before it notifies the tutorial.
 */
#include "Battle/Screens/KXBattleMenuLayerTutorial.h"

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "story/KXTutorial.h"

using engine::Point;

namespace {

constexpr int kTextZOrder = 10000;
constexpr int kGuideZOrder = 9;
constexpr float kMissionFadeSeconds = 2.0f;
// Drop points in the same field coordinates that onBattleMapTouchEnd receives, not in tiles.
const Point kFirstDrop(1890.0f, 2108.0f);
const Point kSecondDrop(1852.0f, 2075.0f);

}  // namespace

bool KXBattleMenuLayerTutorial::init(const std::string& id) {
    KXAudioEngine::sharedEngine()->playBGM("BGM_BATTLE", true);
    // The state is filled before the base init, so the base class sets up the screen with the
    // tutorial data already loaded.
    m_state->loadTutorialData(m_automatic);
    if (!KXBattleMenuLayer::init(id)) return false;
    m_fieldLayer->setTouchReceiver(this);
    if (engine::Node* header = getContainer()) header->setVisible(false);
    if (auto* end = dynamic_cast<engine::MenuItem*>(getMenuItemByTag(kEndButtonTag))) {
        end->setVisible(false);
        end->setEnabled(false);
    }
    if (m_destructionPanel != nullptr) m_destructionPanel->setVisible(false);
    // The automatic run returns here, so it has no mission label or finger, and later code has to
    // cope with their absence.
    if (m_automatic) {
        scheduleOnce(schedule_selector(KXBattleMenuLayerTutorial::startAutomatically), kAutoStartDelay);
        scheduleOnce(schedule_selector(KXBattleMenuLayerTutorial::firstAutomaticDrop), kFirstDropDelay);
        return true;
    }
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setTimeLabelVisibility(false);
    engine::LabelTTF* mission =
        KXUtil::createLabelWithSize(KXLocalizedString::get("TUTORIAL_SEARCH_AND_DESTROY"), 32.0f,
                                    engine::Size(800.0f, 100.0f), engine::TextAlignment::Center);
    mission->setPosition(Point(640.0f, bottomEdge() + 100.0f));
    addChild(mission, kGuideZOrder, kMissionLabelTag);
    m_fieldLayer->setHeldDrop(true);
    engine::Sprite* finger = KXUtil::sprite("tutorial_finger.png");
    finger->setVisible(false);
    addChild(finger, kGuideZOrder, kFingerTag);
    scheduleOnce(schedule_selector(KXBattleMenuLayerTutorial::showFinger), kFingerDelay);
    return true;
}

void KXBattleMenuLayerTutorial::showFinger(float) {
    engine::Node* finger = getChildByTag(kFingerTag);
    // startBattle removes the finger, which can happen before this delay is over if the player
    // taps early.
    if (finger == nullptr) return;
    finger->setVisible(true);
    finger->setAnchorPoint(Point(1.0f, 0.0f));
    finger->setPosition(Point(1152.0f, 360.0f));
    finger->setRotation(-30.0f);
    // Two swings between -30 and -5 degrees take 0.6 seconds and a rest of 0.6 follows, so a cycle
    // lasts 1.2 seconds. It ends at the starting angle, so the loop repeats without a jump.
    finger->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::RotateTo::create(0.15f, -5.0f), engine::RotateTo::create(0.15f, -30.0f),
                                  engine::RotateTo::create(0.15f, -5.0f), engine::RotateTo::create(0.15f, -30.0f),
                                  engine::DelayTime::create(0.6f)})));
}

void KXBattleMenuLayerTutorial::startAutomatically(float) {
    m_state->startBattle();
}

void KXBattleMenuLayerTutorial::firstAutomaticDrop(float) {
    ++m_automaticDrops;
    m_state->addInputUnit(0, static_cast<int>(kFirstDrop.x), static_cast<int>(kFirstDrop.y));
    // Scheduled from the first drop rather than in init, so the gap between the two drops stays
    // fixed. finishBattle cancels it if the battle ends earlier.
    scheduleOnce(schedule_selector(KXBattleMenuLayerTutorial::secondAutomaticDrop), kSecondDropDelay);
}

void KXBattleMenuLayerTutorial::secondAutomaticDrop(float) {
    ++m_automaticDrops;
    m_state->addInputUnit(0, static_cast<int>(kSecondDrop.x), static_cast<int>(kSecondDrop.y));
}

// Border tiles are taken as they are: the tutorial camp leaves them empty.
void KXBattleMenuLayerTutorial::onBattleMapTouchEnd(int x, int y) {
    if (m_automatic || m_fieldLayer == nullptr) return;
    const KXVec2 tile =
        m_fieldLayer->getField().convertToTileCoordinate(KXVec2(static_cast<float>(x), static_cast<float>(y)));
    // Cutting off the fraction gives the tile that holds the point, so 12.7 becomes column 12. The
    // tile serves just for the checks below; the unit is dropped at the exact point.
    const int column = static_cast<int>(tile.x);
    const int row = static_cast<int>(tile.y);
    // The bounds test comes first, so isViolateTerritory is asked only about valid tiles. A
    // rejected tap returns before the battle is started.
    if (!m_fieldLayer->getField().isValidTileCoord(column, row) || m_fieldLayer->isViolateTerritory(column, row)) {
        alert("UI_BATTLE_CONTENT_INVALIDPLACEMENT");
        m_fieldLayer->territoryFadeout();
        return;
    }
    // Must precede addInputUnit, so that the opening tap starts the battle and also places its
    // unit.
    if (m_state->getPhase() == KXBattleState::kPhaseBefore) {
        m_state->startBattle();
        if (engine::Node* mission = getChildByTag(kMissionLabelTag)) {
            mission->runAction(engine::FadeOut::create(kMissionFadeSeconds));
        }
    }
    // A false return is reported to the player as all troops used, and the field layer is told to
    // stop generating units.
    if (!m_state->addInputUnit(0, x, y)) {
        alert("UI_BATTLE_CONTENT_ALLTROOPSUSED");
        m_fieldLayer->stopScheduleToGenerateCharacter();
    }
}

void KXBattleMenuLayerTutorial::alert(const char* key) {
    if (KXRootScene* root = KXRootScene::of(this)) root->alertMessage(KXLocalizedString::get(key));
}

void KXBattleMenuLayerTutorial::startBattle() {
    if (!m_automatic) {
        if (KXBattleTurnClock* clock = getTurnClock()) {
            clock->setTimeLabelVisibility(true);
            // The turn limit applies to the guided run alone; the automatic one keeps the limit
            // the turn engine already has.
            clock->getTurnEngine().setEndTurn(kGuidedEndTurn);
        }
    }
    removeChildByTag(kFingerTag, true);
}

void KXBattleMenuLayerTutorial::finishBattle() {
    // Cancels pending drops and the finger timer. It has to run before showResult is scheduled
    // below, or it would cancel that as well.
    unscheduleAllSelectors();
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setPaused(true);
    if (m_automatic) {
        leaveToTutorial();
        return;
    }
    scheduleOnce(schedule_selector(KXBattleMenuLayerTutorial::showResult), kResultDelay);
}

void KXBattleMenuLayerTutorial::showResult(float) {
    beginResult();
}

// The tutorial scene takes over once this layer has gone.
void KXBattleMenuLayerTutorial::leaveToTutorial() {
    // A layer without a parent has already left, so a second call sends no further notification.
    if (getParent() == nullptr) return;
    // The parent may hold the last reference. The extra retain keeps the layer alive through the
    // removal and the notification; after the release no member may be touched, so callers do
    // nothing more.
    retain();
    removeFromParentAndCleanup(true);
    KXTutorial::notify(KXTutorial::kEventBattleEnded);
    release();
}

void KXBattleMenuLayerTutorial::pushResultMenu() {
    if (getChildByTag(kHomeGuardTag) != nullptr) return;
    std::vector<KXText::TextSource> sources;
    for (int n = 1;; ++n) {
        // The number directly follows the 4, so the keys run TUTORIAL_6_41, TUTORIAL_6_42 and so
        // on. The first missing key ends the list, so a gap in the numbering hides all later
        // texts.
        const std::string key = KXStringBuffer<32>("TUTORIAL_6_4%d", n).c_str();
        if (!KXLocalizedString::hasLocalizeKey(key)) break;
        KXText::TextSource source;
        source.text = KXLocalizedString::get(key);
        sources.push_back(source);
    }
    KXText* box = KXText::createWithSources(sources);
    if (box == nullptr) return;
    // As delegate, this layer gets showTextEnded when the speech is over, and that call leaves the
    // battle.
    box->setDelegate(this);
    box->setPosition(Point(0.0f, getOffsetY() * getInverseRootScale()));
    addChild(box, kTextZOrder);
}

void KXBattleMenuLayerTutorial::showTextEnded(KXText*) {
    if (getParent() == nullptr) return;
    KXAudioEngine::sharedEngine()->stopAllEffect();
    leaveToTutorial();
}

void KXBattleMenuLayerTutorial::pushEndBattle(engine::Ref*) {
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_FINISH_MAIN_TITLE").c_str(),
                               KXLocalizedString::get("UI_FINISH_MAIN_CONTENT").c_str(), kMessageFrame);
    if (popup == nullptr) return;
    popup->setOKCancelCallback(this, callfuncN_selector(KXBattleMenuLayerTutorial::onQuitOK),
                               callfuncN_selector(KXBattleMenuLayerTutorial::onQuitCancel));
    popup->setTag(kQuitPopupTag);
    getPanelManager().pushUILayer(popup, true);
    // The tutorial's back button is hidden while the question is open. Both the cancel callback
    // and handleBackButton show it again.
    setTutorialBackButtonVisible(false);
}

void KXBattleMenuLayerTutorial::onQuitOK(engine::Node*) {
    replaceOpeningScene();
}

void KXBattleMenuLayerTutorial::onQuitCancel(engine::Node*) {
    cancelBackButton();
}

void KXBattleMenuLayerTutorial::handleBackButton(int tag) {
    // Pops a panel only for the quit popup and only if one is open, but brings the back button
    // back in either case.
    if (tag == kQuitPopupTag && getPanelManager().getTopUILayer() != nullptr) getPanelManager().popUILayer(true);
    cancelBackButton();
}

void KXBattleMenuLayerTutorial::cancelBackButton() {
    setTutorialBackButtonVisible(true);
}

void KXBattleMenuLayerTutorial::setTutorialBackButtonVisible(bool visible) {
    KXRootScene* root = KXRootScene::of(this);
    if (root == nullptr) return;
    // The button is a child of the root scene, not of this layer, and may be missing.
    if (engine::Node* button = root->getChildByTag(kTutorialBackButtonTag)) button->setVisible(visible);
}
