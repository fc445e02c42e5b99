/*
 * Checks the application object's launch, its language setting and its registration as the single
 * current instance. A subclass records the callbacks it receives and lets a test choose the launch
 * result. Constructing it registers it, and destroying it clears the registration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        // The director records this call, which lets the test see that launching reached it.
        setAnimationInterval(1.0 / 60.0);
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
    bool launchSucceeds = true;
};

class ApplicationTest : public testsupport::EngineTest {};

TEST_F(ApplicationTest, RunAnswersTheLaunchResultAndTheApplicationIsTheOne) {
    RecordingApplication app;
    EXPECT_EQ(Application::getInstance(), &app);
    // Dropping earlier records makes the first entry the one produced by run().
    director()->clearRecordedCalls();
    EXPECT_EQ(app.run(), 0);
    app.launchSucceeds = false;
    // A failed launch gives a nonzero exit code, though the callback has still run, hence two
    // "launched" entries.
    EXPECT_NE(app.run(), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launched", "launched"}));
    EXPECT_EQ(director()->getRecordedCalls().front(), "setAnimationInterval 0.016667");
    EXPECT_EQ(app.getTargetPlatform(), kTargetAndroid);
}

TEST_F(ApplicationTest, LanguageIsJapaneseUnlessATestSetsAnother) {
    RecordingApplication app;
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageJapanese);
    EXPECT_EQ(static_cast<int>(kLanguageJapanese), 9);
    Application::setCurrentLanguageForTesting(kLanguageKorean);
    EXPECT_EQ(static_cast<int>(app.getCurrentLanguage()), 8);
    // The language is a static setting that outlives this application object, so it is set back
    // for later tests.
    Application::setCurrentLanguageForTesting(kLanguageJapanese);
}

TEST_F(ApplicationTest, NoApplicationOnceItIsGone) {
    { RecordingApplication app; }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
