/*
 * Fits the design area into the window, paints black bars over the space around it, and serves as
 * the base scene that other layers call for shared duties. It keeps stacks of app flags and
 * lifecycle listeners, whose top entries count, and holds at most one tagged loading layer and one
 * tagged toast. stopApp notes the time, and resumeApp schedules a login check whose answer either
 * removes the connecting layer or fades to the title scene. Only one such check is out at a time,
 * and leaving the scene discards it.
 */
#include "shell/KXRootScene.h"

#include <functional>
#include <string>
#include <utility>

#include "core/KXApiUser.h"
#include "core/KXBackButton.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GL.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMaintenanceNotice.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"

namespace {

constexpr float kLoadingLayerRepeatDelay = 0.1f;
constexpr float kReLoginDelay = 0.01f;
constexpr float kTitleFadeSeconds = 1.5f;
constexpr int kTitleFadeZOrder = 999999;

constexpr float kToastFontSize = 36.0f;
constexpr float kToastFrameMargin = 50.0f;
constexpr float kToastFrameHeightMargin = 70.0f;
constexpr float kToastHoldSeconds = 1.5f;
constexpr float kToastFrameHoldSeconds = 1.8f;
constexpr float kToastFadeSeconds = 1.0f;
const engine::Point kToastPosition(640.0f, 620.0f);

// A missing key reads as 0, which mayStayAfterPause then takes as a time.
int intFromBody(const engine::Dictionary* body, const char* key) {
    const engine::String* value = body->valueForKey(key);
    return value ? value->intValue() : 0;
}

// Publishes the running scene's app flag to the host's back key, and the loading layer, the maintenance page and
// the maintenance notice to the request road.
void connectSharedHooks() {
    // The hooks look up the root scene at the moment they are called instead of capturing one, so
    // they hold no pointer to a scene that has since been replaced.
    KXBackButton::setAppFlagSource([] {
        const KXRootScene* scene = KXUtil::getRootScene();
        return scene ? scene->getAppFlag() : 0;
    });
    KXNetworkScreens::hooks().removeLoadingLayer = [] {
        if (KXRootScene* scene = KXUtil::getRootScene()) scene->removeLoadingLayer();
    };
    KXNetworkScreens::hooks().openMaintenancePage = KXWebView::openMaintenancePage;
    KXNetworkScreens::hooks().showMaintenanceNotice = KXMaintenanceNotice::showOnRunningScene;
}

}  // namespace

KXRootScene* KXRootScene::create() {
    return engine::createWithInit<KXRootScene>();
}

KXRootScene* KXRootScene::of(const engine::Node* node) {
    // The search starts at the parent, so a root scene passed in does not find itself. A null or
    // detached node gives null.
    for (engine::Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent()) {
        if (auto* scene = dynamic_cast<KXRootScene*>(parent)) return scene;
    }
    return nullptr;
}

KXRootScene::KXRootScene() {
    engine::Director* director = engine::Director::getInstance();
    // Fills both offsets through the pointers, so it has to run before setPosition and before the
    // bars are drawn.
    float scale = KXUtil::getRootScale(&m_offsetX, &m_offsetY);
    const engine::Size window = director->getWinSizeInPixels();
    m_windowWidth = window.width;
    m_windowHeight = window.height;
    setScale(scale);
    setPosition(m_offsetX, m_offsetY);
}

bool KXRootScene::init() {
    if (!engine::Scene::init()) return false;
    // With the anchor in the corner the scale grows from the lower left, and the position is
    // exactly the offset of the design area.
    setAnchorPoint(engine::Point(0.0f, 0.0f));
    connectSharedHooks();
    return true;
}

void KXRootScene::visit() {
    engine::Scene::visit();
    // Drawn after the children, so the bars cover whatever reaches beyond the design area.
    drawBorders();
}

void KXRootScene::drawBorders() const {
    if (!isVisible() || m_borderCount <= 0) return;
    // The bars lie in window pixels, outside the scaled design area.
    engine::ModelViewStack::push();
    engine::ModelViewStack::loadIdentity();
    const engine::Color4F black(0.0f, 0.0f, 0.0f, 1.0f);
    // An offset of 40 in a window 800 pixels high gives one bar from 0 to 40 and one from 760 to
    // 800. A zero offset needs no bars on that axis.
    if (m_offsetY != 0.0f) {
        engine::gl::drawSolidRect({0.0f, 0.0f}, {m_windowWidth, m_offsetY}, black);
        engine::gl::drawSolidRect({0.0f, m_windowHeight - m_offsetY}, {m_windowWidth, m_windowHeight}, black);
    }
    if (m_offsetX != 0.0f) {
        engine::gl::drawSolidRect({0.0f, 0.0f}, {m_offsetX, m_windowHeight}, black);
        engine::gl::drawSolidRect({m_windowWidth - m_offsetX, 0.0f}, {m_windowWidth, m_windowHeight}, black);
    }
    engine::ModelViewStack::pop();
}

void KXRootScene::onExit() {
    if (m_reLoginPending) {
        // The login request has this scene as its target, so its answer must not arrive once the
        // scene has left.
        KXNetwork::sharedNetrork()->discardConnection(m_reLoginSequence);
        m_reLoginPending = false;
    }
    engine::Scene::onExit();
}

void KXRootScene::pushAppFlag(int flag) {
    // Each entry also carries the flags below it, so the top alone is the full set: pushing 1 and
    // then 4 stores 1 and 5, and one pop returns to 1. Pops must therefore mirror the pushes.
    m_appFlags.push_back(getAppFlag() | flag);
}

void KXRootScene::popAppFlag() {
    if (!m_appFlags.empty()) m_appFlags.pop_back();
}

int KXRootScene::getAppFlag() const {
    return m_appFlags.empty() ? 0 : m_appFlags.back();
}

void KXRootScene::pushLifecycleListener(KXAppLifecycleListener* listener) {
    // The bare pointer is kept without a retain, so a listener has to be popped before it is
    // destroyed.
    m_listeners.push_back(listener);
}

void KXRootScene::popLifecycleListener() {
    if (!m_listeners.empty()) m_listeners.pop_back();
}

KXAppLifecycleListener* KXRootScene::getLifecycleListener() const {
    return m_listeners.empty() ? nullptr : m_listeners.back();
}

void KXRootScene::addLoadingLayer(engine::Ref* target, engine::SEL_SCHEDULE selector, int priority) {
    if (getLoadingLayer()) {
        if (target && selector) {
            // The layer already showing keeps its own start callback, so this one is scheduled
            // directly and runs 0.1 seconds later. The priority passed in is not applied to the
            // existing layer.
            getScheduler()->scheduleOnce(selector, target, kLoadingLayerRepeatDelay, false);
        }
        return;
    }
    KXLoadingLayer* layer = KXLoadingLayer::createFromLayout();
    if (!layer) return;
    layer->setTouchPriority(priority);
    layer->setStartCallfunc(target, selector);
    layer->startLoadingAnimation();
    addChild(layer, kLoadingLayerZOrder, kLoadingLayerTag);
}

void KXRootScene::removeLoadingLayer() {
    KXLoadingLayer* layer = getLoadingLayer();
    if (!layer) return;
    layer->removeLayer();
    // While it slides out it is no longer this scene's loading layer: a new request for one shows a new one.
    layer->setTag(engine::Node::kInvalidTag);
}

KXLoadingLayer* KXRootScene::getLoadingLayer() const {
    return dynamic_cast<KXLoadingLayer*>(getChildByTag(kLoadingLayerTag));
}

void KXRootScene::moveLoadingLayerTo(KXRootScene* next) {
    KXLoadingLayer* layer = getLoadingLayer();
    if (!layer || !next || next == this) return;
    // Removal drops the old scene's hold on the layer; the extra retain keeps it alive until the
    // next scene has taken it.
    layer->retain();
    // No cleanup, so the layer's running actions and timers survive the move.
    removeChild(layer, false);
    next->addChild(layer, kLoadingLayerZOrder, kLoadingLayerTag);
    layer->release();
}

void KXRootScene::showMessage(const std::string& text, const engine::Color3B& colour, int frameType) {
    engine::LabelTTF* label = KXUtil::createLabel(text, kToastFontSize);
    if (!label) return;
    label->setColor(colour);
    engine::Sprite* frame = makeToastFrame(label->getContentSize(), frameType == kFrameTypeBlack);
    label->addChild(frame, -1);

    // Cleanup stops the old toast's actions too, so its pending deleteMessage never runs. The old
    // toast goes only once the new label exists.
    removeChildByTag(kToastTag, true);
    // CallFuncN hands deleteMessage the node that runs the sequence, here the label.
    label->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kToastHoldSeconds), engine::FadeOut::create(kToastFadeSeconds),
         engine::CallFuncN::create(this, callfuncN_selector(KXRootScene::deleteMessage))}));
    frame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kToastFrameHoldSeconds), engine::FadeOut::create(kToastFadeSeconds)}));
    label->setPosition(kToastPosition);
    addChild(label, kToastZOrder, kToastTag);
}

// The first frame wider than the text and its margin, else the widest, stretched to fit.
engine::Sprite* KXRootScene::makeToastFrame(const engine::Size& textSize, bool black) {
    const float wanted = textSize.width + kToastFrameMargin;
    const std::string prefix = std::string("message_frame_") + (black ? "black" : "white");
    const int frameCount = black ? 3 : 2;
    engine::Sprite* frame = nullptr;
    for (int i = 1; i <= frameCount; ++i) {
        frame = KXUtil::sprite(prefix + std::to_string(i) + ".png");
        // A frame exactly as wide as wanted is passed over. When none is wider, the loop ends with
        // the last one still in hand: 300 wide for a wanted 450, it is stretched by 1.5 below.
        if (frame->getContentSize().width > wanted) break;
    }
    const engine::Size frameSize = frame->getContentSize();
    // An image that is missing has no size to stretch.
    if (frameSize.width > 0.0f && frameSize.width <= wanted) frame->setScaleX(wanted / frameSize.width);
    // The test uses a margin of 50 but the stretch one of 70. For text 40 high, a frame of 80 is
    // not above 90 and is scaled by 110 / 80 = 1.375.
    if (frameSize.height > 0.0f && frameSize.height <= textSize.height + kToastFrameMargin) {
        frame->setScaleY((textSize.height + kToastFrameHeightMargin) / frameSize.height);
    }
    frame->setPosition(textSize.width / 2.0f, textSize.height / 2.0f);
    return frame;
}

void KXRootScene::showMessage(const std::string& text, const engine::Color3B& colour) {
    showMessage(text, colour, colour == engine::Color3B::WHITE ? kFrameTypeBlack : kFrameTypeWhite);
}

void KXRootScene::showMessage(const std::string& text) {
    showMessage(text, engine::Color3B::WHITE, kFrameTypeBlack);
}

void KXRootScene::alertMessage(const std::string& text) {
    showMessage(text, engine::Color3B{255, 0, 0}, kFrameTypeWhite);
}

void KXRootScene::deleteMessage(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

void KXRootScene::stopApp() {
    // Kept in nanoseconds, the unit in which mayStayAfterPause subtracts it.
    m_pauseTimeNanos = engine::Clock::current().nowMicros() * 1000;
}

void KXRootScene::resumeApp() {
    // Puts the check off to the scheduler instead of running it inside the resume call.
    scheduleOnce(schedule_selector(KXRootScene::checkReLogin), kReLoginDelay);
}

void KXRootScene::checkReLogin(float) {
    // A resume while a check is out waits for that check: its answer decides for both.
    if (m_reLoginPending) return;
    addChild(KXConnectingLayer::create(), kConnectingLayerZOrder, kConnectingLayerTag);
    KXApiUser::login(this, static_cast<KXApi::SEL_ApiResponse>(&KXRootScene::onReLoginAnswer));
    // Read straight after login, so that it is the number of that request; onExit uses it to
    // discard just this one.
    m_reLoginSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    m_reLoginPending = true;
}

void KXRootScene::onReLoginAnswer(KXNetwork*, KXApi::ResponseData* response) {
    m_reLoginPending = false;
    // No response counts as a refusal and leads to the title scene.
    if (response && mayStayAfterPause(*response)) {
        removeChildByTag(kConnectingLayerTag, true);
        return;
    }
    fadeOutToTitle();
}

bool KXRootScene::mayStayAfterPause(const KXApi::ResponseData& response) const {
    if (response.status != 200) return false;
    const engine::Dictionary* body = KXJson::parseJsonToDictionary(response.body);
    if (!body) return false;
    const int64_t serverTime = intFromBody(body, "time");
    // With a server time of 1000, an attackedTime of 1030 leaves 30 seconds and forbids staying;
    // 1000 or less does not. A missing attackedTime reads as 0 and so means no attack for a
    // positive server time.
    const bool underAttack = intFromBody(body, "attackedTime") - serverTime > 0;
    const bool seenLately = serverTime - intFromBody(body, "lastAccessTime") < kMaxPauseSeconds;
    // Device time, measured apart from the server's times above. The division drops the fraction,
    // so 59.9 seconds count as 59.
    const int64_t pausedSeconds = (engine::Clock::current().nowMicros() * 1000 - m_pauseTimeNanos) / 1000000000;
    return !underAttack && seenLately && pausedSeconds < kMaxPauseSeconds;
}

void KXRootScene::fadeOutToTitle() {
    // Done first, so that no open request is answered while the scene fades.
    KXNetwork::sharedNetrork()->discardAllConnection();
    const engine::Size full = KXUtil::calcFullScreenSize();
    // Starts fully transparent; FadeIn then brings it to opaque black over 1.5 seconds.
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    // The curtain starts well to the left of and below the design area: an offset of 40 places
    // that edge at -200.
    curtain->setPosition(-5.0f * m_offsetX, -5.0f * m_offsetY);
    addChild(curtain, kTitleFadeZOrder);
    curtain->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kTitleFadeSeconds), engine::Hide::create(),
         engine::CallFunc::create(this, callfunc_selector(KXRootScene::replaceOpeningScene))}));
}

void KXRootScene::replaceOpeningScene() {
    // The title scene is made where the title screen lives; the request road reaches it through the same hook.
    const KXNetworkScreens& screens = KXNetworkScreens::hooks();
    // Without a registered hook the scene stays as it is.
    if (screens.replaceWithTitleScene) screens.replaceWithTitleScene();
}
