/*
 * Checks how the opening movie starts, ends and hands over to the title, with a fake host that
 * records playMovie calls and sends taps and movie-end events. The scene puts a movie layer on top
 * of itself; when the movie ends, is skipped or fails, that layer goes away and reports once. In
 * the opening scene a curtain then fades in, and only after the fade does the title hook run. The
 * fixture replaces that hook with a counter, so the scene under test stays in place and can be
 * inspected. Time moves only through advanceSeconds, which lets the tests look just before and
 * just after the fade.
 */
#include <gtest/gtest.h>

#include "../panels/PanelTest.h"
#include "core/KXNetworkScreens.h"
#include "core/KXSaveData.h"
#include "fakejni/HostEvents.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXOpeningMovieScene.h"
#include "shell/KXRootScene.h"

namespace {

// Stands for whatever lies under the movie and counts the touches that get through.
struct TouchCounter : engine::Layer {
    int began = 0;
    // Accepts each touch that arrives, so a zero count means the movie layer kept the touch to
    // itself.
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
};

// Target for the layer's finish callback; counting the calls shows a second report as well as a
// missing one.
struct FinishRecorder : engine::Ref {
    int finishes = 0;
    void onFinish(engine::Node*) { ++finishes; }
};

class MovieTest : public PanelTest {
protected:
    MovieTest() {
        // The hook is shared by the whole program and this lambda holds the fixture's address, so
        // the destructor has to clear it before the fixture is gone.
        KXNetworkScreens::hooks().replaceWithTitleScene = [this] { ++m_titleScenes; };
    }
    ~MovieTest() override { KXNetworkScreens::hooks().replaceWithTitleScene = nullptr; }

    KXOpeningMovieScene* runMovieScene() {
        auto* scene = KXOpeningMovieScene::create();
        runScene(scene);
        return scene;
    }
    // Gives null once the layer has left the scene, which the tests take as the sign that the
    // movie was closed. Look it up again after each event instead of keeping the pointer.
    static KXMovieLayer* movieLayerOf(engine::Scene* scene) {
        return dynamic_cast<KXMovieLayer*>(scene->getChildByTag(KXOpeningMovieScene::kMovieLayerTag));
    }
    // Turns each recorded call into text with its arguments, so one comparison checks the file,
    // the mute flag and the number of calls.
    std::vector<std::string> playedMovies() {
        std::vector<std::string> played;
        for (const fakejni::HostCall& call : m_host.registry().callsTo("playMovie")) played.push_back(describe(call));
        return played;
    }
    TouchCounter* addTouchCounterUnder(engine::Scene* scene) {
        auto* counter = engine::createWithInit<TouchCounter>();
        counter->setTouchPriority(-100);
        counter->setTouchEnabled(true);
        scene->addChild(counter);
        return counter;
    }
    // The pause switch of every pause or resume of the music, in order.
    static std::vector<int> pauseCalls() {
        std::vector<int> switches;
        // The second argument is the switch: 1 pauses and 0 resumes, so a pause followed by a
        // resume reads {1, 0}.
        for (const VqSoundTest_Call& call : VqSoundTest::callsOf("SoundCtrl_SetPause"))
            switches.push_back(static_cast<int>(call.args[1]));
        return switches;
    }
    static void tapCentre() { fakejni::HostEvents::tap(1, engine::Point(640.0f, 360.0f)); }

    // Built from the base fixture's host, which exists by the time this member is initialised.
    fakejni::HostEvents m_events{m_host.env()};
    int m_titleScenes = 0;
};

class OpeningMovieSoundTest : public MovieTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OpeningMovieSoundTest, PlaysTheOpeningMovieMutedExactlyWhenMusicIsOff) {
    const bool musicOn = GetParam();
    // Has to be set before the scene runs, because the movie starts with the scene and its mute
    // flag is the opposite of this setting.
    KXSaveData::sharedData()->setEnableMusic(musicOn);
    runMovieScene();
    const std::string muted = musicOn ? "false" : "true";
    EXPECT_EQ(playedMovies(), std::vector<std::string>{"playMovie(\"em_op.mp4\", " + muted + ")"});
}

INSTANTIATE_TEST_SUITE_P(Music, OpeningMovieSoundTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MusicOn" : "MusicOff"; });

TEST_F(MovieTest, HostMovieEndClosesTheLayerOnceAndTheTitleReturnsAfterTheFade) {
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->playBGM("Push_OK", true);
    ASSERT_TRUE(audio->isBGMPlaying());
    // Leaves one pause in the log before the movie starts; the later checks count from this entry.
    audio->pauseBGM();
    KXOpeningMovieScene* scene = runMovieScene();
    ASSERT_NE(movieLayerOf(scene), nullptr);
    EXPECT_EQ(movieLayerOf(scene)->getZOrder(), KXOpeningMovieScene::kMovieLayerZOrder);

    EXPECT_TRUE(m_events.movieEnded());
    EXPECT_EQ(movieLayerOf(scene), nullptr);

    director()->advanceSeconds(KXOpeningMovieScene::kFadeSeconds - 0.1);
    EXPECT_EQ(m_titleScenes, 0);
    // A second end during the fade must neither restart the fade nor bring the title twice.
    EXPECT_TRUE(m_events.movieEnded());
    // Still only the test's own pause: the music stays silent until the fade is over.
    EXPECT_EQ(pauseCalls(), std::vector<int>{1});
    // Goes from 0.1 s before the end of the fade to 0.1 s after it, so the title and the resume
    // both fall into this step.
    director()->advanceSeconds(0.2);
    EXPECT_EQ(m_titleScenes, 1);
    EXPECT_EQ(pauseCalls(), (std::vector<int>{1, 0}));

    EXPECT_TRUE(m_events.movieEnded());
    director()->advanceSeconds(KXOpeningMovieScene::kFadeSeconds + 1.0);
    EXPECT_EQ(m_titleScenes, 1);
    EXPECT_EQ(playedMovies().size(), 1u);
}

TEST_F(MovieTest, TheFadeCurtainCoversTheWholeRootSceneAboveTheMovie) {
    KXOpeningMovieScene* scene = runMovieScene();
    const std::size_t before = scene->getChildren().size();
    m_events.movieEnded();
    // The count stays the same because the movie layer leaves as the curtain arrives, one child
    // out and one in.
    ASSERT_EQ(scene->getChildren().size(), before);
    auto* curtain = dynamic_cast<engine::LayerColor*>(scene->getChildren().back());
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->getZOrder(), KXOpeningMovieScene::kCurtainZOrder);
    // The scene is shifted by its offset; the negative offset cancels that shift, so the curtain
    // also covers the borders around the scene.
    EXPECT_EQ(curtain->getPosition(), engine::Point(-scene->getOffsetX(), -scene->getOffsetY()));
    EXPECT_EQ(curtain->getOpacity(), 0);
    // Halfway through, the opacity must lie strictly between the ends, which tells a gradual fade
    // from a sudden switch.
    director()->advanceSeconds(KXOpeningMovieScene::kFadeSeconds / 2);
    EXPECT_GT(curtain->getOpacity(), 0);
    EXPECT_LT(curtain->getOpacity(), 255);
}

TEST_F(MovieTest, ATapSkipsOnlyASkippableMovieAndNeverReachesTheScreenBelow) {
    KXOpeningMovieScene* scene = runMovieScene();
    TouchCounter* below = addTouchCounterUnder(scene);
    movieLayerOf(scene)->setSkippable(false);

    tapCentre();
    // The layer swallows the tap even when it may not skip; otherwise a tap on the movie would
    // press something below it.
    EXPECT_EQ(below->began, 0);
    ASSERT_NE(movieLayerOf(scene), nullptr);
    EXPECT_FALSE(movieLayerOf(scene)->getPlayer().isClosed());

    movieLayerOf(scene)->setSkippable(true);
    tapCentre();
    // The tap that closes the layer must not fall through to the screen it uncovers.
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(movieLayerOf(scene), nullptr);
    director()->advanceSeconds(KXOpeningMovieScene::kFadeSeconds + 0.1);
    EXPECT_EQ(m_titleScenes, 1);
}

TEST_F(MovieTest, LetterboxBarsShowWhileTheMovieLayerIsInTheScene) {
    KXOpeningMovieScene* scene = runMovieScene();
    // A count rather than a flag: the layer adds one when it enters and takes it back when it
    // leaves, here at once and without waiting for the fade.
    EXPECT_EQ(scene->getDrawBorderCount(), 1);
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
    m_events.movieEnded();
    EXPECT_EQ(scene->getDrawBorderCount(), 0);
}

TEST_F(MovieTest, AFailedMovieClosesTheLayerAndTellsTheOpenerOnce) {
    auto* root = KXRootScene::create();
    runScene(root);
    KXMovieLayer* layer = KXMovieLayer::create();
    FinishRecorder recorder;
    layer->setFinishCallback(&recorder, callfuncN_selector(FinishRecorder::onFinish));
    root->addChild(layer);

    // Calls the player's failure report directly, since the test needs no real playback to fail.
    layer->onFailed();
    EXPECT_EQ(layer->getParent(), nullptr);
    // With the delegate cleared, the host's later end event finds nobody to tell, and the finish
    // count stays at 1.
    EXPECT_EQ(layer->getPlayer().getDelegate(), nullptr);
    EXPECT_EQ(recorder.finishes, 1);
    EXPECT_TRUE(m_events.movieEnded());
    EXPECT_EQ(recorder.finishes, 1);
}

TEST_F(MovieTest, LeavingForAnotherScreenClosesThePlayerWithoutHandingBackToTheTitle) {
    KXOpeningMovieScene* scene = runMovieScene();
    KXMovieLayer* layer = movieLayerOf(scene);
    // Both are retained because replacing the scene would otherwise let go of them, and the checks
    // below still read them.
    scene->retain();
    layer->retain();
    runScene(KXRootScene::create());
    // Waits well past the fade, so a curtain started by mistake would have reached the title hook
    // by now.
    director()->advanceSeconds(KXOpeningMovieScene::kFadeSeconds + 1.0);

    EXPECT_TRUE(layer->getPlayer().isClosed());
    EXPECT_EQ(scene->getDrawBorderCount(), 0);
    EXPECT_EQ(m_titleScenes, 0);
    EXPECT_TRUE(m_events.movieEnded());
    layer->release();
    scene->release();
}

}  // namespace
