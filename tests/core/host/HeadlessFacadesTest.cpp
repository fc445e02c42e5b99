/*
 * Checks the game's facades against an in-process host that does real work, such as naming a cache
 * directory that exists on disk. InProcessHost installs that host's methods into the registry
 * before each test, and a test that calls withoutHost() drops them again to see what the facades
 * manage alone. The connection state tests start from the empty host instead and register the one
 * answer they need. The last test follows a movie player from opening to repeated closing.
 */
#include <filesystem>

#include "HostTestSupport.h"
#include "core/KXDevice.h"
#include "core/KXFileUtil.h"
#include "core/KXMoviePlayer.h"
#include "core/KXMoviePlayerProtocol.h"
#include "core/KXOS.h"
#include "core/KXReward.h"
#include "core/KXSocialAccess.h"

namespace {

namespace fs = std::filesystem;

class InProcessHost : public hosttest::HostTest {
protected:
    // The base class has already built the environment and the host when this body runs, so both
    // the temporary path and the registry can be used here.
    InProcessHost() {
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_environment.file("host-cache");
        fakejni::installHeadlessHost(registry(), options);
    }
};

TEST_F(InProcessHost, GivesTheRunnerRealDensityCacheDirectoryAndDirectories) {
    EXPECT_EQ(KXDevice::getDeviceDIPScale(), 1.0f);
    const std::string cache = KXDevice::getCachePath();
    // The option has no trailing slash but the facade's answer does, so names can be appended
    // directly, as is done for the nested path below.
    EXPECT_EQ(cache, m_environment.file("host-cache") + "/");
    EXPECT_TRUE(fs::is_directory(cache));

    const std::string nested = cache + "banners/event/";
    EXPECT_FALSE(KXOS::isDirectory(nested));
    // Two levels, banners and event, have to appear from this one call, because nothing earlier in
    // the test made the outer one.
    EXPECT_TRUE(KXOS::makeDirectory(nested, 0700));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(KXOS::isDirectory(nested));
    EXPECT_FALSE(KXOS::makeDirectory(""));

    ASSERT_TRUE(KXFileUtil::saveToCache("banners/event/top.png", "png", 3));
    EXPECT_TRUE(fs::is_regular_file(nested + "top.png"));
}

TEST_F(InProcessHost, ResetsTheKeyValueStoreThroughTheHost) {
    engine::UserDefault::getInstance()->setIntegerForKey("lastChatUpdate", 5);

    KXOS::resetUserDefault();

    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("lastChatUpdate"));
    // The missing key alone would not prove that the host was asked, since the next test gets the
    // same result without one. The recorded call does.
    EXPECT_EQ(registry().callsTo("resetPreferences").size(), 1u);
}

TEST_F(InProcessHost, WithoutAnyHostTheStoreIsStillReset) {
    withoutHost();
    engine::UserDefault::getInstance()->setIntegerForKey("lastChatUpdate", 5);
    KXOS::resetUserDefault();
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("lastChatUpdate"));
}

TEST_F(InProcessHost, PlatformAnswersNeedNoHost) {
    withoutHost();
    EXPECT_EQ(KXDevice::getTemporaryFolderPath(), "/sdcard/RTemp/");
    EXPECT_EQ(KXOS::getDLAssetDirectory(), engine::FileUtils::getInstance()->getWritablePath());
    EXPECT_EQ(KXOS::getIDFA(), "");
    EXPECT_TRUE(KXOS::isAndroid());
    EXPECT_FALSE(KXOS::isIPad() || KXOS::is4Inch() || KXOS::isRetina() || KXOS::is_iTouch("iPod5,1"));
    EXPECT_TRUE(KXSocialAccess::checkSocialFrameworkAvailable());
    KXSocialAccess* social = engine::createWithInit<KXSocialAccess>();
    ASSERT_NE(social, nullptr);
}

TEST_F(InProcessHost, ANullUrlSchemeReachesNoHost) {
    KXOS::openUrlScheme(nullptr);
    EXPECT_TRUE(registry().callsTo("openUrlScheme").empty());
}

// The offer wall is only offered where the game server switched it on for the player.
TEST_F(InProcessHost, WithoutTheOfferWallFlagTheOfferWallAndItsBannersReachNoHost) {
    // The host is set to answer true, so the false expected below can only come from the flag in
    // the network cache.
    registry().answer({fakejni::kEmberfallClass, "isEnableOfferWall", "()Z"}, true);
    KXNetwork::sharedNetrork()->getNetworkCache()->setOfferWallAvailable(false);

    EXPECT_FALSE(KXReward::isEnableShowOfferWall());
    KXReward::openBanner(true, true);
    KXReward::closeBanner();

    for (const char* method : {"isEnableOfferWall", "offerBannerOpen", "offerBannerClose"})
        EXPECT_TRUE(registry().callsTo(method).empty()) << method;
}

class ConnectionStates : public hosttest::HostTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConnectionStates, MapTheHostsStateToTheGames) {
    registry().answer({fakejni::kEmberfallClass, "getConnectionState", "()I"}, int32_t{GetParam().first});
    EXPECT_EQ(KXSocialAccess::getConnectionState(), GetParam().second);
}

// Each pair holds the host's state and then the game's: a host answering 200 must come out as 5.
// The values 300, 0 and -1 all become 0.
INSTANTIATE_TEST_SUITE_P(HostStates, ConnectionStates,
                         testing::Values(std::pair{100, 1}, std::pair{101, 2}, std::pair{200, 5}, std::pair{201, 6},
                                         std::pair{202, 7}, std::pair{300, 0}, std::pair{0, 0}, std::pair{-1, 0}));

class MovieListener : public KXMoviePlayerProtocol {
public:
    void onStartMovie() override {}
    void onFinishedMovie() override { ++finished; }
    void onTouched() override {}
    void onFailed() override {}
    int finished = 0;
};

TEST_F(InProcessHost, MoviePlaysMutedWhileMusicIsOffAndEveryCloseTellsTheDelegate) {
    KXSaveData::sharedData()->setEnableMusic(false);
    KXMoviePlayer player;
    MovieListener listener;

    EXPECT_TRUE(player.open("em_op.mp4", -1));
    // The true follows from music being switched off above. The -1 given to open is not among the
    // arguments the host receives.
    EXPECT_EQ(lastCall(), "playMovie(\"em_op.mp4\", true)");

    player.close();
    EXPECT_TRUE(player.isClosed());
    // The first close ran before a delegate was set, so nothing was counted. The two later ones
    // each notify, although the player is already closed, which gives the 2 below.
    EXPECT_EQ(listener.finished, 0);
    player.setDelegate(&listener);
    player.close();
    player.close();
    EXPECT_EQ(listener.finished, 2);
}

}  // namespace
