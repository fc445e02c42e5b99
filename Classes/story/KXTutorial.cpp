#include "story/KXTutorial.h"

#include <cstdio>
#include <memory>

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileMenuView.h"
#include "core/KXApiTutorial.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXReward.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "shell/KXIndicator.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXUtil.h"
#include "shell/OpeningScene.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialIntroLayer.h"
#include "story/TutorialTrainingLayer.h"

namespace {

struct TutorialSceneInstaller {
    TutorialSceneInstaller() { OpeningScene::handovers().createTutorialScene = KXTutorial::createScene; }
} const kTutorialSceneInstaller;

int g_lastEvent = 0;
KXTutorial* g_live = nullptr;

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
constexpr int kArrowImageDirection = KXIndicator::kDown;
// The master building type whose shop is the builders' one.
constexpr int kBuilderHut = 16;

int intOf(const engine::Dictionary* row, const char* key) {
    const engine::String* value = row->valueForKey(key);
    return value ? value->intValue() : 0;
}

std::string textOf(const engine::Dictionary* row, const char* key) {
    const engine::String* value = row->valueForKey(key);
    return value ? value->getCString() : std::string();
}

std::string textKey(int state, int subState, int n) {
    char key[64];
    std::snprintf(key, sizeof(key), "TUTORIAL_%d_%d%d", state, subState, n);
    return key;
}

}  // namespace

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

std::vector<KXText::TextSource> KXTutorial::stepTexts(int state, int part, int image) {
    std::vector<KXText::TextSource> sources;
    const std::string& name = KXUserStatus::sharedStatus()->getName();
    for (int n = 1;; ++n) {
        const std::string key = textKey(state, part, n);
        if (!KXLocalizedString::hasLocalizeKey(key)) break;
        KXText::TextSource source;
        source.text = KXLocalizedString::get(key);
        if (!name.empty()) source.text = KXLocalizedString::replaceTextWithTag(source.text, "<name>", name);
        source.faceImageId = image;
        sources.push_back(std::move(source));
    }
    return sources;
}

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

KXTutorial::~KXTutorial() {
    if (g_live == this) g_live = nullptr;
    if (m_arrow) m_arrow->release();
}

bool KXTutorial::init() {
    if (!KXRootScene::init()) return false;
    std::unique_ptr<std::string> text = KXGameParameter::loadFileData(kStepFile);
    m_steps = text ? parseSteps(*text) : std::vector<StateData>();
    if (m_steps.empty()) return false;
    g_live = this;
    const int saved = engine::UserDefault::getInstance()->getIntegerForKey(kStateKey);
    if (saved >= 1) resumeTurorial(saved);
    resetStatus();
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
        return;
    }
    m_index = found;
    if (saved == kReplayPreviousState && m_index > 0) --m_index;
}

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

bool KXTutorial::isTargetBuilding(int type) const {
    return type != 0 && type == getTargetBuilding();
}

bool KXTutorial::enableCloseMenu() const {
    if (m_subState == 3) return false;
    if (!m_ended && getStep().tutorialType == kTypeUpgrade) return m_subState == 1;
    return true;
}

void KXTutorial::handleEvent(int event) {
    if (m_ended || !acceptsEvent(event, getStep(), m_subState)) return;
    switch (event) {
        case kEventNextState:
        case kEventFinishNow:
            nextState();
            break;
        case kEventTrainingClosed:
            closeBuildingMenu();
            nextState();
            break;
        case kEventOpenTraining:
            openTraining();
            break;
        case kEventBattleEnded:
            KXAudioEngine::sharedEngine()->playBGM("BGM_CITY", true);
            nextState();
            break;
        case kEventPlaced:
            if (getTargetBuilding() == kBuilderHut) {
                nextState();
            } else {
                nextSubState();
            }
            break;
        case kEventUpgraded:
            nextSubState();
            break;
        case kEventTargetSelected:
            if (getStep().tutorialType == kTypeUpgrade) nextSubState();
            break;
        default:
            break;
    }
    resetView();
    update();
    updateView();
}

KXMainGameLayer* KXTutorial::homeView() const {
    for (engine::Node* child : getChildren()) {
        if (auto* view = dynamic_cast<KXMainGameLayer*>(child)) return view;
    }
    return nullptr;
}

KXTileMenuView* KXTutorial::buildingMenu() const {
    KXMainGameLayer* view = homeView();
    if (!view) return nullptr;
    for (engine::Node* child : view->getChildren()) {
        if (auto* menu = dynamic_cast<KXTileMenuView*>(child)) return menu;
    }
    return nullptr;
}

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

void KXTutorial::showStoryStep() {
    if (engine::Sprite* town = engine::Sprite::create(KXUtil::getImageName("city").c_str())) {
        town->setPosition(engine::Point(640, 360));
        addChild(town, kStoryZOrder - 1);
    }
    pushDrawBorder();
    KXStoryLayer* story = KXStoryLayer::createTutorialStory(1, 2, -255);
    if (!story) {
        stopStory(nullptr);
        return;
    }
    story->setFinishCallback(this, callfuncN_selector(KXTutorial::stopStory));
    addChild(story, kStoryZOrder, kStoryTag);
}

void KXTutorial::stopStory(engine::Node*) {
    if (m_leaving) return;
    m_subState = 1;
    openNameInput();
}

void KXTutorial::openNameInput() {
    KXNameInputLayer* entry = KXNameInputLayer::create();
    if (!entry) {
        tutorialEnd();
        return;
    }
    entry->setFinishCallback(this, callfuncN_selector(KXTutorial::onNameEntered));
    addChild(entry, kSpeechBoxZOrder);
}

void KXTutorial::onNameEntered(engine::Node*) {
    if (m_leaving) return;
    tutorialEnd();
}

void KXTutorial::tutorialEnd() {
    m_ended = true;
    resetView();
    registerName();
}

void KXTutorial::registerName() {
    if (m_requestPending) return;
    m_requestPending = true;
    engine::Log::info("tutorial: registering the name");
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
    m_requestPending = false;
    const std::string word = response->status == 403 ? statusWord(*response) : std::string();
    // A name the server already holds, or may no longer change, keeps the road going.
    if (response->status == 200 || word == "UserNameAlreadySet" || word == "NameChangeCountExceeded") {
        playLastStory();
    } else if (word == "InvalidUserName" || word == "ForbiddenWord") {
        openPopup(KXLocalizedString::get("UI_FORBIDDEN_WORD_TITLE"),
                  KXLocalizedString::get("UI_FORBIDDEN_WORD_CONTENT"), callfuncN_selector(KXTutorial::onForbiddenName));
    } else {
        openPopup(KXLocalizedString::get("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response),
                  callfuncN_selector(KXTutorial::onRetryName));
    }
}

void KXTutorial::openPopup(const std::string& title, const std::string& text, engine::SEL_CallFuncN onOk) {
    removeChildByTag(kPopupTag, true);
    KXMessageLayer* popup = KXMessageLayer::create(title.c_str(), text.c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCallback(this, onOk);
    addChild(popup, kSpeechBoxZOrder + 1, kPopupTag);
}

void KXTutorial::onForbiddenName(engine::Node*) {
    removeChildByTag(kPopupTag, true);
    openNameInput();
}

void KXTutorial::onRetryName(engine::Node*) {
    removeChildByTag(kPopupTag, true);
    registerName();
}

void KXTutorial::playLastStory() {
    KXStoryLayer* story = KXStoryLayer::createTutorialStory(1, 3, -255);
    if (!story) {
        sendTutorialEnd();
        return;
    }
    removeChildByTag(kStoryTag, true);
    story->setFinishCallback(this, callfuncN_selector(KXTutorial::onLastStoryEnded));
    addChild(story, kStoryZOrder, kStoryTag);
}

void KXTutorial::onLastStoryEnded(engine::Node*) {
    if (m_leaving) return;
    sendTutorialEnd();
}

void KXTutorial::sendTutorialEnd() {
    if (m_requestPending) return;
    m_requestPending = true;
    engine::Log::info("tutorial: sending the end");
    KXApiTutorial::tutorialEnd(this, static_cast<KXApi::SEL_ApiResponse>(&KXTutorial::onEndAnswer));
}

void KXTutorial::onEndAnswer(KXNetwork*, KXApi::ResponseData* response) {
    m_requestPending = false;
    // 403: the server has it ended already, which is where this road goes anyway.
    if (response->status != 200 && response->status != 403) {
        openPopup(KXLocalizedString::get("UI_NET_ERROR_TITLE"), KXLocalizedString::getNetworkErrorMessage(response),
                  callfuncN_selector(KXTutorial::onRetryEnd));
        return;
    }
    KXReward::endTutorialEvent("");
    KXUserStatus::sharedStatus()->removeAllTiles();
    resetView();
    if (KXRootScene* home = KXMainGameLayer::createSceneBeginner()) engine::Director::getInstance()->replaceScene(home);
}

void KXTutorial::onRetryEnd(engine::Node*) {
    removeChildByTag(kPopupTag, true);
    sendTutorialEnd();
}

void KXTutorial::update() {
    if (m_ended) return;
    const StateData& step = getStep();
    if (step.tutorialType == kTypeStory) {
        if (m_textPending) showStoryStep();
        m_textPending = false;
        return;
    }
    if (!m_textPending) return;
    std::vector<KXText::TextSource> sources = stepTexts(step.tutorialState, m_subState, step.tutorialImage);
    m_textPending = false;
    if (sources.empty()) {
        showTextEnded(nullptr);
        return;
    }
    if (!step.button.empty() && m_subState == 1) sources.back().buttonLabel = KXLocalizedString::get(step.button);
    m_speechBox = KXText::createWithSources(sources);
    if (!m_speechBox) {
        showTextEnded(nullptr);
        return;
    }
    m_speechBox->setDelegate(this);
    addChild(m_speechBox, kSpeechBoxZOrder, kSpeechBoxTag);
}

void KXTutorial::showTextEnded(KXText* /*speechBox*/) {
    resetView();
    if (m_ended) return;
    const StateData& step = getStep();
    if (step.tutorialType == kTypeTraining && m_subState == 1) {
        m_subState = 3;
    } else if ((step.tutorialType == kTypeWorldMap || step.tutorialType == kTypeBattle) && m_subState == 2) {
        nextState();
        notify(kEventRefresh);
        return;
    }
    updateView();
}

void KXTutorial::updateView() {
    if (m_ended || m_speechBox) return;
    setIndicator(arrowFor(getStep(), m_subState));
}

void KXTutorial::setIndicator(const Arrow& arrow) {
    if (!m_arrow) {
        m_arrow = KXIndicator::createWithFileName(kArrowImage, kArrowImageDirection);
        if (!m_arrow) return;
        m_arrow->retain();
    }
    if (arrow.direction == 0) {
        m_arrow->setPosition(engine::Point(-1000, -1000));
        return;
    }
    if (!m_arrow->getParent()) addChild(m_arrow, kArrowZOrder);
    m_arrow->setPosition(arrow.point);
    m_arrow->setDirection(arrow.direction);
    m_arrow->run();
    engine::Log::info("tutorial: arrow at %d,%d", static_cast<int>(arrow.point.x), static_cast<int>(arrow.point.y));
}

void KXTutorial::resetView() {
    if (m_speechBox) {
        m_speechBox->setDelegate(nullptr);
        m_speechBox->removeFromParentAndCleanup(true);
        m_speechBox = nullptr;
    }
    if (m_arrow) m_arrow->setPosition(engine::Point(-1000, -1000));
}
