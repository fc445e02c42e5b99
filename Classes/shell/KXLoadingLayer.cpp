/*
 * Runs the loading screen from layout binding to removal. Binding fills the node members, then
 * onNodeLoaded makes the animated parts transparent and picks the first character;
 * startLoadingAnimation plays the slide-in, starts the navigator and dot timers and books the
 * start callback. From then on swapCharacter, setAssetDownloadMode and removeLayer change what is
 * running. The current character and its hero flag are shared by the choosing methods, so that the
 * outgoing figure can be shown again beside the new one. Node members may be null, as in a bare
 * layer, so each use checks first.
 */
#include "shell/KXLoadingLayer.h"

#include <initializer_list>
#include <utility>

#include "core/KXGameParameter.h"
#include "core/KXHeroReads.h"
#include "core/KXLocalizedString.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;

namespace {

constexpr int kMenuZOrder = 6;
constexpr float kNaviStartDelay = 0.5f;
constexpr float kNaviFadeDelay = 0.17f;
constexpr float kFadeSeconds = 0.33f;
constexpr float kLabelInterval = 1.0f;
constexpr int kDotSteps = 4;
constexpr float kNaviBob = 8.0f;
constexpr float kNaviBobSeconds = 0.75f;
constexpr float kCircleFadeSeconds = 0.75f;
constexpr float kHeroScale = 1.3f;
// choiceHero leaves out this type id, which no hero has: every hero of high rarity takes part.
constexpr int kNoExcludedHero = 1000;
const engine::Color3B kLoadingLabelColour{166, 166, 166};

// The story figures after the unit types: their image base and their name image's stem.
struct StoryFigure {
    const char* image;
    const char* name;
};
// The order fixes the character numbers: the rows stand for 14 to 17, right after
// kLastUnitCharacter. A new row also needs a higher kCharacterCount, or it is never drawn.
constexpr StoryFigure kStoryFigures[] = {
    {"Hero", "Hero"}, {"Heroine", "Heroine"}, {"Navi_enjoy", "Navi"}, {"Rival", "Rival"}};

// Unlike the shared layout convention, this answers false for a node of the wrong type and logs
// nothing; reportUnboundMembers writes the assertions once loading is done.
template <typename NodeType>
bool bindMember(NodeType*& slot, engine::Node* node) {
    slot = dynamic_cast<NodeType*>(node);
    return slot != nullptr;
}

// The helpers from here on skip null nodes, so a layout that lacks some members still runs with
// the rest.
void fadeOut(engine::Node* node) {
    if (node) node->runAction(engine::FadeOut::create(kFadeSeconds));
}

void setOpacityOf(std::initializer_list<engine::Node*> nodes, uint8_t opacity) {
    for (engine::Node* node : nodes) {
        if (node) node->setOpacity(opacity);
    }
}

void setVisibilityOf(std::initializer_list<engine::Node*> nodes, bool visible) {
    for (engine::Node* node : nodes) {
        if (node) node->setVisible(visible);
    }
}

void showText(engine::LabelTTF* label, const std::string& text) {
    if (!label) return;
    label->setString(text);
    label->setFontName(KXUtil::kGameFont);
}

}  // namespace

KXLoadingLayer* KXLoadingLayer::create() {
    auto* layer = new KXLoadingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXLoadingLayer* KXLoadingLayer::createFromLayout() {
    if (auto* layer = dynamic_cast<KXLoadingLayer*>(Tovin::LayoutLoader::createNodeByLayoutName(kLayoutName))) {
        return layer;
    }
    ENGINE_LOG_ASSERT();
    return create();
}

KXLoadingLayer::KXLoadingLayer() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXLoadingLayer::init() {
    if (!KXUILayer::init()) return false;
    m_touchBlocker = KXTouchBlocker::create(kTouchPriority);
    // Without a blocker the layer could not hold back touches, so init fails and create answers
    // null.
    if (!m_touchBlocker) return false;
    m_touchBlocker->setVisible(false);
    addChild(m_touchBlocker, -1);
    return true;
}

void KXLoadingLayer::onEnter() {
    KXUILayer::onEnter();
    // Both pushes are matched by the pops in onExit. Those run before the base class's onExit, in
    // mirror order, and while the layer still has the parent through which its root scene is
    // found.
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->pushDrawBorder();
        scene->pushAppFlag(KXRootScene::kAppFlagModal);
    }
}

void KXLoadingLayer::onExit() {
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->popDrawBorder();
        scene->popAppFlag();
    }
    KXUILayer::onExit();
}

void KXLoadingLayer::setTouchPriority(int priority) {
    KXUILayer::setTouchPriority(priority);
    // The blocker has a priority of its own, so a change must reach both; it is null until init
    // has made it.
    if (m_touchBlocker) m_touchBlocker->setTouchPriority(priority);
}

bool KXLoadingLayer::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    if (name == "background") return bindMember(m_background, node);
    if (name == "slideinCharacterNameSprite") return bindMember(m_slideInName, node);
    if (name == "slideoutCharacterNameSprite") return bindMember(m_slideOutName, node);
    if (name == "slideinCharacterSprite") return bindMember(m_slideInCharacter, node);
    if (name == "slideoutCharacterSprite") return bindMember(m_slideOutCharacter, node);
    if (name == "loadingLabel") return bindMember(m_loadingLabel, node);
    if (name == "tipsFrame") return bindMember(m_tipsFrame, node);
    if (name == "tipsContentLabel") return bindMember(m_tipsLabel, node);
    if (name == "naviIcon") return bindMember(m_naviIcon, node);
    if (name == "naviCircle") return bindMember(m_naviCircle, node);
    if (name == "downloadNoticeLabel") return bindMember(m_downloadNoticeLabel, node);
    if (name == "noticeBackLayer") return bindMember(m_noticeBackLayer, node);
    return false;
}

// One assertion line for each member the layout left without a node of its kind.
void KXLoadingLayer::reportUnboundMembers() const {
    const engine::Node* members[] = {m_background,        m_slideInName,  m_slideOutName,        m_slideInCharacter,
                                     m_slideOutCharacter, m_loadingLabel, m_tipsFrame,           m_tipsLabel,
                                     m_naviIcon,          m_naviCircle,   m_downloadNoticeLabel, m_noticeBackLayer};
    for (const engine::Node* member : members) {
        if (!member) ENGINE_LOG_ASSERT();
    }
}

void KXLoadingLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // By now every node of the layout has been offered to onAssignMember, so a member that is
    // still null stays null.
    reportUnboundMembers();
    setTouchEnabled(false);
    // The four character sprites start transparent, so nothing shows before the slide-in timeline
    // begins.
    setOpacityOf({m_slideInCharacter, m_slideInName, m_slideOutCharacter, m_slideOutName}, 0);
    chooseCharacters();

    // The text without dots is kept apart, because updateLoadingLabel rebuilds the whole label
    // from it at every tick.
    m_baseText = KXLocalizedString::get("UI_LOADING_LABEL_LOADINGSUFFIX");
    m_dotCount = 0;
    showText(m_loadingLabel, m_baseText);
    if (m_loadingLabel) m_loadingLabel->setColor(kLoadingLabelColour);
    setOpacityOf({m_loadingLabel, m_naviIcon, m_naviCircle}, 0);

    setHintLabels();
    setOpacityOf({m_tipsLabel}, 0);
    showText(m_downloadNoticeLabel, KXLocalizedString::get("UI_ASSET_DOWNLOADING_NOTICE"));
    setOpacityOf({m_downloadNoticeLabel}, 0);
    setVisibilityOf({m_downloadNoticeLabel}, false);
}

void KXLoadingLayer::runTimeline(const char* name) {
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        timelines->runTimeline(name);
    }
}

void KXLoadingLayer::setStartCallfunc(engine::Ref* target, engine::SEL_SCHEDULE selector) {
    // Must be called before startLoadingAnimation, which reads both values once. The target is
    // stored as a plain pointer without a retain here.
    m_startTarget = target;
    m_startSelector = selector;
}

void KXLoadingLayer::startLoadingAnimation() {
    runTimeline("SlideInCharacter");
    // The fade-in ends after 0.17 + 0.33 = 0.5 s, which is exactly kNaviStartDelay, so the
    // navigator starts bobbing when it is fully visible.
    if (m_naviIcon) {
        m_naviIcon->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kNaviFadeDelay), engine::FadeIn::create(kFadeSeconds)}));
    }
    scheduleOnce(schedule_selector(KXLoadingLayer::startNaviAnimation), kNaviStartDelay);
    schedule(schedule_selector(KXLoadingLayer::updateLoadingLabel), kLabelInterval);
    if (!m_startTarget || !m_startSelector) return;
    // The target owns the timer, so the callback still comes when the layer has gone in the meantime.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(m_startSelector, m_startTarget, kStartCallbackDelay,
                                                                  false);
}

void KXLoadingLayer::startNaviAnimation(float) {
    if (m_naviIcon) {
        // Each round goes 8 up and 8 down in 1.5 s; the two moves cancel out, so the icon doesn't
        // drift however long loading takes.
        m_naviIcon->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(kNaviBobSeconds, Point(0.0f, kNaviBob)),
                                      engine::MoveBy::create(kNaviBobSeconds, Point(0.0f, -kNaviBob))})));
    }
    if (m_naviCircle) m_naviCircle->runAction(KXConnectingLayer::createPulseAction(kCircleFadeSeconds));
}

void KXLoadingLayer::updateLoadingLabel(float) {
    // The count runs 1, 2, 3, 0 and round again. It starts at 0, so the first dot comes one second
    // after the animation starts.
    m_dotCount = (m_dotCount + 1) % kDotSteps;
    if (m_loadingLabel) m_loadingLabel->setString(m_baseText + std::string(m_dotCount, '.'));
}

void KXLoadingLayer::removeLayer() {
    unschedule(schedule_selector(KXLoadingLayer::updateLoadingLabel));
    // A navigator that has not started bobbing yet must not start while it fades out.
    unschedule(schedule_selector(KXLoadingLayer::startNaviAnimation));
    runTimeline("SlideOutCharacter");
    fadeOut(m_naviIcon);
    // The pulse has to stop first, or it would go on working against the fade-out. The icon may
    // keep bobbing, since moving doesn't touch its opacity.
    if (m_naviCircle) m_naviCircle->stopAllActions();
    fadeOut(m_naviCircle);
    // The 0.67 s outlast the 0.33 s fades, so these finish before the layer goes. The wait runs as
    // an action on the layer itself and therefore needs the layer to be running in a scene.
    runAction(engine::Sequence::create({engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()}));
}

void KXLoadingLayer::swapCharacter() {
    // Both pairs of sprites get their pictures before the timeline starts: the new character in
    // the slide-in pair, the one shown until now in the slide-out pair.
    chooseCharacters();
    setOpacityOf({m_slideInCharacter, m_slideOutName}, 0);
    runTimeline("swapCharacter");
}

void KXLoadingLayer::setHintLabels() {
    showText(m_tipsLabel, KXLocalizedString::getRandomHint(nullptr, nullptr));
}

void KXLoadingLayer::setAssetDownloadMode() {
    // A repeated call would restart the fades and make the notice blink.
    if (m_assetDownloadMode) return;
    m_assetDownloadMode = true;
    unschedule(schedule_selector(KXLoadingLayer::updateLoadingLabel));
    unschedule(schedule_selector(KXLoadingLayer::startNaviAnimation));
    for (engine::Node* node : {static_cast<engine::Node*>(m_naviIcon), static_cast<engine::Node*>(m_naviCircle)}) {
        // This also cancels the icon's delayed fade-in when the mode is set right after the start;
        // otherwise it could bring the icon back.
        if (node) node->stopAllActions();
    }
    fadeOut(m_loadingLabel);
    fadeOut(m_naviIcon);
    fadeOut(m_naviCircle);
    if (m_downloadNoticeLabel) {
        m_downloadNoticeLabel->setVisible(true);
        m_downloadNoticeLabel->setOpacity(0);
        // The indicator is hidden only after the notice has faded in. Its own fade takes the same
        // 0.33 s and starts with it, so nothing visible is cut off.
        m_downloadNoticeLabel->runAction(engine::Sequence::create(
            {engine::FadeIn::create(kFadeSeconds),
             engine::CallFunc::create(this, callfunc_selector(KXLoadingLayer::hideLoadingIndicator))}));
    }
    if (m_noticeBackLayer) {
        // Read before the opacity is set to 0, so that the fade ends at the value the layout gave.
        // With 180 in the layout it runs from 0 to 180, not to 255.
        const uint8_t layoutOpacity = m_noticeBackLayer->getOpacity();
        m_noticeBackLayer->setVisible(true);
        m_noticeBackLayer->setOpacity(0);
        m_noticeBackLayer->runAction(engine::FadeTo::create(kFadeSeconds, layoutOpacity));
    }
}

void KXLoadingLayer::hideLoadingIndicator() {
    setVisibilityOf({m_loadingLabel, m_naviIcon, m_naviCircle}, false);
}

void KXLoadingLayer::hideIcon() {
    // The navigator and the download notice aren't in this list and keep their state.
    setVisibilityOf(
        {m_slideInCharacter, m_slideInName, m_slideOutCharacter, m_slideOutName, m_loadingLabel, m_tipsLabel}, false);
}

// Two in three draws offer a hero whose name image has been downloaded; otherwise, or without one, one of the
// unit types and story figures comes, never the one just shown.
void KXLoadingLayer::chooseCharacters() {
    int chosen = 0;
    bool hero = false;
    if (engine::Random::next() % 3 != 0) {
        chosen = chooseHero();
        // 0 stands for "no hero", so it can't serve as a hero's id here.
        hero = chosen != 0;
    }
    if (!hero) chosen = chooseNonHero();

    showCharacter(m_slideInCharacter, m_slideInName, chosen, hero);
    // The members still hold the previous choice here and may be overwritten only afterwards. With
    // 5 shown and 14 drawn, the slide-in pair gets 14, the slide-out pair 5, and 14 becomes
    // current. On the first call the current number is 0 and the slide-out pair keeps its layout
    // pictures.
    if (m_currentCharacter != 0)
        showCharacter(m_slideOutCharacter, m_slideOutName, m_currentCharacter, m_currentIsHero);
    m_currentCharacter = chosen;
    m_currentIsHero = hero;
}

int KXLoadingLayer::chooseHero() const {
    const int heroId = KXGameParameter::sharedParameter()->choiceHero(kNoExcludedHero);
    // Hero ids and the numbers 1 to 17 are separate series, so equal numbers mean the same figure
    // only when the current one is a hero too. A repeated hero answers 0, and the caller then
    // takes a non-hero.
    if (heroId == 0 || (m_currentIsHero && heroId == m_currentCharacter)) return 0;
    return KXHeroReads::heroNameImage(heroId) ? heroId : 0;
}

int KXLoadingLayer::chooseNonHero() const {
    int number = 0;
    do {
        // The remainder 0 to 16 becomes 1 to 17. At most one of these equals the current number,
        // so the loop always has others to end on.
        number = static_cast<int>(engine::Random::next() % kCharacterCount) + 1;
    } while (number == m_currentCharacter);
    return number;
}

void KXLoadingLayer::showCharacter(engine::Sprite* character, engine::Sprite* name, int number, bool hero) {
    if (hero) {
        if (character) {
            character->setScale(kHeroScale);
            character->setDisplayFrame(KXHeroReads::heroSpriteFrame(number));
        }
        engine::Sprite* nameImage = KXHeroReads::heroNameImage(number);
        // Only the frame is taken from the name image. Without an image the name sprite keeps what
        // it showed before.
        if (name && nameImage) name->setDisplayFrame(nameImage->displayFrame());
        return;
    }
    // The same sprite may have shown a hero at 1.3 before, so the scale has to be set back.
    if (character) character->setScale(1.0f);
    if (number <= kLastUnitCharacter) {
        KXUtil::replaceSprite(KXUtil::getCharacterImage(number).c_str(), character);
        const KXGameParameter::CharacterData* unit = KXGameParameter::sharedParameter()->getCharacterData(number, 1);
        // A unit without data leaves the name sprite unchanged, although the character picture has
        // already been replaced.
        if (unit) KXUtil::replaceSprite(KXStringBuffer<64>("loading_Name_%s.png", unit->Type.c_str()).c_str(), name);
        return;
    }
    // 14 gives index 14 - 13 - 1 = 0, "Hero", and 17 gives 3, "Rival"; a number above 17 would
    // read past the table.
    const StoryFigure& figure = kStoryFigures[number - kLastUnitCharacter - 1];
    KXUtil::replaceSprite(KXUtil::getImageName(figure.image).c_str(), character);
    KXUtil::replaceSprite(KXStringBuffer<64>("loading_Name_%s.png", figure.name).c_str(), name);
}
