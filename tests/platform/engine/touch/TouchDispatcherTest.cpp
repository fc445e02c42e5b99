/*
 * Drives the touch dispatcher with hand-made touches and compares the order in which handlers are
 * called with an expected list of strings. Targeted handlers are asked one touch at a time and may
 * claim it; standard handlers get the remaining touches as one set. The handlers share the
 * fixture's log, so one vector shows the order across all of them. Several tests change the
 * registrations from inside a callback, where the dispatcher is still working through its
 * handlers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Values.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"

using namespace engine;

namespace {

using EventLog = std::vector<std::string>;

// A targeted handler that writes "<name>:<event>" and claims when told to.
struct Handler : Ref, TouchDelegate {
    Handler(EventLog* log, std::string name, bool claims) : log(log), name(std::move(name)), claims(claims) {}
    bool onTouchBegan(Touch*) override {
        log->push_back(name + ":began");
        // The hook runs after the entry is logged and before claims is read, so the object must
        // outlive whatever the hook does to it.
        if (onBegan) onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { log->push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override { log->push_back(name + ":ended"); }
    void onTouchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }
    EventLog* log;
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

// A standard handler: it adds the size of the set to the event name, so "pan:began2" means one
// call with two touches.
struct AllAtOnce : Ref, TouchDelegate {
    AllAtOnce(EventLog* log, std::string name) : log(log), name(std::move(name)) {}
    void onTouchesBegan(Set* touches) override { log->push_back(name + ":began" + std::to_string(touches->count())); }
    void onTouchesEnded(Set* touches) override { log->push_back(name + ":ended" + std::to_string(touches->count())); }
    EventLog* log;
    std::string name;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // The dispatcher lets go of its handlers first; then the references the fixture got from new
    // are given back.
    void TearDown() override {
        TouchDispatcher::destroyInstance();
        for (Ref* object : m_objects) object->release();
        m_touch->release();
    }
    // The handler belongs to the fixture, which releases it in TearDown; tests must not release it
    // themselves.
    Handler* handler(const std::string& name, bool claims) {
        auto* h = new Handler(&log, name, claims);
        m_objects.push_back(h);
        return h;
    }
    AllAtOnce* standard(const std::string& name) {
        auto* h = new AllAtOnce(&log, name);
        m_objects.push_back(h);
        return h;
    }
    // One finger down and up with no move between. The two points are the same place in a space
    // 720 high: 10 from the top is 710 from the bottom.
    void tap() {
        m_touch->start(1, Point(10, 10), Point(10, 710));
        dispatcher->touchesBegan({m_touch});
        dispatcher->touchesEnded({m_touch});
    }

    // The test framework builds a new fixture object for each test, so this fetches a fresh
    // dispatcher after the last TearDown destroyed the old one.
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    EventLog log;
    Touch* m_touch = new Touch();
    std::vector<Ref*> m_objects;
};

TEST_F(TouchDispatcherTest, AsksTargetedHandlersInAscendingPriorityEqualOnesInRegistrationOrder) {
    dispatcher->addTargetedDelegate(handler("zero", false), 0, true);
    dispatcher->addTargetedDelegate(handler("first-999", false), -999, true);
    dispatcher->addTargetedDelegate(handler("second-999", false), -999, true);
    dispatcher->addTargetedDelegate(handler("minus2000", false), -2000, true);
    tap();
    // Nobody claims the touch, so it reaches all four handlers and none of them hears the end.
    EXPECT_EQ(log, (EventLog{"minus2000:began", "first-999:began", "second-999:began", "zero:began"}));
}

TEST_F(TouchDispatcherTest, SwallowingClaimerStopsTheTouchAndGetsItsLaterEvents) {
    dispatcher->addTargetedDelegate(handler("idle", false), -2000, true);
    dispatcher->addTargetedDelegate(handler("popup", true), -137, false);
    dispatcher->addTargetedDelegate(handler("panel", true), -130, true);
    dispatcher->addTargetedDelegate(handler("below", true), 0, true);
    dispatcher->addStandardDelegate(standard("pan"), -127);
    tap();
    // The last argument of addTargetedDelegate says whether a claim swallows the touch. popup
    // claims without swallowing, so panel is asked too; panel swallows, so below and pan hear
    // nothing. Only the two claimers get the end.
    EXPECT_EQ(log, (EventLog{"idle:began", "popup:began", "panel:began", "popup:ended", "panel:ended"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetOnlyTheTouchesNobodySwallowed) {
    dispatcher->addStandardDelegate(standard("pan"), -127);
    dispatcher->addTargetedDelegate(handler("passing", true), 0, false);
    Touch* second = new Touch();
    second->start(2, Point(50, 50), Point(50, 670));
    m_touch->start(1, Point(10, 10), Point(10, 710));
    dispatcher->touchesBegan({m_touch, second});
    // Targeted handlers come before standard ones whatever the numbers say: passing at 0 precedes
    // pan at -127. It is called once per touch, while pan gets both in one call because passing
    // does not swallow.
    EXPECT_EQ(log, (EventLog{"passing:began", "passing:began", "pan:began2"}));
    second->release();
}

TEST_F(TouchDispatcherTest, AHandlerAddedDuringADispatchStartsWithTheNextEvent) {
    Handler* opener = handler("opener", true);
    Handler* popup = handler("popup", true);
    opener->onBegan = [&] { dispatcher->addTargetedDelegate(popup, -999, true); };
    dispatcher->addTargetedDelegate(opener, 0, true);
    tap();
    // popup has the lower number, yet it misses both the began during which it was added and the
    // end of that touch, which it never claimed.
    EXPECT_EQ(log, (EventLog{"opener:began", "opener:ended"}));
    EXPECT_TRUE(dispatcher->isRegistered(popup));
    log.clear();
    opener->onBegan = nullptr;
    tap();
    // Now popup is asked first and swallows the touch, so opener is silent.
    EXPECT_EQ(log, (EventLog{"popup:began", "popup:ended"}));
}

TEST_F(TouchDispatcherTest, AHandlerRemovedDuringADispatchHearsNothingMoreAndLosesItsClaimSilently) {
    Handler* first = handler("first", false);
    Handler* second = handler("second", true);
    // second is still waiting to be asked for the same touch when it is removed, so its began must
    // be skipped.
    first->onBegan = [&] { dispatcher->removeDelegate(second); };
    dispatcher->addTargetedDelegate(first, -10, true);
    dispatcher->addTargetedDelegate(second, 0, true);
    tap();
    EXPECT_EQ(log, (EventLog{"first:began"}));
    EXPECT_FALSE(dispatcher->isRegistered(second));
    EXPECT_EQ(dispatcher->targetedCount(), 1u);
}

TEST_F(TouchDispatcherTest, RemovingItselfInsideBeganKeepsTheHandlerAliveThroughTheCallback) {
    // Not made through handler(), because it gives up its own reference below and TearDown would
    // release it again.
    auto* self = new Handler(&log, "self", true);
    // The running function object is a member of the handler, and claims is read after it returns.
    // The dispatcher therefore has to hold a reference until the callback is over.
    self->onBegan = [&] {
        dispatcher->removeDelegate(self);
        self->release();  // the last outside reference goes while the callback runs
    };
    dispatcher->addTargetedDelegate(self, 0, true);
    tap();
    EXPECT_EQ(log, (EventLog{"self:began"}));
    EXPECT_EQ(dispatcher->targetedCount(), 0u);
}

TEST_F(TouchDispatcherTest, APriorityChangeReordersAndCountsAsANewRegistration) {
    Handler* a = handler("a", false);
    Handler* b = handler("b", false);
    dispatcher->addTargetedDelegate(a, -5, true);
    dispatcher->addTargetedDelegate(b, 0, true);
    // b moves from 0 to -5 and lands behind a, which had that priority first. At -6 it goes ahead
    // of a.
    dispatcher->setPriority(-5, b);
    tap();
    EXPECT_EQ(log, (EventLog{"a:began", "b:began"}));
    EXPECT_EQ(dispatcher->priorityOf(b), -5);
    log.clear();
    dispatcher->setPriority(-6, b);
    tap();
    EXPECT_EQ(log, (EventLog{"b:began", "a:began"}));
}

TEST_F(TouchDispatcherTest, DispatcherRetainsRegisteredHandlersAndSwitchesOff) {
    Handler* h = handler("h", true);
    // Counts are compared with this starting value, so the check does not depend on how many
    // references exist beforehand.
    const unsigned int before = h->retainCount();
    dispatcher->addTargetedDelegate(h, 0, true);
    EXPECT_EQ(h->retainCount(), before + 1);
    // Switching off stops delivery but keeps the registrations, so the extra reference lasts until
    // removeAllDelegates.
    dispatcher->setDispatchEvents(false);
    tap();
    EXPECT_TRUE(log.empty());
    dispatcher->removeAllDelegates();
    EXPECT_EQ(h->retainCount(), before);
}

TEST(TouchObject, KeepsStartAndPreviousLocationsInBothSpaces) {
    Touch touch;
    touch.start(7, Point(100, 20), Point(100, 700));
    touch.moveTo(Point(110, 30), Point(110, 690));
    touch.moveTo(Point(130, 40), Point(130, 680));
    EXPECT_EQ(touch.getID(), 7);
    EXPECT_EQ(touch.getStartLocationInView(), Point(100, 20));
    EXPECT_EQ(touch.getPreviousLocationInView(), Point(110, 30));
    EXPECT_EQ(touch.getLocation(), Point(130, 680));
    // The last move in GL space: (130 - 110, 680 - 690). In view space the y step would be +10.
    EXPECT_EQ(touch.getDelta(), Point(20, -10));
    EXPECT_EQ(touch.getStartLocation(), Point(100, 700));
}

}  // namespace
