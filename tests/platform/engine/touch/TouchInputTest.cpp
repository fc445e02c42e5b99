/*
 * Feeds finger arrays from the host into the GL view and checks which touch objects come out at a
 * registered delegate. The view turns host ids and top-left coordinates into Touch objects, and
 * the dispatcher hands them to the recorder. The recorder claims every touch, so it also gets the
 * later events. SetUp must give the view its frame size before any touch, since the y flip depends
 * on it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"

using namespace engine;

namespace {

// Records the touch objects it is handed, and their GL locations.
struct Recorder : Ref, TouchDelegate {
    bool onTouchBegan(Touch* touch) override {
        began.push_back(touch);
        return true;
    }
    void onTouchMoved(Touch* touch) override {
        moved.push_back(touch);
        // Copied at once, because the same Touch object takes on new positions with later events.
        locations.push_back(touch->getLocation());
    }
    void onTouchEnded(Touch* touch) override { ended.push_back(touch); }
    std::vector<Touch*> began, moved, ended;
    std::vector<Point> locations;
};

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* view = GLView::create();
        view->setFrameSize(1280, 720);
        Director::getInstance()->setOpenGLView(view);
        // The recorder is a fixture member, not a heap object, so TearDown destroys the dispatcher
        // before the recorder itself goes away.
        TouchDispatcher::getInstance()->addTargetedDelegate(&recorder, 0, false);
    }
    void TearDown() override {
        TouchDispatcher::destroyInstance();
        Director::destroyInstance();
        AutoreleasePool::drainNow();
    }
    GLView* view() { return Director::getInstance()->getOpenGLView(); }
    Recorder recorder;
};

TEST_F(TouchInputTest, HostTouchesBecomeOneTouchObjectPerFingerInGlCoordinates) {
    const int ids[] = {3, 8};
    const float xs[] = {100, 900};
    const float ys[] = {20, 700};
    view()->handleTouchesBegin(2, ids, xs, ys);
    const float movedXs[] = {110, 905};
    const float movedYs[] = {30, 690};
    view()->handleTouchesMove(2, ids, movedXs, movedYs);
    const int second[] = {8};
    // The + 1 skips finger 3, so the position passed is that of finger 8.
    view()->handleTouchesEnd(1, second, movedXs + 1, movedYs + 1);
    view()->handleTouchesEnd(1, second, movedXs + 1, movedYs + 1);  // a repeated end of a finger that is up

    ASSERT_EQ(recorder.began.size(), 2u);
    EXPECT_EQ(recorder.moved, recorder.began);  // the same objects from began on
    EXPECT_EQ(recorder.began[0]->getID(), 3);
    // y is flipped against the frame height of 720: 720 - 30 = 690, and 720 - 690 = 30 for the
    // other finger.
    EXPECT_EQ(recorder.locations[0], Point(110, 690));
    EXPECT_EQ(recorder.locations[1], Point(905, 30));
    ASSERT_EQ(recorder.ended.size(), 1u);
    // The two pointers are only compared. Finger 3 never goes up, so its object can still be read
    // on the next line.
    EXPECT_EQ(recorder.ended[0], recorder.began[1]);
    EXPECT_EQ(recorder.began[0]->getPreviousLocationInView(), Point(100, 20));
}

}  // namespace
