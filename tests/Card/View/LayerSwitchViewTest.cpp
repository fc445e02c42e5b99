// The collection screens' tab container on the panel stack of a real home layer, loaded against the loopback road:
// which tab changes it refuses, what a change does to the stack and the tab images, the header texts, the heroine
// picture and the web-page button with its view and the letterbox counter.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../camp/HomeTestSupport.h"
#include "Card/View/LayerSwitchView.h"
#include "core/KXGameParameter.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Image.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"

using engine::Point;
using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Registered while globals are initialised, so the environment is in place before the test runner
// starts; the runner takes ownership and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Reads the whole file into a string. A file that cannot be opened gives an empty string rather
// than an error.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/home/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// False for a null sprite; otherwise true when the sprite shows the same frame as one newly made
// from the image.
bool shows(const engine::Sprite* sprite, const std::string& image) {
    return sprite && sprite->isFrameDisplayed(KXUtil::sprite(image)->displayFrame());
}

// A page that counts the reloads the home layer sends its top panel.
class CountingPage : public KXUILayer {
public:
    // The usual two-step creation: the page comes back autoreleased, so somebody has to retain it
    // before the pool is drained.
    static CountingPage* create() {
        auto* page = new CountingPage();
        page->init();
        page->autorelease();
        return page;
    }
    CountingPage() : KXUILayer(-120, kDefaultMenuZOrder) {}
    void reloadView() override { ++reloads; }
    int reloads = 0;
};

// Remembers the last change it was told of. Tabs count from 1, so a tab of 0 means that no change
// was announced.
class TabListener : public KXTabViewProtocol {
public:
    void changedTab(KXTabView* tabView, int index) override {
        view = tabView;
        tab = index;
    }
    KXTabView* view = nullptr;
    int tab = 0;
};

class LayerSwitchViewTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // Any director left from before goes first, so that the view and the root scene set up
        // below belong to a new one.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        // This flag lives in the stored user defaults rather than in a singleton, so purging the
        // shared objects would not reset it.
        engine::UserDefault::getInstance()->setBoolForKey("isSocialVisit", false);
        engine::GLView* view = engine::GLView::create();
        // The fixed positions expected in the tests, such as 1280 for the right edge, rest on this
        // size.
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok(""));
        const std::string userData = fixture("user_plain.json");
        // The handler is called after SetUp has returned, so it captures the user data by value; a
        // reference to the local string would dangle.
        gameServer.setHandler([=](const RecordedRequest& request) {
            // Addresses that start with /user/ get the user record, with the history as the
            // exception; the history and all other requests get an empty object.
            if (request.uri.compare(0, 6, "/user/") == 0 && request.uri != "/user/history") {
                return CannedResponse::ok(userData);
            }
            return CannedResponse::ok("{}");
        });
        director()->replaceScene(KXMainGameLayer::createScene());
        stepFrame();
        // Loading needs many frames and answers from the local servers, so this runs until the
        // home layer is loaded with no request pending, for at most 15 seconds. home() is tested
        // first because it is null until the new scene is running.
        ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }, 15.0));
        // Panels that the home layer opened by itself are removed, so that the stack sizes in the
        // tests count from zero.
        stack()->clearUI(false);
    }
    // The director goes before the shared user data and the servers, so no scene is left that
    // could use them while they are taken down.
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        engine::Image::clearVirtualImages();
        LoopbackRoadFixture::TearDown();
    }

    // The container on the home stack with a counting page on each tab but the last.
    LayerSwitchView* open(LayerSwitchView::Layer layer) {
        // An unsuccessful creation is passed on as null, which the tests assert against.
        LayerSwitchView* view = LayerSwitchView::create(layer);
        if (!view) return nullptr;
        // The last tab is left without a page on purpose: five tabs get four pages, so tab 5 is in
        // range but leads nowhere.
        for (int i = 0; i + 1 < view->getTabCount(); ++i) {
            m_pages[i] = CountingPage::create();
            view->addTab("", m_pages[i]);
        }
        view->setListener(&m_listener);
        stack()->pushUILayer(view, false);
        return view;
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    // Null while another scene is running, which the wait in SetUp relies on.
    static KXMainGameLayer* home() {
        return scene() ? dynamic_cast<KXMainGameLayer*>(scene()->getChildByTag(KXMainGameLayer::kLayerTag)) : nullptr;
    }
    // Does not check home(), so it may be used only once the home layer is running.
    static KXUILayerManager* stack() { return home()->getUIManager(); }

    // The page of tab n is at index n - 1; places without a page stay null.
    CountingPage* m_pages[KXTabView::kMaxPages] = {};
    TabListener m_listener;
};

TEST_F(LayerSwitchViewTest, ATabChangeOutsideTheTabsOrToATabWithoutAPageDoesNothing) {
    LayerSwitchView* library = open(LayerSwitchView::kCardLibrary);
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->getTabCount(), 5);
    // 0 and 6 lie outside the tabs 1 to 5, and 5 is the tab without a page. After each refusal the
    // current tab, the top of the stack and the listener must all be unchanged.
    for (int tab : {0, 6, 5}) {
        library->changeTab(tab);
        EXPECT_EQ(library->getCurrentTab(), 0) << tab;
        EXPECT_EQ(stack()->getTopUILayer(), library) << tab;
        EXPECT_EQ(m_listener.tab, 0) << tab;
    }
    // The base class refuses five tabs, although the card library has five.
    EXPECT_EQ(KXTabView::create(5), nullptr) << "the tab view's own layouts stop at four";
    EXPECT_NE(KXTabView::create(4), nullptr);
    EXPECT_EQ(LayerSwitchView::create(LayerSwitchView::kHeroScreen)->getTabCount(), 3);
}

TEST_F(LayerSwitchViewTest, ATabChangePopsThePanelsAboveAndMakesThePageTheTopThatReloads) {
    LayerSwitchView* library = open(LayerSwitchView::kCardLibrary);
    ASSERT_NE(library, nullptr);
    library->changeTab(1);
    // With the container and the page of tab 1 this makes four panels on the stack. The change to
    // tab 2 removes all but the container and puts the new page on it, which leaves two.
    stack()->pushUILayer(KXUILayer::create(-130), false);
    stack()->pushUILayer(KXUILayer::create(-140), false);

    library->changeTab(2);
    EXPECT_EQ(library->getCurrentTab(), 2);
    EXPECT_EQ(stack()->getTopUILayer(), m_pages[1]);
    EXPECT_EQ(stack()->size(), 2u) << "the container and its page";
    EXPECT_NE(library->getParent(), nullptr) << "the container stays attached under its page";
    EXPECT_EQ(m_pages[0]->getParent(), nullptr);
    EXPECT_EQ(m_listener.view, library);
    EXPECT_EQ(m_listener.tab, 2);
    // The home layer passes this notification to the panel on top, so the page of tab 2 counts it
    // and the replaced page does not.
    engine::NotificationCenter::getInstance()->postNotification("updateUIView");
    EXPECT_EQ(m_pages[1]->reloads, 1);
    EXPECT_EQ(m_pages[0]->reloads, 0);

    const char* const images[] = {"button_tab_lot_off.png", "button_tab_yell_on.png", "button_blue_off.png",
                                  "button_blue_off.png", "button_blue_off.png"};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(shows(library->getTabSprite(i), images[i])) << i;
    // A second change shows that the image of the tab left behind goes back to its off version.
    library->changeTab(4);
    EXPECT_TRUE(shows(library->getTabSprite(1), "button_tab_yell_off.png"));
    EXPECT_TRUE(shows(library->getTabSprite(3), "button_blue_on.png"));
}

TEST_F(LayerSwitchViewTest, TheHeroScreenLaysOutThreeTabsAndSwitchesItsOwnImages) {
    LayerSwitchView* heroes = open(LayerSwitchView::kHeroScreen);
    ASSERT_NE(heroes, nullptr);
    for (int i = 0; i < 3; ++i) {
        const engine::Sprite* tab = heroes->getTabSprite(i);
        // The tabs are drawn at 0.8 of their size and stand edge to edge from x = 64. A 200 wide
        // image would take 160, with centres at 144, 304 and 464. The upper edge ends 5 above the
        // 720 high screen.
        const float w = tab->getContentSize().width * 0.8f;
        const float h = tab->getContentSize().height * 0.8f;
        EXPECT_EQ(tab->getPosition(), Point(w * (static_cast<float>(i) + 0.5f) + 64.0f, 720.0f - h / 2.0f + 5.0f));
        EXPECT_TRUE(heroes->getTabRect(i).containsPoint(tab->getPosition()));
    }
    heroes->changeTab(1);
    EXPECT_TRUE(shows(heroes->getTabSprite(0), "button_tab_lot_on.png"));
    // The third tab has a hero image of its own here, where the card library uses the plain blue
    // one.
    EXPECT_TRUE(shows(heroes->getTabSprite(2), "button_tab_hero_off.png"));
    EXPECT_EQ(heroes->getDefaultMenu()->getChildByTag(KXUILayer::kQuitMenuTag)->getPosition(), Point(1200, 713));
}

TEST_F(LayerSwitchViewTest, HeaderTextsAndTheHeroinePicture) {
    LayerSwitchView* view = open(LayerSwitchView::kHeroScreen);
    ASSERT_NE(view, nullptr);
    // The flag chooses the title's x: 150 when true, 15 when false.
    view->setTitleLabel("Heroes", true);
    EXPECT_EQ(view->getTitleLabel()->getString(), "Heroes");
    EXPECT_EQ(view->getTitleLabel()->getPositionX(), 150.0f);
    view->setTitleLabel("Heroes", false);
    EXPECT_EQ(view->getTitleLabel()->getPositionX(), 15.0f);

    engine::LabelTTF* info = view->getInfoLabel();
    view->setInfoContent("news");
    // Measured after the text is set, because the length of a full pass depends on it.
    const float width = info->getContentSize().width;
    EXPECT_EQ(info->getPositionX(), 1280.0f);
    // One second moves the text 150 to the left, which fixes its speed.
    stepFrame(1.0f);
    EXPECT_NEAR(info->getPositionX(), 1280.0f - 150.0f, 1.0f);
    // The condition is never true, so this just runs the clock. A full pass covers the text's
    // width plus 1280: for a width of 70 that is 1350 / 150 = 9 seconds, of which one is already
    // spent. The extra 0.05 carries the text past the end, so it starts again at the right.
    stepUntil([] { return false; }, (width + 1280.0f) / 150.0f - 1.0f + 0.05f, 1.0f / 20.0f);
    EXPECT_GT(info->getPositionX(), 1000.0f) << "back at the right edge after one pass";

    engine::Image::registerVirtualImage("heroine_a.png", 400, 700);
    // The name is given without its ending; the view finds the image registered as heroine_a.png.
    view->setHeroine("heroine_a");
    // Counted with the heroine in place, so that removing her must lower it by exactly one.
    const std::size_t children = view->getChildrenCount();
    ASSERT_NE(view->getHeroine(), nullptr);
    EXPECT_EQ(view->getChildByTag(LayerSwitchView::kHeroineTag), view->getHeroine());
    EXPECT_EQ(view->getHeroine()->getPosition(), Point(987, 360));
    EXPECT_EQ(view->getHeroine()->getZOrder(), 1);
    view->setHeroine(nullptr);
    EXPECT_EQ(view->getHeroine(), nullptr);
    EXPECT_EQ(view->getChildByTag(LayerSwitchView::kHeroineTag), nullptr);
    EXPECT_EQ(view->getChildrenCount(), children - 1);
}

TEST_F(LayerSwitchViewTest, TheWebPageButtonIsAddedOnceAndItsViewLowersTheLetterboxUntilItCloses) {
    LayerSwitchView* view = open(LayerSwitchView::kCardLibrary);
    ASSERT_NE(view, nullptr);
    view->createWebViewMenu("https://static.test/library", Point(1100, 600));
    // The same tag marks the button in the menu and the page in the view; the two have different
    // parents, so the lookups do not clash.
    engine::Node* button = view->getDefaultMenu()->getChildByTag(LayerSwitchView::kWebViewTag);
    ASSERT_NE(button, nullptr);
    const std::size_t items = view->getDefaultMenu()->getChildrenCount();
    // A second call keeps the button and its position but replaces the address that it will open.
    view->createWebViewMenu("https://static.test/library2", Point(10, 10));
    EXPECT_EQ(view->getDefaultMenu()->getChildrenCount(), items);
    EXPECT_EQ(button->getPosition(), Point(1100, 600));
    EXPECT_EQ(view->getWebViewAddress(), "https://static.test/library2");

    const int letterbox = scene()->getDrawBorderCount();
    view->openWebView(button);
    // The second call finds the page already open and must neither add another nor lower the
    // counter again, since closing raises it just once.
    view->openWebView(button);
    auto* page = dynamic_cast<KXWebView*>(view->getChildByTag(LayerSwitchView::kWebViewTag));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isOpen());
    EXPECT_EQ(page->getZOrder(), 1000);
    EXPECT_EQ(scene()->getDrawBorderCount(), letterbox - 1) << "one view, lowered once";
    // Stands for the host reporting that its page has closed; the view has to drop its child and
    // restore the counter in response.
    KXWebView::hostViewClosed();
    EXPECT_EQ(view->getChildByTag(LayerSwitchView::kWebViewTag), nullptr);
    EXPECT_EQ(scene()->getDrawBorderCount(), letterbox);

    view->removeWebViewMenu();
    EXPECT_EQ(view->getDefaultMenu()->getChildByTag(LayerSwitchView::kWebViewTag), nullptr);
}

}  // namespace
