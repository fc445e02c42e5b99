/*
 * Starts the game through the host's entry points and checks what launch, pause and resume do to
 * the engine and to the host. Calls to the host land in a fake registry and engine state sits in
 * singletons, and the tests read both. To look into the middle of a launch, a test installs a
 * first-scene factory; for the middle of a pause or resume it pushes a lifecycle listener. Saved
 * music, effect and memory settings are written before the launch, which applies them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "core/KXAudioEngine.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FullReset.h"
#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/notify/NotificationCounter.h"
#include "engine/resource/Texture2D.h"
#include "engine/storage/UserDefault.h"
#include "fakejni/FakeHost.h"
#include "shell/GameApplication.h"
#include "shell/InitialScene.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"
#include "support/TempDir.h"

using engine::EngineHostEntries;

namespace {

struct CountingListener : KXAppLifecycleListener {
    int backgrounds = 0;
    int foregrounds = 0;
    void onEnterBackground() override { ++backgrounds; }
    void onEnterForeground() override { ++foregrounds; }
};

// A process as the host starts it: packaged assets, a writable and a cache directory, the headless host; the
// first surface makes the game's application.
class GameApplicationTest : public ::testing::Test {
protected:
    // Earlier engine and core state is cleared before the paths are set. The host and the file
    // utilities must get the same cache path, because the launch test expects that path among the
    // search paths.
    GameApplicationTest() {
        engine::resetEngineForTesting();
        coretest::CoreEnvironment::purge();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(m_packaged.path());
        files->setWritablePath(m_writable.path());
        files->setCachePath(cachePath());
        fakejni::HeadlessHostOptions options;
        options.cachePath = cachePath();
        fakejni::installHeadlessHost(m_host.registry(), options);
    }
    ~GameApplicationTest() override {
        EngineHostEntries::resetForTesting();
        // The tests' factories capture local variables by reference, so one left installed would
        // reach into a finished test at the next launch.
        GameApplication::setFirstSceneFactory(nullptr);
        // The default pixel format is static, and the low-memory test leaves it at 16 bits, so it
        // is put back for later tests.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        KXNetwork::purgeSharedNetwork();
        coretest::CoreEnvironment::purge();
        engine::resetEngineForTesting();
    }

    // Lies inside the writable directory and ends in a slash, so callers can append a file name
    // directly. The directory itself is not created here.
    std::string cachePath() const { return m_writable.file("cache") + "/"; }
    static engine::Director* director() { return engine::Director::getInstance(); }

    void launch() {
        EngineHostEntries::surfaceCreated(1280, 720);
        EngineHostEntries::drawFrame();
    }
    // Returns the ids in call order, so comparing the result checks the order as well as the set.
    // The id must be the first argument and a 32-bit integer; otherwise at or std::get throws.
    std::vector<int> notificationIds(const std::string& method) {
        std::vector<int> ids;
        for (const fakejni::HostCall& call : m_host.registry().callsTo(method)) {
            ids.push_back(std::get<int32_t>(call.arguments.at(0)));
        }
        return ids;
    }
    // Needed between phases, because the launch already cancels notifications and its calls would
    // mix with those of a later pause or resume.
    void clearHostCalls() { m_host.registry().clearCalls(); }

    engine::ScopedManualClock m_clock;
    testsupport::TempDir m_packaged;
    testsupport::TempDir m_writable;
    fakejni::FakeHost m_host;
    // Listed in the order in which they are cancelled, since the tests compare element by element.
    const std::vector<int> kAllNotificationIds{200, 400, 500, 100, 101, 102, 103, 104};
};

TEST_F(GameApplicationTest, LaunchSetsTheEngineUpAndRunsTheFirstScene) {
    // The two switches get opposite values, so mixing them up or ignoring the saved data would
    // show.
    KXSaveData::sharedData()->setEnableMusic(false);
    KXSaveData::sharedData()->setEnableSoundEffect(true);
    launch();

    EXPECT_NE(KXUtil::getRootScene(), nullptr) << "the logo scene";
    EXPECT_EQ(director()->getOpenGLView(), EngineHostEntries::glView());
    EXPECT_NEAR(director()->getAnimationInterval(), 1.0 / 60.0, 1e-6);
    EXPECT_FALSE(director()->isDisplayStats());
    // The order is the lookup priority: writable, cache, packaged. The expected entries end in a
    // slash, although the writable and packaged paths were set without adding one.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{m_writable.path() + "/", cachePath(), m_packaged.path() + "/"}));
    EXPECT_FALSE(KXAudioEngine::sharedEngine()->isEnableBGM());
    EXPECT_TRUE(KXAudioEngine::sharedEngine()->isEnableEffect());
    EXPECT_EQ(m_host.registry().callsTo("reportInstallLandingPage").size(), 1u);
    EXPECT_EQ(notificationIds("unRegisterNotification"), kAllNotificationIds);
    EXPECT_EQ(engine::Texture2D::defaultAlphaPixelFormat(), engine::PixelFormat::RGBA8888);
    // Every layout class is known before the first scene reads a layout.
    std::size_t classes = 0;
    const Tovin::LayoutLoader::CustomClass* table = Tovin::LayoutLoader::customClasses(&classes);
    // The fixed count keeps the loop from passing on an empty table, and has to change along with
    // the table.
    ASSERT_EQ(classes, 55u);
    for (std::size_t i = 0; i < classes; ++i) {
        EXPECT_NE(engine::NodeLoaderLibrary::getInstance()->getLoader(table[i].name), nullptr) << table[i].name;
    }
}

TEST_F(GameApplicationTest, WritableFilesShadowCachedAndPackagedOnes) {
    // The name shadow.txt will exist in all three places and cached.txt in the last two, so each
    // lookup has a lower-ranked file to pass over.
    coretest::writeFile(m_packaged.file("shadow.txt"), "packaged");
    coretest::writeFile(m_packaged.file("cached.txt"), "packaged");
    launch();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The fixture only names the cache directory, so it is made before files are written into it.
    files->createDirectory(cachePath());
    coretest::writeFile(m_writable.file("shadow.txt"), "downloaded");
    coretest::writeFile(cachePath() + "shadow.txt", "cached");
    coretest::writeFile(cachePath() + "cached.txt", "cached");
    EXPECT_EQ(files->getStringFromFile("shadow.txt"), "downloaded");
    EXPECT_EQ(files->getStringFromFile("cached.txt"), "cached");
}

TEST_F(GameApplicationTest, LowMemoryModeMakesTexturesSixteenBitFromTheFirstSceneOn) {
    KXSaveData::sharedData()->setLowMemoryMode(true);
    // Starts at the 32-bit format, so the test fails if the factory never runs. Reading inside the
    // factory catches the format before the first scene can load a texture.
    engine::PixelFormat formatAtFirstScene = engine::PixelFormat::RGBA8888;
    GameApplication::setFirstSceneFactory([&] {
        formatAtFirstScene = engine::Texture2D::defaultAlphaPixelFormat();
        return KXRootScene::create();
    });
    launch();
    EXPECT_EQ(formatAtFirstScene, engine::PixelFormat::RGBA4444);
}

TEST_F(GameApplicationTest, RecreatedSurfaceOnlyRestoresGraphicsAndShowsNoFirstSceneAgain) {
    int firstScenes = 0;
    GameApplication::setFirstSceneFactory([&] {
        ++firstScenes;
        return KXRootScene::create();
    });
    launch();
    engine::Scene* first = director()->getRunningScene();
    // Created after the launch, so it counts only what the second surface triggers. The retain
    // keeps it alive across the next frame and is matched by the release at the end.
    engine::NotificationCounter* comeBack = engine::NotificationCounter::create("event_come_to_foreground");
    comeBack->retain();

    EngineHostEntries::surfaceCreated(1280, 720);
    EngineHostEntries::drawFrame();
    EXPECT_EQ(firstScenes, 1);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(comeBack->count(), 1);
    comeBack->release();
}

TEST_F(GameApplicationTest, BackgroundAndForegroundRunTheSystemStepsWithoutAListener) {
    Tovin::NotificationManager::instance()->setEnableNotification(true);
    // The expected delay further down is 3300, which is 300 less than this shield time.
    Tovin::NotificationManager::instance()->setShieldTime(3600);
    launch();
    // Drops the cancellations made at launch; otherwise the check that the pause cancels nothing
    // would fail.
    clearHostCalls();

    EngineHostEntries::pause();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(notificationIds("registerNotification"), (std::vector<int>{200, 400}));
    const fakejni::HostCall shield = m_host.registry().callsTo("registerNotification").at(0);
    EXPECT_EQ(std::get<int32_t>(shield.arguments.at(1)), 3300);
    // Reads the file on disk and not the store in memory, so finding the key proves that the data
    // was written out.
    const std::string stored =
        coretest::readFile(engine::UserDefault::filePathForWritablePath(m_writable.path() + "/"));
    EXPECT_NE(stored.find("lastChatUpdate"), std::string::npos) << "the network cache is saved and flushed";
    EXPECT_TRUE(m_host.registry().callsTo("unRegisterNotification").empty());

    EngineHostEntries::resume();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(notificationIds("unRegisterNotification"), kAllNotificationIds);
}

TEST_F(GameApplicationTest, SwitchedOffNotificationsAreNotScheduledButStillCancelled) {
    Tovin::NotificationManager::instance()->setEnableNotification(false);
    launch();
    clearHostCalls();
    EngineHostEntries::pause();
    EngineHostEntries::resume();
    EXPECT_TRUE(m_host.registry().callsTo("registerNotification").empty());
    // Cancelling ignores the switch, so a notification scheduled before it was turned off can't
    // linger.
    EXPECT_EQ(notificationIds("unRegisterNotification"), kAllNotificationIds);
    Tovin::NotificationManager::instance()->setEnableNotification(true);
}

TEST_F(GameApplicationTest, OnlyTheTopListenerHearsOfThePause) {
    launch();
    // Both listeners live on the stack, so they are popped before the test ends and destroys them.
    CountingListener home, shop;
    home.pushToRootScene();
    shop.pushToRootScene();

    EngineHostEntries::pause();
    EngineHostEntries::resume();
    EXPECT_EQ(shop.backgrounds, 1);
    EXPECT_EQ(shop.foregrounds, 1);
    EXPECT_EQ(home.backgrounds + home.foregrounds, 0);

    // With the top one gone, the listener beneath takes over. Its count is 1 and not 2, because it
    // heard nothing of the first pause.
    shop.popFromRootScene();
    EngineHostEntries::pause();
    EXPECT_EQ(home.backgrounds, 1);
    home.popFromRootScene();
}

}  // namespace

namespace {

// Notes, when a step runs, which of the other steps have already run.
struct StepSnapshot {
    bool installReported = false;
    bool searchPathSet = false;
    bool notificationsCancelled = false;
    bool notificationsScheduled = false;
    bool storeFlushed = false;
    bool animating = false;
};

// The take function must be set before a callback arrives, since calling an empty std::function
// throws.
struct SnapshotListener : KXAppLifecycleListener {
    std::function<StepSnapshot()> take;
    StepSnapshot atBackground, atForeground;
    void onEnterBackground() override { atBackground = take(); }
    void onEnterForeground() override { atForeground = take(); }
};

}  // namespace

TEST_F(GameApplicationTest, LaunchBackgroundAndForegroundStepsRunInTheirOrder) {
    // Empty during the launch, so the snapshot reports no flush then. The lambda captures it by
    // reference, and so the path assigned later is seen even by the copy stored in the listener.
    std::string storePath;
    auto take = [&] {
        StepSnapshot snapshot;
        // The notification and install flags only ask whether a call is in the registry, so they
        // describe the current phase only if the registry was cleared before it.
        snapshot.installReported = !m_host.registry().callsTo("reportInstallLandingPage").empty();
        const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
        snapshot.searchPathSet = !paths.empty() && paths.front() == m_writable.path() + "/";
        snapshot.notificationsCancelled = !m_host.registry().callsTo("unRegisterNotification").empty();
        snapshot.notificationsScheduled = !m_host.registry().callsTo("registerNotification").empty();
        snapshot.storeFlushed = !storePath.empty() && !coretest::readFile(storePath).empty();
        snapshot.animating = director()->isAnimating();
        return snapshot;
    };
    StepSnapshot atFirstScene;
    GameApplication::setFirstSceneFactory([&] {
        atFirstScene = take();
        return KXRootScene::create();
    });
    launch();
    EXPECT_TRUE(atFirstScene.installReported);
    EXPECT_TRUE(atFirstScene.searchPathSet);
    EXPECT_FALSE(atFirstScene.notificationsCancelled) << "notifications are cancelled after the first scene";
    EXPECT_TRUE(take().notificationsCancelled);

    Tovin::NotificationManager::instance()->setEnableNotification(true);
    Tovin::NotificationManager::instance()->setShieldTime(3600);
    SnapshotListener listener;
    listener.take = take;
    listener.pushToRootScene();
    storePath = engine::UserDefault::filePathForWritablePath(m_writable.path() + "/");
    // With the old file and the old host calls gone, what the listener sees can only come from
    // this pause.
    std::remove(storePath.c_str());
    clearHostCalls();
    EngineHostEntries::pause();
    EXPECT_TRUE(listener.atBackground.notificationsScheduled);
    EXPECT_TRUE(listener.atBackground.storeFlushed);
    EXPECT_TRUE(listener.atBackground.animating) << "the frame loop stops after the listener";

    // Clears the registry again, so the cancellation seen in the foreground callback must come
    // from this resume and must have happened before the listener ran.
    clearHostCalls();
    EngineHostEntries::resume();
    EXPECT_TRUE(listener.atForeground.animating) << "the frame loop runs again before the listener";
    EXPECT_TRUE(listener.atForeground.notificationsCancelled);
}

TEST_F(GameApplicationTest, FirstSceneShowsTheLogosThenTheTitle) {
    launch();
    engine::Scene* logos = director()->getRunningScene();
    ASSERT_NE(logos, nullptr);
    bool logoLayer = false;
    for (engine::Node* child : logos->getChildren()) logoLayer |= dynamic_cast<InitialScene*>(child) != nullptr;
    EXPECT_TRUE(logoLayer);
    // The limit is 300 frames of 1/60 s, so 5 s for logos that take 4 s, or about 240 frames. If
    // the scene never changes, the loop still ends and the title check fails.
    for (int frame = 0; frame < 5 * 60 && director()->getRunningScene() == logos; ++frame) {
        director()->advanceSeconds(1.0 / 60.0);
    }
    bool titleLayer = false;
    for (engine::Node* child : director()->getRunningScene()->getChildren()) {
        titleLayer |= dynamic_cast<OpeningScene*>(child) != nullptr;
    }
    EXPECT_TRUE(titleLayer) << "two logos of 2 s each, then the title";
}
