/*
 * Drives a story stage from its opening script to the way out. A script may cover the paused
 * battle first; finishStory then hands control back to the clock. Once the battle is over,
 * sendBattleResult reports it, and the answer fills m_storyResult and m_won before the result card
 * opens. From there pushResultMenu is the hub: each closed popup calls it again, and it presents
 * what is still outstanding before leaving for the main game scene. Leaving before the start was
 * handled goes through a loading layer to a newly built world map instead.
 */
#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleMapLayer.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "camp/KXCharacterUnit.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXApiStory.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"
#include "core/KXTileData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "story/KXStoryLayer.h"

using engine::Point;

namespace {

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// "<name>" and "<count>" of an unlock or bonus text.
std::string fillText(const char* key, const std::string& name, int count) {
    // The name goes in first and the count is filled into the result, so a text of name tag, space
    // and count tag with "Tower" and 3 becomes "Tower 3". The second pass also reads the inserted
    // name, so a name containing the count tag would be altered too.
    const std::string named = KXLocalizedString::replaceTextWithTag(text(key), "<name>", name);
    return KXLocalizedString::replaceTextWithTag(named, "<count>", std::to_string(count));
}

}  // namespace

KXBattleMenuLayerSinglePlay* KXBattleMenuLayerSinglePlay::create(int stageId, KXBattleState* record) {
    auto* layer = new KXBattleMenuLayerSinglePlay(stageId, record);
    // A layer whose init fails is deleted directly because it is not in the autorelease pool yet.
    // On success the pool owns the reference, so the caller has to add the layer to a parent or
    // retain it.
    if (!layer->init(std::string())) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXBattleMenuLayerSinglePlay::KXBattleMenuLayerSinglePlay(int stageId, KXBattleState* record)
    : KXBattleMenuLayerMain(record), m_stageId(stageId) {
    // Set before init is called, so the flag is already off while the base class sets itself up.
    m_showStartCountdown = false;
}

bool KXBattleMenuLayerSinglePlay::init(const std::string& id) {
    // Read before the base init, so the check further down uses the code the state arrived with,
    // whatever the base init does to it. The record must not be null, since it is used here before
    // anything else.
    const int loadCode = m_state->getLoadCode();
    if (!KXBattleMenuLayerMain::init(id)) return false;
    hideCupLabels();
    if (m_defaultMenu != nullptr) m_defaultMenu->removeChildByTag(kNextButtonTag, true);
    if (m_destructionPanel != nullptr) m_destructionPanel->setVisible(true);
    changeEndBattleButtonText("UI_BATTLE_BUTTON_BACKTOMAP");
    // A continued raid skips the opening script. When checkStory returns null, nothing has been
    // hidden or paused and the battle screen is usable at once.
    if (loadCode == KXBattleState::kLoaded && !m_state->isContinuedRaid()) {
        if (KXUILayer* story = checkStory(kStoryBeforeBattle)) {
            story->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayerSinglePlay::finishStory));
        }
    }
    return true;
}

void KXBattleMenuLayerSinglePlay::onEnter() {
    // The back key waits while the story plays.
    if (getChildByTag(kStoryTag) != nullptr) holdApp();
    KXBattleMenuLayerMain::onEnter();
}

// ---- stories

KXUILayer* KXBattleMenuLayerSinglePlay::checkStory(int timing) {
    // Returns the script layer so that the caller can choose its finish callback, or null with the
    // screen untouched. The script's touch priority is 50 below this layer's own: a layer at -100
    // gives its script -150.
    KXUILayer* story = KXStoryLayer::createSingleModeStory(m_stageId, timing, getTouchPriority() - kStoryPriorityStep);
    if (story == nullptr) return nullptr;
    // Until a won result has arrived m_won is false, so the battle is hidden, locked and paused,
    // and finishStory has to reverse that. After a win the script is simply laid over the result
    // card.
    if (!m_won) {
        setVisibleForStory(false);
        disableLayer();
        pauseBattle();
    }
    addChild(story, kStoryZOrder, kStoryTag);
    return story;
}

void KXBattleMenuLayerSinglePlay::setVisibleForStory(bool visible) {
    // checkStory hides this set of nodes and finishStory shows the same set again, so a node added
    // to one list is covered in both directions. Any of them may be absent. Showing does not
    // restore an earlier state: every node found becomes visible, even one that was hidden before
    // the script.
    if (KXBattleTurnClock* clock = getTurnClock()) {
        if (engine::Node* label = clock->getTimeLabel()) label->setVisible(visible);
    }
    for (engine::Node* node : {static_cast<engine::Node*>(m_defaultMenu), m_destructionPanel,
                               static_cast<engine::Node*>(getDestructionLabel()), getContainer()}) {
        if (node != nullptr) node->setVisible(visible);
    }
    for (int tag : {kTimeLabelTag, kOpponentNameTag, kHintTag, kStripTag}) {
        if (engine::Node* node = getChildByTag(tag)) node->setVisible(visible);
    }
}

void KXBattleMenuLayerSinglePlay::finishStory(engine::Node* /*story*/) {
    // Counterpart of onEnter and checkStory: the hold, the hidden nodes and the lock are undone
    // before the clock is allowed to run.
    releaseApp();
    setVisibleForStory(true);
    enableLayer();
    // The time the story took is not battle time: nothing is caught up.
    if (KXBattleTurnClock* clock = getTurnClock()) {
        clock->resetStepClock();
        clock->setPaused(false);
    }
}

void KXBattleMenuLayerSinglePlay::completeStoryAfterBattle(engine::Node* /*story*/) {
    // Hidden first, so the finished battle is not seen again once the script is over.
    setVisible(false);
    prepareReplaceMainGameScene();
}

// ---- start and end

void KXBattleMenuLayerSinglePlay::callBattleStartAPI() {
    if (isStartRequested()) return;
    // There is no answer to wait for: the start is noted with 0 and the battle begins within the
    // same call.
    setStartRequest(0);
    beginStartedBattle();
}

void KXBattleMenuLayerSinglePlay::finishBattle() {
    // If the start was never handled there is no battle to report, so the screen is left without
    // sending a result.
    if (isStartHandled()) {
        KXBattleMenuLayerMain::finishBattle();
        return;
    }
    if (m_backToCity) {
        prepareReplaceMainGameScene();
    } else {
        startReplaceWorldMap();
    }
}

void KXBattleMenuLayerSinglePlay::startReplaceWorldMap() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Writes the count still remaining for each unit type back to the user's status, so a type
    // with 12 left is stored as 12. Entries without master data have no type id to store under and
    // are skipped.
    for (const KXBattleState::UnitData& unit : m_state->getUnits()) {
        if (unit.master != nullptr) status->setCharacter(unit.master->TypeId, unit.remaining);
    }
    // Open requests are dropped and the clock is stopped before the loading layer goes up, because
    // this layer is about to be replaced and should be neither called back nor stepped.
    discardOwnRequests();
    if (KXBattleTurnClock* clock = getTurnClock()) {
        clock->setPaused(true);
        clock->unscheduleAllSelectors();
    }
    if (KXRootScene* root = KXRootScene::of(this)) {
        root->addLoadingLayer(this, schedule_selector(KXBattleMenuLayerSinglePlay::replaceWorldMap), kLoadingPriority);
    }
}

void KXBattleMenuLayerSinglePlay::replaceWorldMap(float /*dt*/) {
    KXRootScene* running = KXRootScene::of(this);
    KXRootScene* next = KXRootScene::create();
    KXWorldMap* map = KXWorldMap::create();
    // Both objects must exist before anything is changed; otherwise the running scene stays as it
    // is.
    if (next == nullptr || map == nullptr) return;
    next->addChild(map);
    // The loading layer moves to the new scene, so it stays on screen across the switch.
    if (running != nullptr) running->moveLoadingLayerTo(next);
    if (m_won && KXStoryLayer::isSingleModeStoryExist(m_stageId, kStoryOnWorldMap)) {
        map->setStoryAfterLoading(m_stageId, kStoryOnWorldMap);
    }
    cleanForReplaceScene();
    engine::Director::getInstance()->replaceScene(next);
}

// ---- result

void KXBattleMenuLayerSinglePlay::sendBattleResult() {
    if (getResultState() != kResultNotSent) return;
    // The state goes from not sent to sent to answered. Marking it before the work below makes a
    // repeated or nested call return at the check above.
    setResultState(kResultSent);
    if (m_state->getResultJson().empty()) {
        // Without a result text the simulation is finished here first. The observer is removed
        // beforehand, so a BattleFinished notification posted during that call cannot come back
        // into this layer.
        engine::NotificationCenter::getInstance()->removeObserver(this, "BattleFinished");
        m_state->finishBattle();
    }
    KXApiStory::resultBattle(m_stageId, this,
                             api_response_selector(KXBattleMenuLayerSinglePlay::receiveSinglePlayResultAPI),
                             m_state->getResultJson());
    // Must be read right after the request is issued. With another request in between,
    // discardOwnRequests would cancel that one instead.
    m_resultSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    if (getChildByTag(kResultConnectingTag) == nullptr) {
        if (KXConnectingLayer* indicator = KXConnectingLayer::create(true)) {
            addChild(indicator, kConnectingZOrder, kResultConnectingTag);
        }
    }
}

void KXBattleMenuLayerSinglePlay::discardOwnRequests() {
    // Zero means that no result request is open. Resetting the number afterwards lets a second
    // call skip this part.
    if (m_resultSequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_resultSequence);
        m_resultSequence = 0;
    }
    KXBattleMenuLayerMain::discardOwnRequests();
}

void KXBattleMenuLayerSinglePlay::receiveSinglePlayResultAPI(KXNetwork* /*network*/, KXApi::ResponseData* response) {
    m_resultSequence = 0;
    removeChildByTag(kResultConnectingTag, true);
    setResultState(kResultAnswered);
    // The checks run left to right, so the body is parsed only when the status is 200. On failure
    // no stage is recorded and no result card opens; the player gets the error message instead.
    if (response == nullptr || response->status != 200 ||
        !KXBattleDataReader::StoryResult::loadFromString(response->body, m_storyResult)) {
        beginErrorMessage("UI_BATTLERESULT_ERROR_TITLE", KXLocalizedString::getNetworkErrorMessage(response),
                          "UI_ATTACKFIND_BUTTON_HOME");
        return;
    }
    recordClearedStage();
    m_state->setTakenLoot(m_storyResult.coin, m_storyResult.pan);
    m_state->setPlayerLevels(m_storyResult.beforeLevel, m_storyResult.level);
    // The win is judged by this battle's own destruction stars, while recordClearedStage goes by
    // the star value in the answer. It has to be set before beginResult, because the closing
    // script depends on it.
    m_won = getDestructionStarCount() > 0;
    // A value of -1 means there is no newly unlocked stage to select on the map.
    if (KXWorldMapScrollable::nextUnlockedStage != -1 && m_won) {
        KXWorldMapScrollable::lastTouchedMapId = KXWorldMapScrollable::nextUnlockedStage;
        KXSaveData::sharedData()->setLastTouchMapID(KXWorldMapScrollable::lastTouchedMapId);
    }
    // The hero list comes from a second parse of the same body. If the entry is missing or is not
    // an array, the cast yields null and setHeroResult receives that.
    if (engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body)) {
        setHeroResult(dynamic_cast<engine::Array*>(answer->objectForKey("heroes")));
    }
    beginResult();
}

void KXBattleMenuLayerSinglePlay::recordClearedStage() {
    KXSaveData* save = KXSaveData::sharedData();
    // The saved stage can only rise. With 3 saved, clearing stage 5 stores 5, replaying stage 2
    // changes nothing, and stage 7 is above the limit of 6 and is not stored here.
    if (m_storyResult.star != 0 && m_stageId <= kLastSavedStage && save->getClearedStage() < m_stageId) {
        save->setClearedStage(m_stageId);
    }
}

// ---- after the result card

void KXBattleMenuLayerSinglePlay::pushResultMenu() {
    // One step is shown per call, in a fixed order: hero result, unlock, hero bonus, closing
    // script, exit. Each popup's close callback leads back here, so a step must mark itself as
    // done or it would be shown again without end.
    if (engine::Node* view = takeHeroResultView()) {
        if (auto* panel = dynamic_cast<KXUILayer*>(view)) {
            panel->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayerSinglePlay::onPopupClosed));
        }
        addChild(view, 100000);
        return;
    }
    if (showUnlockPopup() || showHeroBonusPopup()) return;
    if (m_won && getChildByTag(kStoryTag) == nullptr) {
        if (auto* result = dynamic_cast<KXUILayer*>(getChildByTag(kResultLayerTag))) {
            // The result card stays visible under a gray layer but no longer takes input, so taps
            // meant for the script cannot press its buttons.
            result->addChild(KXUtil::createGrayoutLayer(), kGrayoutZOrder);
            result->disableLayer();
            result->setTouchEnabled(false);
        }
        if (KXUILayer* story = checkStory(kStoryAfterBattle)) {
            story->setFinishCallback(this, callfuncN_selector(KXBattleMenuLayerSinglePlay::completeStoryAfterBattle));
            return;
        }
    }
    prepareReplaceMainGameScene();
}

bool KXBattleMenuLayerSinglePlay::showUnlockPopup() {
    const KXBattleDataReader::StoryResult& result = m_storyResult;
    KXRootScene* root = KXRootScene::of(this);
    const bool unlocked = result.unlockedUnitTypeId != 0 || result.unlockedBuildingTypeId != 0;
    // False tells pushResultMenu to go on to the next step. A popup already on the root scene
    // under the shared tag also blocks a second one.
    if (!unlocked || m_unlockShown || root == nullptr || root->getChildByTag(kUnlockPopupTag) != nullptr) return false;
    engine::Node* picture = nullptr;
    const char* title = nullptr;
    std::string body;
    // The unit takes precedence: if the answer names both a unit and a building, only the unit is
    // announced.
    if (result.unlockedUnitTypeId != 0) {
        KXCharacterUnit* figure = KXCharacterUnit::create(result.unlockedUnitTypeId, result.unlockedUnitGrade);
        if (figure != nullptr) {
            figure->setScale(1.7f);
            figure->setPosition(Point(320.0f - 1.0f, 360.0f - 10.0f));
        }
        picture = figure;
        title = "UI_BATTLERESULT_UNLOCKUNIT_TITLE";
        body = fillText("UI_BATTLERESULT_UNLOCKUNIT_CONTENT",
                        KXLocalizedString::getUnitNameByID(result.unlockedUnitTypeId), result.unlockedUnitGrade);
    } else {
        engine::Sprite* frame = KXUtil::sprite("building_frame.png");
        frame->setScale(0.8f);
        frame->setPosition(Point(330.0f, 350.0f));
        KXTileData tile;
        tile.type = result.unlockedBuildingTypeId;
        tile.grade = result.unlockedBuildingGrade;
        if (KXStaticObject* building = KXTileCreator::createStaticObject(tile)) {
            // As a child of the frame, the building also takes on the frame's 0.8 scale and its
            // position.
            building->setPosition(KXUtil::calcPositionInNode(frame, 0.5f));
            frame->addChild(building);
        }
        picture = frame;
        title = "UI_BATTLERESULT_UNLOCK_TITLE";
        body = fillText("UI_BATTLERESULT_UNLOCK_CONTENT",
                        KXLocalizedString::getBuildingNameByID(result.unlockedBuildingTypeId),
                        result.unlockedBuildingGrade);
    }
    // Set before the popup is created, so a failed creation is not tried again and the flow moves
    // on to the hero bonus.
    m_unlockShown = true;
    KXMessageLayer* popup = KXMessageLayer::create(text(title).c_str(), "", kMessageFrame);
    if (popup == nullptr) return false;
    if (picture != nullptr) popup->addChild(picture, 1000);
    engine::LabelTTF* label = KXUtil::createLabel(body, 42.0f);
    label->setPosition(Point(640.0f, 370.0f));
    popup->addChild(label, 1000);
    engine::Sprite* navigator = KXUtil::getLocalizedImage("Navi_enjoy");
    navigator->setScale(0.6f);
    navigator->setPosition(Point(945.0f, 350.0f));
    popup->addChild(navigator, 1000);
    addPopupToRoot(popup);
    return true;
}

bool KXBattleMenuLayerSinglePlay::showHeroBonusPopup() {
    if (m_storyResult.rewardHeroTypeId == 0) return false;
    std::string body =
        fillText("UI_BATTLERESULT_STAGEBONUS_HEROCONTENT",
                 KXLocalizedString::getHeroNameByID(m_storyResult.rewardHeroTypeId), m_storyResult.rewardHeroGrade);
    body = KXLocalizedString::replaceTextWithTag(body, "<number>", "1");
    // Clearing the id marks the bonus as shown. The body text must be built before this, and
    // getStoryResult reports no reward hero from here on.
    m_storyResult.rewardHeroTypeId = 0;
    KXMessageLayer* popup =
        KXMessageLayer::create(text("UI_BATTLERESULT_STAGEBONUS_TITLE").c_str(), body.c_str(), kMessageFrame);
    if (popup == nullptr) return false;
    addPopupToRoot(popup);
    return true;
}

void KXBattleMenuLayerSinglePlay::addPopupToRoot(engine::Node* popup) {
    // The argument must really be a KXMessageLayer, since the cast is unchecked. Both kinds of
    // popup share one tag on the root scene, which is how handleBackButton finds them.
    auto* message = static_cast<KXMessageLayer*>(popup);
    message->setOKCallback(this, callfuncN_selector(KXBattleMenuLayerSinglePlay::onPopupClosed));
    if (KXRootScene* root = KXRootScene::of(this)) root->addChild(popup, kUnlockPopupZOrder, kUnlockPopupTag);
}

void KXBattleMenuLayerSinglePlay::onPopupClosed(engine::Node* /*popup*/) {
    pushResultMenu();
}

void KXBattleMenuLayerSinglePlay::handleBackButton(int tag) {
    if (tag == kUnlockPopupTag) {
        if (KXRootScene* root = KXRootScene::of(this)) root->removeChildByTag(kUnlockPopupTag, true);
        // The back key removes the popup without its OK button, so the next step is requested
        // here, as onPopupClosed does.
        pushResultMenu();
        return;
    }
    KXBattleMenuLayerMain::handleBackButton(tag);
}

// A story battle is not resumed either: the stage is fought again from the world map.
void KXBattleMenuLayerSinglePlay::onEnterBackground() {
    KXOS::finishApplication();
}

void KXBattleMenuLayerSinglePlay::onEnterForeground() {
    replaceOpeningScene();
}
