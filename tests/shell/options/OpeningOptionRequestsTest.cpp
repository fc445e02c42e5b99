/*
 * Runs the options screen against a loopback game server to check name changes and the purchase
 * history from the button press to the answer. A test queues a canned answer, presses a button by
 * its tag and steps frames until the connecting layer goes or a popup arrives. It then compares
 * the request the server received with the user status and the panel stack. The stack size is the
 * main measure: 1 is the options screen alone, 2 is a popup over it and 0 means the screen has
 * closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "OptionsTest.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXEditBox.h"
#include "shell/KXMenu.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXTextEdit.h"
#include "shell/OpeningOption.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

// Registered from a namespace-scope initialiser so that it is in place before the tests start;
// GoogleTest owns the object and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The options screen in game, on a home stack, against the loopback game server.
class OptionsRequestsTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // Starts from a new director, so no scene or view of an earlier test is left when the
        // fixture builds its own.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_env = std::make_unique<optionstest::ScreenEnvironment>();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        m_scene = KXRootScene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        // The scene passed to runWithScene becomes the running one with the next frame, so one is
        // stepped before layers are added.
        stepFrame();
        m_home = KXUILayer::create(-100);
        m_scene->addChild(m_home);
        // The stack needs its target layer before the first push, because pushed panels become
        // children of that layer.
        m_stack.setTarget(m_home);
        m_option = OpeningOption::create(false);
        m_stack.pushUILayer(m_option, false);
        KXUserStatus::sharedStatus()->setName("Old");
        // Starts at 1 rather than 0, so a counted change (2) differs from an untouched count (1)
        // and from a reset.
        KXUserStatus::sharedStatus()->setNameChanged(1);
    }
    void TearDown() override {
        // Takes down in reverse order: the panels go while their scene still lives, then the
        // director with the scene, then the environment those screens used.
        m_stack.clearUI(false);
        engine::Director::destroyInstance();
        m_env.reset();
        LoopbackRoadFixture::TearDown();
    }

    // Touches the entry's field, types the name into the text-entry panel that opens, and presses done once the
    // field has the cleaned text back.
    void enterName(const std::string& typed) {
        // The helper returns void because the ASSERT macros need that; they leave only this
        // function, not the test that called it.
        optionstest::press(m_option, OpeningOption::kNameChangeTag);
        auto* entry = dynamic_cast<KXNameInputLayer*>(m_stack.getTopUILayer());
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->getMenuItemByTag(OpeningOption::kCancelNameTag), nullptr);
        KXEditBox* field = entry->getEditBox();
        const engine::Size size = field->getContentSize();
        // Touches carry world positions and the field is nested in the entry, so its local centre
        // is converted first.
        const engine::Point centre = field->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
        engine::Touch* touch = new engine::Touch();
        touch->start(1, centre, centre);
        engine::TouchDispatcher::getInstance()->touchesBegan({touch});
        engine::TouchDispatcher::getInstance()->touchesEnded({touch});
        // Drops the test's own reference, after the dispatcher has handled both the begin and the
        // end.
        touch->release();
        KXTextEdit* panel = nullptr;
        // The panel is attached to the root scene and not to the stack, so it is searched among
        // the scene's children.
        for (engine::Node* child : m_scene->getChildren()) {
            if (auto* open = dynamic_cast<KXTextEdit*>(child)) panel = open;
        }
        ASSERT_NE(panel, nullptr) << "the field opens the text-entry panel";
        panel->getEditBox()->typeText(typed);
        panel->getEditBox()->pressReturn();
        // The condition never holds, so this simply runs frames for 0.3 s, time for the panel to
        // hand the cleaned text back to the field.
        stepUntil([] { return false; }, 0.3);
        optionstest::press(entry, KXNameInputLayer::kDoneTag);
    }
    // The connecting layer covers the screen while a request is under way; the tests use it to
    // tell when an answer has been handled.
    bool connecting() const { return m_scene->getChildByTag(KXRootScene::kConnectingLayerTag) != nullptr; }

    std::unique_ptr<optionstest::ScreenEnvironment> m_env;
    KXRootScene* m_scene = nullptr;
    KXUILayer* m_home = nullptr;
    KXUILayerManager m_stack;
    OpeningOption* m_option = nullptr;
};

TEST_F(OptionsRequestsTest, TheSameNameAgainSendsNothing) {
    enterName("Old");
    // Gives a request sent by mistake time to arrive before the count is read.
    stepUntil([] { return false; }, 1.0);
    EXPECT_EQ(gameServer.requestCount(), 0u);
    EXPECT_EQ(m_stack.size(), 1u);
    EXPECT_TRUE(m_option->getDefaultMenu()->isEnabled()) << "the menu comes back when the entry leaves";
}

// One server answer and what must follow from it; the name and count before it are always "Old"
// and 1.
struct NameAnswerCase {
    const char* name;
    int status;
    const char* body;
    const char* nameAfter;
    int countAfter;
    // When true the test stops after checking the empty stack, so popupTextKey is not read.
    bool screenCloses;
    const char* popupTextKey;  // null: the network error text
};

class NameAnswerTest : public OptionsRequestsTest, public ::testing::WithParamInterface<NameAnswerCase> {};

TEST_P(NameAnswerTest, TheAnswerDecidesTheNameTheCountAndWhatShows) {
    const NameAnswerCase& c = GetParam();
    // Queued before the name is entered, because the request goes out as soon as done is pressed.
    gameServer.enqueue(CannedResponse::withStatus(c.status, c.body));
    // Typed with spaces around and an emoji: the text input's cleaning leaves the name between them.
    enterName(u8" N\u00e9 \"x\"\U0001F600 ");
    EXPECT_TRUE(connecting());
    ASSERT_TRUE(stepUntil([&] { return !connecting(); }));
    // Exactly one request; this must hold before requests()[0] is read.
    ASSERT_EQ(gameServer.requestCount(), 1u);
    // The inner quotes are escaped for JSON while the accented letter travels as plain UTF-8; the
    // outer spaces and the emoji are gone.
    EXPECT_EQ(gameServer.requests()[0].body, u8"{\"name\":\"N\u00e9 \\\"x\\\"\"}") << "escaped, never a broken request";
    EXPECT_EQ(KXUserStatus::sharedStatus()->getName(), c.nameAfter);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getNameChanged(), c.countAfter);
    if (c.screenCloses) {
        EXPECT_EQ(m_stack.size(), 0u);
        return;
    }
    // The name entry has closed by now, so the two are the options screen and the message.
    ASSERT_EQ(m_stack.size(), 2u) << "the popup over the screen";
    auto* popup = dynamic_cast<KXMessageLayer*>(m_stack.getTopUILayer());
    ASSERT_NE(popup, nullptr);
    if (c.popupTextKey) {
        EXPECT_EQ(optionstest::textOf(popup), optionstest::text(c.popupTextKey));
    } else {
        EXPECT_EQ(popup->getTitle()->getString(), optionstest::text("UI_NET_ERROR_TITLE"));
    }
    optionstest::press(popup, KXMessageLayer::kOKTag);
    EXPECT_EQ(m_stack.size(), 1u) << "OK only closes";
}

// Only the accepted change raises the count from 1 to 2. Both 403 answers leave the old name and
// pick their text by the status in the body, whereas after the 500 the new name stays although the
// change is not counted.
INSTANTIATE_TEST_SUITE_P(Answers, NameAnswerTest,
                         ::testing::Values(NameAnswerCase{"Accepted", 200, "{}", u8"N\u00e9 \"x\"", 2, true, nullptr},
                                           NameAnswerCase{"Invalid", 403, R"({"status":"InvalidUserName"})", "Old", 1,
                                                          false, "UI_SETTINGS_INVALID_NAME_CONTENT"},
                                           NameAnswerCase{"Forbidden", 403, R"({"status":"ForbiddenWord"})", "Old", 1,
                                                          false, "UI_FORBIDDEN_WORD_CONTENT"},
                                           NameAnswerCase{"ServerError", 500, "{}", u8"N\u00e9 \"x\"", 1, false,
                                                          nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsRequestsTest, PurchaseHistorySetsTheGemsAndShowsTheirParts) {
    gameServer.enqueue(CannedResponse::ok(R"({"gem":120,"freeGem":20})"));
    optionstest::press(m_option, OpeningOption::kPurchaseHistoryTag);
    ASSERT_TRUE(stepUntil([&] { return m_stack.size() == 2; }));
    EXPECT_FALSE(connecting());
    EXPECT_EQ(gameServer.requests()[0].method, "GET");
    EXPECT_EQ(gameServer.requests()[0].uri, "/gem");
    EXPECT_EQ(KXUserStatus::sharedStatus()->getGem(), 120);
    std::vector<std::string> labels;
    // The layer holds several labels, so their texts are collected and the expected block is
    // looked up among them.
    for (engine::Node* child : m_stack.getTopUILayer()->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) labels.push_back(label->getString());
    }
    // gem is the total and includes the free ones, so the purchased part is 120 - 20 = 100.
    const std::string counts =
        KXLocalizedString::replaceWithCount(optionstest::text("UI_PURCHASEHISTORY_PURCHASEDGEM"), 100) + "\n" +
        KXLocalizedString::replaceWithCount(optionstest::text("UI_PURCHASEHISTORY_FREEGEM"), 20) + "\n" +
        KXLocalizedString::replaceWithCount(optionstest::text("UI_PURCHASEHISTORY_SUM"), 120);
    EXPECT_NE(std::find(labels.begin(), labels.end(), counts), labels.end());
}

TEST_F(OptionsRequestsTest, AFailedPurchaseHistoryShowsTheNetworkError) {
    gameServer.enqueue(CannedResponse::withStatus(500, "{}"));
    optionstest::press(m_option, OpeningOption::kPurchaseHistoryTag);
    ASSERT_TRUE(stepUntil([&] { return m_stack.size() == 2; }));
    auto* popup = dynamic_cast<KXMessageLayer*>(m_stack.getTopUILayer());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getTitle()->getString(), optionstest::text("UI_NET_ERROR_TITLE"));
}

TEST_F(OptionsRequestsTest, LeavingBeforeTheAnswerDiscardsTheRequest) {
    gameServer.enqueue(CannedResponse::ok(R"({"gem":5,"freeGem":0})"));
    optionstest::press(m_option, OpeningOption::kPurchaseHistoryTag);
    // Closes the screen while its request is still open, so the answer has nobody left to show it
    // to.
    m_stack.popUILayer(false);
    // Long enough for the answer to come in; a gem count of 5 afterwards would mean it was still
    // applied.
    stepUntil([] { return false; }, 2.0);
    EXPECT_NE(KXUserStatus::sharedStatus()->getGem(), 5);
    EXPECT_FALSE(connecting());
}

}  // namespace
