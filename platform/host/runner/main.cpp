// The runner stands where the phone's host application stands: it makes the window, points the engine at the
// packaged assets and a writable directory, and drives the frames.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "RunnerOptions.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"

namespace {

// Has to come before startEngine, so that both roots are set before the view, the director and the
// first scene are made.
bool prepareDirectories(const runner::RunnerOptions& options) {
    std::error_code failure;
    // A directory that already exists leaves failure clear, so the same path can be used run after
    // run; this overload reports through the code where the other one throws.
    std::filesystem::create_directories(options.writable, failure);
    if (failure) {
        std::fprintf(stderr, "runner: cannot create the writable directory %s: %s\n", options.writable.c_str(),
                     failure.message().c_str());
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resources);
    files->setWritablePath(options.writable);
    return true;
}

void startEngine(const runner::RunnerOptions& options) {
    engine::GLView* view = engine::GLView::create();
    view->setFrameSize(static_cast<float>(options.width), static_cast<float>(options.height));
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(engine::Scene::create());
}

// Prints a line whenever the running scene changes.
class SceneTrace {
public:
    // Compares addresses only and neither retains nor reads the remembered scene. m_last starts
    // null, so nothing is printed until a scene runs, and "(none)" appears only after one has
    // gone.
    void afterFrame() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == m_last) return;
        m_last = scene;
        std::printf("frame %llu: scene %s\n", static_cast<unsigned long long>(frames()),
                    scene ? scene->getClassName().c_str() : "(none)");
    }
    static uint64_t frames() { return engine::Director::getInstance()->getTotalFrames(); }

private:
    const engine::Scene* m_last = nullptr;
};

void runFrames(const runner::RunnerOptions& options) {
    engine::Director* director = engine::Director::getInstance();
    // Rounds to the nearest frame: 1.51 s gives 90.6 + 0.5, cut to 91. Zero or negative seconds
    // run no frame.
    const auto frames = static_cast<long long>(options.seconds * 60.0 + 0.5);
    SceneTrace trace;
    // Stays empty in real time. As a local of the function, the manual clock outlasts the
    // destroyInstance call below.
    std::unique_ptr<engine::ScopedManualClock> manualClock;
    if (options.fast) manualClock = std::make_unique<engine::ScopedManualClock>(engine::SystemClock().nowMicros());
    const auto interval = std::chrono::microseconds(16667);
    auto deadline = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames; ++i) {
        if (options.fast) {
            director->step();
        } else {
            // Deadlines advance by a fixed step, not from the current time, so a slow frame is
            // caught up. A frame that starts at 16.7 ms and takes 40 ms ends at 56.7 ms; the
            // deadlines at 33.3 and 50.0 ms then pass without sleeping.
            deadline += interval;
            std::this_thread::sleep_until(deadline);
            director->mainLoop();
        }
        trace.afterFrame();
    }
    // Must precede destroyInstance, because frames() asks the director for its count.
    std::printf("ran %llu frames (%.2f s of game time, %s)\n", static_cast<unsigned long long>(trace.frames()),
                static_cast<double>(frames) / 60.0, options.fast ? "fast" : "real time");
    engine::Director::destroyInstance();
}

}  // namespace

// Exit codes: 2 for bad options, 1 when the writable directory cannot be made, 0 after help or a
// finished run.
int main(int argc, char** argv) {
    runner::RunnerOptions options;
    // Set before parsing, so that parseOptions has the last word.
    options.resources = EMBERFALL_RESOURCES_DIR;
    std::string error;
    if (!runner::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "runner: %s\n%s", error.c_str(), runner::usage().c_str());
        return 2;
    }
    // Answered before prepareDirectories, so asking for help creates nothing on disk.
    if (options.help) {
        std::printf("%s", runner::usage().c_str());
        return 0;
    }
    if (!prepareDirectories(options)) return 1;
    std::printf("runner: window %dx%d, resources %s, writable %s\n", options.width, options.height,
                options.resources.c_str(), options.writable.c_str());
    startEngine(options);
    runFrames(options);
    return 0;
}
