/*
 * Runs the game frame by frame. mainLoop measures elapsed time on the clock, while the step
 * functions supply it and push a manual clock forward; both end in runFrameIfAnimating, which
 * picks dt, and runFrame, which does the work. Scene changes are parked in m_pendingScene until
 * switchScene carries them out. Both scene pointers hold a retain, and the switch hands it from
 * one to the other.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/action/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/node/TouchDelegate.h"
#include "engine/resource/Texture2D.h"

namespace engine {

namespace {

Director* g_director = nullptr;

// Built on first use, so handlers can be registered before a director exists; the list also
// outlasts destroyInstance.
std::vector<std::pair<std::string, std::function<void()>>>& purgeHandlers() {
    static std::vector<std::pair<std::string, std::function<void()>>> handlers;
    return handlers;
}

// Frames stepped by hand move a manual clock with them; the system clock moves by itself.
void advanceInstalledClock(int64_t micros) {
    if (const auto* manual = dynamic_cast<const ManualClock*>(&Clock::current())) {
        const_cast<ManualClock*>(manual)->advanceMicros(micros);
    }
}

// Rounds to the nearest microsecond: 1/60 s is 16666.67 and becomes 16667.
int64_t toMicros(double seconds) {
    return std::llround(seconds * 1e6);
}

std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    Director* director = g_director;
    if (Scene* running = director->m_runningScene) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    safeRelease(director->m_runningScene);
    // A pending scene never entered, so it is released without the exit calls the running one
    // gets.
    safeRelease(director->m_pendingScene);
    safeRelease(director->m_actionManager);
    safeRelease(director->m_scheduler);
    safeRelease(director->m_view);
    // Cleared only after scenes and services are released, so that exit code calling getInstance()
    // still reaches this director instead of creating a new one.
    g_director = nullptr;
    director->release();
    Texture2D::setContentScaleFactor(1.0f);
}

Director::Director() : m_scheduler(new Scheduler()), m_actionManager(new ActionManager()) {}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) {
    assignRetained(m_view, view);
    record("setOpenGLView");
}

Size Director::getWinSize() const {
    Size pixels = getWinSizeInPixels();
    // With a factor of 2, a frame of 960 x 640 pixels is 480 x 320 points.
    return Size(pixels.width / m_contentScale, pixels.height / m_contentScale);
}

Size Director::getWinSizeInPixels() const {
    return m_view ? m_view->getFrameSize() : Size::ZERO;
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0.0f) return;
    m_contentScale = factor;
    // Texture content sizes are pixels over this factor.
    Texture2D::setContentScaleFactor(factor);
}

Point Director::convertToGL(const Point& viewPoint) const {
    // Mirrors y within the height in points: at height 320, y 100 becomes 220. Mirroring twice
    // gives the start value, so convertToUI uses the same formula.
    return Point(viewPoint.x, getWinSize().height - viewPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const {
    return Point(glPoint.x, getWinSize().height - glPoint.y);
}

void Director::setAnimationInterval(double seconds) {
    // Zero or negative seconds keep the old interval. The minimum of 1 matters to advanceSeconds,
    // which subtracts the interval until nothing remains and would never end with 0.
    if (seconds > 0.0) m_intervalMicros = std::max<int64_t>(1, toMicros(seconds));
    record("setAnimationInterval " + formatSeconds(seconds));
}

void Director::setDisplayStats(bool display) {
    m_displayStats = display;
    record(display ? "setDisplayStats 1" : "setDisplayStats 0");
}

void Director::stopAnimation() {
    m_animating = false;
    record("stopAnimation");
}

void Director::startAnimation() {
    // Only a real restart asks for a zero dt; a call while the loop is already running must not
    // swallow a frame's time.
    if (!m_animating) m_nextDeltaZero = true;
    m_animating = true;
    record("startAnimation");
}

void Director::setGLDefaultValues() {
    record("setGLDefaultValues");
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene || (scene == m_runningScene && !m_pendingScene)) return;
    if (scene == m_runningScene) {
        safeRelease(m_pendingScene);  // back to the scene already shown
        return;
    }
    assignRetained(m_pendingScene, scene);
}

TouchDelegateRegistry* Director::getTouchDispatcher() const {
    return TouchDelegateRegistry::current();
}

void Director::addPurgeHandler(const std::string& name, std::function<void()> handler) {
    auto& handlers = purgeHandlers();
    auto it = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == name; });
    if (it != handlers.end()) {
        // The replaced handler keeps its place in the calling order.
        it->second = std::move(handler);
    } else {
        handlers.emplace_back(name, std::move(handler));
    }
}

void Director::purgeCachedData() {
    record("purgeCachedData");
    for (auto& handler : purgeHandlers()) {
        if (handler.second) handler.second();
    }
}

// Frames are timed on the monotonic clock: a user setting the device time must not stall or rush the game.
void Director::mainLoop() {
    int64_t now = Clock::current().monotonicMicros();
    // The first frame has nothing to measure from and gets 0.
    int64_t elapsed = m_hasFrameTime ? std::max<int64_t>(0, now - m_lastFrameMicros) : 0;
    m_lastFrameMicros = now;
    m_hasFrameTime = true;
    runFrameIfAnimating(elapsed);
}

void Director::markFrameTime() {
    m_lastFrameMicros = Clock::current().monotonicMicros();
    m_hasFrameTime = true;
}

void Director::step() {
    stepMicros(m_intervalMicros);
}

void Director::step(float dt) {
    stepMicros(toMicros(std::max(0.0f, dt)));
}

void Director::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

void Director::advanceSeconds(double seconds) {
    // At an interval of 16667, 0.05 s gives steps of 16667, 16667 and 16666 microseconds. The
    // interval is read again each round, so a frame may change it.
    for (int64_t remaining = toMicros(seconds); remaining > 0;) {
        int64_t micros = std::min(remaining, m_intervalMicros);
        stepMicros(micros);
        remaining -= micros;
    }
}

void Director::advanceClockOnly(double seconds) {
    advanceInstalledClock(toMicros(std::max(0.0, seconds)));
    // Moves the reference point along, so the next mainLoop call does not count the skipped time
    // as frame time.
    markFrameTime();
}

void Director::stepMicros(int64_t micros) {
    // The clock moves before the animation check, so time passes even when the loop is stopped.
    advanceInstalledClock(micros);
    markFrameTime();
    runFrameIfAnimating(micros);
}

// A long pause in the background must not reach timers and actions as one huge dt.
void Director::runFrameIfAnimating(int64_t elapsedMicros) {
    if (!m_animating) return;
    float dt = m_nextDeltaZero ? 0.0f : static_cast<float>(elapsedMicros / 1e6);
    // Reached only when a frame runs, so the request for a zero dt survives stopped calls until
    // the first real frame.
    m_nextDeltaZero = false;
    runFrame(dt);
}

void Director::runFrame(float dt) {
    m_deltaTime = dt;
    ++m_totalFrames;
    m_scheduler->update(dt);
    m_actionManager->update(dt);
    switchScene();
    drawScene();
    // Drained last, so objects autoreleased during this frame stay valid through the scene switch
    // and the drawing.
    AutoreleasePool::drainNow();
}

void Director::switchScene() {
    if (!m_pendingScene) return;
    Scene* next = m_pendingScene;  // keeps the pending retain
    // Cleared before any scene callback runs: a replaceScene call made from onExit or onEnter is
    // then kept for the next frame instead of being lost.
    m_pendingScene = nullptr;
    Scene* old = m_runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    m_runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
    // Released last, so the old scene outlives the entry of the new one.
    if (old) old->release();
}

void Director::drawScene() {
    DrawLog& log = DrawLog::screen();
    // Cleared before the scene check, so without a running scene the log is empty rather than left
    // from an earlier frame.
    log.clear();
    if (!m_runningScene) return;
    ModelViewStack::loadIdentity();
    m_runningScene->visit();
}

const DrawLog& Director::getDrawLog() const {
    return DrawLog::screen();
}

}  // namespace engine
