// The social tab and the invite view with the scripted social plugin and host, against the local game server:
// the Twitter connection states, the Facebook post rewards, the friend pictures, the invitation kinds and the
// code entry's answers.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "UILayer/KXUISNSInviteView.h"
#include "UILayer/KXUISocialConnectLayer.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MessageBox.h"
#include "fakejni/FakeHost.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXTabView.h"
#include "social/SocialPlugin.h"

namespace {

using social::SocialPlugin;
const fakejni::MethodKey kConnectionState{fakejni::kEmberfallClass, "getConnectionState", "()I"};
const fakejni::MethodKey kTwitterId{fakejni::kEmberfallClass, "getTwitterId", "()J"};

// The text of the newest recorded message box, or an empty string when none has been shown since
// the last clear.
std::string lastBoxText() {
    const auto& shown = engine::MessageBoxRecorder::shown();
    return shown.empty() ? std::string() : shown.back().text;
}

// Builds an answer that a case hands straight to a view's receive method, which allows bodies and
// statuses the local server would not have to produce. The method takes a pointer, so the caller
// keeps the object in a variable during the call.
KXApi::ResponseData answerOf(int status, const std::string& body) {
    KXApi::ResponseData response;
    response.status = status;
    response.body = body;
    return response;
}

// Two scripted sides stand around the real views here: m_host answers the Twitter and mail calls,
// and the SocialPlugin plays back queued reports for the Facebook calls. A case seeds or queues
// first, then opens a view, presses its buttons and steps until the outcome is visible. Server
// answers come either from the local server or, for odd bodies, from answerOf.
class SocialAgainstServerTest : public servertest::HomeServerFixture {
protected:
    void SetUp() override {
        fakejni::installHeadlessHost(m_host.registry(), {});
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        enterHome();
        // Cases wait for the recorder to be non-empty, so a box shown while the home was entered
        // would end such a wait too early.
        engine::MessageBoxRecorder::clear();
    }
    void TearDown() override {
        HomeServerFixture::TearDown();
        // The plugin is destroyed after the base tear-down, so it outlives the panels that use it,
        // and queued reports or recorded calls do not reach the next case.
        SocialPlugin::destroyInstance();
    }

    // The player's SNS state on the server before the tab asks for it.
    void seedSns(const std::string& json) {
        // The change is made inside withPlayer, on the state of the player who is logged in, so
        // enterHome must have run. An ASSERT in the lambda leaves just the lambda.
        m_game->server().store().withPlayer(KXNetwork::sharedNetrork()->getUserID(), [&](gameserver::PlayerState& p) {
            // The document parses into the player's allocator, the same one that the copies below
            // use, so the added values live as long as the player's state and not just as long as
            // this lambda.
            rapidjson::Document seed(&p.allocator());
            seed.Parse(json.c_str());
            ASSERT_TRUE(seed.IsObject()) << json;
            rapidjson::Value& sns = p.family("sns");
            for (auto& member : seed.GetObject()) {
                // AddMember appends without looking for an equal name, so a case seeds once,
                // before the tab first asks for the status.
                sns.AddMember(rapidjson::Value(member.name, p.allocator()),
                              rapidjson::Value(member.value, p.allocator()), p.allocator());
            }
            sns.AddMember("seeded", true, p.allocator());
        });
    }
    // Gives the body of a status answer with Twitter unconnected. The friends argument is pasted
    // in as it is and must be the text of a JSON array; the default is an empty list.
    static std::string facebookState(bool connected, int posts, const std::string& friends = "[]") {
        return R"({"twitter": {"connected": false, "postCount": 0}, "facebook": {"connected": )" +
               std::string(connected ? "true" : "false") + R"(, "postCount": )" + std::to_string(posts) +
               R"(, "friends": )" + friends + R"(}, "players": []})";
    }
    // Opens the tab through the home's menu and waits until its first status request is no longer
    // pending. Any seedSns call must therefore come before it. Returns null when the tab is not
    // there.
    KXUISocialConnectLayer* openSocial() {
        home()->sendPushMenu(KXMainGameLayer::kMenuSocial);
        KXTabView* tabs = home()->getCurrentTabView();
        auto* social = tabs ? dynamic_cast<KXUISocialConnectLayer*>(tabs->getTab(0)) : nullptr;
        if (social) stepUntil([&] { return !social->isPending(); });
        return social;
    }
    // Collects the texts of the direct label children in child order; labels nested deeper are not
    // found, and a null row gives an empty list.
    static std::vector<std::string> rowTexts(const engine::Node* row) {
        std::vector<std::string> texts;
        if (!row) return texts;
        for (const engine::Node* child : row->getChildren()) {
            if (const auto* label = dynamic_cast<const engine::LabelTTF*>(child)) texts.push_back(label->getString());
        }
        return texts;
    }
    // Queues what one Facebook login uses up: the login result and the user's details for the
    // Login call, then an empty list for the Friends call. A case that logs in again has to queue
    // it again.
    static void queueFacebookLogin(SocialPlugin* plugin) {
        plugin->queueReports(SocialPlugin::Call::Login,
                             {SocialPlugin::loginReport(200), SocialPlugin::userDetailsReport("fb-me", "Me")});
        plugin->queueReport(SocialPlugin::Call::Friends, SocialPlugin::friendsReport({}));
    }
    // The text of the label under the scene's toast tag, or an empty string when there is no
    // scene, no toast or another kind of node.
    static std::string toast() {
        auto* label =
            scene() ? dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    // Builds the view from its layout, pushes it on the panel stack and waits for the server's
    // status. After that wait the server's first answer cannot overwrite the ones a case hands in.
    KXUISNSInviteView* openInvite() {
        auto* view = dynamic_cast<KXUISNSInviteView*>(Tovin::LayoutLoader::createNodeByLayoutName("SocialInviteView"));
        if (!view) return nullptr;
        home()->getUIManager()->pushUILayer(view, false);
        stepUntil([&] { return view->isStatusLoaded(); });
        return view;
    }

    fakejni::FakeHost m_host;
};

TEST_F(SocialAgainstServerTest, TwitterStatesConnectRetryOrFailAsTheHostReports) {
    KXUISocialConnectLayer* social = openSocial();
    ASSERT_NE(social, nullptr);
    // Two answers of -1 keep the polling going and 100 ends it as connected, which makes the three
    // calls counted below.
    m_host.registry().answerSequence(kConnectionState, {int32_t{-1}, int32_t{-1}, int32_t{100}});
    // The id is 2^53 + 1, the first whole number a double cannot hold, so it has to be carried as
    // a 64-bit integer to stay exact.
    m_host.registry().answer(kTwitterId, int64_t{9007199254740993});
    social->pushTwitterLoginButton(nullptr);
    ASSERT_TRUE(stepUntil([&] { return served("POST /sns/twitter 200"); }));
    ASSERT_TRUE(stepUntil([&] { return !social->isPending(); }));
    EXPECT_EQ(m_host.registry().callsTo("getConnectionState").size(), 3u) << "polled until connected, then stopped";
    // The expected text goes through the same string helpers as the view, with 3 filled in as the
    // resource and 5 as the count, so it holds in whichever language the strings are loaded.
    const std::string tenPosts = KXLocalizedString::replaceWithCount(
        KXLocalizedString::replaceWithResource(KXLocalizedString::get("UI_SOCIAL_CONTENT_TWITTER_TEN_POST"), 3), 5);
    EXPECT_EQ(rowTexts(social->getChildByTag(KXUISocialConnectLayer::kTwitterTextTag)),
              std::vector<std::string>{tenPosts})
        << "the new status shows the connection";

    // Forgets the calls of the first login, so the counts below belong to the second press alone.
    m_host.registry().clearCalls();
    // The press authorizes once, 201 makes the game authorize a second time, and 101 ends the
    // attempt with the failure box: two startTwitterAuthorize calls in total.
    m_host.registry().answerSequence(kConnectionState, {int32_t{201}, int32_t{101}});
    social->pushTwitterLoginButton(nullptr);
    ASSERT_TRUE(stepUntil([] { return !engine::MessageBoxRecorder::shown().empty(); }));
    EXPECT_EQ(m_host.registry().callsTo("startTwitterAuthorize").size(), 2u) << "state 6 logs in again";
    EXPECT_EQ(lastBoxText(), KXLocalizedString::get("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED"));
    EXPECT_EQ(engine::MessageBoxRecorder::shown().back().title,
              KXLocalizedString::get("UI_SOCIAL_DIALOG_TWITTER_LOGIN_FAILED_TITLE"));
    EXPECT_EQ(social->getChildByTag(KXUISocialConnectLayer::kConnectingTag), nullptr);
}

// The seed of 4 posts puts the first post at the target of 5, which pays gems, and the second at
// 6, which gets the plain completed text.
TEST_F(SocialAgainstServerTest, AFacebookPostReachingATargetPaysGemsAndAnyOtherSaysPosted) {
    seedSns(facebookState(true, 4));
    KXUISocialConnectLayer* social = openSocial();
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(social->isFacebookConnected());
    SocialPlugin* plugin = SocialPlugin::getInstance();
    for (const char* expected : {"UI_SOCIAL_CONTENT_SOCIAL_JEWEL", "UI_SOCIAL_CONTENT_SOCIAL_COMPLETED"}) {
        // Cleared in each round, because the wait below ends at the first recorded box and would
        // otherwise take the one of the previous post.
        engine::MessageBoxRecorder::clear();
        queueFacebookLogin(plugin);
        // Both posts report the same 302, so the different words can only come from the post
        // count.
        plugin->queueReport(SocialPlugin::Call::WallPost, SocialPlugin::wallPostReport(302));
        social->pushFBPostButton(nullptr);
        ASSERT_TRUE(stepUntil([] { return !engine::MessageBoxRecorder::shown().empty(); })) << expected;
        EXPECT_EQ(lastBoxText(), KXLocalizedString::get(expected)) << "posts: " << social->getFacebookPostCount();
        // The box may appear before the tab has finished its request; the next press has to wait
        // until nothing is pending.
        ASSERT_TRUE(stepUntil([&] { return !social->isPending(); }));
    }
    EXPECT_EQ(social->getFacebookPostCount(), 6);
}

TEST_F(SocialAgainstServerTest, LoginWithFacebookWhileLoggedInOnlyLogsOut) {
    KXUISocialConnectLayer* social = openSocial();
    ASSERT_NE(social, nullptr);
    SocialPlugin* plugin = SocialPlugin::getInstance();
    plugin->setFacebookLoginActive(true);
    // Opening the tab may have called the plugin already. With the record cleared, the single
    // Logout shows that no login follows it.
    plugin->clearRecordedCalls();
    social->pushFBLoginButton(nullptr);
    ASSERT_EQ(plugin->recordedCalls().size(), 1u);
    EXPECT_EQ(plugin->recordedCalls()[0].call, SocialPlugin::Call::Logout);
}

// Picture reports are played back in the order queued. The first list, A then B, takes a.png and
// has b-old.png on its way when the reordered list arrives. That late picture is dropped, and the
// new list, B then A, takes b.png and a-again.png.
TEST_F(SocialAgainstServerTest, PicturesFillOneRowAtATimeAndOneForAnOlderListGoesToNobody) {
    const std::string friendA = R"({"id": "fb-a", "userId": "a-1", "userName": "Ann", "level": 3})";
    const std::string friendB = R"({"id": "fb-b", "userId": "b-1", "userName": "Bo", "level": 4})";
    seedSns(facebookState(true, 1, "[" + friendA + ", " + friendB + "]"));
    SocialPlugin* plugin = SocialPlugin::getInstance();
    for (const char* picture : {"a.png", "b-old.png"}) {
        plugin->queueReport(SocialPlugin::Call::Picture,
                            SocialPlugin::pictureReport(picture[0] == 'a' ? "fb-a" : "fb-b", picture));
    }
    // These two serve the reordered list, so B comes before A here.
    plugin->queueReport(SocialPlugin::Call::Picture, SocialPlugin::pictureReport("fb-b", "b.png"));
    plugin->queueReport(SocialPlugin::Call::Picture, SocialPlugin::pictureReport("fb-a", "a-again.png"));
    KXUISocialConnectLayer* social = openSocial();
    ASSERT_NE(social, nullptr);
    // Once the first row has its picture, the request for the second is under way, which is the
    // moment the case needs.
    ASSERT_TRUE(stepUntil([&] { return social->getFriendPictures()[0] == "a.png"; }));
    EXPECT_EQ(social->getFriendPictures()[1], "icon_default_friends.png") << "one row at a time";

    // A new status while B's picture is on its way, with the friends the other way round.
    KXApi::ResponseData reordered = answerOf(200, facebookState(true, 1, "[" + friendB + ", " + friendA + "]"));
    // Handed in directly instead of through the server, so no step passes in which B's old picture
    // could arrive first.
    social->receiveSResponseForCheck(nullptr, &reordered);
    // Row 1 is filled last, so an empty report queue together with a changed row 1 means both
    // pictures of the new list are in.
    ASSERT_TRUE(stepUntil([&] {
        return plugin->pendingReportCount() == 0 && social->getFriendPictures()[1] != "icon_default_friends.png";
    }));
    EXPECT_EQ(social->getFriendPictures(), (std::vector<std::string>{"b.png", "a-again.png"}))
        << "the old list's picture of B went to nobody";
}

TEST_F(SocialAgainstServerTest, StatusAnswersReadBadTypesAsNotConnectedAndSkipBadFriends) {
    KXUISocialConnectLayer* social = openSocial();
    ASSERT_NE(social, nullptr);
    // The string "true" does not count as connected, and the post count of 3 beside it then reads
    // 0. 1.5, "many" and 2.5 are refused in the same way. Of the three friends, the number 5 and
    // the one without ids are skipped, which leaves one row; a missing friends list gives none.
    const struct {
        const char* body;
        bool facebook;
        int twitterPosts, facebookPosts;
        unsigned int rows;
    } cases[] = {
        {R"({"twitter": {"connected": true, "postCount": "many"}, "facebook": {"connected": "true", "postCount": 3}})",
         false, 0, 0, 0},
        {R"({"twitter": {"connected": 1.5}, "facebook": {"connected": true, "postCount": 2.5, "friends": [5,
             {"userName": "no ids"}, {"id": "fb-a", "userId": "a-1", "userName": "Ann"}]}})",
         true, 0, 0, 1},
        {R"({"twitter": [], "facebook": {"connected": true}})", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        KXApi::ResponseData response = answerOf(200, c.body);
        social->receiveSResponseForCheck(nullptr, &response);
        EXPECT_EQ(social->isFacebookConnected(), c.facebook) << c.body;
        EXPECT_EQ(social->getTwitterPostCount(), c.twitterPosts) << c.body;
        EXPECT_EQ(social->getFacebookPostCount(), c.facebookPosts) << c.body;
        // The row count is compared just for the connected answers, as an unconnected tab has no
        // friend list to count.
        if (c.facebook) {
            EXPECT_EQ(social->getRowCount(), c.rows) << c.body;
        }
    }
    // Two answers in a row leave one no-friend text.
    for (int i = 0; i < 2; ++i) {
        // Connected with an empty friends list, the state in which the no-friend text is shown;
        // the second answer must replace that text and not add another.
        KXApi::ResponseData response = answerOf(200, facebookState(true, 0));
        social->receiveSResponseForCheck(nullptr, &response);
    }
    int noFriendTexts = 0;
    for (const engine::Node* child : social->getChildren())
        noFriendTexts += child->getTag() == KXUISocialConnectLayer::kNoFriendTag;
    EXPECT_EQ(noFriendTexts, 1);
}

TEST_F(SocialAgainstServerTest, TheInviteViewShowsTheInputOnlyToThoseNotInvitedYet) {
    KXUISNSInviteView* view = openInvite();
    ASSERT_NE(view, nullptr);
    // Only a real true hides the input: the string "yes" reads as not invited. The hiding case
    // comes first, so the next one also shows that the button comes back.
    const struct {
        const char* body;
        bool input;
    } cases[] = {{R"({"inviteCount": 3, "isInvited": true})", false},
                 {R"({"inviteCount": 3, "isInvited": false})", true},
                 {R"({"inviteCount": "x", "isInvited": "yes"})", true}};
    for (const auto& c : cases) {
        KXApi::ResponseData response = answerOf(200, c.body);
        view->receiveSResponseForStatus(nullptr, &response);
        EXPECT_EQ(view->getInputButton()->isVisible(), c.input) << c.body;
    }
    // The invite code shown is the player's own user id.
    EXPECT_EQ(view->getInviteCode()->getString(), KXNetwork::sharedNetrork()->getUserID());
}

TEST_F(SocialAgainstServerTest, InvitesWaitASeventhOfASecondAndFacebookLogsInFirst) {
    KXUISNSInviteView* view = openInvite();
    ASSERT_NE(view, nullptr);
    engine::Node* mail = view->getMenu()->getChildByTag(KXUISNSInviteView::kInviteMail);
    ASSERT_NE(mail, nullptr);
    view->tapInviteButton(mail);
    // No step lies between the two taps, so no game time passes and the second falls inside the
    // 0.15 s wait.
    view->tapInviteButton(mail);
    // The two steps add up to 0.4 s, well past the wait, so a second mail call that was merely
    // delayed would show up in the count.
    step(0.2f);
    step(0.2f);
    EXPECT_EQ(m_host.registry().callsTo("startMailUp").size(), 1u) << "the second tap came within 0.15 s";

    SocialPlugin* plugin = SocialPlugin::getInstance();
    plugin->clearRecordedCalls();
    plugin->queueReport(SocialPlugin::Call::Login, SocialPlugin::loginReport(200));
    view->tapInviteButton(view->getMenu()->getChildByTag(KXUISNSInviteView::kInviteFacebook));
    ASSERT_TRUE(stepUntil([&] { return plugin->recordedCalls().size() >= 2; }));
    // The wait above ends as soon as two calls are there; this extra step gives a third one the
    // chance to appear before the exact count is checked.
    step();
    ASSERT_EQ(plugin->recordedCalls().size(), 2u);
    EXPECT_EQ(plugin->recordedCalls()[0].call, SocialPlugin::Call::Login);
    EXPECT_EQ(plugin->recordedCalls()[1].call, SocialPlugin::Call::WallPost) << "one post once the login is reported";
}

TEST_F(SocialAgainstServerTest, ALoginReportWithoutALoginRetriesOnceAndTheNextReportStopsTheIndicator) {
    KXUISNSInviteView* view = openInvite();
    ASSERT_NE(view, nullptr);
    SocialPlugin* plugin = SocialPlugin::getInstance();
    // The plugin says nobody is logged in while the view is told of a successful login with 200.
    // That contradiction is what sets off the single retry.
    plugin->setFacebookLoginActive(false);
    plugin->clearRecordedCalls();
    view->onFacebookLogin(200);
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kConnectingTag), nullptr) << "the retry's indicator";
    view->onFacebookLogin(200);
    EXPECT_EQ(plugin->recordedCalls().size(), 1u) << "one retry only";
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kConnectingTag), nullptr) << "stopped by the next report";
    // Further reports, be it 200 again or the failing 999, neither retry nor bring the indicator
    // back, so the recorded calls stay at one.
    view->onFacebookLogin(200);
    view->onFacebookLogin(999);
    EXPECT_EQ(plugin->recordedCalls().size(), 1u);
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kConnectingTag), nullptr);
}

TEST_F(SocialAgainstServerTest, CodeEntryRefusalsGetTheirWordsMessageOrNone) {
    KXUISNSInviteView* view = openInvite();
    ASSERT_NE(view, nullptr);
    view->tapInputCode(nullptr, 0);
    auto* input = dynamic_cast<KXUISNSInviteInputLayer*>(top());
    ASSERT_NE(input, nullptr);
    // The reply's status text picks the message, so "Alerady received" has to stay spelled exactly
    // as the game compares it. A null toastKey stands for no toast: unknown refusals, server
    // errors and a 200 whose body is not JSON stay silent.
    const struct {
        int status;
        const char* body;
        const char* toastKey;
    } cases[] = {{403, R"({"status": "Invalid invitation code"})", "UI_INVITATION_REWARD_INVALID_CODE"},
                 {403, R"({"status": "Alerady received"})", "UI_INVITATION_REWARD_ALREADY_INPUT"},
                 {403, R"({"status": "Something else"})", nullptr},
                 {500, R"({"status": "InternalError"})", nullptr},
                 {200, "not json", nullptr}};
    for (const auto& c : cases) {
        // Removes the toast of the previous case; otherwise a case that expects none would read
        // the old text.
        scene()->removeChildByTag(KXRootScene::kToastTag, true);
        KXApi::ResponseData response = answerOf(c.status, c.body);
        input->receiveSResponseForPublish(nullptr, &response);
        EXPECT_EQ(toast(), c.toastKey ? KXLocalizedString::get(c.toastKey) : std::string()) << c.body;
        EXPECT_EQ(top(), input) << "the entry stays open: " << c.body;
    }
}

}  // namespace
