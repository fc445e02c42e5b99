/*
 * Checks how the hero manager downloads its premium and normal lottery banners, using a loopback
 * server for the answers and a temporary directory as the cache. A test registers bodies with
 * serve, hands over the lists with setBanners, starts the queue and then steps frames until the
 * expected requests have been made. Results are read from three sides: the paths the server saw,
 * the files in the cache and the cachePath of each banner. The manager is a singleton whose state
 * carries over from test to test, so its banners are reset in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "Hero/HeroDataManager.h"
#include "fakejni/FakeHost.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace {

using testsupport::CannedResponse;
using Tovin::HeroBanner;
using Tovin::HeroDataManager;

// The variable exists only so that the call runs during static initialization, before the tests
// start. GoogleTest owns the environment and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The lottery banners fetched from the loopback static host into a temporary cache directory. The manager marks
// its banners fetched once per process, so only one test here may run a queue to its end.
class HeroBanners : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        LoopbackRoadFixture::SetUp();
        fakejni::HeadlessHostOptions options;
        // The cache path ends in a slash here, while the expectations build theirs with
        // m_cache.file.
        options.cachePath = m_cache.path() + "/";
        fakejni::installHeadlessHost(m_host.registry(), options);
        // The handler looks in m_files at each request, so bodies added by serve after SetUp count
        // too. A path nobody served gets a 404.
        staticHost.setHandler([this](const testsupport::RecordedRequest& request) {
            auto found = m_files.find(pathOf(request.uri));
            return found == m_files.end() ? CannedResponse::withStatus(404, "<html>missing</html>") : found->second;
        });
    }
    void TearDown() override {
        // The banners are dropped while the base fixture is still up, before its own teardown.
        heroes()->resetHeroBanners();
        LoopbackRoadFixture::TearDown();
    }

    static HeroDataManager* heroes() { return HeroDataManager::Instance(); }
    // The request line carries the whole address.
    static std::string pathOf(const std::string& uri) {
        // An absolute address is cut down to what follows the host, with the query kept, so
        // "/p/d.png?v=2" matches the key given to serve. There must be a slash after the host,
        // since substr throws on npos.
        const std::size_t scheme = uri.find("://");
        return scheme == std::string::npos ? uri : uri.substr(uri.find('/', scheme + 3));
    }
    std::string url(const std::string& path) const { return staticHost.baseUrl() + path; }
    void serve(const std::string& path, const std::string& body) { m_files[path] = CannedResponse::ok(body); }
    void setBanners(const std::vector<std::string>& premium, const std::vector<std::string>& normal) {
        for (bool isPremium : {true, false}) {
            std::vector<HeroBanner> banners;
            for (const std::string& address : isPremium ? premium : normal) banners.push_back({address, ""});
            heroes()->setHeroBanners(banners, isPremium);
        }
    }
    std::vector<std::string> requested() const {
        std::vector<std::string> uris;
        for (const auto& request : staticHost.requests()) uris.push_back(pathOf(request.uri));
        return uris;
    }
    // Every file below the cache directory, relative to it.
    std::vector<std::string> cachedFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_cache.path())) {
            if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), m_cache.path()));
        }
        // Directory iteration has no fixed order, so sorting is what makes the list comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string cached(const std::string& name) const { return coretest::readFile(m_cache.file(name)); }

    testsupport::TempDir m_cache;
    fakejni::FakeHost m_host;
    std::map<std::string, CannedResponse> m_files;
};

TEST_F(HeroBanners, UnsafeOrForeignAddressesAreNeverFetchedNorWritten) {
    // The addresses differ in what is wrong with them: no scheme, another scheme, nothing after
    // the last slash, a parent directory as the last part, plain or percent-encoded, or an encoded
    // slash inside the name.
    setBanners({"../x.png", url("/a/"), "file:///tmp/x.png", url("/%2e%2e"), ""},
               {url("/x.png/.."), "ftp://127.0.0.1/x.png", url("/a%2Fb.png")});
    heroes()->downloadBnners();
    // A few frames give a request that was queued by mistake the chance to show up before the
    // checks.
    for (int frame = 0; frame < 10; ++frame) stepFrame();
    EXPECT_FALSE(heroes()->isDownloadingBanners());
    EXPECT_TRUE(requested().empty());
    EXPECT_TRUE(cachedFiles().empty());
    for (const HeroBanner& banner : heroes()->getHeroBanners(true)) EXPECT_EQ(banner.cachePath, "") << banner.url;
}

TEST_F(HeroBanners, TheQueueFetchesOneAtATimeInListOrderAndSkipsWhatFails) {
    // The two pictures differ in size, so their bytes tell which address wrote the shared file
    // a.png.
    const std::string image = testimages::png(4, 2);
    const std::string other = testimages::png(2, 2);
    for (const char* path : {"/p/a.png", "/p/d.png?v=2", "/n/e.png", "/n/f.png", "/n/g.png", "/n/h.png", "/n/i.png"}) {
        serve(path, image);
    }
    // This answer has status 200 but no picture in it, while /p/b.png is not served at all and
    // gets the 404. The queue has to get past both.
    serve("/p/c.png", "<html>not a picture</html>");
    serve("/q/a.png", other);
    const std::vector<std::string> premium{url("/p/a.png"), url("/p/b.png"), url("/p/c.png"), url("/p/d.png?v=2"),
                                           url("/q/a.png")};
    const std::vector<std::string> normal{url("/n/e.png"), url("/n/f.png"), url("/n/g.png"), url("/n/h.png"),
                                          url("/n/i.png")};
    setBanners(premium, normal);
    const std::vector<std::string> inOrder{"/p/a.png", "/p/b.png", "/p/c.png", "/p/d.png?v=2", "/q/a.png",
                                           "/n/e.png", "/n/f.png", "/n/g.png", "/n/h.png",     "/n/i.png"};

    heroes()->downloadBnners();
    // The cache paths are already set when the call returns, before the pictures have arrived. The
    // name is the last part of the address.
    EXPECT_EQ(heroes()->getHeroBanners(true)[4].cachePath, m_cache.file("banners/a.png"));
    EXPECT_EQ(heroes()->getHeroBanners(true)[0].cachePath, heroes()->getHeroBanners(true)[4].cachePath)
        << "two addresses with one last component share one file";
    ASSERT_TRUE(stepUntil([this] { return staticHost.requestCount() >= 3; }));
    EXPECT_EQ(requested(), std::vector<std::string>(inOrder.begin(), inOrder.begin() + 3)) << "one at a time";

    // Asked again in the middle of the queue: the answers still on their way belong to the old queue.
    heroes()->downloadBnners();
    // The road spaces its requests about a second apart.
    ASSERT_TRUE(stepUntil([] { return !heroes()->isDownloadingBanners(); }, 60.0));
    // The list still holds the requests of the first queue, at least three, so only the last ten
    // are compared with the expected order.
    const std::vector<std::string> all = requested();
    // Without this check, a shorter list would put the iterator below before the beginning.
    ASSERT_GE(all.size(), inOrder.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(inOrder.size()), all.end()), inOrder)
        << "the new queue is fetched whole, in order";
    // Ten addresses leave seven files: b.png and c.png fail, and the two a.png addresses share
    // one. The query of d.png is not part of its file name.
    EXPECT_EQ(cachedFiles(),
              (std::vector<std::string>{"banners/a.png", "banners/d.png", "banners/e.png", "banners/f.png",
                                        "banners/g.png", "banners/h.png", "banners/i.png"}))
        << "the missing and the broken picture are skipped";
    EXPECT_EQ(cached("banners/a.png"), other) << "the later address wrote the shared file last";
    EXPECT_EQ(cached("banners/d.png"), image);

    // Once the queue has run empty, later banner lists are only given their cache paths.
    staticHost.clearRequests();
    // The new address was never served or cached, so a download would show up as a request.
    setBanners({url("/p/z.png")}, {});
    heroes()->downloadBnners();
    for (int frame = 0; frame < 10; ++frame) stepFrame();
    EXPECT_TRUE(requested().empty());
    EXPECT_EQ(heroes()->getHeroBanners(true)[0].cachePath, m_cache.file("banners/z.png"));
}

}  // namespace
