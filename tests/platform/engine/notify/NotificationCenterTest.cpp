/*
 * Checks how a notification center delivers posts to observers registered by name and, optionally,
 * by sender. Each observer appends an entry to a vector when called, so a test compares that
 * vector with the exact order of delivery it expects. A hook at the end of the call lets a test
 * add, remove or free objects while a post is still under way. The center is a singleton destroyed
 * after each test, so registrations do not carry over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/notify/NotificationCounter.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

class Observer : public Ref {
public:
    Observer(std::string id, std::vector<std::string>& calls) : m_id(std::move(id)), m_calls(calls) {}
    // The cast gives null for a null object or one that is not a String, and the entry is then the
    // bare id: "a" without a payload, "a:x" with the text x.
    void onPost(Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        m_calls.push_back(m_id + (text ? ":" + text->text() : ""));
        // Runs after the entry is logged, so a hook that removes or frees observers cannot lose
        // the record of this call.
        if (m_then) m_then();
    }
    std::function<void()> m_then;

private:
    std::string m_id;
    std::vector<std::string>& m_calls;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationCenter::destroyInstance(); }
    NotificationCenter& center() { return *NotificationCenter::getInstance(); }
    void observe(Observer& observer, const std::string& name, Ref* sender = nullptr) {
        center().addObserver(&observer, callfuncO_selector(Observer::onPost), name, sender);
    }
    // Declared before the observers because they bind a reference to it, and so it also outlives
    // them.
    std::vector<std::string> calls;
    Observer a{"a", calls}, b{"b", calls}, c{"c", calls};
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithTheObject) {
    observe(c, "UpdateStatus");
    observe(a, "UpdateStatus");
    observe(b, "BackButtonPushed");
    engine::String payload("x");
    center().postNotification("UpdateStatus", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:x", "a:x"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsSkippedAndSelfRemovalIsSafe) {
    observe(a, "BackButtonPushed");
    observe(b, "BackButtonPushed");
    observe(c, "BackButtonPushed");
    // The hook removes both the running observer and the next one in line. Delivery must still
    // reach c, which gives a, c and then only c on the second post.
    a.m_then = [&] {
        center().removeObserver(&a, "BackButtonPushed");
        center().removeObserver(&b, "BackButtonPushed");
    };
    center().postNotification("BackButtonPushed");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    center().postNotification("BackButtonPushed");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryWaitsForTheNextPost) {
    observe(a, "EndPlayMovie");
    // The hook runs again on the second post and registers b a second time, but b is still heard
    // once because an equal registration is dropped.
    a.m_then = [&] { observe(b, "EndPlayMovie"); };
    center().postNotification("EndPlayMovie");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center().postNotification("EndPlayMovie");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, SenderFilterDuplicatesAndRemoveAll) {
    engine::String mine("mine"), other("other");
    observe(a, "StoryEvent", &mine);
    observe(b, "StoryEvent");
    observe(b, "StoryEvent");  // kept once
    observe(b, "TipsLoaded");
    // The sender filter of a does not match this object, so only b hears it. The next post matches
    // a, and b accepts any sender.
    center().postNotification("StoryEvent", &other);
    center().postNotification("StoryEvent", &mine);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:other", "a:mine", "b:mine"}));
    // b holds two registrations, StoryEvent and TipsLoaded, since the repeated one was not added.
    // That leaves the single one of a.
    EXPECT_EQ(center().removeAllObservers(&b), 2);
    EXPECT_EQ(center().observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserversAreNotRetainedAndPostedObjectsOutliveTheDelivery) {
    auto* payload = new engine::String("p");
    observe(a, "UserLvUp");
    EXPECT_EQ(a.retainCount(), 1u);
    // The center has to hold its own reference while delivering. The payload must not be touched
    // after the post.
    a.m_then = [&] { payload->release(); };  // the poster's own reference goes during the delivery
    center().postNotification("UserLvUp", payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:p"}));
}

TEST_F(NotificationCenterTest, CounterCountsPostsAndKeepsObjects) {
    engine::AutoreleasePool pool;
    auto* counter = engine::NotificationCounter::create("BattleUnitStatusChanged");
    // Keeps the counter alive across the drain below, which also shows that the counter holds the
    // posted Integer itself.
    counter->retain();
    center().postNotification("BattleUnitStatusChanged", engine::Integer::create(3));
    center().postNotification("BattleUnitStatusChanged");
    pool.drain();
    ASSERT_EQ(counter->count(), 2);
    EXPECT_EQ(static_cast<engine::Integer*>(counter->objects()[0])->getValue(), 3);
    // A post without an object is stored as null, so indexes into the list match the order of
    // posts.
    EXPECT_EQ(counter->objects()[1], nullptr);
    counter->release();
    EXPECT_EQ(center().observerCount(), 0u);
}

// An observer freed without removing itself is forgotten, also when it goes during a delivery to others.
TEST_F(NotificationCenterTest, AFreedObserverIsNeverCalled) {
    // Kept apart from the fixture's vector, so a call to either freed observer would show up here.
    std::vector<std::string> heard;
    auto* gone = new Observer("gone", heard);
    auto* goneMidPost = new Observer("mid", heard);
    observe(*gone, "UpdateStatus");
    observe(a, "UpdateStatus");
    observe(*goneMidPost, "UpdateStatus");
    observe(*goneMidPost, "UserLvUp");
    gone->release();
    EXPECT_FALSE(center().hasObserver(gone, "UpdateStatus"));
    a.m_then = [&] { goneMidPost->release(); };
    center().postNotification("UpdateStatus");
    // a is not registered for this name, so its hook does not run and release the same object
    // twice.
    center().postNotification("UserLvUp");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(heard.empty());
    // Four registrations were made; one went with the first freed observer and two with the
    // second.
    EXPECT_EQ(center().observerCount(), 1u);
}

}  // namespace
