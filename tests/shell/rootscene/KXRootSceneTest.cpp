/*
 * Drives a root scene through its public calls and checks how it fits the window, stacks flags and
 * listeners, and shows loading layers, web pages and toasts. Most tests run a scene, act on it,
 * advance the director by a measured time and then read the scene's children and counters. Layers
 * that block the screen push the modal flag when they appear and give it back when they go, so the
 * flag is checked on both sides of their life. Times are tested just before and just after the
 * expected moment, which pins a duration without depending on one exact frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KXBackButton.h"
#include "core/KXNetworkScreens.h"
#include "engine/core/GLView.h"
#include "engine/node/DrawLog.h"
#include "engine/notify/NotificationCounter.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "support/CountingLayer.h"
#include "support/EngineTest.h"

namespace {

// Target for the loading layer's start callback. It derives from Ref and takes a float because
// that is the form a schedule selector calls.
struct StartRecorder : engine::Ref {
    int starts = 0;
    void onStart(float) { ++starts; }
};

// Does nothing when called, since the tests only compare which listener is on top.
struct Listener : KXAppLifecycleListener {
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

class KXRootSceneTest : public testsupport::EngineTest {
protected:
    KXRootScene* runRootScene() {
        KXRootScene* scene = KXRootScene::create();
        runScene(scene);
        return scene;
    }
    void addLoadingLayer(KXRootScene* scene, StartRecorder* recorder) {
        // The last argument is the touch priority. It is below the -100 of the counting layer used
        // further down, so the loading layer is asked first.
        scene->addLoadingLayer(recorder, schedule_selector(StartRecorder::onStart), -777);
    }
    // Counts instead of using getChildByTag, which gives back one child and would hide a
    // duplicate.
    static int childrenWithTag(const engine::Node* node, int tag) {
        int count = 0;
        for (const engine::Node* child : node->getChildren()) count += child->getTag() == tag;
        return count;
    }
};

// --- Fitting the design area into the window

struct WindowCase {
    float width, height;
    float scale, offsetX, offsetY;
    std::vector<std::string> bars;
};

class KXRootSceneLetterboxTest : public KXRootSceneTest, public ::testing::WithParamInterface<WindowCase> {};

// Gathers the filled rectangles from the screen's draw log, both those inside node records and
// those drawn outside them. The order of the calls is kept, because the test compares the whole
// list.
std::vector<std::string> drawnBars() {
    std::vector<std::string> bars;
    auto collect = [&](const std::vector<std::string>& calls) {
        for (const std::string& call : calls) {
            // A search that may only match at position 0, so this is a test for the prefix.
            if (call.rfind("drawSolidRect", 0) == 0) bars.push_back(call);
        }
    };
    for (const engine::DrawRecord& record : engine::DrawLog::screen().records()) collect(record.calls);
    collect(engine::DrawLog::screen().looseCalls());
    return bars;
}

TEST_P(KXRootSceneLetterboxTest, ScalesCentresAndCoversTheMarginsWhileTheCounterIsUp) {
    const WindowCase& window = GetParam();
    // The frame size is set before the scene is made, as the scale and offsets are read from the
    // new scene without any later resize.
    director()->getOpenGLView()->setFrameSize(window.width, window.height);
    KXRootScene* scene = runRootScene();
    EXPECT_FLOAT_EQ(scene->getScale(), window.scale);
    EXPECT_FLOAT_EQ(scene->getOffsetX(), window.offsetX);
    EXPECT_FLOAT_EQ(scene->getOffsetY(), window.offsetY);
    EXPECT_EQ(scene->getPosition(), engine::Point(window.offsetX, window.offsetY));
    EXPECT_TRUE(drawnBars().empty()) << "no bars while the counter is 0";

    scene->pushDrawBorder();
    // Bars exist only as draw calls, so a frame has to be drawn before the log can show a changed
    // counter.
    director()->step();
    EXPECT_EQ(drawnBars(), window.bars);

    scene->popDrawBorder();
    director()->step();
    EXPECT_TRUE(drawnBars().empty());
}

// The smaller ratio to the 1280 x 720 design area wins. For 1024 x 768 that is 1024 / 1280 = 0.8,
// the height becomes 720 * 0.8 = 576, and (768 - 576) / 2 = 96 is left above and below. For 1600 x
// 720 the scale is 1 and (1600 - 1280) / 2 = 160 is left at each side. At 1920 x 1080 both ratios
// are 1.5, so no bar is drawn even with the counter up.
INSTANTIATE_TEST_SUITE_P(Windows, KXRootSceneLetterboxTest,
                         ::testing::Values(WindowCase{1024,
                                                      768,
                                                      0.8f,
                                                      0,
                                                      96,
                                                      {"drawSolidRect (0,0)-(1024,96) color=0,0,0,1",
                                                       "drawSolidRect (0,672)-(1024,768) color=0,0,0,1"}},
                                           WindowCase{1600,
                                                      720,
                                                      1.0f,
                                                      160,
                                                      0,
                                                      {"drawSolidRect (0,0)-(160,720) color=0,0,0,1",
                                                       "drawSolidRect (1440,0)-(1600,720) color=0,0,0,1"}},
                                           WindowCase{1920, 1080, 1.5f, 0, 0, {}}));

// --- The two stacks

TEST_F(KXRootSceneTest, AppFlagsStackAsTheOrOfWhatIsBelow) {
    KXRootScene* scene = runRootScene();
    EXPECT_EQ(scene->getAppFlag(), 0);
    scene->popAppFlag();
    EXPECT_EQ(scene->getAppFlag(), 0) << "popping an empty stack changes nothing";
    scene->pushAppFlag(1);
    scene->pushAppFlag(2);
    // 1 | 2 = 3: a flag pushed lower down stays in force under a newer one, and a pop brings back
    // the value from before the push.
    EXPECT_EQ(scene->getAppFlag(), 3);
    scene->popAppFlag();
    EXPECT_EQ(scene->getAppFlag(), 1);
}

TEST_F(KXRootSceneTest, BackKeyIsIgnoredWhileAModalScreenHoldsTheFlag) {
    KXRootScene* scene = runRootScene();
    engine::NotificationCounter* presses = engine::NotificationCounter::create(KXBackButton::kNotification);
    // The flag is checked at the moment of the press, so the press made now is dropped and not
    // delivered after the pop.
    scene->pushAppFlag(KXRootScene::kAppFlagModal);
    KXBackButton::pushed();
    EXPECT_EQ(presses->count(), 0);
    scene->popAppFlag();
    KXBackButton::pushed();
    EXPECT_EQ(presses->count(), 1);
}

TEST_F(KXRootSceneTest, ListenersStackOnTheRunningScene) {
    Listener home, shop;
    // No root scene is running yet, so this push has nowhere to go. It is not kept for later
    // either, as the scene started below has no listener.
    home.pushToRootScene();
    EXPECT_EQ(KXUtil::getRootScene(), nullptr);

    KXRootScene* scene = runRootScene();
    EXPECT_EQ(scene->getLifecycleListener(), nullptr);
    home.pushToRootScene();
    shop.pushToRootScene();
    EXPECT_EQ(scene->getLifecycleListener(), &shop);
    shop.popFromRootScene();
    EXPECT_EQ(scene->getLifecycleListener(), &home);
    home.popFromRootScene();
    // One pop more than there were pushes, which must leave an empty stack and not fail.
    home.popFromRootScene();
    EXPECT_EQ(scene->getLifecycleListener(), nullptr);
}

// --- The loading layer

TEST_F(KXRootSceneTest, LoadingLayerCallsBackOnceAfterItsStartAndHoldsFlagAndBorders) {
    KXRootScene* scene = runRootScene();
    StartRecorder recorder;
    addLoadingLayer(scene, &recorder);
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    EXPECT_EQ(scene->getLoadingLayer()->getZOrder(), KXRootScene::kLoadingLayerZOrder);
    EXPECT_EQ(scene->getAppFlag(), KXRootScene::kAppFlagModal);
    EXPECT_EQ(scene->getDrawBorderCount(), 1);

    // The callback is due between 0.5 and 0.6 seconds after the request. The two further seconds
    // show that it does not repeat.
    director()->advanceSeconds(0.5);
    EXPECT_EQ(recorder.starts, 0);
    director()->advanceSeconds(0.1);
    EXPECT_EQ(recorder.starts, 1);
    director()->advanceSeconds(2.0);
    EXPECT_EQ(recorder.starts, 1);
}

TEST_F(KXRootSceneTest, SecondLoadingLayerRequestMakesNoSecondLayerAndCallsBackSooner) {
    KXRootScene* scene = runRootScene();
    StartRecorder first, second;
    addLoadingLayer(scene, &first);
    // Lets the first layer finish its start, so the second request meets a layer that is already
    // in place.
    director()->advanceSeconds(1.0);
    addLoadingLayer(scene, &second);
    EXPECT_EQ(childrenWithTag(scene, KXRootScene::kLoadingLayerTag), 1);
    EXPECT_EQ(scene->getAppFlag(), KXRootScene::kAppFlagModal);
    // With the layer already there the wait is shorter: the second callback comes between 0.05 and
    // 0.11 seconds, where the first took over half a second. The first recorder must not be called
    // again.
    director()->advanceSeconds(0.05);
    EXPECT_EQ(second.starts, 0);
    director()->advanceSeconds(0.06);
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(first.starts, 1);
}

TEST_F(KXRootSceneTest, RemovedLoadingLayerGoesAfterItsSlideOutAndGivesBackFlagAndBorders) {
    KXRootScene* scene = runRootScene();
    scene->addLoadingLayer(nullptr, nullptr, -777);
    director()->step();
    // Kept for the comparison below, because the scene stops reporting the layer as soon as its
    // removal starts.
    KXLoadingLayer* layer = scene->getLoadingLayer();
    scene->removeLoadingLayer();
    EXPECT_EQ(scene->getLoadingLayer(), nullptr) << "on its way out it is no longer the scene's loading layer";
    // The slide-out ends between 0.6 and 0.7 seconds. Until then the layer is still a child, so a
    // child count and getLoadingLayer disagree on purpose.
    director()->advanceSeconds(0.6);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "it slides out first";
    EXPECT_EQ(scene->getChildren().back(), layer);
    director()->advanceSeconds(0.1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getAppFlag(), 0);
    EXPECT_EQ(scene->getDrawBorderCount(), 0);
}

TEST_F(KXRootSceneTest, RequestRoadSlidesOutTheRunningScenesLoadingLayer) {
    KXRootScene* scene = runRootScene();
    scene->addLoadingLayer(nullptr, nullptr, -777);
    // Checked first because an empty hook cannot be called. The hook takes no scene, so it has to
    // find the running one itself.
    ASSERT_TRUE(KXNetworkScreens::hooks().removeLoadingLayer);
    KXNetworkScreens::hooks().removeLoadingLayer();
    director()->advanceSeconds(0.7);
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
}

// The request road shows maintenance in the host's web view when the host opens the page, else the popup.
TEST_F(KXRootSceneTest, MaintenancePageOpensInAWebViewOnTheRunningScene) {
    fakejni::FakeHost host;
    // The descriptor stands for a method that takes a string and a boolean and returns a boolean;
    // that result tells whether the host opened the page.
    const fakejni::MethodKey openUrl{fakejni::kEmberfallClass, "openURLStatic", "(Ljava/lang/String;Z)Z"};
    host.registry().answerDefault({fakejni::kEmberfallClass, "closeURLStatic", "()V"});
    KXRootScene* scene = runRootScene();
    // Any count above zero will do here; the web view must bring it down to 0, or bars would be
    // drawn while the page is up.
    scene->setDrawBorderCount(2);
    const auto& openPage = KXNetworkScreens::hooks().openMaintenancePage;
    ASSERT_TRUE(openPage);

    // When the host refuses, the hook returns false so that the caller can show the popup, and the
    // closing callback is not run.
    host.registry().answer(openUrl, false);
    int closed = 0;
    EXPECT_FALSE(openPage("https://static.test/release/ja/maintenance.html", [&] { ++closed; }));

    host.registry().answer(openUrl, true);
    ASSERT_TRUE(openPage("https://static.test/release/ja/maintenance.html", [&] { ++closed; }));
    KXWebView* view = nullptr;
    // The hook does not hand out the view, so it is looked up by type among the scene's children.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* found = dynamic_cast<KXWebView*>(child)) view = found;
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getZOrder(), KXWebView::kMaintenanceZOrder);
    EXPECT_EQ(scene->getDrawBorderCount(), 0);
    // The refused attempt called the host as well, so the last recorded call is the one that
    // belongs to this view.
    EXPECT_EQ(host.registry().callsTo("openURLStatic").back().arguments.at(0),
              fakejni::HostValue(std::string("https://static.test/release/ja/maintenance.html")));
    // Plays the host's part when the player closes the page. The count of 1 also shows that the
    // callback of the refused attempt was not kept.
    KXWebView::hostViewClosed();
    EXPECT_EQ(closed, 1);
}

TEST_F(KXRootSceneTest, LoadingLayerMovesToTheNextSceneWithoutAGap) {
    KXRootScene* outgoing = runRootScene();
    StartRecorder recorder;
    addLoadingLayer(outgoing, &recorder);
    KXLoadingLayer* layer = outgoing->getLoadingLayer();

    KXRootScene* next = KXRootScene::create();
    // The next scene is not running yet. The layer changes parent at once, and the outgoing scene
    // gets its flag and border count back, so neither stays raised on a scene that is about to go.
    outgoing->moveLoadingLayerTo(next);
    EXPECT_EQ(outgoing->getLoadingLayer(), nullptr);
    EXPECT_EQ(outgoing->getAppFlag(), 0);
    EXPECT_EQ(outgoing->getDrawBorderCount(), 0);
    ASSERT_EQ(next->getLoadingLayer(), layer);
    EXPECT_EQ(layer->getZOrder(), KXRootScene::kLoadingLayerZOrder);

    director()->replaceScene(next);
    // The flag and the borders of the next scene are read only after it has become the running
    // scene and had a frame.
    director()->step();
    EXPECT_EQ(next->getAppFlag(), KXRootScene::kAppFlagModal);
    EXPECT_EQ(next->getDrawBorderCount(), 1);
    // The layer had not called back before the move, so the single start counted here comes from
    // the scene it moved to.
    director()->advanceSeconds(0.6);
    EXPECT_EQ(recorder.starts, 1) << "the start callback survives the move";
}

// --- Modal layers take the touches of everything below

using testsupport::CountingLayer;

// Puts a touch counter under the modal layers: whatever they swallow is missing from its count.
class KXRootSceneModalTest : public KXRootSceneTest {
protected:
    KXRootSceneModalTest() {
        m_scene = runRootScene();
        m_below = engine::createWithInit<CountingLayer>();
        m_below->setTouchPriority(-100);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
    }
    ~KXRootSceneModalTest() override { m_touch->release(); }

    // Sends a complete touch at the centre of the 1280 x 720 design area, where a layer over the
    // whole screen must take it.
    void tap() {
        m_touch->start(1, engine::Point(640, 360), engine::Point(640, 360));
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
        engine::TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    KXRootScene* m_scene;
    CountingLayer* m_below;
    engine::Touch* m_touch = new engine::Touch();
};

TEST_F(KXRootSceneModalTest, LoadingLayerSwallowsTouchesAtItsPriority) {
    m_scene->addLoadingLayer(nullptr, nullptr, -777);
    tap();
    EXPECT_EQ(m_below->began, 0);
    m_scene->removeLoadingLayer();
    // Waits out the slide-out, after which the layer is gone and touches reach the counter again.
    director()->advanceSeconds(0.7);
    tap();
    EXPECT_EQ(m_below->began, 1);
}

TEST_F(KXRootSceneModalTest, OnlyTheBlockingConnectingLayerSwallowsTouchesWhileBothHoldTheFlag) {
    // With false the layer still raises the modal flag, which stops the back key, but lets touches
    // through.
    KXConnectingLayer* quiet = KXConnectingLayer::create(false);
    m_scene->addChild(quiet);
    EXPECT_EQ(m_scene->getAppFlag(), KXRootScene::kAppFlagModal);
    tap();
    EXPECT_EQ(m_below->began, 1);

    m_scene->addChild(KXConnectingLayer::create(), KXRootScene::kConnectingLayerZOrder,
                      KXRootScene::kConnectingLayerTag);
    tap();
    // Still 1 from the tap before: the blocking layer took this one.
    EXPECT_EQ(m_below->began, 1);
    m_scene->removeChildByTag(KXRootScene::kConnectingLayerTag);
    // Added without a tag, so it is removed through its pointer. The flag must be back at 0 after
    // both layers have gone.
    quiet->removeFromParent();
    EXPECT_EQ(m_scene->getAppFlag(), 0);
}

// --- Toasts

class KXRootSceneToastTest : public KXRootSceneTest {
protected:
    KXRootSceneToastTest() {
        // Each frame has its own width within its colour, so the tests can tell from the width
        // which image was picked. The registry is shared by the process, which is why the
        // destructor clears it.
        engine::Image::registerVirtualImage("message_frame_black1.png", 100, 60);
        engine::Image::registerVirtualImage("message_frame_black2.png", 300, 80);
        engine::Image::registerVirtualImage("message_frame_black3.png", 500, 100);
        engine::Image::registerVirtualImage("message_frame_white1.png", 120, 120);
        engine::Image::registerVirtualImage("message_frame_white2.png", 400, 120);
    }
    ~KXRootSceneToastTest() override { engine::Image::clearVirtualImages(); }

    static engine::LabelTTF* toast(KXRootScene* scene) {
        // A cast of a null pointer stays null, so a missing toast comes back as null.
        return dynamic_cast<engine::LabelTTF*>(scene->getChildByTag(KXRootScene::kToastTag));
    }
    // The frame is a child of its label and so moves and goes with it. The label itself must not
    // be null.
    static engine::Node* frameOf(engine::Node* label) {
        return label->getChildren().empty() ? nullptr : label->getChildren().front();
    }
};

TEST_F(KXRootSceneToastTest, PicksTheFirstFrameWiderThanTheTextAndStretchesItsHeight) {
    KXRootScene* scene = runRootScene();
    scene->showMessage("abcd");  // 72 x 36 at size 36
    engine::LabelTTF* label = toast(scene);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(label->getZOrder(), KXRootScene::kToastZOrder);
    EXPECT_EQ(label->getPosition(), engine::Point(640, 620));
    engine::Node* frame = frameOf(label);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getZOrder(), -1);
    // The text needs a margin of 50: 72 + 50 = 122 is too wide for the 100 frame, so the 300 one
    // is taken at its own width.
    EXPECT_FLOAT_EQ(frame->getContentSize().width, 300.0f);
    EXPECT_FLOAT_EQ(frame->getScaleX(), 1.0f);
    // The height wanted is the text's 36 plus 70, and 106 / 80 = 1.325 stretches the frame to it.
    EXPECT_FLOAT_EQ(frame->getScaleY(), (36.0f + 70.0f) / 80.0f);
    // Half of 72 x 36, the middle of the label in the label's own coordinates.
    EXPECT_EQ(frame->getPosition(), engine::Point(36, 18));
}

TEST_F(KXRootSceneToastTest, TextWiderThanEveryFrameStretchesTheLastOne) {
    KXRootScene* scene = runRootScene();
    const std::string text(40, 'x');  // 720 wide
    scene->alertMessage(text);
    engine::LabelTTF* label = toast(scene);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), (engine::Color3B{255, 0, 0}));
    engine::Node* frame = frameOf(label);
    EXPECT_FLOAT_EQ(frame->getContentSize().width, 400.0f) << "the last white frame";
    // 720 + 50 = 770 is more than the widest frame, so the last one is stretched sideways. Its
    // height of 120 already exceeds 106, and a frame is not shrunk, so the vertical scale stays 1.
    EXPECT_FLOAT_EQ(frame->getScaleX(), 770.0f / 400.0f);
    EXPECT_FLOAT_EQ(frame->getScaleY(), 1.0f);
}

TEST_F(KXRootSceneToastTest, ColouredTextGetsWhiteFramesAndWhiteTextBlackOnes) {
    KXRootScene* scene = runRootScene();
    // "ab" is 36 wide and needs 86, which fits the smallest frame of either colour: 120 for white
    // and 100 for black.
    scene->showMessage("ab", engine::Color3B{0, 0, 255});
    EXPECT_FLOAT_EQ(frameOf(toast(scene))->getContentSize().width, 120.0f);
    scene->showMessage("ab", engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(frameOf(toast(scene))->getContentSize().width, 100.0f);
}

TEST_F(KXRootSceneToastTest, NewToastReplacesTheOneOnScreenAndEachGoesAfterTwoAndAHalfSeconds) {
    KXRootScene* scene = runRootScene();
    scene->showMessage("first");
    director()->advanceSeconds(1.0);
    scene->showMessage("second");
    EXPECT_EQ(childrenWithTag(scene, KXRootScene::kToastTag), 1);
    EXPECT_EQ(toast(scene)->getString(), "second");

    // The first toast would have ended 1.5 seconds after the second appeared. The second is still
    // there after 2.4, so it runs on its own time, and it is gone after 2.6.
    director()->advanceSeconds(2.4);
    ASSERT_NE(toast(scene), nullptr);
    EXPECT_LT(toast(scene)->getOpacity(), 255) << "fading out";
    director()->advanceSeconds(0.2);
    EXPECT_EQ(toast(scene), nullptr);
}

}  // namespace
