/*
 * Plays the introduction as a chain of timed pages followed by a story, over a black backdrop with
 * the music stopped. Each page starts a timer that opens the touch gate; a touch closes the gate,
 * removes the animation and moves on. After the last page the story is started by a delay, its
 * first sequence change fades the backdrop, and its end closes the layer after another short
 * delay. The back key leaves for the opening scene instead.
 */
#include "story/TutorialIntroLayer.h"

#include <cstdio>

#include "core/KXAudioEngine.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "shell/KXRootScene.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"
#include "story/KXStoryLayer.h"

namespace {

constexpr const char* kMarkerImage = "intro_next.png";
constexpr const char* kFirstSection = "motion_start";
constexpr int kMarkerOpacity = 170;
constexpr float kMarkerScale = 0.75f;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kQuitDelay = 0.2f;
constexpr int kStoryZOrder = 5;
// How long each page is shown before it takes a touch.
constexpr float kPageWaits[TutorialIntroLayer::kPageCount] = {10.0f, 10.0f, 5.0f, 7.0f, 7.0f};

}  // namespace

TutorialIntroLayer* TutorialIntroLayer::create() {
    return engine::createWithInit<TutorialIntroLayer>();
}

bool TutorialIntroLayer::init() {
    if (!KXUILayer::init()) return false;
    KXAudioEngine::sharedEngine()->stopBGM();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Wider and taller than the window by the design area, so it covers the letterbox bars too.
    m_black = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, win.width + 2560, win.height + 1440);
    m_black->setPosition(engine::Point(-1280, -720));
    addChild(m_black, 1, kBlackLayerTag);
    // The plain node carries the marker's position and visibility while the sprite inside it
    // blinks, so hiding the marker doesn't disturb the endless fade.
    m_marker = engine::Node::create();
    if (engine::Sprite* marker = engine::Sprite::create(kMarkerImage)) {
        marker->setScale(kMarkerScale);
        marker->setOpacity(kMarkerOpacity);
        marker->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeIn::create(kBlinkSeconds), engine::FadeOut::create(kBlinkSeconds)})));
        m_marker->addChild(marker);
    }
    m_marker->setVisible(false);
    addChild(m_marker, 3);
    setTouchEnabled(true);
    showPage();
    return true;
}

void TutorialIntroLayer::onEnter() {
    KXUILayer::onEnter();
    const KXRootScene* scene = KXRootScene::of(this);
    // The marker is lowered by the scene's vertical offset: an offset of 40 puts it at y = 6, and
    // without a root scene it stays at 46.
    m_marker->setPosition(engine::Point(1230, 46 - (scene ? scene->getOffsetY() : 0.0f)));
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this,
                                                                  callfuncO_selector(TutorialIntroLayer::onBackKey));
}

void TutorialIntroLayer::onExit() {
    // Pairs with the push in onEnter, so the handler is registered only while the layer is on
    // stage.
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    KXUILayer::onExit();
}

void TutorialIntroLayer::showPage() {
    char name[32];
    std::snprintf(name, sizeof(name), "NEWTEXT%d.sam", m_page);
    if (anim::SkeletonPlayer* animation = anim::SkeletonPlayer::create(name)) {
        animation->setPosition(engine::Point(640, 360));
        // Cancels the director's content scale: a factor of 2 gives a scale of 0.5.
        animation->setScale(1.0f / engine::Director::getInstance()->getContentScaleFactor());
        animation->setListener(this);
        addChild(animation, 2, kAnimationTag);
        animation->playSection(kFirstSection);
    }
    // Pages count from 1 and the waits from 0, so page 3 reads entry 2 and waits 5 seconds. The
    // timer runs even if the animation could not be created, so a missing file can't block the
    // introduction.
    scheduleOnce(schedule_selector(TutorialIntroLayer::enableTouch), kPageWaits[m_page - 1]);
}

void TutorialIntroLayer::enableTouch(float) {
    m_touchable = true;
    m_marker->setVisible(true);
}

bool TutorialIntroLayer::onTouchBegan(engine::Touch*) {
    if (!m_touchable) return true;
    // Closing the gate first means further touches do nothing until the next page's wait is over,
    // or at all once the story is due.
    m_touchable = false;
    m_marker->setVisible(false);
    removeChildByTag(kAnimationTag, true);
    ++m_page;
    // After page 5 the counter becomes 6, which takes the story branch and keeps showPage from
    // reading past the waits.
    if (m_page <= kPageCount) {
        showPage();
    } else {
        scheduleOnce(schedule_selector(TutorialIntroLayer::startStory), kStoryDelay);
    }
    return true;
}

void TutorialIntroLayer::startStory(float) {
    m_story = KXStoryLayer::createTutorialStory(1, 1, getTouchPriority() - 10);
    if (!m_story) {
        // Passing null tells onStoryEnded that no border was pushed, so none is popped.
        onStoryEnded(nullptr);
        return;
    }
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushDrawBorder();
    m_story->setDelegate(this);
    m_story->setFinishCallback(this, callfuncN_selector(TutorialIntroLayer::onStoryEnded));
    addChild(m_story, kStoryZOrder);
}

void TutorialIntroLayer::onNextSequence(KXStoryLayer* storyLayer) {
    m_black->runAction(engine::FadeOut::create(kFadeSeconds));
    // With the delegate cleared, later sequence changes don't start the fade again.
    storyLayer->setDelegate(nullptr);
}

void TutorialIntroLayer::onStoryEnded(engine::Node* story) {
    if (story) {
        if (KXRootScene* scene = KXRootScene::of(this)) scene->popDrawBorder();
    }
    m_story = nullptr;
    scheduleOnce(schedule_selector(TutorialIntroLayer::quitIntro), kQuitDelay);
}

void TutorialIntroLayer::quitIntro(float) {
    quitLayer();
}

void TutorialIntroLayer::onBackKey(engine::Ref*) {
    engine::Director::getInstance()->replaceScene(OpeningScene::createScene());
}
