// The running event as the user data and the event answers tell it, and the banners it fetches from the loopback
// static host into a temporary cache directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Event/EventData.h"
#include "Event/EventInformation.h"
#include "Event/EventUtil.h"
#include "core/KXFileUtil.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "fakejni/FakeHost.h"
#include "support/LoopbackRoad.h"
#include "support/MasterDataScope.h"
#include "support/TestImages.h"

namespace {

using testsupport::CannedResponse;
using Tovin::EventInformation;

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

EventInformation* events() {
    return EventInformation::Instance();
}

// Goes through KXJson, so values have the same types as in a parsed answer, for instance a text
// where a number belongs.
void setEvent(const char* json) {
    events()->setEventInfo(KXJson::parseJsonToDictionary(json));
}

class EventKnowledge : public ::testing::Test {
protected:
    void SetUp() override {
        events()->reset();
        // Sets the corrected time from the clock's own reading. The manual clock and the master
        // data are members, so both are in place before SetUp runs.
        KXTimeStamp::setCorrectTime(static_cast<int>(KXTimeStamp().absoluteTime()));
    }
    void TearDown() override { events()->reset(); }

    // The cases give dates as offsets in seconds from this time, so they hold whatever time the
    // clock starts at.
    static int64_t now() { return KXTimeStamp().absoluteTime(); }

    engine::ScopedManualClock m_clock;
    testsupport::MasterDataScope m_master{{"event"}};
};

TEST_F(EventKnowledge, AnEventIsHeldFromItsBeginUntilItsEndAndThreeDaysMoreUnlessItIsARaid) {
    // Three days are 3 * 86400 = 259200 seconds. An end 259199 seconds ago leaves one second and
    // is still held; at 259200 the time is up, so the limit itself is outside. A raid has no such
    // extra time: an end of exactly now is already over. The row with an empty kind lies inside
    // its dates and is still not held, and the last row begins 10 seconds from now.
    const struct {
        const char* kind;
        int64_t begin;
        int64_t end;
        bool held;
    } cases[] = {
        {"gvg", -1000000, -259199, true},
        {"gvg", -1000000, -259200, false},
        {"raidboss", -100, 1, true},
        {"raidboss", -100, 0, false},
        {"gvg", 0, 0, true},
        {"", -100, 100, false},
        {"gvg", 10, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.begin) + ".." + std::to_string(c.end));
        // Without this the kind and dates of the row before would still be known.
        events()->reset();
        events()->setEventInfo(KXJson::parseJsonToDictionary(std::string(R"({"type":")") + c.kind + "\"}"));
        // Dates of 0 and 0 mean that none were given, and such an event counts as held. They are
        // passed as plain zeros, since adding now() would turn them into real dates.
        const bool undated = c.begin == 0 && c.end == 0;
        events()->setEventDate(undated ? 0 : now() + c.begin, undated ? 0 : now() + c.end);
        EXPECT_EQ(events()->isEventHeld(), c.held);
        EXPECT_EQ(events()->isRaidEventHeld(), c.held && std::string(c.kind) == "raidboss");
    }
}

TEST_F(EventKnowledge, TheUserDataSetsTheKindTheSaleAndTheCardBonusesPairByPair) {
    // Card 12 is named by pairs 1 and 4, with 30 and 50, to show which one counts. Pairs 2 and 3
    // give the targets 30 and 31 negative bonuses, pair 5 has a text for its card, and pair 6
    // names card 40. The sale keys are read in exactly this spelling.
    setEvent(R"({"type":"gvg","sale":{"training_complete_cost_percent":40,"traning_cost_percent":70},
                "specialcard1":12,"specialcardTargetBonus1":30,"specialcard4":12,"specialcardTargetBonus4":50,
                "specialcard2":30,"specialcardTargetBonus2":-5,"specialcard3":31,"specialcardTargetBonus3":-3,
                "specialcard5":"x","specialcardTargetBonus5":99,"specialcard6":40,"specialcardTargetBonus6":7})");
    EXPECT_EQ(events()->getEventKind(), "gvg");
    EXPECT_EQ(events()->getTrainingCompleteCostPercent(), 40);
    EXPECT_EQ(events()->getTrainingCostPercent(), 70);
    EXPECT_EQ(events()->getCardSpecialAttackRate(12), 30) << "the first pair naming a card wins";
    // The two targets give -5 and -3, so even the better one is below the floor of 0.
    EXPECT_EQ(events()->getCardSpecialAttackRate(20), 0) << "a two-effect card never goes below 0";
    // Asks for card 0 because a text read as the number 0 would have stored the 99 there.
    EXPECT_EQ(events()->_getCardSpecialAttackRate(0), 0) << "a pair that is no number is left out";
    EXPECT_EQ(events()->getCardSpecialAttackRate(40), 0) << "a card without its magic record has no bonus";

    // The new pairs replace the old ones: card 20 now has 10 and 25 to choose from. The sale is
    // absent here and is treated differently, keeping its earlier values.
    setEvent(R"({"type":"gvg","specialcard1":30,"specialcardTargetBonus1":10,"specialcard2":31,
                "specialcardTargetBonus2":25})");
    EXPECT_EQ(events()->getCardSpecialAttackRate(20), 25) << "the better of the two targets";
    EXPECT_EQ(events()->getTrainingCompleteCostPercent(), 40) << "an answer without a sale keeps the percents";
    EXPECT_EQ(events()->getTrainingCostPercent(), 70);

    // The two percents are taken one by one: the bad one leaves 40 in place while the good one
    // beside it changes 70 to 60.
    setEvent(R"({"type":"gvg","sale":{"training_complete_cost_percent":"half","traning_cost_percent":60}})");
    EXPECT_EQ(events()->getTrainingCompleteCostPercent(), 40) << "a percent that is no number is left out";
    EXPECT_EQ(events()->getTrainingCostPercent(), 60);

    events()->setEventInfo(nullptr);
    EXPECT_EQ(events()->getEventKind(), "gvg") << "no event object keeps what was known";
}

TEST_F(EventKnowledge, TheHighestBossLevelIsWhereTheBuildingDataEndsInsideOneToNinetyEight) {
    // Levels start at 1, so the 0 expected for types 3999 and 3102 is no level at all, and a
    // caller must not use it as one.
    const struct {
        int type;
        int highest;
    } cases[] = {{3100, 40}, {3101, 3}, {3999, 0}, {3102, 0}};
    for (const auto& c : cases) EXPECT_EQ(Tovin::EventUtil::getRaidBossMaxLv(c.type), c.highest) << c.type;
    // Negative scores are raised to 0.
    EXPECT_EQ(Tovin::EventUtil::correctScore(-4), 0);
}

TEST(EventData, RanksAndScoresAreWordedForTheTabs) {
    Tovin::EventData data;
    data.myRank = 3;
    data.myGuildScore = 1200;
    // Only the digit is looked for, because the words around the rank are not this case's concern;
    // the scores below are compared whole.
    EXPECT_NE(data.getMyRank().find('3'), std::string::npos);
    EXPECT_EQ(data.getMyGuildScore(), "1200 pt");
    // myScore was never set, so this also fixes its starting value of 0.
    EXPECT_EQ(data.getMyScore(), "0 pt");
}

// ---- Banners from the static host -------------------------------------------------------------------------------

class Observer : public engine::Ref {
public:
    // Counts the posts, so a test can tell one update from none or from two. The single Ref
    // parameter is the form the selector in SetUp needs.
    void onUpdate(engine::Ref*) { ++updates; }
    int updates = 0;
};

// Pictures go from m_files through the loopback host into m_cache. The cases compare three views
// of that path: the requests the host recorded, the files on disk, and the banners
// EventInformation calls ready.
class EventBanners : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        LoopbackRoadFixture::SetUp();
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_cache.path() + "/";
        fakejni::installHeadlessHost(m_host.registry(), options);
        // An unknown path gets a 404 with a body, so a client that looked only at the body would
        // have something to store.
        staticHost.setHandler([this](const testsupport::RecordedRequest& request) {
            auto found = m_files.find(pathOf(request.uri));
            return found == m_files.end() ? CannedResponse::withStatus(404, "<html>missing</html>") : found->second;
        });
        events()->reset();
        engine::NotificationCenter::getInstance()->addObserver(&m_observer, callfuncO_selector(Observer::onUpdate),
                                                               EventInformation::kUpdateNotification);
    }
    void TearDown() override {
        // The notification centre was given the address of a fixture member, so the observer has
        // to be taken out before the fixture is destroyed.
        engine::NotificationCenter::getInstance()->removeObserver(&m_observer, EventInformation::kUpdateNotification);
        events()->reset();
        LoopbackRoadFixture::TearDown();
    }

    static std::string pathOf(const std::string& uri) {
        const std::size_t scheme = uri.find("://");
        return scheme == std::string::npos ? uri : uri.substr(uri.find('/', scheme + 3));
    }
    std::string url(const std::string& path) const { return staticHost.baseUrl() + path; }
    // Serving the same path again replaces its answer, which is how the reward banner case moves
    // from success to failures.
    void serve(const std::string& path, CannedResponse response) { m_files[path] = std::move(response); }
    engine::Array* list(const std::vector<std::string>& urls) {
        engine::Array* array = engine::Array::create();
        for (const std::string& address : urls) array->addObject(engine::String::create(address));
        return array;
    }
    // Paths in the order the host recorded them, counted from the last clearRequests().
    std::vector<std::string> requested() const {
        std::vector<std::string> uris;
        for (const auto& request : staticHost.requests()) uris.push_back(pathOf(request.uri));
        return uris;
    }
    bool cached(const std::string& name) const { return std::filesystem::exists(m_cache.file(name)); }
    // The ten frames after the fetch has ended give a stray request or a late answer the chance to
    // appear before the test looks.
    void settle() {
        ASSERT_TRUE(stepUntil([] { return !events()->isFetchingBanner(); }, 30.0));
        for (int frame = 0; frame < 10; ++frame) stepFrame();
    }
    // Each getAdvertisementBanner() call moves on to the next banner, so n calls show the order
    // and the wrap-around.
    std::vector<std::string> rotation(int n) {
        std::vector<std::string> shown;
        for (int i = 0; i < n; ++i) shown.push_back(events()->getAdvertisementBanner());
        return shown;
    }

    testsupport::TempDir m_cache;
    fakejni::FakeHost m_host;
    std::map<std::string, CannedResponse> m_files;
    Observer m_observer;
};

TEST_F(EventBanners, TheFirstListIsFetchedInOrderAndLaterListsShowOnlyWhatIsCached) {
    for (const char* path : {"/ad/a.png", "/ad/b.png?v=1", "/ad/c.png", "/ad/d.png"})
        serve(path, CannedResponse::ok(testimages::png(4, 2)));
    // The query belongs to the request but not to the cached name: b.png?v=1 is asked for in full
    // and stored as banners/b.png.
    events()->setAdvertisementBanners(list({url("/ad/a.png"), url("/ad/b.png?v=1"), url("/ad/c.png")}));
    settle();
    EXPECT_EQ(requested(), (std::vector<std::string>{"/ad/a.png", "/ad/b.png?v=1", "/ad/c.png"}));
    EXPECT_EQ(events()->getReadyBanners(),
              (std::vector<std::string>{"banners/a.png", "banners/b.png", "banners/c.png"}));
    EXPECT_TRUE(events()->isBannersLoaded());

    staticHost.clearRequests();
    // d.png is on the host, so its absence from the ready banners comes from not being asked for
    // and not from a 404.
    events()->setAdvertisementBanners(list({url("/ad/a.png"), url("/ad/d.png")}));
    settle();
    EXPECT_TRUE(requested().empty()) << "after the first whole fetch only cached banners show";
    EXPECT_EQ(events()->getReadyBanners(), std::vector<std::string>{"banners/a.png"});

    serve("/ad/d.png", CannedResponse::ok(testimages::png(2, 2)));
    // One byte that is no picture is enough to make d.png ready: for a later list it counts that
    // the file is in the cache, and its content is not checked at this point.
    KXFileUtil::saveToCache("banners/d.png", "x", 1);
    events()->setAdvertisementBanners(list({url("/ad/a.png"), url("/ad/d.png")}));
    // No frame passes after the list is set, so cached banners are ready at once. Two banners over
    // five calls start at the first and wrap round twice.
    EXPECT_EQ(rotation(5), (std::vector<std::string>{"banners/a.png", "banners/d.png", "banners/a.png", "banners/d.png",
                                                     "banners/a.png"}));
}

TEST_F(EventBanners, AnAnswerForAReplacedListIsDroppedAndOnlyOneChainRuns) {
    serve("/ad/a.png", CannedResponse::ok(testimages::png(4, 2)));
    serve("/ad/c.png", CannedResponse::ok(testimages::png(4, 2)));
    events()->setAdvertisementBanners(list({url("/ad/a.png"), url("/ad/b.png")}));
    // The second list arrives while the request for a.png is already out. That request still
    // reaches the host, but b.png, next in the old list, is never asked for, which shows that the
    // old chain has stopped.
    events()->setAdvertisementBanners(list({url("/ad/c.png")}));
    settle();
    EXPECT_EQ(requested(), (std::vector<std::string>{"/ad/a.png", "/ad/c.png"}));
    EXPECT_EQ(events()->getReadyBanners(), std::vector<std::string>{"banners/c.png"});
    EXPECT_FALSE(cached("banners/a.png")) << "the late picture belongs to no banner of the new list";
}

TEST_F(EventBanners, UnsafeAddressesAndBadPicturesStoreNothing) {
    // Answered with status 200, so only the check of the picture itself can refuse it.
    serve("/ad/broken.png", CannedResponse::ok("<html>not a picture</html>"));
    serve("/ad/empty.png", CannedResponse::ok(""));
    // The first two addresses are dropped before any request: one has ".." for a file name, the
    // other is not http. The remaining three are requested and fail in different ways, and no
    // failure keeps the chain from going on to the next.
    events()->setAdvertisementBanners(list(
        {url("/ad/.."), "ftp://127.0.0.1/x.png", url("/ad/broken.png"), url("/ad/empty.png"), url("/ad/gone.png")}));
    settle();
    EXPECT_EQ(requested(), (std::vector<std::string>{"/ad/broken.png", "/ad/empty.png", "/ad/gone.png"}));
    EXPECT_TRUE(events()->getReadyBanners().empty());
    EXPECT_EQ(events()->getAdvertisementBanner(), "");
    EXPECT_FALSE(cached("banners/broken.png"));
}

TEST_F(EventBanners, TheBannerListAnswerMustBeAnArrayOfTexts) {
    EXPECT_EQ(EventInformation::parseBannerList(R"({"a": 1})"), nullptr);
    // One element of the wrong type refuses the whole list; the good address before it is not
    // kept.
    EXPECT_EQ(EventInformation::parseBannerList(R"(["http://h/a.png", 3])"), nullptr);
    EXPECT_EQ(EventInformation::parseBannerList("not json"), nullptr);
    engine::Array* urls = EventInformation::parseBannerList(R"(["http://h/a.png", "http://h/b.png"])");
    ASSERT_NE(urls, nullptr);
    EXPECT_EQ(urls->count(), 2u);
}

TEST_F(EventBanners, TheRewardBannerIsThereOnlyWhileItsPictureIs) {
    const std::string raidPath = "/release/ja/raidboss/reward.png";
    const std::string image = testimages::png(8, 4);
    // The kind of event chooses the address: raidboss leads to the reward picture, gvg at the end
    // of this case to another one.
    setEvent(R"({"type":"raidboss"})");
    serve(raidPath, CannedResponse::ok(image).header("Last-Modified", "Thu, 01 Jan 2026 00:00:00 GMT"));
    events()->downloadEventBanner();
    ASSERT_TRUE(stepUntil([this] { return m_observer.updates == 1; }, 20.0));
    EXPECT_EQ(requested(), std::vector<std::string>{raidPath});
    EXPECT_EQ(events()->getEventBannerName(), "bannerReward.png");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("rewardLastModified"),
              "Thu, 01 Jan 2026 00:00:00 GMT");
    const std::string file = m_cache.file("bannerReward.png");
    // Loads the picture as a texture, so that the check after the loop can show it was dropped.
    // Without this the texture would be missing from the start and that check would prove nothing.
    ASSERT_NE(engine::TextureCache::getInstance()->addImage(file), nullptr);

    // The order of the rows matters: the first two expect the file from the successful download to
    // be still there, and the 404 then removes it, so it has to come last.
    const struct {
        CannedResponse answer;
        bool keptFile;
    } failures[] = {
        {CannedResponse::withStatus(418, ""), true},
        {CannedResponse::ok("broken"), true},
        {CannedResponse::withStatus(404, ""), false},
    };
    int updates = m_observer.updates;
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.answer.status);
        serve(raidPath, failure.answer);
        events()->downloadEventBanner();
        // The name is withdrawn as soon as a new download starts, before any answer, and a failure
        // does not bring it back even when the old file stays on disk.
        EXPECT_EQ(events()->getEventBannerName(), "");
        // On the first row the list still holds the request of the successful download, hence the
        // wait for two. The limit of 240 frames ends the wait in any case, and the 30 frames after
        // it let the answer be handled.
        for (int frame = 0; frame < 240 && requested().size() < 2; ++frame) stepFrame();
        for (int frame = 0; frame < 30; ++frame) stepFrame();
        EXPECT_EQ(events()->getEventBannerName(), "");
        EXPECT_EQ(cached("bannerReward.png"), failure.keptFile);
        staticHost.clearRequests();
        // The count goes from 1 to 2 with the 418, stays there for the broken picture with its
        // status 200, and reaches 3 with the 404.
        if (failure.answer.status != 200) ++updates;
        EXPECT_EQ(m_observer.updates, updates) << "a picture that does not decode posts nothing";
    }
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey(file), nullptr) << "an expired banner stops showing";

    setEvent(R"({"type":"gvg"})");
    serve("/release/ja/img/gvg_event.png", CannedResponse::ok(image));
    events()->downloadEventBanner();
    ASSERT_TRUE(stepUntil([] { return !events()->getEventBannerName().empty(); }, 20.0));
    EXPECT_EQ(requested(), std::vector<std::string>{"/release/ja/img/gvg_event.png"});
}

}  // namespace
