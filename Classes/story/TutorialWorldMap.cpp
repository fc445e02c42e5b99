/*
 * Shows a world map holding a stage built in code and leads the player from its marker to the
 * start button and into the guided battle. Attaching the tutorial starts the texts at part 2, and
 * starting the battle moves them to part 3. Speech box and battle hang on the root scene instead
 * of the map, so they are looked up and removed separately from the map's children. The back key
 * belongs to this map from onEnter until the battle takes over.
 */
#include "story/TutorialWorldMap.h"

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "WorldMap/KXWMConstants.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "WorldMap/KXWorldMapStage.h"
#include "WorldMap/KXWorldPullLayer.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Log.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/NotificationManager.h"
#include "story/KXTutorial.h"

namespace {

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";

}  // namespace

TutorialWorldMap* TutorialWorldMap::create() {
    return engine::createWithInit<TutorialWorldMap>();
}

KXStageData TutorialWorldMap::tutorialStage() {
    KXStageData stage;
    stage.id = kStageId;
    stage.x = 100;
    stage.y = 100;
    stage.coin = 1000;
    stage.pan = 1000;
    stage.iconId = 1;
    stage.canPlay = true;
    stage.parentId = 0;
    stage.description = KXLocalizedString::get("TUTORIAL_STORY_STAGE_CONTENT");
    stage.name = KXLocalizedString::get("TUTORIAL_STORY_STAGE_NAME");
    stage.shortName = KXLocalizedString::get("TUTORIAL_STORY_STAGE_SHORTNAME");
    return stage;
}

bool TutorialWorldMap::init() {
    if (!initMapLayers()) return false;
    if (getPullLayer()) getPullLayer()->disableLayer();
    if (engine::Node* frame = getContainer()->getChildByTag(kStatusFrameTag)) frame->setVisible(false);
    getContainer()->setPositionX(getContainer()->getPositionX() - kHeaderShift);
    // The stage is put in before setupGround runs, so it is already in the set when the ground is
    // laid out.
    getStageSet().insert(tutorialStage());
    KXWorldMapScrollable::lastTouchedMapId = kStageId;
    setupGround(KXWMConstants::kWorld1);
    addLetterboxBars();
    return true;
}

// The guided battle is no story battle: its end reaches the tutorial, not this map.
void TutorialWorldMap::onEnter() {
    KXUIStatusLayer::onEnter();
    // Paired with the pop in checkSingleBattle, which gives the back key up once the battle is in
    // place.
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(
        this, callfuncO_selector(TutorialWorldMap::receiveNotificationPushBackButton));
}

void TutorialWorldMap::onExit() {
    // The box is a child of the root scene, so it would stay on screen with a delegate pointing at
    // this map if it were not removed here.
    removeSpeechBox();
    KXWorldMap::onExit();
}

KXRootScene* TutorialWorldMap::rootScene() const {
    if (KXRootScene* root = KXRootScene::of(this)) return root;
    // Before the map is added to a scene it has no root above it; the attached tutorial, itself a
    // root scene, stands in. Null remains possible when neither exists.
    return m_tutorial;
}

engine::Node* TutorialWorldMap::getBattle() const {
    KXRootScene* root = rootScene();
    // Looked up by tag each time, so there is no stored pointer that could outlive the battle.
    return root ? root->getChildByTag(kBattleTag) : nullptr;
}

void TutorialWorldMap::setTutorial(KXTutorial* tutorial) {
    // Kept even when the tutorial has ended, because rootScene falls back on it.
    m_tutorial = tutorial;
    if (!tutorial || tutorial->isEnded()) return;
    m_state = tutorial->getStep().tutorialState;
    m_image = tutorial->getStep().tutorialImage;
    // updateText raises this before its lookup, so the first texts asked for are those of part 2.
    m_part = 1;
    updateText();
}

void TutorialWorldMap::updateText() {
    ++m_part;
    removeSpeechBox();
    const std::vector<KXText::TextSource> sources = KXTutorial::stepTexts(m_state, m_part, m_image);
    KXRootScene* root = rootScene();
    m_speechBox = sources.empty() || !root ? nullptr : KXText::createWithSources(sources);
    // Without texts or a root there is no box to report its end, so the end is handled at once and
    // the arrow still appears.
    if (!m_speechBox) {
        showTextEnded(nullptr);
        return;
    }
    m_speechBox->setDelegate(this);
    root->addChild(m_speechBox, kSpeechBoxZOrder, kSpeechBoxTag);
}

void TutorialWorldMap::removeSpeechBox() {
    if (!m_speechBox) return;
    // Detached first, so that the removal cannot call back into this map.
    m_speechBox->setDelegate(nullptr);
    m_speechBox->removeFromParentAndCleanup(true);
    m_speechBox = nullptr;
}

void TutorialWorldMap::showSpeechBox(bool shown) {
    if (m_speechBox) m_speechBox->setVisible(shown);
}

void TutorialWorldMap::showTextEnded(KXText* /*speechBox*/) {
    removeSpeechBox();
    // Once the battle is on the scene the map's marker is gone, so the end of the later texts sets
    // no arrow.
    if (!getBattle()) pointAt(getStageMarker(), KXIndicator::kLeft);
}

// The arrow stands beside its target, wherever this map's layout puts the target.
void TutorialWorldMap::pointAt(const engine::Node* target, int direction) {
    // The old arrow goes before the target is checked, so a null target simply clears it.
    removeChildByTag(kArrowTag, true);
    if (!target) return;
    KXIndicator* arrow = KXIndicator::createWithFileName(kArrowImage, KXIndicator::kDown);
    if (!arrow) return;
    addChild(arrow, kArrowZOrder, kArrowTag);
    arrow->setDirection(direction);
    const engine::Point touch = arrow->placeBeside(target);
    arrow->run();
    // The trace names where a finger would touch what the arrow points at.
    engine::Log::info("tutorial: arrow at %d,%d", static_cast<int>(touch.x), static_cast<int>(touch.y));
}

const engine::Node* TutorialWorldMap::getStageMarker() const {
    // Both a missing world and an unknown stage end up as a negative index, which gives no marker.
    const int index = getWorld() ? getWorld()->convertMapIDToIndex(kStageId) : -1;
    return index < 0 ? nullptr : getWorld()->getMarker(index).getButton();
}

void TutorialWorldMap::selectStage(const KXStageData& stage) {
    KXWorldMap::selectStage(stage);
    removeChildByTag(kArrowTag, true);
    // The start button is pointed at only after the delay; until then no arrow is shown, since the
    // marker's arrow has just been removed.
    scheduleOnce(schedule_selector(TutorialWorldMap::pointAtStartButton), kStartArrowDelay);
}

void TutorialWorldMap::pointAtStartButton(float /*dt*/) {
    pointAt(getStartButton(), KXIndicator::kDown);
}

void TutorialWorldMap::checkSingleBattle(int stageId) {
    KXRootScene* root = rootScene();
    // The battle's presence on the root blocks a second start, and ids outside the stage set are
    // ignored.
    if (!root || getBattle() || !getStageSet().contains(stageId)) return;
    // Cancels a start button arrow that is still waiting for its delay; it would otherwise fire
    // after the map's children are removed.
    unscheduleAllSelectors();
    KXUILayer* battle = KXBattleMenuLayer::create(KXBattleMenuLayer::kMenuTutorial, "");
    if (!battle) return;
    engine::Log::info("tutorial: the guided battle starts");
    // Done only after the battle was created, so a failed creation leaves the map's children on
    // screen.
    removeMapChildren();
    root->addChild(battle, kBattleZOrder, kBattleTag);
    // Must follow the adding of the battle: if part 3 has no texts, showTextEnded runs at once and
    // needs to find the battle to leave the arrow out.
    updateText();
    // The battle hears the back key from here on.
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
}

void TutorialWorldMap::receiveNotificationPushBackButton(engine::Ref* /*sender*/) {
    // An open panel, the quit popup included, is closed first, so pressing back twice opens and
    // dismisses the popup.
    if (getPanelManager().size() > 0) {
        getPanelManager().popUILayer(true);
        showSpeechBox(true);
        return;
    }
    // While loading is shown the key does nothing more than close a panel.
    if (isLoadingShown()) return;
    KXMessageLayer* popup =
        KXMessageLayer::create(KXLocalizedString::get("UI_FINISH_MAIN_TITLE").c_str(),
                               KXLocalizedString::get("UI_FINISH_MAIN_CONTENT").c_str(), kMessageFrame);
    if (!popup) return;
    // Confirming leaves for the opening scene, while cancelling only brings the speech box back.
    popup->setOKCancelCallback(this, callfuncN_selector(TutorialWorldMap::onQuitConfirmed),
                               callfuncN_selector(TutorialWorldMap::onQuitCancelled));
    popup->setTag(kQuitPopupTag);
    getPanelManager().pushUILayer(popup, true);
    // Only visibility changes: the box and its part stay as they are, and the same text returns
    // afterwards.
    showSpeechBox(false);
}

void TutorialWorldMap::onQuitConfirmed(engine::Node* /*popup*/) {
    KXAudioEngine::sharedEngine()->stopBGM();
    replaceOpeningScene(0.0f);
}

void TutorialWorldMap::onQuitCancelled(engine::Node* /*popup*/) {
    showSpeechBox(true);
}
