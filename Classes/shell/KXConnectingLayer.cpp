/*
 * Shows a pulsing circle, a bobbing figure and a text whose dots change once a second. Both create
 * calls end in initWithBlocking, which first settles whether the layer greys the screen and
 * listens for touches, then adds the pictures and starts the timer that drives updateLabel.
 * Entering and leaving a scene push and pop one flag on the root scene, so the two overrides have
 * to stay paired.
 */
#include "shell/KXConnectingLayer.h"

#include <string>

#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

constexpr int kMenuZOrder = 6;
constexpr float kLabelFontSize = 40.0f;
constexpr float kDotInterval = 1.0f;
constexpr int kDotSteps = 3;
constexpr float kCircleFadeSeconds = 0.5f;
constexpr float kNaviBob = 15.0f;
constexpr float kNaviBobSeconds = 0.75f;
const engine::Point kLabelPosition(490.0f, 260.0f);
const engine::Point kCentre(640.0f, 360.0f);

}  // namespace

// The zero-length scale snaps the node back to 0.75 at the start of each round. The spawn lasts as
// long as its longer part: with a fade of 0.5 it takes 0.75 seconds, and the rest brings a round
// to 1.5 seconds.
engine::RepeatForever* KXConnectingLayer::createPulseAction(float fadeSeconds) {
    return engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.0f, 0.75f),
         engine::Spawn::create({engine::ScaleTo::create(0.75f, 1.2f), engine::FadeOut::create(fadeSeconds)}),
         engine::DelayTime::create(0.75f)}));
}

KXConnectingLayer* KXConnectingLayer::create() {
    return create(true);
}

KXConnectingLayer* KXConnectingLayer::create(bool blocking) {
    auto* layer = new KXConnectingLayer();
    if (!layer->initWithBlocking(blocking)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXConnectingLayer::KXConnectingLayer() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXConnectingLayer::initWithBlocking(bool blocking) {
    if (!KXUILayer::init()) return false;
    m_blocking = blocking;
    // onTouchBegan claims whatever reaches it, so switching touches on for the other kind would
    // make it block as well.
    if (blocking) {
        addGrayoutLayer();
        setTouchEnabled(true);
    }
    addContent();
    schedule(schedule_selector(KXConnectingLayer::updateLabel), kDotInterval);
    return true;
}

void KXConnectingLayer::addContent() {
    engine::Node* container = engine::Node::create();
    addChild(container, 1);

    m_label = KXUtil::createLabel(kLoadingText, kLabelFontSize);
    // Anchored at its left edge, so the words stay put while the dots grow to the right.
    m_label->setAnchorPoint(engine::Point(0.0f, 0.5f));
    m_label->setPosition(kLabelPosition);
    if (!m_blocking) m_label->setColor(engine::Color3B::BLACK);
    container->addChild(m_label);

    engine::Sprite* circle = KXUtil::sprite("circle_gage_flash.png");
    circle->setPosition(kCentre);
    circle->runAction(createPulseAction(kCircleFadeSeconds));
    container->addChild(circle, 9);

    engine::Sprite* navi = KXUtil::sprite("tiny_navi.png");
    navi->setPosition(kCentre);
    // Two equal and opposite moves, so the figure never drifts; a round takes 1.5 seconds, in step
    // with the circle.
    navi->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveBy::create(kNaviBobSeconds, engine::Point(0.0f, kNaviBob)),
                                  engine::MoveBy::create(kNaviBobSeconds, engine::Point(0.0f, -kNaviBob))})));
    container->addChild(navi, 10);
}

// The count runs 0, 1, 2 and back to 0, adding one, two, then three dots. The string is built from
// the constant each time, so dots do not pile up.
void KXConnectingLayer::updateLabel(float) {
    m_label->setString(kLoadingText + std::string(m_dotCount + 1, '.'));
    m_dotCount = (m_dotCount + 1) % kDotSteps;
}

void KXConnectingLayer::onEnter() {
    KXUILayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushAppFlag(KXRootScene::kAppFlagModal);
}

void KXConnectingLayer::onExit() {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
    KXUILayer::onExit();
}

bool KXConnectingLayer::onTouchBegan(engine::Touch*) {
    return true;
}
