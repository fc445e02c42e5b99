/*
 * Runs the asset download layer from start to end against two loopback servers: gameServer answers
 * the list request, and staticHost serves the files that the list names. A test queues a list
 * answer, adds files, calls start() and steps frames until the completion target is called, an
 * error popup appears or the title hook fires. It then checks the download directory, the recorded
 * requests, the save data and the scene tree. The parameterised suites run the same path with
 * broken answers and with assets that cannot be saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../core/assets/AssetTestSupport.h"
#include "core/KXAssetURLList.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/resource/Image.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXAssetDownLoadingLayer.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXRootScene.h"
#include "support/FullDisk.h"
#include "support/LoopbackRoad.h"

using assettest::exists;
using assettest::md5Hex;
using assettest::readFile;
using assettest::writeFile;
using assettest::zipOf;
using testsupport::CannedResponse;

namespace {

// Registering in a static initialiser makes the call happen before the tests run, which gtest
// requires. gtest takes ownership of the environment, so nothing here deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Every file waits out the queue's spacing of 1.1 s.
constexpr double kRunWait = 40.0;
// The step handed to stepUntil throughout. It also limits how finely a wait can be checked: the
// 2.4 s wait against the curtain's 2.5 s delay leaves a margin of two such steps.
constexpr float kFrame = 0.05f;

class CompletionTarget : public engine::Ref {
public:
    // The layer passes itself as the argument, which the first download test checks by comparing
    // it with the layer it started.
    void onDone(engine::Ref* layer) {
        ++calls;
        finished = layer;
    }
    int calls = 0;
    // Held without a retain, so it serves for comparing identity only and must not be used once
    // the layer is removed.
    engine::Ref* finished = nullptr;
};

class AssetDownloadTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // The director is shared by the whole process. Dropping it first keeps the scene and view
        // of an earlier test out of this one.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_dir = std::make_unique<assettest::DownloadDirectory>();
        fakejni::installHeadlessHost(m_host.registry(), {});
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        // These entries give a name and a size without an image file. They are registered before
        // the scene and the layer are built, and TearDown() clears them because the registry is
        // not tied to the fixture.
        engine::Image::registerVirtualImage("message_base.png", 900, 560);
        engine::Image::registerVirtualImage("frame_download.png", 700, 300);
        engine::Image::registerVirtualImage("button_green.png", 240, 90);
        scene = KXRootScene::create();
        director()->runWithScene(scene);
        stepFrame();
        // Counts the switch to the title instead of making it, so the current scene stays in place
        // and a test can go on looking at its children.
        KXNetworkScreens::hooks().replaceWithTitleScene = [this] { ++titleScenes; };
        // The handler looks into files for each request, so whatever a test adds after SetUp() is
        // served too.
        staticHost.setHandler([this](const testsupport::RecordedRequest& request) { return files.answer(request); });
    }
    // The director goes first and takes the scene with it, while the directory is still there.
    // m_dir is dropped last because the layer deletes its tmp.zip as it leaves.
    void TearDown() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
        engine::Image::clearVirtualImages();
        m_dir.reset();
    }
    // Asks for the instance on each call. SetUp() and TearDown() destroy it, so a stored pointer
    // would dangle.
    static engine::Director* director() { return engine::Director::getInstance(); }

    std::string url(const std::string& path) const { return staticHost.baseUrl() + path; }

    // The list answer for (name, path on the static host) pairs.
    std::string listAnswer(const std::vector<std::pair<std::string, std::string>>& entries, int updatedAt) const {
        // Joins the entries in the given order, which matters because the layer works from the end
        // of the list. One pair ("a.txt", "/a.txt") with 1234 gives one object with url and name,
        // followed by updatedAt 1234; no pairs give an empty assets array. Only the name is
        // escaped, so a path must not contain quotes.
        std::string assets;
        for (const auto& [name, path] : entries) {
            if (!assets.empty()) assets += ',';
            assets += "{\"url\":\"" + url(path) + "\",\"name\":\"" + KXJson::escape(name) + "\"}";
        }
        return "{\"assets\":[" + assets + "],\"updatedAt\":" + std::to_string(updatedAt) + "}";
    }

    // The layer looks for a pending list within this call: tests read isResumed() right after it,
    // without stepping a frame. A second call overwrites the layer pointer, so call removeLayer()
    // before starting again.
    KXAssetDownLoadingLayer* start() {
        layer = KXAssetDownLoadingLayer::create(&target, callfuncO_selector(CompletionTarget::onDone));
        scene->addChild(layer, 10000, 5183185);
        return layer;
    }
    // The pointer is cleared before the frame is stepped because the layer may be freed by its
    // removal. Checks on what the layer does when leaving belong after this call.
    void removeLayer() {
        scene->removeChild(layer, true);
        layer = nullptr;
        stepFrame();
    }
    // Returns false when the wait runs out, so callers wrap it in ASSERT_TRUE. Only the completion
    // callback counts as done; a run that ends in a popup or at the title never satisfies it. The
    // call count is not reset, so a second run in one test would look done at once.
    bool runUntilDone() {
        return stepUntil([&] { return target.calls > 0; }, kRunWait, kFrame);
    }

    // Keeps the order of arrival and keeps duplicates: a file fetched twice appears twice, which
    // is how the retry tests tell a retry from a skip.
    std::vector<std::string> downloadedPaths() const {
        std::vector<std::string> paths;
        for (const testsupport::RecordedRequest& request : staticHost.requests())
            paths.push_back(assettest::pathOf(request.uri));
        return paths;
    }
    std::size_t hostCalls(const char* method) { return m_host.registry().callsTo(method).size(); }
    std::string file(const std::string& name) const { return m_dir->file(name); }

    fakejni::FakeHost m_host;
    std::unique_ptr<assettest::DownloadDirectory> m_dir;
    assettest::AssetHost files;
    // A member of the fixture, so it is still alive when TearDown() destroys the layer that was
    // given its address.
    CompletionTarget target;
    KXRootScene* scene = nullptr;
    KXAssetDownLoadingLayer* layer = nullptr;
    int titleScenes = 0;
};

// The list is worked from the back: a.txt is listed second and fetched first. The archive is
// unpacked flat, so img/b.png lands as b.png, the img/ entry makes no folder and the __MACOSX
// entry leaves nothing behind.
TEST_F(AssetDownloadTest, DownloadsTheListLastEntryFirstAndUnpacksArchivesFlat) {
    files.add("/a.txt", "plain text");
    files.add("/pack.zip",
              zipOf({{"img/", ""}, {"img/b.png", "png bytes"}, {"__MACOSX/img/._b.png", "resource fork"}}));
    // These share the base name of b.png but have other image extensions. Unpacking b.png has to
    // remove them, or old pictures would stay beside the new one.
    for (const char* stale : {"b.webp", "b.jpeg", "b.jpg"}) writeFile(file(stale), "stale");
    gameServer.enqueue(CannedResponse::ok(listAnswer({{"pack.zip", "/pack.zip"}, {"a.txt", "/a.txt"}}, 1234)));

    start();
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(target.finished, layer);
    // The 0 comes from save data in which no update time has been stored yet.
    EXPECT_EQ(gameServer.requests().at(0).uri, "/asset?lastUpdatedAt=0");
    EXPECT_EQ(downloadedPaths(), (std::vector<std::string>{"/a.txt", "/pack.zip"}));
    EXPECT_EQ(readFile(file("a.txt")), "plain text");
    EXPECT_EQ(readFile(file("b.png")), "png bytes");
    for (const char* gone : {"b.webp", "b.jpeg", "b.jpg", "._b.png", "img", "pack.zip"}) {
        EXPECT_FALSE(exists(file(gone))) << gone;
    }
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 1234);
    EXPECT_FALSE(exists(file(KXAssetURLList::kPendingListFile))) << "nothing is pending after a complete run";
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->isTouchEnabled());
    // The total is the length of the list as received; it does not shrink as entries are finished.
    EXPECT_EQ(layer->getTotalCount(), 2);

    engine::LabelTTF* progress = layer->getProgressLabel();
    ASSERT_NE(progress, nullptr);
    // The text takes two counts, filled in one after the other. Both are 2 here because both of
    // the two files are done.
    EXPECT_EQ(progress->getString(),
              KXLocalizedString::replaceWithCount(
                  KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_ASSET_DOWNLOADING"), 2), 2));
    engine::Node* frame = progress->getParent();
    // The frame is a child of the scene and not of the layer, so it is not hidden along with the
    // layer at the end of the run.
    EXPECT_EQ(frame->getParent(), scene);
    EXPECT_EQ(frame->getZOrder(), KXAssetDownLoadingLayer::kProgressFrameZOrder);
    // With the 1280 by 720 view from SetUp(), this is 0.71 * 1280 = 908.8 across and half of 720
    // up.
    EXPECT_EQ(frame->getPosition(), engine::Point(908.8f, 360.0f));

    // The work archive stays on disk after a complete run and goes only when the layer is removed.
    EXPECT_TRUE(exists(file("tmp.zip")));
    removeLayer();
    EXPECT_FALSE(exists(file("tmp.zip"))) << "the layer takes its work archive with it";
    // Counted after removeLayer(), so that a call made while the layer leaves is included.
    EXPECT_EQ(hostCalls("setPreventScreenOut"), 2u);
}

// The stored time 77 is sent with the list request, and the 88 from the answer replaces it
// although no file was fetched. With nothing to count, no progress label is made.
TEST_F(AssetDownloadTest, EmptyListEndsAtOnceAndStoresItsUpdateTime) {
    KXSaveData::sharedData()->setLastUpdateAsset(77);
    gameServer.enqueue(CannedResponse::ok(R"({"assets":[],"updatedAt":88})"));
    start();
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(gameServer.requests().at(0).uri, "/asset?lastUpdatedAt=77");
    EXPECT_EQ(staticHost.requestCount(), 0u);
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 88);
    EXPECT_EQ(layer->getProgressLabel(), nullptr);
}

struct FirstAnswerCase {
    const char* name;
    CannedResponse answer;
    // True when the first answer must lead to a second request, false when the file is given up
    // after one.
    bool retried;
};

class FirstFileAnswerTest : public AssetDownloadTest, public ::testing::WithParamInterface<FirstAnswerCase> {};

// The scripted answer is used for the first request only; a second request gets the real body. A
// retried case therefore shows two requests and the right content, a skipped one shows a single
// request and no file. Both finish and store update time 9, so a file missing on the server does
// not hold up the run.
TEST_P(FirstFileAnswerTest, BrokenAnswersFetchTheFileAgainAndMissingFilesAreSkipped) {
    const std::string body = "the real file";
    files.add("/f.dat", body);
    files.script("/f.dat", GetParam().answer);
    gameServer.enqueue(CannedResponse::ok(listAnswer({{"f.dat", "/f.dat"}}, 9)));
    start();
    ASSERT_TRUE(runUntilDone());
    if (GetParam().retried) {
        EXPECT_EQ(downloadedPaths().size(), 2u);
        EXPECT_EQ(readFile(file("f.dat")), body);
    } else {
        EXPECT_EQ(downloadedPaths().size(), 1u);
        EXPECT_FALSE(exists(file("f.dat")));
    }
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 9);
}

// Uses the text of the real file, so that the cut itself causes the retry and not some wrong
// content.
CannedResponse shortBody() {
    CannedResponse response = CannedResponse::ok("the real file");
    response.ending = CannedResponse::Ending::ShortBody;
    return response;
}

// The wrong body has the same length as the real one, 13 characters, so only the MD5 in the ETag
// can expose it. Status 418 is retried while 403 and 404 are not, so a 4xx status alone does not
// mean that the file is skipped.
INSTANTIATE_TEST_SUITE_P(
    Answers, FirstFileAnswerTest,
    ::testing::Values(
        FirstAnswerCase{"BodyFailsItsMd5",
                        CannedResponse::ok("the real fil3").header("ETag", "\"" + md5Hex("the real file") + "\""),
                        true},
        FirstAnswerCase{"BodyCutShort", shortBody(), true},
        FirstAnswerCase{"Status418", CannedResponse::withStatus(418, "teapot"), true},
        FirstAnswerCase{"Status500", CannedResponse::withStatus(500, "oops"), true},
        FirstAnswerCase{"Status404", CannedResponse::withStatus(404, "gone"), false},
        FirstAnswerCase{"Status403", CannedResponse::withStatus(403, "no"), false}),
    [](const ::testing::TestParamInfo<FirstAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(AssetDownloadTest, FailedListRequestOffersARetryThatAsksAgain) {
    gameServer.enqueue(CannedResponse::withStatus(500, "{}"));
    gameServer.enqueue(CannedResponse::ok(R"({"assets":[],"updatedAt":5})"));
    start();
    // This popup hangs on the layer, unlike the saving error, which the other tests look up on the
    // scene.
    ASSERT_TRUE(
        stepUntil([&] { return layer->getChildByTag(KXAssetDownLoadingLayer::kListErrorTag); }, kRunWait, kFrame));
    auto* popup = dynamic_cast<KXMessageLayer*>(layer->getChildByTag(KXAssetDownLoadingLayer::kListErrorTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), KXAssetDownLoadingLayer::kListErrorZOrder);
    EXPECT_EQ(popup->getTitle()->getString(), KXLocalizedString::get("UI_NET_ERROR_TITLE"));
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(gameServer.requestCount(), 1u) << "no retry until the player asks";

    // Calls the button's handler directly. It must send the list request again, which takes the
    // second queued answer, and the popup must be gone by the end of the run.
    popup->onOK(nullptr);
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(gameServer.requestCount(), 2u);
    EXPECT_EQ(layer->getChildByTag(KXAssetDownLoadingLayer::kListErrorTag), nullptr);
}

TEST_F(AssetDownloadTest, BackgroundKeepsTheRestAndTheNextStartResumesThenFadesToTheTitle) {
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) files.add(std::string("/") + name, name);
    gameServer.enqueue(CannedResponse::ok(
        listAnswer({{"one.txt", "/one.txt"}, {"two.txt", "/two.txt"}, {"three.txt", "/three.txt"}}, 300)));
    start();
    // Stepping stops as soon as the first fetched file is on disk. The queue's spacing leaves the
    // other two unfetched at that moment.
    ASSERT_TRUE(stepUntil([&] { return exists(file("three.txt")); }, kRunWait, kFrame));
    ASSERT_EQ(scene->getLifecycleListener(), static_cast<KXAppLifecycleListener*>(layer));
    scene->getLifecycleListener()->onEnterBackground();
    EXPECT_EQ(hostCalls("finishApplication"), 1u);
    const std::string pending = readFile(file(KXAssetURLList::kPendingListFile));
    // Compared as exact text. Here name comes before url, while listAnswer() writes url first, so
    // the file is written anew from the remaining entries and is not a copy of the server's
    // answer.
    EXPECT_EQ(pending, "{\"assets\":[{\"name\":\"one.txt\",\"url\":\"" + url("/one.txt") +
                           "\"},{\"name\":\"two.txt\",\"url\":\"" + url("/two.txt") + "\"}],\"updatedAt\":300}");
    removeLayer();
    EXPECT_EQ(scene->getLifecycleListener(), nullptr);
    // Three seconds cover more than two spacings of 1.1 s, so a fetch still waiting in the queue
    // would have shown up by then.
    stepUntil([] { return false; }, 3.0, kFrame);
    EXPECT_FALSE(exists(file("two.txt"))) << "nothing more is fetched after the background";
    // The update time is stored only when the whole list is done. Storing 300 here would claim
    // files that have not been fetched.
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 0);

    // Clears only the static host's record, so downloadedPaths() shows the second run alone. The
    // game server's count keeps running and covers both runs.
    staticHost.clearRequests();
    start();
    EXPECT_TRUE(layer->isResumed());
    EXPECT_EQ(layer->getTotalCount(), 2);
    // The pending file is removed as soon as it has been taken over, before any of its files is
    // fetched.
    EXPECT_FALSE(exists(file(KXAssetURLList::kPendingListFile)));
    ASSERT_TRUE(stepUntil([&] { return titleScenes == 1; }, kRunWait, kFrame));
    EXPECT_EQ(target.calls, 0) << "a resumed run goes back to the title instead";
    EXPECT_EQ(gameServer.requestCount(), 1u) << "only the first run asked for the list";
    EXPECT_EQ(downloadedPaths(), (std::vector<std::string>{"/two.txt", "/one.txt"}));
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 300);
}

// The text breaks off inside the first entry, as a half-written file would. It is deleted during
// start(), so it cannot get in the way of a later start, and the run goes on as if no list were
// pending.
TEST_F(AssetDownloadTest, PendingFileThatIsNoJsonIsDroppedAndTheListRequested) {
    writeFile(file(KXAssetURLList::kPendingListFile), "{\"assets\":[{");
    gameServer.enqueue(CannedResponse::ok(R"({"assets":[],"updatedAt":6})"));
    start();
    EXPECT_FALSE(layer->isResumed());
    EXPECT_FALSE(exists(file(KXAssetURLList::kPendingListFile)));
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

// A listed name that begins with ../ is dropped before any request is sent. The rest of the list
// still runs, so evil.zip is fetched and its ok.png unpacked.
TEST_F(AssetDownloadTest, HostileNamesNeverWriteOutsideTheDownloadDirectory) {
    const std::filesystem::path directory(m_dir->path());
    const std::string outside = directory.parent_path().string() + "/";
    // Named after this test's own directory, so no other run's file can stand in for it.
    const std::string escape = "escape-" + directory.filename().string();
    files.add("/evil.zip", zipOf({{"XX/" + escape + ".png", "zip slip"},
                                  {"img/XX/XX/" + escape + "2.png", "deeper"},
                                  {"ok.png", "fine"}}));
    files.add("/listed.txt", "listed");
    gameServer.enqueue(
        CannedResponse::ok(listAnswer({{"../" + escape + ".txt", "/listed.txt"}, {"evil.zip", "/evil.zip"}}, 11)));
    start();
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(readFile(file("ok.png")), "fine");
    EXPECT_EQ(downloadedPaths(), (std::vector<std::string>{"/evil.zip"})) << "a listed name outside is not fetched";
    // Looks in both places, because a refused name must not turn up inside the directory under its
    // last part either.
    for (const std::string& name : {escape + ".png", escape + "2.png", escape + ".txt"}) {
        EXPECT_FALSE(exists(outside + name)) << name;
        EXPECT_FALSE(exists(file(name))) << name;
    }
}

// Names of files that the game keeps for itself are refused in two places: listed ones are never
// requested, and archive entries are left out when unpacking. The folder in x/tqd.orz does not
// help, as the entry still ends in a refused name. The run completes all the same and stores 13.
TEST_F(AssetDownloadTest, ListedNamesOfTheGamesOwnFilesAreNeverFetchedOrUnpacked) {
    const std::string uuid = KXSaveData::sharedData()->getUUID();
    const std::string save = readFile(file("tqd.orz"));
    engine::UserDefault::getInstance()->setStringForKey("kept", "yes");
    // Puts the value on disk, so that the bytes read next are a fair copy to compare with after
    // the run.
    engine::UserDefault::getInstance()->flush();
    const std::string store = readFile(file("engine_preferences.kvs"));
    files.add("/evil", "overwritten");
    files.add("/evil.zip", zipOf({{"x/tqd.orz", "overwritten"},
                                  {"engine_preferences.kvs", "overwritten"},
                                  {"cacert.pem", "overwritten"},
                                  {"ok.png", "fine"}}));
    std::vector<std::pair<std::string, std::string>> listed;
    for (const char* name : {"tqd.orz", "engine_preferences.kvs", "map_bgm", "tmp_ctf", "assetUpdateTime", "cacert.pem",
                             "tmp_download/x"}) {
        listed.emplace_back(name, "/evil");
    }
    listed.emplace_back("evil.zip", "/evil.zip");
    gameServer.enqueue(CannedResponse::ok(listAnswer(listed, 13)));
    start();
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(downloadedPaths(), (std::vector<std::string>{"/evil.zip"}));
    EXPECT_EQ(readFile(file("ok.png")), "fine");
    // The bytes stay the same although the run stored update time 13, so that time is not kept in
    // this file.
    EXPECT_EQ(readFile(file("tqd.orz")), save);
    EXPECT_EQ(readFile(file("engine_preferences.kvs")), store);
    for (const char* name : {"map_bgm", "tmp_ctf", "cacert.pem", "tmp_download"}) EXPECT_FALSE(exists(file(name)));
    // Drops the save data held in memory, so the next sharedData() has to load it afresh. The same
    // UUID then shows that the save on disk is still usable.
    KXSaveData::purgeSharedData();
    EXPECT_EQ(KXSaveData::sharedData()->getUUID(), uuid);
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 13);
}

// A listed name keeps its folders, and missing ones are made when the file is saved. Archive
// entries differ: they are unpacked flat.
TEST_F(AssetDownloadTest, AListedFileInAFolderIsSavedAndTheRunCompletes) {
    files.add("/icon", "icon bytes");
    gameServer.enqueue(CannedResponse::ok(listAnswer({{"img/ui/icon.png", "/icon"}}, 14)));
    start();
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(readFile(file("img/ui/icon.png")), "icon bytes");
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 14);
    EXPECT_EQ(scene->getChildByTag(KXAssetDownLoadingLayer::kSavingErrorTag), nullptr);
}

TEST_F(AssetDownloadTest, AnUpdateTimeThatCannotBeStoredShowsTheSavingError) {
    // Stored before the disk is made full, so there is an old value that must survive the failed
    // write.
    KXSaveData::sharedData()->setLastUpdateAsset(20);
    gameServer.enqueue(CannedResponse::ok(R"({"assets":[],"updatedAt":21})"));
    // Lasts until the end of the test, so the failure covers the whole run and the checks after
    // it.
    testsupport::ScopedFullDisk full;
    start();
    ASSERT_TRUE(
        stepUntil([&] { return scene->getChildByTag(KXAssetDownLoadingLayer::kSavingErrorTag); }, kRunWait, kFrame));
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 20);
}

struct SavingFailureCase {
    const char* name;
    // Also decides whether the log is checked: only names containing .zip must be reported there.
    std::string assetName;
    std::string body;
    const char* textKey;
    // A file standing where the asset needs a folder.
    const char* blockingFile;
};

class SavingFailureTest : public AssetDownloadTest, public ::testing::WithParamInterface<SavingFailureCase> {};

// The file arrives intact but cannot be saved. The entry stays in the list, nothing further is
// fetched and no update time is stored. The popup's OK leads to the title, and the completion
// target is never called.
TEST_P(SavingFailureTest, ShowsTheSavingErrorKeepsTheEntryAndItsOkGoesToTheTitle) {
    if (GetParam().blockingFile) writeFile(file(GetParam().blockingFile), "in the way");
    files.add("/asset", GetParam().body);
    gameServer.enqueue(CannedResponse::ok(listAnswer({{GetParam().assetName, "/asset"}}, 12)));
    // Created before start() so that it catches the lines of the whole run.
    engine::ScopedLogRecorder log;
    start();
    ASSERT_TRUE(
        stepUntil([&] { return scene->getChildByTag(KXAssetDownLoadingLayer::kSavingErrorTag); }, kRunWait, kFrame));
    auto* popup = dynamic_cast<KXMessageLayer*>(scene->getChildByTag(KXAssetDownLoadingLayer::kSavingErrorTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), KXAssetDownLoadingLayer::kSavingErrorZOrder);
    EXPECT_EQ(popup->getText()->getString(), KXLocalizedString::get(GetParam().textKey));
    EXPECT_EQ(layer->getList().size(), 1u);
    // Longer than the queue's spacing of 1.1 s, so a second request would have been sent within
    // this time.
    stepUntil([] { return false; }, 2.0, kFrame);
    EXPECT_EQ(staticHost.requestCount(), 1u) << "the run stops";
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdateAsset(), 0);
    if (GetParam().assetName.find(".zip") != std::string::npos) {
        // A maintainer must be able to find the bad archive on the server.
        int named = 0;
        // Adds one for each line that contains the name. The sum must be exactly 1, so a failure
        // logged twice fails the test as well.
        for (const auto& [level, line] : log.lines()) named += line.find(GetParam().assetName) != std::string::npos;
        EXPECT_EQ(named, 1);
    }

    popup->onOK(nullptr);
    EXPECT_EQ(titleScenes, 1);
    EXPECT_EQ(target.calls, 0);
}

// Only the headers are changed: flag bit 0 marks a ZIP entry as encrypted, and method 8 is
// deflate. The data itself stays as it was, so the refusal has to come from the flag.
std::string encryptedArchive() {
    std::string zip = zipOf({{"a.png", "a"}});
    assettest::ZipEdit::setFlagsAndMethod(zip, "a.png", 1, 8);
    return zip;
}

// A plain file that cannot be written and an archive that cannot be unpacked show different texts.
// In the first case a file named blocked stands where the folder of blocked/a.txt is needed.
INSTANTIATE_TEST_SUITE_P(Failures, SavingFailureTest,
                         ::testing::Values(SavingFailureCase{"PlainFileWhoseFolderCannotBeMade", "blocked/a.txt",
                                                             "text", "UI_BATTLERESULT_ERROR_CONTENT", "blocked"},
                                           SavingFailureCase{"ArchiveThatIsNoZip", "broken.zip", "this is no archive",
                                                             "UI_ASSET_SAVE_FAIL", nullptr},
                                           SavingFailureCase{"EncryptedArchive", "secret.zip", encryptedArchive(),
                                                             "UI_ASSET_SAVE_FAIL", nullptr}),
                         [](const ::testing::TestParamInfo<SavingFailureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The movie is a child of the layer, while its curtain is a child of the scene. The movie shows up
// only after frames have been stepped, so setPlaysMovie() still takes effect when called right
// after start().
TEST_F(AssetDownloadTest, MovieWantedPlaysWhileFilesDownloadAndItsCurtainLiftsAfterIt) {
    files.add("/a.txt", "plain text");
    gameServer.enqueue(CannedResponse::ok(listAnswer({{"a.txt", "/a.txt"}}, 1)));
    start()->setPlaysMovie(true);
    KXMovieLayer* movie = nullptr;
    // The predicate stores what it finds, so movie is set by the time the wait succeeds.
    ASSERT_TRUE(stepUntil(
        [&] { return (movie = dynamic_cast<KXMovieLayer*>(layer->getChildByTag(KXAssetDownLoadingLayer::kMovieTag))); },
        kRunWait, kFrame));
    EXPECT_EQ(movie->getZOrder(), KXAssetDownLoadingLayer::kMovieZOrder);
    EXPECT_FALSE(movie->isSkippable()) << "taps do not close it";
    engine::Node* curtain = scene->getChildByTag(KXAssetDownLoadingLayer::kMovieCurtainTag);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getZOrder(), KXAssetDownLoadingLayer::kMovieCurtainZOrder);
    ASSERT_TRUE(runUntilDone()) << "the download goes on under the movie";
    stepUntil([] { return false; }, 3.0, kFrame);
    EXPECT_EQ(curtain->getOpacity(), 255) << "faded in over 3 s";

    // Stands for the end of playback, which starts the curtain's wait and fade.
    movie->onFinishedMovie();
    stepUntil([] { return false; }, 2.4, kFrame);
    // Makes sure the node is still in the scene before its opacity is read; a removed curtain
    // might already be freed.
    ASSERT_EQ(scene->getChildByTag(KXAssetDownLoadingLayer::kMovieCurtainTag), curtain);
    EXPECT_EQ(curtain->getOpacity(), 255) << "it waits 2.5 s before fading";
    ASSERT_TRUE(
        stepUntil([&] { return !scene->getChildByTag(KXAssetDownLoadingLayer::kMovieCurtainTag); }, 2.5, kFrame));
}

// The wish for a movie is the same as above, but the empty list ends the run first, so neither the
// movie nor its curtain is ever added.
TEST_F(AssetDownloadTest, MovieIsNotShownWhenNothingIsLeftToDownload) {
    gameServer.enqueue(CannedResponse::ok(listAnswer({}, 1)));
    start()->setPlaysMovie(true);
    ASSERT_TRUE(runUntilDone());
    EXPECT_EQ(layer->getChildByTag(KXAssetDownLoadingLayer::kMovieTag), nullptr);
    EXPECT_EQ(scene->getChildByTag(KXAssetDownLoadingLayer::kMovieCurtainTag), nullptr);
}

}  // namespace
