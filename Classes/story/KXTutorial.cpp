/*
 * Drives a scripted tutorial over a camp view. Steps are parsed from a data file; m_index names
 * the current one and m_subState the place inside it, and both choose the texts, the arrow and the
 * events let through. Events come in through the static notify, which hands them to the live
 * scene: it acts, then clears the view, shows pending texts and draws the arrow, in that order.
 * When the tutorial ends, the name is registered, a last story plays, the end is sent and the home
 * scene takes over.
 */
#include "story/KXTutorial.h"

#include <cstdio>
#include <memory>

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXUIMarketViewLayer.h"
#include "camp/KXWall.h"
#include "core/KXApiTutorial.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXReward.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXUtil.h"
#include "shell/OpeningScene.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialBaseCamp.h"
#include "story/TutorialGradeUp.h"
#include "story/TutorialIntroLayer.h"
#include "story/TutorialMarketView.h"
#include "story/TutorialQuest.h"
#include "story/TutorialTrainingLayer.h"
#include "story/TutorialView.h"
#include "story/TutorialWorldMap.h"

namespace {

// Sets the scene factory during static initialization, so the scene can be made through the
// handovers without naming its class.
struct TutorialSceneInstaller {
    TutorialSceneInstaller() { OpeningScene::handovers().createTutorialScene = KXTutorial::createScene; }
} const kTutorialSceneInstaller;

int g_lastEvent = 0;
KXTutorial* g_live = nullptr;

// The master building type whose shop is the builders' one.
constexpr int kBuilderHut = KXBuildingType::kConstructor;
constexpr int kTrainingBuilding = 7;
constexpr int kFirstUnitType = 1;
constexpr float kTilePixelsPerFootprint = 64.8f;

KXTileCoord tileAt(int x, int y) {
    return KXTileCoord{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// A missing key counts as 0, which the steps read as no target building.
int intOf(const engine::Dictionary* row, const char* key) {
    const engine::String* value = row->valueForKey(key);
    return value ? value->intValue() : 0;
}

// A missing key gives an empty text; the users of these fields test for that before playing music
// or looking up a button label.
std::string textOf(const engine::Dictionary* row, const char* key) {
    const engine::String* value = row->valueForKey(key);
    return value ? value->getCString() : std::string();
}

// State 3, sub-step 2, text 1 gives TUTORIAL_3_21: the last two numbers stand together without a
// separator.
std::string textKey(int state, int subState, int n) {
    char key[64];
    std::snprintf(key, sizeof(key), "TUTORIAL_%d_%d%d", state, subState, n);
    return key;
}

}  // namespace

// Text that does not parse, or has no tutorial array, gives an empty list, and init fails on that.
// Rows that are not dictionaries are left out, so an index counts the kept steps and not the rows
// of the file.
std::vector<KXTutorial::StateData> KXTutorial::parseSteps(const std::string& text) {
    std::vector<StateData> steps;
    engine::Dictionary* file = KXJson::parseJsonToDictionary(text);
    const auto* rows = file ? dynamic_cast<const engine::Array*>(file->objectForKey("tutorial")) : nullptr;
    if (!rows) return steps;
    for (engine::Ref* entry : rows->items()) {
        const auto* row = dynamic_cast<const engine::Dictionary*>(entry);
        if (!row) continue;
        StateData step;
        step.tutorialState = intOf(row, "TutorialState");
        step.tutorialType = intOf(row, "TutorialType");
        step.targetBuilding = intOf(row, "TargetBuilding");
        step.positionX = intOf(row, "PositionX");
        step.positionY = intOf(row, "PositionY");
        step.tutorialImage = intOf(row, "TutorialImage");
        step.bgm = textOf(row, "BGM");
        step.button = textOf(row, "Button");
        steps.push_back(std::move(step));
    }
    return steps;
}

// The order of the tests matters: the first chain stops at its first match, and the tests after it
// replace what it chose. An upgrade step with a target at sub-step 2 gets (715, 200), since its
// row stands before the general target row with (706, 360). Quest, world map and battle steps
// override the chain whatever the sub-step. Without a match the arrow keeps its default values.
KXTutorial::Arrow KXTutorial::arrowFor(const StateData& step, int subState) {
    const bool target = step.targetBuilding != 0;
    const bool upgrade = step.tutorialType == kTypeUpgrade;
    Arrow arrow;
    if (subState == 3 && target) {
        arrow = {{790, 200}, KXIndicator::kDown, false};
    } else if (subState == 2 && upgrade) {
        arrow = {{715, 200}, KXIndicator::kDown, false};
    } else if (subState == 2 && target) {
        arrow = {{706, 360}, KXIndicator::kDown, true};
    } else if (subState == 4 && upgrade) {
        arrow = {{790, 200}, KXIndicator::kDown, false};
    }
    if (step.tutorialType == kTypeBuild && subState == 1) {
        arrow = step.targetBuilding == kBuilderHut ? Arrow{{1215, 560}, KXIndicator::kUp, false}
                                                   : Arrow{{100, 200}, KXIndicator::kDown, false};
    }
    if (step.tutorialType == kTypeQuest) arrow = {{500, 670}, KXIndicator::kLeft, false};
    if (step.tutorialType == kTypeWorldMap || step.tutorialType == kTypeBattle) {
        arrow = {{1195, 200}, KXIndicator::kDown, false};
    }
    return arrow;
}

// Events with a case of their own pass only on the step type they belong to, so one that comes
// during another step changes nothing. The rest pass when they lie between kEventRefresh and
// kEventTargetSelected; numbers outside that range are dropped.
bool KXTutorial::acceptsEvent(int event, const StateData& step, int subState) {
    const bool build = step.tutorialType == kTypeBuild && subState == 1;
    switch (event) {
        case kEventOpenShop:
            return build && step.targetBuilding != kBuilderHut;
        case kEventOpenBuilderShop:
            return build && step.targetBuilding == kBuilderHut;
        case kEventOpenWorldMap:
            return step.tutorialType == kTypeWorldMap;
        case kEventSecondBattle:
            return step.tutorialType == kTypeBattle;
        case kEventOpenQuest:
            return step.tutorialType == kTypeQuest;
        case kEventOpenUpgrade:
            return step.tutorialType == kTypeUpgrade;
        default:
            return event >= kEventRefresh && event <= kEventTargetSelected;
    }
}

// Texts are numbered from 1 and the first missing key ends the list, so a gap hides what follows
// it. State 4, part 2 asks for TUTORIAL_4_21, then TUTORIAL_4_22, and so on. An empty result is
// allowed: update treats such a sub-step as read.
std::vector<KXText::TextSource> KXTutorial::stepTexts(int state, int part, int image) {
    std::vector<KXText::TextSource> sources;
    const std::string& name = KXUserStatus::sharedStatus()->getName();
    for (int n = 1;; ++n) {
        const std::string key = textKey(state, part, n);
        if (!KXLocalizedString::hasLocalizeKey(key)) break;
        KXText::TextSource source;
        source.text = KXLocalizedString::get(key);
        // While the user has no name, the placeholder stays in the text as it is.
        if (!name.empty()) source.text = KXLocalizedString::replaceTextWithTag(source.text, "<name>", name);
        source.faceImageId = image;
        sources.push_back(std::move(source));
    }
    return sources;
}

// The event is remembered even when no tutorial is live, and getLastEvent still answers it.
// Handling runs inside this call, so the step may have moved on by the time it returns.
void KXTutorial::notify(int event) {
    g_lastEvent = event;
    if (g_live) engine::Log::info("tutorial: event %d", event);
    if (g_live) g_live->handleEvent(event);
}

int KXTutorial::getLastEvent() {
    return g_lastEvent;
}

KXTutorial* KXTutorial::live() {
    return g_live;
}

KXRootScene* KXTutorial::createScene() {
    KXSaveData* save = KXSaveData::sharedData();
    if (save->getLastTouchMapID() != 1) save->setLastTouchMapID(1);
    return engine::createWithInit<KXTutorial>();
}

// Another tutorial may already hold g_live, so it is cleared only when it still points here. The
// release answers the retain in init.
KXTutorial::~KXTutorial() {
    if (g_live == this) g_live = nullptr;
    engine::safeRelease(m_view);
}

// Order matters here: the view must exist before loadDefaultMap and the replay, which build on its
// camp, and m_index must be settled before resetStatus reads the step. Creation fails when the
// step file is missing or yields no step, so past that check m_steps is not empty and getStep has
// something to return.
bool KXTutorial::init() {
    KXTextureCache::loadCache(KXTextureCache::Common);
    KXTextureCache::loadCache(KXTextureCache::Town);
    KXTextureCache::loadCache(KXTextureCache::BuildingShare);
    if (!KXRootScene::init()) return false;
    KXTextureCache::loadCache(KXTextureCache::TutorialCommon);
    std::unique_ptr<std::string> text = KXGameParameter::loadFileData(kStepFile);
    m_steps = text ? parseSteps(*text) : std::vector<StateData>();
    if (m_steps.empty()) return false;
    m_view = TutorialView::create(this);
    if (!m_view) return false;
    // This reference keeps the view alive while openWorldMap has it out of the scene.
    m_view->retain();
    addChild(m_view, kViewZOrder);
    g_live = this;
    KXUserStatus::sharedStatus()->removeAllTiles();
    loadDefaultMap();
    const int saved = engine::UserDefault::getInstance()->getIntegerForKey(kStateKey);
    // nextState saves the state of the step it enters; 0 or less means there is nothing to resume
    // and m_index keeps its initial value.
    if (saved >= 1) resumeTurorial(saved);
    resetStatus();
    // At the first step the intro comes first, and onIntroFinished does the first update. If the
    // intro cannot be made, the step starts at once below.
    if (m_index == 0) {
        if (TutorialIntroLayer* intro = TutorialIntroLayer::create()) {
            intro->setFinishCallback(this, callfuncN_selector(KXTutorial::onIntroFinished));
            addChild(intro, kIntroZOrder);
            return true;
        }
    }
    update();
    updateView();
    return true;
}

// Callbacks of the intro, stories, panels and alerts may still arrive while the scene goes; they
// test m_leaving and return. Giving up g_live stops notify from reaching this scene.
void KXTutorial::onExit() {
    m_leaving = true;
    if (g_live == this) g_live = nullptr;
    KXRootScene::onExit();
}

void KXTutorial::onIntroFinished(engine::Node*) {
    if (m_leaving) return;
    update();
    updateView();
}

const KXTutorial::StateData& KXTutorial::getStep() const {
    return m_steps[static_cast<std::size_t>(m_index)];
}

// Only a step's state is stored, so the camp is rebuilt by repeating the earlier steps on the
// default map. The first step with the saved state counts: found at index 3, steps 0, 1 and 2 are
// replayed and step 3 runs as usual.
void KXTutorial::resumeTurorial(int saved) {
    const int count = static_cast<int>(m_steps.size());
    int found = -1;
    for (int i = 0; i < count && found < 0; ++i) {
        if (m_steps[static_cast<std::size_t>(i)].tutorialState == saved) found = i;
    }
    if (found < 0) {
        // A step this file does not have: this run shows the last step, the next one starts over.
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(kStateKey, 0);
        store->flush();
        m_index = count - 1;
    } else {
        m_index = found;
        // This one state resumes a step earlier, so the step before it runs again in full instead
        // of being replayed.
        if (saved == kReplayPreviousState && m_index > 0) --m_index;
    }
    // The step that runs again is not replayed: what it builds it builds when it runs.
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    // Replaying would sound the effects of the replayed steps at once. The old setting is kept and
    // put back, so effects that were off stay off.
    const bool effects = audio->isEnableEffect();
    audio->setEnableEffect(false);
    for (int i = 0; i < m_index; ++i) replayStep(m_steps[static_cast<std::size_t>(i)]);
    audio->setEnableEffect(effects);
}

// Repeats what a step left in the camp, without its texts or arrows. An upgrade needs its building
// to stand already, so steps must be replayed in file order; a tile without a building is passed
// over. Training steps place nothing even when they name a building; other steps with a target
// place it and pay for it.
void KXTutorial::replayStep(const StateData& step) {
    const KXTileCoord tile = tileAt(step.positionX, step.positionY);
    if (step.tutorialType == kTypeUpgrade) {
        TutorialBaseCamp* camp = getCamp();
        if (KXStaticObject* building = camp->getStaticObjectFromTileCoordinate(tile, nullptr)) building->upGrade();
    } else if (step.tutorialType != kTypeTraining && step.targetBuilding != 0) {
        addBuilding(step.targetBuilding, tile, true);
    }
}

TutorialBaseCamp* KXTutorial::getCamp() const {
    return m_view->getCamp();
}

KXIndicator* KXTutorial::getArrow() const {
    return m_view->getArrow();
}

KXTileCoord KXTutorial::stepTile() const {
    return tileAt(getStep().positionX, getStep().positionY);
}

// Sets up the camp the tutorial starts from. Buildings go through addBuilding with pay false, so
// the starting amounts set here are left whole. The two builder huts raise the builder limit by 2,
// and the training building puts the first unit type at grade 1.
void KXTutorial::loadDefaultMap() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    KXGameParameter* master = KXGameParameter::sharedParameter();
    status->addCoinLimit(master->getStartingCoin());
    status->addPanLimit(master->getStartingPan());
    status->setGem(master->getStartingGem());
    status->setCoin(master->getStartingCoin());
    status->setPan(master->getStartingPan());
    struct Placed {
        int type;
        int x;
        int y;
    };
    static constexpr Placed kBuildings[] = {
        {kBuilderHut, 29, 28}, {kBuilderHut, 29, 30},       {1, 32, 21},
        {2, 26, 26},           {kTrainingBuilding, 26, 30}, {15, 22, 18},
    };
    for (const Placed& placed : kBuildings) addBuilding(placed.type, tileAt(placed.x, placed.y), false);
    // The walls take 6 + 2 + 5 + 2 = 15 tiles on the border of the square from 22 to 27. The later
    // loops start at 23, so no shared corner gets a second wall, and the border stays open around
    // (27, 27).
    for (int y = 22; y <= 27; ++y) addBuilding(KXBuildingType::kWall, tileAt(22, y), false);
    for (int x = 23; x <= 24; ++x) addBuilding(KXBuildingType::kWall, tileAt(x, 27), false);
    for (int x = 23; x <= 27; ++x) addBuilding(KXBuildingType::kWall, tileAt(x, 22), false);
    for (int y = 23; y <= 24; ++y) addBuilding(KXBuildingType::kWall, tileAt(27, y), false);
    master->loadCastleData(1);
    m_view->updateStatus();
}

// Places a level 1 building and enters it in the user status and the build counts. Null when it
// cannot be created or the camp does not take it; the counts, limits and resources are then
// untouched.
KXStaticObject* KXTutorial::addBuilding(int type, KXTileCoord tile, bool pay) {
    TutorialBaseCamp* camp = getCamp();
    KXStaticObject* building = KXTileCreator::createStaticObject(KXUserStatus::createTileData(tile.x, tile.y, type, 1));
    if (!building || camp->addStaticObject(building, tile) == 0) return nullptr;
    // The wall is handed the camp to find its direction, so this comes after it was added there.
    if (auto* wall = dynamic_cast<KXWall*>(building)) wall->setProperDirection(camp);
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (type == kTrainingBuilding) status->setCharacterGrade(kFirstUnitType, 1);
    if (type == kBuilderHut) status->setMaxConstructor(status->getMaxConstructor() + 1);
    KXGameParameter* master = KXGameParameter::sharedParameter();
    master->plusDoneBuild(type);
    status->registerObservedTile(building);
    const KXGameParameter::BuildingData* record = master->getBuildingData(type, 1);
    // A type without a level 1 record is placed free of charge even when pay is set.
    if (pay && record) status->consumeResource(record->BuildingCostType, record->BuildingCost);
    return building;
}

// Belongs after a change of m_index: the pending flag makes the next update show the texts of the
// new step's first sub-step.
void KXTutorial::resetStatus() {
    m_subState = 1;
    m_textPending = true;
    engine::Log::info("tutorial: step %d sub-step 1", getStep().tutorialState);
}

int KXTutorial::getTargetBuilding() const {
    return m_ended ? 0 : getStep().targetBuilding;
}

engine::Point KXTutorial::getBuildingPosition() const {
    if (m_ended) return {};
    return {static_cast<float>(getStep().positionX), static_cast<float>(getStep().positionY)};
}

// Type 0 is refused first, since getTargetBuilding answers 0 for a step without a target and after
// the end, and the two would match.
bool KXTutorial::isTargetBuilding(int type) const {
    return type != 0 && type == getTargetBuilding();
}

// Sub-step 3 keeps the menu open on any step. An upgrade step allows closing at sub-step 1 alone,
// so 2 and 4 answer false there, while a build step at 2 answers true.
bool KXTutorial::enableCloseMenu() const {
    if (m_subState == 3) return false;
    if (!m_ended && getStep().tutorialType == kTypeUpgrade) return m_subState == 1;
    return true;
}

// The event is checked against the step as it stands before anything moves. Accepted events
// without a case below, such as kEventRefresh and kEventSecondBattle, still reach the redraw at
// the end.
void KXTutorial::handleEvent(int event) {
    if (m_ended || !acceptsEvent(event, getStep(), m_subState)) return;
    switch (event) {
        case kEventNextState:
            nextState();
            break;
        case kEventFinishNow:
            getCamp()->finishConstruction();
            nextState();
            break;
        case kEventOpenShop:
            // The target's level 1 record names the shop to open; without a record no shop opens.
            if (const auto* record = KXGameParameter::sharedParameter()->getBuildingData(getTargetBuilding(), 1))
                openShop(record->ShopId);
            break;
        case kEventOpenBuilderShop:
            openShop(kShopTypeBuilders);
            break;
        case kEventOpenQuest:
            openQuest();
            break;
        case kEventOpenWorldMap:
            openWorldMap();
            break;
        case kEventStartPlacing:
            startSettingMode(getTargetBuilding(), stepTile());
            break;
        case kEventOpenUpgrade:
            openUpgrade();
            break;
        case kEventTrainingClosed:
            closeBuildingMenu();
            nextState();
            break;
        case kEventOpenTraining:
            openTraining();
            break;
        case kEventBattleEnded:
            showHomeView();
            // Played before nextState, so that the next step's own music, when it names some,
            // replaces it.
            KXAudioEngine::sharedEngine()->playBGM("BGM_CITY", true);
            nextState();
            break;
        case kEventPlaced:
            placeTarget();
            break;
        case kEventUpgraded:
            nextSubState();
            break;
        case kEventTargetSelected:
            // Training and build steps select their building too, through selectStepBuilding, and
            // must not move on because of it.
            if (getStep().tutorialType == kTypeUpgrade) nextSubState();
            break;
        default:
            break;
    }
    // The order counts: resetView drops the old speech box, update may put up a new one, and
    // updateView draws the arrow only while no box is up. If the event ended the tutorial, the
    // last two return at once.
    resetView();
    update();
    updateView();
}

// Null while the world map has taken the view out of the scene; the menu helpers built on it then
// do nothing.
KXMainGameLayer* KXTutorial::homeView() const {
    return m_view->getParent() == this ? m_view : nullptr;
}

KXTileMenuView* KXTutorial::buildingMenu() const {
    KXMainGameLayer* view = homeView();
    return view ? view->getTileMenuView() : nullptr;
}

void KXTutorial::openShop(int shopType) {
    if (TutorialMarketView* shop = TutorialMarketView::create(static_cast<ShopType>(shopType), this))
        m_view->getUIManager()->pushUILayer(shop, true);
}

void KXTutorial::openQuest() {
    if (TutorialQuest* quests = TutorialQuest::create()) m_view->getUIManager()->pushUILayer(quests, true);
}

// Works on the building whose menu is open, not on the one at the step's tile; with no such
// building nothing opens.
void KXTutorial::openUpgrade() {
    KXTileMenuView* menu = buildingMenu();
    KXStaticObject* building = menu ? menu->getBuilding() : nullptr;
    if (!building) return;
    if (TutorialGradeUp* panel = TutorialGradeUp::create(building, this, getCamp()))
        m_view->getUIManager()->pushUILayer(panel, true);
}

// Starts the placing of a building if the castle level and the build limit allow it. A refusal
// shows an alert and leaves the sub-step where it is, so the same event can be tried again.
void KXTutorial::startSettingMode(int type, KXTileCoord tile) {
    TutorialBaseCamp* camp = getCamp();
    // A repeated event while placing must not advance the sub-step a second time.
    if (camp->getMode() == KXBaseCampMap::kModeSetting) return;
    KXGameParameter* master = KXGameParameter::sharedParameter();
    if (!master->isSatisfyCastle(type, 0)) {
        m_view->alertMessage(KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_DEFENSES_CONTENT_LOCK"),
                                                                  master->getNeedCastleLevelForConstruction(type, 1)));
        return;
    }
    if (!master->hasMarginBuildCap(type)) {
        m_view->alertMessage(KXLocalizedString::get("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
        return;
    }
    // The opening zoom would carry the camp off the tile the arrow shows.
    camp->stopAllActions();
    camp->setScale(1.0f);
    // Moves the tile to (640, 360): a tile at (1000, 900) in the camp puts the camp at (-360,
    // -540). The sum holds at scale 1, which is why the scale is set first.
    camp->setPosition(engine::Point(640.0f, 360.0f) - camp->getPositionAt(tile.x, tile.y));
    camp->setSettingMode(type, tile);
    m_view->getUIManager()->clearUI(false);
    nextSubState();
    showCheckHint();
}

void KXTutorial::showCheckHint() {
    // The tag keeps the hint to one at a time and lets placeTarget find it for removal.
    if (m_view->getChildByTag(kCheckHintTag)) return;
    engine::LabelTTF* label =
        engine::LabelTTF::create(KXLocalizedString::get("TUTORIAL_TAP_CHECK_BUTTON"), KXUtil::kGameFont, 32.0f);
    const engine::Size size = label->getContentSize();
    engine::LayerColor* hint =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 64), size.width + 40.0f, size.height + 10.0f);
    // Centres the box on x 640: a label 300 wide makes a box 340 wide with its left edge at 470.
    // The label then goes to the middle of the box.
    hint->setPosition(
        engine::Point(640.0f - (size.width + 40.0f) / 2.0f,
                      520.0f + m_view->getOffsetY() * m_view->getInverseRootScale() - (size.height + 10.0f) / 2.0f));
    label->setPosition(engine::Point((size.width + 40.0f) / 2.0f, (size.height + 10.0f) / 2.0f));
    hint->addChild(label);
    m_view->addChild(hint, kCheckHintZOrder, kCheckHintTag);
}

// A builder hut completes its step as soon as it is placed; other buildings go on to the next
// sub-step and are selected. If the camp does not start the construction, the sub-step stays.
void KXTutorial::placeTarget() {
    m_view->removeChildByTag(kCheckHintTag, true);
    const int target = getTargetBuilding();
    if (!getCamp()->constructionBuilding(target, stepTile())) return;
    if (target == kBuilderHut) {
        nextState();
        return;
    }
    // Advanced before selecting, because a selection can send an event of its own, which has to
    // meet the new sub-step.
    nextSubState();
    selectStepBuilding();
}

void KXTutorial::selectStepBuilding() {
    const KXTileCoord tile = stepTile();
    getCamp()->setMovingMode(tile.x, tile.y, false);
}

void KXTutorial::openWorldMap() {
    TutorialWorldMap* map = TutorialWorldMap::create();
    if (!map) return;
    // Must run while the view is still in the scene: once it is removed, homeView answers null and
    // the menu would be left open.
    closeBuildingMenu();
    // The view keeps the camp for the way back; m_view holds it meanwhile.
    m_view->removeFromParentAndCleanup(false);
    addChild(map, kWorldMapZOrder, kWorldMapTag);
    map->setTutorial(this);
}

// Undoes openWorldMap. The parent test allows a call when the map was not opened, without adding
// the view a second time.
void KXTutorial::showHomeView() {
    removeChildByTag(kWorldMapTag, true);
    if (!m_view->getParent()) addChild(m_view, kViewZOrder);
}

// The panel opens on a training step alone, and only when the open menu belongs to a
// KXMercenaryCenter.
void KXTutorial::openTraining() {
    KXTileMenuView* menu = buildingMenu();
    if (!menu || getStep().tutorialType != kTypeTraining) return;
    auto* building = dynamic_cast<KXMercenaryCenter*>(menu->getBuilding());
    TutorialTrainingSwitchLayer* panel = building ? TutorialTrainingSwitchLayer::create(building) : nullptr;
    if (!panel) return;
    homeView()->getUIManager()->pushUILayer(panel, true);
    panel->setTutorial(this);
}

void KXTutorial::closeBuildingMenu() {
    if (KXTileMenuView* menu = buildingMenu()) menu->closeMenu();
    KXMainGameLayer* view = homeView();
    if (KXBaseCampMap* camp = view ? view->getBaseCampMap() : nullptr) camp->setDefaultMode();
}

// Reports the step being left, so the call stands before m_index moves. The index is raised only
// when a further step exists, which keeps getStep in range.
void KXTutorial::nextState() {
    if (m_ended) return;
    KXApiTutorial::tutorialUpgrade(getStep().tutorialState);
    // Past the last step is the end, as a step of type 0 is.
    if (m_index + 1 >= static_cast<int>(m_steps.size())) {
        tutorialEnd();
        return;
    }
    ++m_index;
    resetStatus();
    const StateData& step = getStep();
    if (!step.bgm.empty()) KXAudioEngine::sharedEngine()->playBGM(step.bgm, true);
    // An end step returns before the store is written, so the saved state stays that of the step
    // before it. If state 7 is followed by an end step, 7 stays saved, and a run broken off at
    // this point resumes there.
    if (step.tutorialType == kTypeEnd) {
        tutorialEnd();
        return;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(kStateKey, step.tutorialState);
    store->flush();
}

void KXTutorial::nextSubState() {
    ++m_subState;
    engine::Log::info("tutorial: step %d sub-step %d", getStep().tutorialState, m_subState);
    m_textPending = true;
}

// Called by update once for a story step. When the story cannot be made, stopStory is called
// directly, so both ways lead to the name input.
void KXTutorial::showStoryStep() {
    if (engine::Sprite* town = engine::Sprite::create(KXUtil::getImageName("city").c_str())) {
        town->setPosition(engine::Point(640, 360));
        m_view->addChild(town, kTownZOrder);
    }
    pushDrawBorder();
    KXStoryLayer* story = KXStoryLayer::createTutorialStory(1, 2, -255);
    if (!story) {
        stopStory(nullptr);
        return;
    }
    story->setFinishCallback(this, callfuncN_selector(KXTutorial::stopStory));
    m_view->addChild(story, kStoryZOrder, kStoryTag);
}

void KXTutorial::stopStory(engine::Node*) {
    if (m_leaving) return;
    m_subState = 1;
    openNameInput();
}

// Without an entry panel the tutorial ends with the name the user status already holds.
void KXTutorial::openNameInput() {
    KXNameInputLayer* entry = KXNameInputLayer::create();
    if (!entry) {
        tutorialEnd();
        return;
    }
    entry->setFinishCallback(this, callfuncN_selector(KXTutorial::onNameEntered));
    // The entry is a panel of its own over whatever the view shows (the town, a refusal that just closed).
    m_view->getUIManager()->pushUILayerRemainParent(entry, true);
}

void KXTutorial::onNameEntered(engine::Node*) {
    if (m_leaving) return;
    tutorialEnd();
}

// m_ended goes up first, so events, updates and further nextState calls do nothing while the
// closing requests run. After a refused name has been entered anew this runs a second time, which
// sends the new name.
void KXTutorial::tutorialEnd() {
    m_ended = true;
    resetView();
    registerName();
}

// m_requestPending is shared with sendTutorialEnd, so one of the two requests is out at a time.
// The name is read when sending, so a retry takes the one stored last.
void KXTutorial::registerName() {
    if (m_requestPending) return;
    m_requestPending = true;
    engine::Log::info("tutorial: registering the name");
    m_view->startConnect();
    KXApiUser::registerUserName(KXUserStatus::sharedStatus()->getName(), this,
                                static_cast<KXApi::SEL_ApiResponse>(&KXTutorial::onNameAnswer));
}

namespace {

// The refusal's word, "" when the body has none.
std::string statusWord(const KXApi::ResponseData& response) {
    engine::Dictionary* body = KXJson::parseJsonToDictionary(response.body);
    const engine::String* word = body ? KXJson::stringForKey(body, "status") : nullptr;
    return word ? word->getCString() : std::string();
}

}  // namespace

void KXTutorial::onNameAnswer(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before anything else: playLastStory may go straight to sendTutorialEnd, which
    // returns while a request is pending.
    m_requestPending = false;
    m_view->stopConnect();
    // The body is searched for a word on a 403 alone. Other statuses leave it empty, so unless
    // they are 200 they end in the retry window below.
    const std::string word = response->status == 403 ? statusWord(*response) : std::string();
    // A name the server already holds, or may no longer change, keeps the road going.
    if (response->status == 200 || word == "UserNameAlreadySet" || word == "NameChangeCountExceeded") {
        playLastStory();
    } else if (word == "InvalidUserName" || word == "ForbiddenWord") {
        KXMessageLayer* popup =
            KXMessageLayer::create(KXLocalizedString::get("UI_FORBIDDEN_WORD_TITLE").c_str(),
                                   KXLocalizedString::get("UI_FORBIDDEN_WORD_CONTENT").c_str(), "message_base.png");
        if (!popup) return;
        popup->setOKCallback(this, callfuncN_selector(KXTutorial::onForbiddenName));
        m_view->getUIManager()->pushUILayer(popup, true);
    } else {
        m_view->openAlertRetryWindow(this, menu_selector(KXTutorial::onRetryName), response);
    }
}

void KXTutorial::onForbiddenName(engine::Node*) {
    if (m_leaving) return;
    openNameInput();
}

void KXTutorial::onRetryName(engine::Ref*) {
    if (m_leaving) return;
    registerName();
}

// Both stories use kStoryTag, so the old one is removed before the new one is added; afterwards
// the tag would find two. When no story can be made, the end is sent at once.
void KXTutorial::playLastStory() {
    KXStoryLayer* story = KXStoryLayer::createTutorialStory(1, 3, -255);
    if (!story) {
        sendTutorialEnd();
        return;
    }
    m_view->removeChildByTag(kStoryTag, true);
    story->setFinishCallback(this, callfuncN_selector(KXTutorial::onLastStoryEnded));
    m_view->addChild(story, kStoryZOrder, kStoryTag);
}

void KXTutorial::onLastStoryEnded(engine::Node*) {
    if (m_leaving) return;
    sendTutorialEnd();
}

void KXTutorial::sendTutorialEnd() {
    if (m_requestPending) return;
    m_requestPending = true;
    engine::Log::info("tutorial: sending the end");
    m_view->startConnect();
    KXApiTutorial::tutorialEnd(this, static_cast<KXApi::SEL_ApiResponse>(&KXTutorial::onEndAnswer));
}

void KXTutorial::onEndAnswer(KXNetwork*, KXApi::ResponseData* response) {
    m_requestPending = false;
    m_view->stopConnect();
    // 403: the server has it ended already, which is where this road goes anyway.
    if (response->status != 200 && response->status != 403) {
        m_view->openAlertRetryWindow(this, menu_selector(KXTutorial::onRetryEnd), response);
        return;
    }
    KXReward::endTutorialEvent("");
    // Takes the tutorial's buildings out of the user status before the home scene is created.
    KXUserStatus::sharedStatus()->removeAllTiles();
    resetView();
    if (KXRootScene* home = KXMainGameLayer::createSceneBeginner()) engine::Director::getInstance()->replaceScene(home);
}

void KXTutorial::onRetryEnd(engine::Ref*) {
    if (m_leaving) return;
    sendTutorialEnd();
}

// Brings the current sub-step on screen. m_textPending lets its texts or story appear once, so
// later calls at the same sub-step do not start them again.
void KXTutorial::update() {
    if (m_ended) return;
    const StateData& step = getStep();
    if (step.tutorialType == kTypeUpgrade && m_subState == 3) {
        // Selecting the target moves the step on by itself; what it shows then is shown already.
        selectStepBuilding();
        // Still 3 means the selection moved nothing, and the texts of sub-step 3 are shown below
        // as usual.
        if (m_subState != 3) return;
    }
    if (step.tutorialType == kTypeStory) {
        if (m_textPending) showStoryStep();
        m_textPending = false;
        return;
    }
    if (!m_textPending) return;
    // The zoom runs once in the life of this scene, with the first texts.
    if (!m_zoomed) {
        m_zoomed = true;
        m_view->startZoomInAnimation();
    }
    std::vector<KXText::TextSource> sources = stepTexts(step.tutorialState, m_subState, step.tutorialImage);
    // Cleared before showTextEnded can run, since that may enter the next step and raise the flag
    // again for its texts.
    m_textPending = false;
    if (sources.empty()) {
        showTextEnded(nullptr);
        return;
    }
    if (!step.button.empty() && m_subState == 1) sources.back().buttonLabel = KXLocalizedString::get(step.button);
    // Creation already shows the first text, before a delegate is set. The list is not empty here,
    // so no end is missed. The view owns the box; m_speechBox is a plain pointer that resetView
    // clears.
    m_speechBox = KXText::createWithSources(sources);
    if (!m_speechBox) {
        showTextEnded(nullptr);
        return;
    }
    m_speechBox->setDelegate(this);
    m_view->addChild(m_speechBox, kSpeechBoxZOrder, kSpeechBoxTag);
}

// Reached from the speech box after its last text, and from update with null when a sub-step has
// no texts or no box can be made. The box is taken down first, because updateView draws no arrow
// while one is up.
void KXTutorial::showTextEnded(KXText* /*speechBox*/) {
    resetView();
    if (m_ended) return;
    const StateData& step = getStep();
    if (step.tutorialType == kTypeTraining && m_subState == 1) {
        // Training skips sub-step 2: its building already stands and is selected here, and with a
        // target the arrow table answers (790, 200) for 3.
        m_subState = 3;
        selectStepBuilding();
    } else if (step.tutorialType == kTypeUpgrade && m_subState == 1) {
        // The arrow goes to the building itself. Returning here keeps updateView from replacing it
        // with the table's default, as the table has no row for an upgrade at sub-step 1.
        pointAtTarget();
        return;
    } else if (((step.tutorialType == kTypeWorldMap || step.tutorialType == kTypeBattle) && m_subState == 2) ||
               (step.tutorialType == kTypeBattle && m_subState == 1)) {
        // No screen sends the second battle step's own event: its texts are all it has, and their end leaves it.
        nextState();
        // Has handleEvent show the step just entered. If nextState reached the end, the event is
        // dropped there.
        notify(kEventRefresh);
        return;
    }
    updateView();
}

// The arrow is set in camp coordinates, one tile row before the step's own, and lifted by the
// building's height: a Height of 3 adds 3 * 64.8 = 194.4. Without a level 1 record there is no
// lift.
void KXTutorial::pointAtTarget() {
    const StateData& step = getStep();
    const KXGameParameter::BuildingData* record =
        KXGameParameter::sharedParameter()->getBuildingData(step.targetBuilding, 1);
    const float height = record ? record->Height * kTilePixelsPerFootprint : 0.0f;
    const engine::Point tile = getCamp()->getPositionAt(step.positionX, step.positionY - 1);
    m_view->setIndicator(tile + engine::Point(0.0f, height), KXIndicator::kDown, true);
}

// While a speech box is up the arrow stays as resetView left it; showTextEnded calls here again
// once the box is gone.
void KXTutorial::updateView() {
    if (m_ended || m_speechBox) return;
    setIndicator(arrowFor(getStep(), m_subState));
}

void KXTutorial::setIndicator(const Arrow& arrow) {
    // The builders' and the quest buttons stand elsewhere on this home screen than the table's points assume:
    // those arrows head for the buttons themselves.
    const StateData& step = getStep();
    // When pointAtButton answers false, the code goes on to the table's point, so the step still
    // gets an arrow.
    if (step.tutorialType == kTypeBuild && step.targetBuilding == kBuilderHut && m_subState == 1 &&
        m_view->pointAtButton(KXMainGameLayer::kMenuBuilder, arrow.direction))
        return;
    if (step.tutorialType == kTypeQuest && m_view->pointAtButton(KXMainGameLayer::kMenuQuest, KXIndicator::kRight))
        return;
    // Camp arrows are given relative to the camp: with the camp at (-360, -540), the screen point
    // (706, 360) becomes (1066, 900).
    engine::Point point = arrow.point;
    // The camp row points at the middle of the screen, wherever the camp has scrolled to.
    if (arrow.onCamp) point = point - getCamp()->getPosition();
    m_view->setIndicator(point, arrow.direction, arrow.onCamp);
}

// Takes down the speech box and the arrow, and may be called with neither showing. The delegate is
// cleared before removal so the box cannot report back, and the pointer is nulled because the box
// may be gone afterwards.
void KXTutorial::resetView() {
    if (m_speechBox) {
        m_speechBox->setDelegate(nullptr);
        m_speechBox->removeFromParentAndCleanup(true);
        m_speechBox = nullptr;
    }
    m_view->setIndicator(engine::Point(), 0, false);
}
