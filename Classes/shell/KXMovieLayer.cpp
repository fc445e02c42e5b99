/*
 * Plays a movie through the host's player while the layer keeps the screen black. The player
 * reports finish, failure and touches through its delegate calls, and an end notification makes
 * the layer close the player. Finish, failure and a permitted tap all meet in closeMovieLayer,
 * which detaches the delegate and quits. Leaving the scene then closes a player that is still open
 * and undoes what onEnter set up.
 */
#include "shell/KXMovieLayer.h"

#include "engine/notify/NotificationCenter.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

// The host's player ignores the mode; -1 is what the game always passes.
constexpr int kPlayerMode = -1;
const engine::Point kBackdropPosition(-500.0f, -500.0f);

}  // namespace

KXMovieLayer* KXMovieLayer::create() {
    return engine::createWithInit<KXMovieLayer>();
}

KXMovieLayer::KXMovieLayer() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXMovieLayer::init() {
    if (!KXUILayer::init()) return false;
    m_player.setDelegate(this);
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), full.width, full.height);
    backdrop->setPosition(kBackdropPosition);
    addChild(backdrop);
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void KXMovieLayer::onEnter() {
    KXUILayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushDrawBorder();
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(KXMovieLayer::onEndPlayMovie),
                                                           KXMoviePlayer::kEndNotification);
}

void KXMovieLayer::onExit() {
    // Leaving is already under way: the player's end report must not start a second close from inside it.
    m_player.setDelegate(nullptr);
    if (!m_player.isClosed()) m_player.close();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->popDrawBorder();
    engine::NotificationCenter::getInstance()->removeObserver(this, KXMoviePlayer::kEndNotification);
    KXUILayer::onExit();
}

void KXMovieLayer::open(const std::string& file) {
    // A refused open takes the same way out as a failure the player reports later.
    if (!m_player.open(file, kPlayerMode)) onFailed();
}

void KXMovieLayer::playOpeningMovie() {
    open(kOpeningMovie);
}

void KXMovieLayer::playOpeningMovieWithPauseTime(const std::string& file, float seconds) {
    open(file);
    scheduleOnce(schedule_selector(KXMovieLayer::pauseAfterDelay), seconds);
}

void KXMovieLayer::pauseAfterDelay(float) {
    pause();
}

void KXMovieLayer::pause() {
    m_player.pause();
}

void KXMovieLayer::stop() {
    m_player.close();
}

void KXMovieLayer::onEndPlayMovie(engine::Ref*) {
    // Only the player is closed here; its end report then reaches onFinishedMovie, and that closes
    // the layer.
    stop();
}

void KXMovieLayer::onFinishedMovie() {
    closeMovieLayer();
}

void KXMovieLayer::onFailed() {
    closeMovieLayer();
}

void KXMovieLayer::onTouched() {
    if (m_skippable) closeMovieLayer();
}

void KXMovieLayer::closeMovieLayer() {
    // With the delegate gone, closing the player in onExit can no longer report back and run this
    // a second time.
    m_player.setDelegate(nullptr);
    // The player or the notification centre is still inside a call on this layer; keep it until the frame ends.
    retain();
    autorelease();
    quitLayer();
}

bool KXMovieLayer::onTouchBegan(engine::Touch*) {
    // Claiming the touch keeps it from the layers below, since this layer swallows, and is also
    // what makes onTouchEnded arrive.
    return true;
}

void KXMovieLayer::onTouchEnded(engine::Touch*) {
    onTouched();
}
