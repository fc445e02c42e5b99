#pragma once

#include <functional>

namespace engine {

class Application;
class GLView;

// What the host's renderer and activity deliver to the engine, always on the engine's thread. The natives of
// the engine's host-side class (EngineHost.h) call these; the runner and the tests call them directly.
class EngineHostEntries {
public:
    // How the game's application object is made; the first surface makes the one of the process.
    using ApplicationFactory = std::function<Application*()>;
    static void setApplicationFactory(ApplicationFactory factory);

    // The renderer entry, each time the GL surface is created (size in pixels). The first time: a GL view of
    // that frame size, the application made and run (its launch attaches the view to the director). Every
    // later time the GL context was lost with the surface, so only GL state comes back: the state cache is
    // forgotten, the default shaders, the draw primitives and every cached texture load again, then
    // "event_come_to_foreground" is posted and the director's default GL values are set. The application is
    // not made again.
    static void surfaceCreated(int width, int height);
    // The view the first surface made; null before it.
    static GLView* glView();

    // One frame, timed by the engine's clock.
    static void drawFrame();

    // Touches in view pixels (y down) with the host's pointer ids.
    static void touchesBegin(int id, float x, float y);
    static void touchesMove(int count, const int ids[], const float xs[], const float ys[]);
    static void touchesEnd(int id, float x, float y);
    static void touchesCancel(int count, const int ids[], const float xs[], const float ys[]);

    // The activity pauses and resumes: the application's background and foreground callbacks, once it exists.
    static void pause();
    static void resume();

    // Deletes the application and lets the view go, so a test starts from a process without either.
    static void resetForTesting();
};

}  // namespace engine
