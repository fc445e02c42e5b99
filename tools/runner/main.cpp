// The runner stands where the phone's host application stands: it points the engine at the packaged assets and
// a writable directory, answers the host methods the game calls, and drives the engine through the same entries
// the phone's renderer and activity call.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "RunnerBattle.h"
#include "RunnerHost.h"
#include "RunnerInput.h"
#include "RunnerNames.h"
#include "RunnerOptions.h"
#include "RunnerPicture.h"
#include "RunnerTrace.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/storage/UserDefault.h"
#include "fakejni/FakeHost.h"

namespace {

constexpr std::chrono::microseconds kFrameInterval(16667);
constexpr auto kWorkerWait = std::chrono::seconds(20);

// On the manual clock game time must not run on while an exchange is out, or a run would depend on how fast
// the machine answers: the next frame waits (in real time, bounded) for the worker to finish.
void waitForExchange() {
    KXNetwork* network = KXNetwork::existingNetwork();
    if (!network) return;
    const auto deadline = std::chrono::steady_clock::now() + kWorkerWait;
    while (network->isRequestInFlight() && !network->isResultReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The one place that decides which application the first surface starts.
bool prepareDirectories(const runner::RunnerOptions& options) {
    std::error_code failure;
    std::filesystem::create_directories(options.writable, failure);
    if (failure) {
        std::fprintf(stderr, "runner: cannot create the writable directory %s: %s\n", options.writable.c_str(),
                     failure.message().c_str());
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(options.resources);
    files->setWritablePath(options.writable);
    files->setCachePath(runner::cachePathOf(options));
    return true;
}

// The game's log as the default sink writes it, with the roles of the home buttons beside their tags. It goes to
// the trace's own stream: through two streams (a test's two pipes) a busy machine would reorder the lines.
void writeLogLine(engine::LogLevel level, const std::string& message) {
    if (level == engine::LogLevel::Debug) return;
    int tag = 0;
    char tail = 0;
    const std::string role =
        std::sscanf(message.c_str(), "home: button %d%c", &tag, &tail) == 1 ? runner::homeButtonRole(tag) : "";
    runner::flushTrace();
    std::fprintf(stdout, "%s%s\n", message.c_str(), role.empty() ? "" : (" (" + role + ")").c_str());
}

// The save file of a device that played these tutorials, marked as the home screen first shows: a new install's
// registration starts the save file over before that.
void markSeenTutorials(const runner::RunnerOptions& options, bool& marked) {
    if (marked || !KXMainGameLayer::sharedMainGameLayer()) return;
    marked = true;
    for (const int step : options.seenTutorials) KXSaveData::sharedData()->setOnGameTutorial(step);
}

// Frames as the renderer delivers them: 60 a second in real time, or back to back on a manual clock that each
// frame moves on by one interval.
void runFrames(const runner::RunnerOptions& options, runner::RunnerTrace& trace, runner::ScriptedInput& input,
               runner::RunnerHost& phone, runner::RunnerBattle* battle) {
    const auto frames = static_cast<long long>(options.seconds * 60.0 + 0.5);
    std::unique_ptr<engine::ScopedManualClock> manualClock;
    if (options.fast) manualClock = std::make_unique<engine::ScopedManualClock>(engine::SystemClock().nowMicros());
    auto deadline = std::chrono::steady_clock::now();
    long long ran = 0;
    bool tutorialsMarked = false;
    while (ran < frames && !(battle != nullptr && battle->isDone())) {
        if (manualClock) {
            waitForExchange();
            manualClock->advanceMicros(kFrameInterval.count());
        } else {
            deadline += kFrameInterval;
            std::this_thread::sleep_until(deadline);
        }
        engine::EngineHostEntries::drawFrame();
        ++ran;
        const double seconds = static_cast<double>(ran) / 60.0;
        markSeenTutorials(options, tutorialsMarked);
        trace.afterFrame();
        phone.afterFrame(seconds);
        input.afterFrame(seconds);
        if (battle != nullptr) battle->afterFrame(seconds);
    }
    runner::flushTrace();
    std::printf("ran %lld frames (%.2f s of game time, %s)\n", ran, static_cast<double>(ran) / 60.0,
                options.fast ? "fast" : "real time");
}

// False when a picture the options ask for could not be written.
bool run(const runner::RunnerOptions& options) {
    fakejni::FakeHost host;
    runner::RunnerHost phone(host, options);
    if (!options.server.empty() || !options.staticHost.empty())
        KXApi::setServerUrls(options.server, options.staticHost);

    runner::RunnerTrace trace;
    runner::ScriptedInput input(options, host.env());
    engine::EngineHostEntries::surfaceCreated(options.width, options.height);
    std::unique_ptr<runner::RunnerBattle> battle;
    if (options.battle)
        battle = std::make_unique<runner::RunnerBattle>(options.width, options.height, options.picture,
                                                        options.writable, host.env());
    runFrames(options, trace, input, phone, battle.get());
    trace.printEnd();
    bool pictured = true;
    // A battle run takes its pictures during the battle.
    if (battle) {
        pictured = battle->picturesWritten();
    } else if (!options.picture.empty()) {
        pictured = runner::writePicture(options.picture, options.width, options.height);
        if (pictured) std::printf("picture of the last frame: %s\n", options.picture.c_str());
    }
    engine::Director::destroyInstance();
    // As the host's stop does: nothing the game stored may be lost with the process.
    engine::UserDefault::destroyInstance();
    return pictured;
}

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so the trace keeps its order beside what the game writes to stderr.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    runner::RunnerOptions options;
    options.resources = EMBERFALL_RESOURCES_DIR;
    std::string error;
    if (!runner::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "runner: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", runner::usage().c_str());
        return 0;
    }
    if (options.checkOnly) return 0;
    if (!prepareDirectories(options)) return 1;
    std::printf("runner: window %dx%d, resources %s, writable %s\n", options.width, options.height,
                options.resources.c_str(), options.writable.c_str());
    engine::Log::setSink(writeLogLine);
    const bool pictured = run(options);
    engine::Log::setSink(nullptr);
    return pictured ? 0 : 1;
}
