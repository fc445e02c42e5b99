/*
 * Checks the web view against a recorded Java host: the fixture scripts the answers to the open
 * and close calls, and the tests count the calls that arrive. A view is opened by openURL or
 * openCredit and ends through its own close, the host's close report or its removal from the
 * parent. Each of those ways must send a single close call, even when a report comes late or
 * twice. Reference counts matter throughout, because the parent may hold the last reference to the
 * view.
 */
#include <vector>

#include "../../core/host/HostTestSupport.h"
#include "core/KXHostEntries.h"
#include "engine/node/Node.h"
#include "shell/KXMenu.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXWebView.h"

namespace {

const fakejni::MethodKey kOpenUrl{fakejni::kEmberfallClass, "openURLStatic", "(Ljava/lang/String;Z)Z"};
const fakejni::MethodKey kCloseUrl{fakejni::kEmberfallClass, "closeURLStatic", "()V"};

// A web view in a running parent, as on a screen.
class WebView : public hosttest::HostTest {
protected:
    WebView() {
        // Refusal is the default answer; a test that needs a page to open registers true
        // afterwards, which takes the place of this one.
        registry().answer(kOpenUrl, false);
        registry().answerDefault(kCloseUrl);
        m_parent->onEnter();
        m_parent->addChild(m_view);
    }
    ~WebView() override {
        m_parent->onExit();
        m_parent->release();
    }
    std::size_t closes() { return registry().callsTo("closeURLStatic").size(); }

    // The retain keeps the parent alive when a test drains the autorelease pool; the destructor
    // releases it after onExit has balanced the onEnter.
    engine::Node* m_parent = [] {
        engine::Node* node = engine::Node::create();
        node->retain();
        return node;
    }();
    KXWebView* m_view = KXWebView::create(false);
};

TEST_F(WebView, AnEmptyUrlOpensNothing) {
    EXPECT_FALSE(m_view->openURL(""));
    EXPECT_FALSE(m_view->isOpen());
    EXPECT_TRUE(registry().calls().empty());
}

TEST_F(WebView, ARefusedPageStillCountsAsOpenAndClosesOnce) {
    EXPECT_FALSE(m_view->openURL("https://static.test/release/ja/update.html"));
    EXPECT_TRUE(m_view->isOpen());

    // close takes the view out of its parent, so this reference keeps it valid for the second
    // close.
    m_view->retain();
    m_view->close();
    EXPECT_EQ(m_view->getParent(), nullptr);
    m_view->close();
    EXPECT_EQ(closes(), 1u);
    m_view->release();
}

TEST_F(WebView, TheHostsCloseReportClosesTheViewOpenedLastOnce) {
    registry().answer(kOpenUrl, true);
    ASSERT_TRUE(m_view->openURL("https://static.test/news"));
    engine::AutoreleasePool::drainNow();  // the parent holds the only reference now

    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(env(), nullptr);
    EXPECT_TRUE(m_parent->getChildren().empty());
    EXPECT_EQ(closes(), 1u);

    // The view went with the first report, so this one must find no view to close.
    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(env(), nullptr);
    EXPECT_EQ(closes(), 1u);
}

TEST_F(WebView, LeavingTheSceneClosesTheHostsViewAndALateReportReachesNothing) {
    // The host refuses the page, yet the view counts as open, so leaving the parent still owes the
    // host a close call.
    ASSERT_FALSE(m_view->openCredit());
    engine::AutoreleasePool::drainNow();

    m_parent->removeChild(m_view);  // the view is gone with its parent's reference
    EXPECT_EQ(closes(), 1u);

    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(env(), nullptr);
    EXPECT_EQ(closes(), 1u);
}

class FinishListener : public engine::Ref {
public:
    void finished(engine::Node* view) { views.push_back(view); }
    std::vector<engine::Node*> views;
};

TEST_F(WebView, TakesTouchesAheadOfEveryLayerBehindItsBlocker) {
    // The priorities are consecutive: sorted upwards, the menu at -3001 comes before its view at
    // -3000, and the blocker at -2999 after both.
    EXPECT_EQ(m_view->getTouchPriority(), -3000);
    EXPECT_EQ(m_view->getDefaultMenu()->getMenuPriority(), -3001);
    EXPECT_EQ(m_view->getDefaultMenu()->getZOrder(), 6);
    EXPECT_TRUE(m_view->getDefaultMenu()->isEnabled());
    KXTouchBlocker* blocker = m_view->getBlocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->getParent(), m_view);
    EXPECT_EQ(blocker->getTouchPriority(), -2999);

    m_view->removeBlocker();
    EXPECT_EQ(blocker->getParent(), nullptr);
    m_view->removeBlocker();
}

TEST_F(WebView, ClosingRunsTheFinishCallbackOnceAfterTheHostsViewCloses) {
    FinishListener listener;
    registry().answer(kOpenUrl, true);
    ASSERT_TRUE(m_view->openURL("https://static.test/release/ja/maintenance.html"));
    m_view->setFinishCallback(&listener, callfuncN_selector(FinishListener::finished));
    m_view->retain();

    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(env(), nullptr);
    EXPECT_EQ(closes(), 1u);
    ASSERT_EQ(listener.views.size(), 1u);
    EXPECT_EQ(listener.views[0], m_view);

    // Leaving a parent a second time must not run the callback again, so the count stays at one.
    m_parent->addChild(m_view);
    m_view->removeFromParentAndCleanup(true);
    EXPECT_EQ(listener.views.size(), 1u);
    m_view->release();
}

TEST_F(WebView, WithoutAnyViewTheReportDoesNothing) {
    // There is nothing to assert: returning normally with a null environment is the result.
    withoutHost();
    Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(nullptr, nullptr);
}

}  // namespace
