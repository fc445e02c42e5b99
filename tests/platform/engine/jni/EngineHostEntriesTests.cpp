/*
 * Drives the static host entries in the order a host would call them and checks what reaches the
 * application, the director and the view. The fixture installs a factory that builds a
 * RecordingApplication, and the first surfaceCreated is what puts it to use. Calls on the
 * application land in the fixture's Lifecycle, touches land in a RecordingSink as short strings,
 * and GL calls are read back from the director's own record. The entries, the director and the
 * notification center are shared by the whole process, so TearDown resets them between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/notify/NotificationCounter.h"

namespace {

using engine::EngineHostEntries;

// Lives in the fixture and not in the application, so a test can read it whether or not an
// application was ever made.
struct Lifecycle {
    int made = 0;
    std::vector<std::string> calls;
};

class RecordingApplication : public engine::Application {
public:
    explicit RecordingApplication(Lifecycle& lifecycle) : m_lifecycle(lifecycle) { ++m_lifecycle.made; }
    bool applicationDidFinishLaunching() override {
        // The view must already exist when launching starts. Handing it to the director here is
        // what lets the first test read 1920 by 1080 back as the window size.
        engine::Director::getInstance()->setOpenGLView(EngineHostEntries::glView());
        m_lifecycle.calls.push_back("launched");
        return true;
    }
    void applicationDidEnterBackground() override { m_lifecycle.calls.push_back("background"); }
    void applicationWillEnterForeground() override { m_lifecycle.calls.push_back("foreground"); }

private:
    Lifecycle& m_lifecycle;
};

class RecordingSink : public engine::TouchInputSink {
public:
    void touchesBegan(int count, const int ids[], const float xs[], const float ys[]) override {
        record("began", count, ids, xs, ys);
    }
    void touchesMoved(int count, const int ids[], const float xs[], const float ys[]) override {
        record("moved", count, ids, xs, ys);
    }
    void touchesEnded(int count, const int ids[], const float xs[], const float ys[]) override {
        record("ended", count, ids, xs, ys);
    }
    void touchesCancelled(int count, const int ids[], const float xs[], const float ys[]) override {
        record("cancelled", count, ids, xs, ys);
    }
    std::vector<std::string> events;

private:
    // Turns one batch into one string, so grouping is checked along with the values: two touches
    // moved together give "moved 3@110,210 4@500,600". Coordinates are cut to whole numbers, which
    // keeps the expected text free of decimals.
    void record(const char* phase, int count, const int ids[], const float xs[], const float ys[]) {
        std::string event = phase;
        for (int i = 0; i < count; ++i) {
            event += " " + std::to_string(ids[i]) + "@" + std::to_string(static_cast<int>(xs[i])) + "," +
                     std::to_string(static_cast<int>(ys[i]));
        }
        events.push_back(event);
    }
};

class EngineHostEntriesTest : public testing::Test {
protected:
    void SetUp() override {
        // The lambda captures the fixture and runs only when a surface asks for an application, so
        // it must not stay installed after the fixture is gone.
        EngineHostEntries::setApplicationFactory([this] { return new RecordingApplication(lifecycle); });
    }
    void TearDown() override {
        EngineHostEntries::resetForTesting();
        EngineHostEntries::setApplicationFactory(nullptr);
        engine::Director::destroyInstance();
        engine::NotificationCenter::destroyInstance();
    }
    bool directorRecorded(const std::string& call) const {
        const auto& calls = engine::Director::getInstance()->getRecordedCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    Lifecycle lifecycle;
};

TEST_F(EngineHostEntriesTest, TheFirstSurfaceSizesTheViewAndMakesAndRunsTheApplication) {
    EngineHostEntries::surfaceCreated(1920, 1080);

    EXPECT_EQ(lifecycle.made, 1);
    EXPECT_EQ(lifecycle.calls, (std::vector<std::string>{"launched"}));
    ASSERT_NE(EngineHostEntries::glView(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getWinSizeInPixels(), engine::Size(1920, 1080));
}

TEST_F(EngineHostEntriesTest, ALaterSurfaceOnlyRestoresGLStateAndPostsTheForegroundEvent) {
    EngineHostEntries::surfaceCreated(1280, 720);
    // Made after the first surface, so the count of 1 below can only come from the second one.
    engine::NotificationCounter* foreground = engine::NotificationCounter::create("event_come_to_foreground");
    // Drops what the first surface recorded; otherwise its GL calls could satisfy the check for
    // setGLDefaultValues.
    engine::Director::getInstance()->clearRecordedCalls();

    EngineHostEntries::surfaceCreated(1280, 720);

    EXPECT_EQ(lifecycle.made, 1);
    EXPECT_EQ(lifecycle.calls, (std::vector<std::string>{"launched"}));
    EXPECT_EQ(foreground->count(), 1);
    EXPECT_TRUE(directorRecorded("setGLDefaultValues"));
}

TEST_F(EngineHostEntriesTest, PauseAndResumeReachTheApplicationOnlyOnceItExists) {
    // With no surface yet there is nothing to forward to, and neither call may make the
    // application early.
    EngineHostEntries::pause();
    EngineHostEntries::resume();
    EXPECT_EQ(lifecycle.made, 0);

    EngineHostEntries::surfaceCreated(1280, 720);
    EngineHostEntries::pause();
    EngineHostEntries::resume();
    EXPECT_EQ(lifecycle.calls, (std::vector<std::string>{"launched", "background", "foreground"}));
}

TEST_F(EngineHostEntriesTest, TouchesGoToTheViewInHostPixelsAndAreDroppedBeforeTheFirstSurface) {
    RecordingSink sink;
    engine::GLView::setTouchInputSink(&sink);
    // Sent before there is a view. It must leave no trace, so the expected list starts with the
    // touch at 100,200.
    EngineHostEntries::touchesBegin(3, 10, 20);
    EngineHostEntries::surfaceCreated(1280, 720);

    EngineHostEntries::touchesBegin(3, 100, 200);
    const int ids[] = {3, 4};
    const float xs[] = {110, 500};
    const float ys[] = {210, 600};
    EngineHostEntries::touchesMove(2, ids, xs, ys);
    EngineHostEntries::touchesEnd(3, 120, 220);
    // Passes a batch of one by pointing at the second element of each array, which is id 4 at
    // 500,600.
    EngineHostEntries::touchesCancel(1, &ids[1], &xs[1], &ys[1]);
    // The sink is a local held through a static setter, so it is taken out before it goes out of
    // scope.
    engine::GLView::setTouchInputSink(nullptr);

    EXPECT_EQ(sink.events, (std::vector<std::string>{"began 3@100,200", "moved 3@110,210 4@500,600", "ended 3@120,220",
                                                     "cancelled 4@500,600"}));
}

TEST_F(EngineHostEntriesTest, WithoutAFactoryTheSurfaceStillGetsItsView) {
    // Undoes what SetUp installed. The view must not depend on an application being made.
    EngineHostEntries::setApplicationFactory(nullptr);
    EngineHostEntries::surfaceCreated(1280, 720);
    EXPECT_NE(EngineHostEntries::glView(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

}  // namespace
