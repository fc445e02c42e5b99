#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class DrawLog;
class GLView;
class Scene;
class Scheduler;
class TouchDelegateRegistry;

// The director runs the frame loop and owns the scene being shown. One frame, in this order:
//   1. advance the clock by dt;
//   2. scheduler (per-frame updates by priority, then interval timers);
//   3. action manager;
//   4. pending scene switch;
//   5. visit and draw of the running scene (into the screen draw log);
//   6. drain the autorelease pool.
// A replacement therefore takes effect during the frame after it was asked for, after that frame's timers and
// actions; the old scene exits before the new one enters. There are no transitions and no scene stack.
class Director : public Ref {
public:
    static Director* getInstance();
    // Tears the director down: the running scene exits and is cleaned up, scheduler and action manager go.
    static void destroyInstance();

    // --- Window ---
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    // Frame size in points (pixels / content scale) and in pixels; zero without a GL view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return m_contentScale; }
    // View coordinates (y down) to GL coordinates (y up) and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    // --- Frame loop settings ---
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_intervalMicros / 1e6; }
    void setDisplayStats(bool display);
    bool isDisplayStats() const { return m_displayStats; }
    // A stopped loop lets time pass but runs no frame; the first frame after a restart gets dt = 0.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void setGLDefaultValues();

    // --- Scenes ---
    void runWithScene(Scene* scene);
    // Only remembers the scene; the switch happens in the next frame. A second call before it replaces the
    // pending scene; replacing with the running scene does nothing.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_runningScene; }

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    // The installed touch dispatcher (one that ignores everything until there is one).
    TouchDelegateRegistry* getTouchDispatcher() const;

    // Caches register what purging drops; a handler registered again under the same name replaces the old one.
    static void addPurgeHandler(const std::string& name, std::function<void()> handler);
    void purgeCachedData();

    // --- Driving frames ---
    // One frame timed by the clock (the real-time driver).
    void mainLoop();
    // One frame of dt seconds, advancing a manual clock by dt (tests and the fast driver).
    void step();
    void step(float dt);
    void stepFrames(int frames);
    // As many frames as needed at the frame interval, the last one shorter, so time advances exactly by s.
    void advanceSeconds(double seconds);
    // Time passes, no frame runs (the application in the background).
    void advanceClockOnly(double seconds);
    uint64_t getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }

    // The screen's draw log of the last frame.
    const DrawLog& getDrawLog() const;

    // Window and loop calls as they were made ("setAnimationInterval 0.016667", "stopAnimation", ...).
    const std::vector<std::string>& getRecordedCalls() const { return m_calls; }
    void clearRecordedCalls() { m_calls.clear(); }

private:
    Director();
    ~Director() override;

    void stepMicros(int64_t micros);
    void markFrameTime();
    void runFrameIfAnimating(int64_t elapsedMicros);
    void runFrame(float dt);
    void switchScene();
    void drawScene();
    void record(std::string call) { m_calls.push_back(std::move(call)); }

    GLView* m_view = nullptr;
    float m_contentScale = 1.0f;
    int64_t m_intervalMicros = 16667;
    bool m_displayStats = false;
    bool m_animating = true;
    bool m_nextDeltaZero = false;  // set by a restart of the loop

    Scene* m_runningScene = nullptr;
    Scene* m_pendingScene = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;

    int64_t m_lastFrameMicros = 0;  // monotonic
    bool m_hasFrameTime = false;
    uint64_t m_totalFrames = 0;
    float m_deltaTime = 0.0f;
    std::vector<std::string> m_calls;
};

}  // namespace engine
