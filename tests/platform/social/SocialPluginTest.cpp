/*
 * Checks when and in what order social calls turn into listener callbacks. The tests queue
 * prepared reports for a kind of call, make the call, then step the director by hand, because
 * delivery belongs to a frame and not to the call. The listener flattens a callback into one line
 * of text, so a single vector comparison covers which callbacks came, their order and their
 * values. Plugin and director are singletons, so the fixture destroys both after each test.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "social/SocialPlugin.h"

using namespace social;

namespace {

struct Listener : FacebookListener {
    void onFacebookLogin(int code) override { events.push_back("login " + std::to_string(code)); }
    void onFacebookUserDetails(int code, FacebookUser* user, const std::string& message) override {
        // With no user the message takes the name's place, so a failure still leaves readable
        // text.
        events.push_back("user " + std::to_string(code) + " " + (user ? user->getName() : message));
    }
    void onFacebookFriends(int code, engine::Array* friends) override {
        std::string text = "friends " + std::to_string(code);
        // A null array adds nothing to the code, while two friends give "friends 651 7 3": ids
        // only, in array order.
        if (friends) {
            for (engine::Ref* item : friends->items()) text += " " + static_cast<FacebookUser*>(item)->getId();
        }
        events.push_back(text);
    }
    void onFacebookWallPost(int code) override { events.push_back("wall " + std::to_string(code)); }
    void onFacebookPicture(const std::string& id, const std::string& path) override {
        events.push_back("picture " + id + " " + path);
    }
    std::vector<std::string> events;
};

class SocialPluginTest : public ::testing::Test {
protected:
    void SetUp() override { plugin->setFacebookListener(&listener); }
    // Both singletons go while the listener member is still alive, and the next fixture fetches a
    // new plugin.
    void TearDown() override {
        SocialPlugin::destroyInstance();
        engine::Director::destroyInstance();
    }
    engine::ScopedManualClock clock;
    // Declared after the clock, so the manual clock is already in place when the plugin is
    // fetched.
    SocialPlugin* plugin = SocialPlugin::getInstance();
    Listener listener;
};

TEST_F(SocialPluginTest, ReportsArriveOnTheNextFrameNeverInsideTheCall) {
    plugin->queueReports(SocialPlugin::Call::Login, {SocialPlugin::loginReport(code::kLoginSuccess),
                                                     SocialPlugin::userDetailsReport("100", "Aki")});
    plugin->loginFacebook(false);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(plugin->isFacebookLoginActive());
    // One frame delivers both reports of the single login call in queue order. The active flag
    // changes with this delivery, not with the call.
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"login 200", "user 211 Aki"}));
    EXPECT_TRUE(plugin->isFacebookLoginActive());
    ASSERT_EQ(plugin->recordedCalls().size(), 1u);
    EXPECT_EQ(plugin->recordedCalls()[0].arguments, (std::vector<std::string>{"read"}));
}

TEST_F(SocialPluginTest, EachCallTakesTheNextQueuedAnswerOfItsKindAndNothingWhenNoneIsQueued) {
    plugin->queueReport(SocialPlugin::Call::Friends, SocialPlugin::friendsReport({{"7", "A"}, {"3", "B"}}));
    plugin->queueReport(SocialPlugin::Call::Friends,
                        SocialPlugin::failureReport(SocialPlugin::Report::Kind::Friends, code::kFriendsError, "x"));
    plugin->requestFriends(0, 0);
    plugin->requestFriends(0, 0);
    // The queue for friends is empty by now and the wall post never had an answer, so four
    // recorded calls give only two events.
    plugin->requestFriends(0, 0);
    plugin->postOnWall("heading", "caption", "message", "description");
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"friends 651 7 3", "friends 650"}));
    EXPECT_EQ(plugin->recordedCalls().size(), 4u);
    EXPECT_EQ(plugin->recordedCalls()[3].arguments[3], "description");
}

TEST_F(SocialPluginTest, PicturesRequestedFromAReportArriveAFrameLaterOneAfterAnother) {
    struct Chain : Listener {
        void onFacebookPicture(const std::string& id, const std::string& path) override {
            Listener::onFacebookPicture(id, path);
            // The answer for "2" is already queued, yet a request made during delivery has to wait
            // for the next step.
            if (id == "1") SocialPlugin::getInstance()->requestProfilePicture("2", 64, 64);
        }
    } chain;
    plugin->setFacebookListener(&chain);
    plugin->queueReport(SocialPlugin::Call::Picture, SocialPlugin::pictureReport("1", "/tmp/1.png"));
    plugin->queueReport(SocialPlugin::Call::Picture, SocialPlugin::pictureReport("2", "/tmp/2.png"));
    plugin->requestProfilePicture("1", 64, 64);
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(chain.events, (std::vector<std::string>{"picture 1 /tmp/1.png"}));
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(chain.events.size(), 2u);
    EXPECT_EQ(plugin->pendingReportCount(), 0u);
}

TEST_F(SocialPluginTest, LogoutEndsTheLoginAndAClearedListenerHearsNothing) {
    // Set directly, so logout has a login to end without a queued report.
    plugin->setFacebookLoginActive(true);
    plugin->logoutFacebook();
    EXPECT_FALSE(plugin->isFacebookLoginActive());
    plugin->clearFacebookListener();
    plugin->queueReport(SocialPlugin::Call::WallPost, SocialPlugin::wallPostReport(code::kWallPosted));
    plugin->postOnWall("h", "c", "m", "d");
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(SocialPluginTest, WaitingReportsSurviveADirectorReset) {
    plugin->queueReport(SocialPlugin::Call::WallPost, SocialPlugin::wallPostReport(code::kWallPosted));
    plugin->postOnWall("h", "c", "m", "d");
    // The wall report is already waiting here, so it must be kept outside the director that is
    // destroyed.
    engine::Director::destroyInstance();
    plugin->requestFriends(0, 0);  // the next call hooks into the new director's frames
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"wall 302"}));
}

}  // namespace
