// The home screen's rotating banner over the banners the static host gave: no wipe while one banner is ready, the
// wipe between two, a picture with no size passed over, and a touch that leaves the banner opening nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Event/EventInformation.h"
#include "Event/KXAdvertisementBanner.h"
#include "core/KXFileUtil.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Scale9Sprite.h"
#include "fakejni/FakeHost.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using testsupport::CannedResponse;
using Tovin::EventInformation;

// GoogleTest takes ownership of the environment, so nothing here deletes it. Initialising a
// namespace-scope variable registers it before RUN_ALL_TESTS can start.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

class AdvertisementBannerTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        LoopbackRoadFixture::SetUp();
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_cache.path() + "/";
        fakejni::installHeadlessHost(m_host.registry(), options);
        // The handler looks into m_files anew at each request, so a test can add pictures after
        // set-up. A path that is not in the map gets a 404.
        staticHost.setHandler([this](const testsupport::RecordedRequest& request) {
            const std::string path = request.uri.substr(request.uri.find('/', request.uri.find("://") + 3));
            auto found = m_files.find(path);
            return found == m_files.end() ? CannedResponse::withStatus(404, "") : found->second;
        });
        // EventInformation is one instance shared by the tests, so banners left from an earlier
        // case have to go before the banner node is created.
        EventInformation::Instance()->reset();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_banner = KXAdvertisementBanner::create();
        ASSERT_NE(m_banner, nullptr);
        m_scene->addChild(m_banner);
        stepFrame();
    }
    void TearDown() override {
        EventInformation::Instance()->reset();
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
    }

    // The banners as the banner list names them, fetched into the cache.
    void ready(const std::map<std::string, std::string>& pictures) {
        engine::Array* urls = engine::Array::create();
        for (const auto& [name, bytes] : pictures) {
            // The picture must be on the host before the list is handed over below, because the
            // list starts the fetch. The map sorts by name, so a.png comes before b.png in the
            // list whatever order a test writes.
            m_files["/ad/" + name] = CannedResponse::ok(bytes);
            urls->addObject(engine::String::create(staticHost.baseUrl() + "/ad/" + name));
        }
        EventInformation::Instance()->setAdvertisementBanners(urls);
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(stepUntil([] { return EventInformation::Instance()->isBannersLoaded(); }, 30.0));
    }
    // Game time passes until the banner's next turn.
    void nextTurn() {
        // The condition never holds, so the call ends only at its time limit, one full kInterval.
        stepUntil([] { return false; }, KXAdvertisementBanner::kInterval, 0.25f);
    }

    // Members are destroyed in reverse order, so the directory outlives the host that was given
    // its path.
    testsupport::TempDir m_cache;
    fakejni::FakeHost m_host;
    std::map<std::string, CannedResponse> m_files;
    engine::Scene* m_scene = nullptr;
    KXAdvertisementBanner* m_banner = nullptr;
};

TEST_F(AdvertisementBannerTest, OneReadyBannerShowsAgainEveryTurnWithoutAWipe) {
    ready({{"a.png", testimages::png(70, 33)}});
    nextTurn();
    engine::Sprite* banner = m_banner->getBanner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FLOAT_EQ(banner->getScaleX(), 5.0f) << "350 / 70";
    EXPECT_FLOAT_EQ(banner->getScaleY(), 3.0f) << "99 / 33";
    EXPECT_FLOAT_EQ(m_banner->getFrame()->getPositionX(), 175.0f);
    // Counted after the first picture is up, so a folding copy added at the next turn would show
    // as one child more.
    const std::size_t children = m_banner->getChildrenCount();
    nextTurn();
    EXPECT_EQ(m_banner->getChildrenCount(), children) << "no folding copy";
    EXPECT_EQ(banner->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(banner->getScaleX(), 5.0f);
}

TEST_F(AdvertisementBannerTest, TwoReadyBannersWipeIntoEachOtherInHalfASecond) {
    ready({{"a.png", testimages::png(70, 33)}, {"b.png", testimages::png(35, 99)}});
    nextTurn();
    const std::size_t children = m_banner->getChildrenCount();
    // Calling the turn directly lets no frame pass, so the checks below see the wipe at its very
    // start: the copy added and the new picture still at zero width.
    m_banner->updateBanner(0.0f);
    engine::Sprite* banner = m_banner->getBanner();
    EXPECT_EQ(m_banner->getChildrenCount(), children + 1) << "the old picture folds away beside the new one";
    EXPECT_FLOAT_EQ(banner->getScaleX(), 0.0f);
    // The extra 0.1 carries the game past the end of the wipe, where the new picture has its full
    // width and the copy is gone.
    stepUntil([] { return false; }, KXAdvertisementBanner::kWipeSeconds + 0.1, 0.05f);
    // The scales also tell which picture is up: b.png is 35 x 99, so it needs 350 / 35 = 10 across
    // and 99 / 99 = 1 down, where a.png would need 5 and 3.
    EXPECT_FLOAT_EQ(banner->getScaleX(), 10.0f) << "350 / 35";
    EXPECT_FLOAT_EQ(banner->getScaleY(), 1.0f);
    EXPECT_EQ(m_banner->getChildrenCount(), children) << "the folded copy removed itself";
}

TEST_F(AdvertisementBannerTest, APictureWithoutASizeIsPassedOver) {
    // A real picture whose header says 0 x 0 cannot be made; the engine's virtual images stand in for it.
    ready({{"a.png", testimages::png(70, 33)}});
    engine::Image::registerVirtualImage(KXFileUtil::cacheFilePath("banners/a.png"), 0, 0);
    nextTurn();
    // EXPECT rather than ASSERT: a failure here still reaches the line that takes the virtual
    // image out again.
    EXPECT_FALSE(m_banner->getBanner()->isVisible());
    engine::Image::unregisterVirtualImage(KXFileUtil::cacheFilePath("banners/a.png"));
}

TEST_F(AdvertisementBannerTest, ATouchThatLeavesTheBannerIsCancelled) {
    ready({{"a.png", testimages::png(70, 33)}});
    nextTurn();
    engine::Touch* touch = new engine::Touch;
    // Points are given in the banner's own space and converted, so the case does not depend on
    // where the banner lies in the scene. The picture is 350 wide, so x = 100 is on it and x = 600
    // below is off it.
    const engine::Point on = m_banner->convertToWorldSpace(engine::Point(100.0f, 0.0f));
    touch->start(1, on, on);
    ASSERT_TRUE(m_banner->onTouchBegan(touch));
    EXPECT_TRUE(m_banner->isTouching());
    EXPECT_FALSE(m_banner->onTouchBegan(touch)) << "one touch at a time";
    const engine::Point off = m_banner->convertToWorldSpace(engine::Point(600.0f, 300.0f));
    touch->moveTo(off, off);
    m_banner->onTouchMoved(touch);
    EXPECT_FALSE(m_banner->isTouching()) << "the end of this touch opens no notice";
    EXPECT_EQ(m_banner->getFrame()->getColor(), engine::Color3B::WHITE);
    // Gives up the reference that came with new.
    touch->release();
}

}  // namespace
