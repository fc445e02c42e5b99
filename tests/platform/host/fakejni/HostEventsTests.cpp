/*
 * Plays the part of the Java side sending events into the game library and checks what arrives.
 * The fixture gives HostEvents a fake JNI environment and a lookup from exported symbol name to
 * function pointer; the functions found there append to s_delivered, which the tests compare in
 * order. The background and touch tests use static HostEvents functions instead and watch the
 * engine through a recording application and a recording touch delegate. Those two end by
 * destroying the engine singletons they used.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/jni/JniHelper.h"
#include "engine/node/Node.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/EditBox.h"
#include "fakejni/FakeHost.h"
#include "fakejni/HostEvents.h"

namespace {

using engine::JniHelper;

// File-wide because a plain JNI function pointer has no object to carry state. SetUp empties it,
// so one test's events cannot show up in the next.
std::vector<std::string> s_delivered;

// Builds its answer from both arguments, so the result shows that each arrived and in which order.
// It adds nothing to s_delivered.
jstring JNICALL apiLogForTest(JNIEnv* env, jclass, jstring uri, jstring body) {
    return JniHelper::newString(
        env, "X-VULMO:" + JniHelper::jstringToString(env, uri) + "|" + JniHelper::jstringToString(env, body));
}
void JNICALL backForTest(JNIEnv*, jclass) {
    s_delivered.push_back("back");
}
void JNICALL pushKeyForTest(JNIEnv* env, jclass, jstring key) {
    s_delivered.push_back("push " + JniHelper::jstringToString(env, key));
}
void JNICALL linkResultForTest(JNIEnv*, jclass, jint code) {
    s_delivered.push_back("link " + std::to_string(code));
}
void JNICALL failureForTest(JNIEnv* env, jclass, jstring message, jint code) {
    s_delivered.push_back("failure " + JniHelper::jstringToString(env, message) + " " + std::to_string(code));
}

class HostEventsTest : public testing::Test {
protected:
    void SetUp() override { s_delivered.clear(); }

    fakejni::FakeHost host;
    // The keys follow JNI's naming scheme: Java_, the class path with underscores, then the
    // method. The void* drops the function types, so the compiler cannot check that a signature
    // here agrees with the one the caller uses.
    std::map<std::string, void*> exported{
        {"Java_com_brightmoor_emberfall_Emberfall_apiLog", reinterpret_cast<void*>(apiLogForTest)},
        {"Java_com_brightmoor_emberfall_Emberfall_backButtonPushed", reinterpret_cast<void*>(backForTest)},
        {"Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification", reinterpret_cast<void*>(pushKeyForTest)},
        {"Java_com_brightmoor_emberfall_Emberfall_linkAccountResult", reinterpret_cast<void*>(linkResultForTest)},
        {"Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure", reinterpret_cast<void*>(failureForTest)},
    };
    // The lookup reads exported whenever it runs, so a test can empty the map later and see the
    // entries vanish. Members are built in declaration order, which is why host comes before this
    // initializer's host.env().
    fakejni::HostEvents events{host.env(), [this](const char* symbol) -> void* {
                                   auto it = exported.find(symbol);
                                   return it == exported.end() ? nullptr : it->second;
                               }};
};

TEST_F(HostEventsTest, EachEventReachesTheLibrarysEntryWithItsArgumentsThroughTheFakeEnvironment) {
    EXPECT_TRUE(events.backButton());
    EXPECT_TRUE(events.pushKey("push-key-1"));
    EXPECT_TRUE(events.linkAccountResult(200));
    EXPECT_TRUE(events.billingFailure("declined", 7));
    EXPECT_EQ(events.apiLog("/user/?id=1", "{}"), "X-VULMO:/user/?id=1|{}");

    // Four entries for five events: apiLog shows itself by its return value instead.
    EXPECT_EQ(s_delivered, (std::vector<std::string>{"back", "push push-key-1", "link 200", "failure declined 7"}));
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
    EXPECT_EQ(host.vm().heldStringChars(), 0);
}

// Writes into the same list as the native entries, so the order between an edit box callback and a
// back event can be compared.
class RecordingEditDelegate : public engine::EditBoxDelegate {
public:
    void editBoxEditingDidEnd(engine::EditBox*) override { s_delivered.push_back("editing ended"); }
    void editBoxReturn(engine::EditBox*) override { s_delivered.push_back("return"); }
};

TEST_F(HostEventsTest, TheBackKeyEndsEditingBeforeTheLibraryHearsIt) {
    RecordingEditDelegate delegate;
    engine::EditBox* box = engine::EditBox::create(engine::Size(300, 60), nullptr);
    box->setDelegate(&delegate);
    box->openKeyboard();

    EXPECT_TRUE(events.pressBackKey());
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(engine::EditBox::editingBox(), nullptr);
    // The "return" callback must stay absent: the back key leaves the field without confirming it,
    // and still reaches the library afterwards.
    EXPECT_EQ(s_delivered, (std::vector<std::string>{"editing ended", "back"}));

    s_delivered.clear();
    // With no box being edited, the second press gives the library's event alone.
    EXPECT_TRUE(events.pressBackKey());
    EXPECT_EQ(s_delivered, (std::vector<std::string>{"back"}));
}

TEST_F(HostEventsTest, AnEntryTheLibraryDoesNotExportIsNotDelivered) {
    // Neither symbol is in the map, so the lookup answers null and the event reports false instead
    // of calling through it.
    EXPECT_FALSE(events.movieEnded());
    EXPECT_FALSE(events.billingSuccess("receipt"));
    exported.clear();
    // With the map emptied, even the entry that answers with text gives a result that tests false.
    EXPECT_FALSE(events.apiLog("/user/", ""));
    EXPECT_TRUE(s_delivered.empty());
}

}  // namespace

namespace {

// Notes the engine clock's reading with each callback, so a test sees the moment as well as the
// order. The list belongs to the test and is held by reference, so it must outlive the
// application.
class LifecycleApplication : public engine::Application {
public:
    explicit LifecycleApplication(std::vector<std::string>& calls) : m_calls(calls) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { record("background"); }
    void applicationWillEnterForeground() override { record("foreground"); }

private:
    void record(const char* what) {
        m_calls.push_back(std::string(what) + " at " + std::to_string(engine::Clock::current().nowMicros()));
    }
    std::vector<std::string>& m_calls;
};

TEST(HostEventsBackground, TheApplicationHearsBothCallbacksWithTheTimeAwayBetween) {
    // The exact comparison below needs a clock that moves by hand; with a running one, some
    // microseconds would pass between the readings.
    engine::ScopedManualClock clock;
    std::vector<std::string> calls;
    engine::EngineHostEntries::setApplicationFactory([&calls] { return new LifecycleApplication(calls); });
    engine::EngineHostEntries::surfaceCreated(1280, 720);
    const int64_t start = engine::Clock::current().nowMicros();

    // The argument is in seconds and the clock counts microseconds: 301 * 1000000 = 301000000
    // between the two callbacks.
    fakejni::HostEvents::spendInBackground(301);

    EXPECT_EQ(calls, (std::vector<std::string>{"background at " + std::to_string(start),
                                               "foreground at " + std::to_string(start + 301000000)}));
    engine::EngineHostEntries::resetForTesting();
    // The factory's lambda refers to the local calls, so it is removed before that list goes out
    // of scope.
    engine::EngineHostEntries::setApplicationFactory(nullptr);
    engine::Director::destroyInstance();
}

}  // namespace

namespace {

// Where each finger was seen, in the node space of a design root.
struct FingerRecorder : engine::Ref, engine::TouchDelegate {
    bool onTouchBegan(engine::Touch* touch) override {
        record("began", touch);
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override { record("moved", touch); }
    void onTouchEnded(engine::Touch* touch) override { record("ended", touch); }
    // Undoes the root's position and scale, so a correct round trip gives back the design point
    // the test started from. The casts cut toward zero: a coordinate of 399.99 would be recorded
    // as 399.
    void record(const char* phase, engine::Touch* touch) {
        const engine::Point at = designRoot->convertToNodeSpace(touch->getLocation());
        seen.push_back(std::string(phase) + " " + std::to_string(touch->getID()) + " " +
                       std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
    }
    // Must be set before the first touch, because record dereferences it.
    engine::Node* designRoot = nullptr;
    std::vector<std::string> seen;
};

TEST(HostEventsTouches, DesignPointsReachHandlersThroughTheRootsFitAsViewPixels) {
    engine::AutoreleasePool pool;
    auto* view = engine::GLView::create();
    view->setFrameSize(1280, 720);
    engine::Director::getInstance()->setOpenGLView(view);
    // A design area fitted into the window at half size, 100 points in and 50 up.
    engine::Node* root = engine::Node::create();
    root->setScale(0.5f);
    root->setPosition(engine::Point(100, 50));
    FingerRecorder fingers;
    fingers.designRoot = root;
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(&fingers, 0, true);

    const engine::Point pixels = fakejni::HostEvents::viewPixelsOf(root, engine::Point(400, 300));
    // x is 100 + 400 * 0.5 = 300. y is 50 + 300 * 0.5 = 200 up from the bottom, and view pixels
    // count down from the top, so 720 - 200 = 520.
    EXPECT_EQ(pixels, engine::Point(300, 720 - 200));
    fakejni::HostEvents::touchDown(4, pixels);
    // A second finger goes down and up while finger 4 is still held, so the two must be kept apart
    // by their ids.
    fakejni::HostEvents::tap(9, fakejni::HostEvents::viewPixelsOf(root, engine::Point(20, 40)));
    fakejni::HostEvents::touchMove(4, fakejni::HostEvents::viewPixelsOf(root, engine::Point(420, 300)));
    fakejni::HostEvents::touchUp(4, fakejni::HostEvents::viewPixelsOf(root, engine::Point(420, 300)));

    EXPECT_EQ(fingers.seen, (std::vector<std::string>{"began 4 400,300", "began 9 20,40", "ended 9 20,40",
                                                      "moved 4 420,300", "ended 4 420,300"}));
    // The dispatcher was given the address of a local, so it has to go before the function
    // returns.
    engine::TouchDispatcher::destroyInstance();
    engine::Director::destroyInstance();
}

}  // namespace
