// The market's category menu and building lists, the decoration list and the shield shop.
#include <string>

#include "ShopFixture.h"
#include "camp/KXSettingTile.h"
#include "camp/KXUIMarketLayer.h"
#include "camp/KXUIMarketViewLayer.h"
#include "camp/KXUIShieldLayer.h"
#include "core/KXResourceData.h"
#include "core/KXTimeStamp.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXCustomCell.h"
#include "shell/KXWebView.h"

using shoptest::text;
using testsupport::CannedResponse;

namespace {

// This runs while globals are initialised, before main starts the tests, so the loopback
// environment is registered in time. GoogleTest takes ownership of the object and deletes it, so
// it must not be deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// These ids have to agree with the TypeId values in the packaged master data, because rowOf
// compares entries with them and plusDoneBuild counts under them.
constexpr int kArmyCamp = 1;
constexpr int kCoinStorage = 6;
constexpr int kCannon = 9;
constexpr int kHut = 16;

// A list of some copies of one record, for how the table fits its cells.
class CopiesList : public KXUIMarketViewLayer {
public:
    // init() is called only once the constructor has finished, so virtual calls made from it reach
    // the override below with m_copies already set. The list is autoreleased, so the caller should
    // hand it on at once, as push does.
    static CopiesList* create(int copies) {
        auto* list = new CopiesList(copies);
        list->init();
        list->autorelease();
        return list;
    }
    // The same record is repeated, so the cases differ in nothing but the number of cells.
    // m_entries and m_cellCount have to be set together to the same count.
    void setupDataSource() override {
        m_entries.assign(m_copies, KXGameParameter::sharedParameter()->getBuildingData(kCannon, 1));
        m_cellCount = m_copies;
    }

private:
    explicit CopiesList(int copies) : KXUIMarketViewLayer(kShopTypeDefences), m_copies(copies) {}
    int m_copies;
};

class MarketTest : public shoptest::ShopTest {
protected:
    // The base has to go first: it destroys KXGameParameter, so castle data loaded any earlier
    // would be lost with the old instance.
    void SetUp() override {
        ShopTest::SetUp();
        KXGameParameter::sharedParameter()->loadCastleData(1);
    }
    // Returns the panel it was given, in its own type, so a test can create, push and keep it in
    // one expression. The frame stepped here lets the panel settle before the test looks at its
    // cells.
    template <typename Panel>
    Panel* push(Panel* panel) {
        home->getUIManager()->pushUILayer(panel, false);
        stepFrame();
        return panel;
    }
    // Gives an empty string both for a row without a lock label and for a row without a cell. A
    // test that expects no lock therefore also needs isEnabled, which is true only if the cell
    // exists.
    static std::string lockText(KXUIMarketViewLayer* list, unsigned int row) {
        engine::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
        auto* label =
            cell ? dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(KXUIMarketViewLayer::kLockLabelTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    // A missing cell counts as not enabled, so a false result alone does not prove that the row is
    // there. Check the lock text with it, as the builder test does.
    static bool isEnabled(KXUIMarketViewLayer* list, unsigned int row) {
        auto* cell = dynamic_cast<KXCustomCell*>(list->getTableView()->cellAtIndex(row));
        return cell && cell->isEnabled();
    }
    static int rowOf(KXUIMarketViewLayer* list, int type) {
        for (std::size_t i = 0; i < list->getEntries().size(); ++i) {
            if (list->getEntries()[i]->TypeId == type) return static_cast<int>(i);
        }
        return -1;
    }
    // The text is that of the first label among the badge's children, whatever other nodes lie
    // around it. An entry without a badge and a badge without a label both give an empty string.
    static std::string badgeOf(KXUIMarketLayer* menu, int index) {
        engine::Node* badge = menu->getMenuItem(index)->getChildByTag(KXUIMarketLayer::kBadgeTag);
        if (!badge) return std::string();
        for (engine::Node* child : badge->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        }
        return std::string();
    }
};

TEST_F(MarketTest, TheBuilderListAlwaysShowsTheHutAndRefusesItOnceNoneMayBeBuilt) {
    KXUIMarketViewLayer* open = push(KXUIMarketViewLayer::createWithShopType(kShopTypeBuilders));
    ASSERT_EQ(open->getEntries().size(), 1u);
    EXPECT_EQ(lockText(open, 0), "");
    EXPECT_TRUE(isEnabled(open, 0));

    // Only the low 16 bits are the number of huts allowed: a value of 0x30002 would give 2. It is
    // read once before the loop, since plusDoneBuild changes the counts.
    const int cap = KXGameParameter::sharedParameter()->getDoneBuildCount(kHut) & 0xffff;
    for (int i = 0; i < cap; ++i) KXGameParameter::sharedParameter()->plusDoneBuild(kHut);
    // A second list is made because the first one took its state before the huts were counted as
    // built.
    KXUIMarketViewLayer* full = push(KXUIMarketViewLayer::createWithShopType(kShopTypeBuilders));
    ASSERT_EQ(full->getEntries().size(), 1u);
    EXPECT_EQ(full->getEntries()[0]->TypeId, kHut);
    EXPECT_EQ(lockText(full, 0), text("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
    EXPECT_FALSE(isEnabled(full, 0));
    // tapRow calls the list's handler directly, so a disabled cell does not hold the tap back. The
    // list itself has to refuse it, with the same text as the lock label, and stay on top.
    tapRow(full, full->getTableView(), 0);
    EXPECT_EQ(toast(), text("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
    EXPECT_EQ(top(), full);
}

TEST_F(MarketTest, AListNarrowsToFewCellsAndCentresThemAndScrollsMany) {
    // The numbers follow from cells 380 wide in a view 1280 wide. Two cells need 2 * 380 = 760,
    // which leaves (1280 - 760) / 2 = 260 on the left; three need 1140 and leave 70. Ten would
    // need 3800, so the width stops at 1280, x is 0 and the rest is reached by scrolling.
    struct Case {
        int cells;
        float width;
        float x;
    } const cases[] = {{2, 760.0f, 260.0f}, {3, 1140.0f, 70.0f}, {10, 1280.0f, 0.0f}};
    for (const Case& c : cases) {
        CopiesList* list = push(CopiesList::create(c.cells));
        EXPECT_FLOAT_EQ(list->getTableView()->getViewSize().width, c.width) << c.cells;
        EXPECT_FLOAT_EQ(list->getTableView()->getPositionX(), c.x) << c.cells;
        EXPECT_FLOAT_EQ(list->getTableView()->getPositionY(), KXUIMarketViewLayer::kTableY);
    }
}

TEST_F(MarketTest, TheHeaderHasFourSlotsOnceElixirIsUnlocked) {
    struct Case {
        int elixirLimit;
        int slots;
    } const cases[] = {{0, 3}, {1, 4}};
    for (const Case& c : cases) {
        // The limit has to be set before the list is created, because the header is examined
        // straight after creation, without a push or a frame.
        status()->setResourceLimit(c.elixirLimit, KXResourceData::kElixir);
        KXUIMarketViewLayer* list = KXUIMarketViewLayer::createWithShopType(kShopTypeArmy);
        engine::Node* header = list->getChildByTag(KXUIMarketViewLayer::kHeaderTag);
        ASSERT_NE(header, nullptr);
        int slots = 0;
        // A slot's tag is 200 plus its resource constant, so children with lower tags are not
        // counted as slots.
        for (engine::Node* child : header->getChildren()) slots += child->getTag() >= 200 ? 1 : 0;
        EXPECT_EQ(slots, c.slots) << c.elixirLimit;
        EXPECT_EQ(header->getChildByTag(200 + KXResourceData::kElixir) != nullptr, c.elixirLimit > 0);
    }
}

TEST_F(MarketTest, TheArmyBadgeCountsTheArmyBuildingsStillAllowed) {
    const int allowed = KXGameParameter::sharedParameter()->getNewBuildCount(kShopTypeArmy);
    // With nothing allowed the menu would show no badge, and the comparison with "0" below would
    // fail for the wrong reason.
    ASSERT_GT(allowed, 0);
    KXUIMarketLayer* menu = KXUIMarketLayer::create(home);
    EXPECT_EQ(badgeOf(menu, 4), std::to_string(allowed));
    EXPECT_EQ(badgeOf(menu, 0), "") << "the treasure entry has no badge";

    KXGameParameter::sharedParameter()->plusDoneBuild(kArmyCamp);
    // A new menu is created to see the changed count. If 3 were allowed the badge now reads "2";
    // if only 1 was, nothing is left and the badge is gone rather than showing "0".
    EXPECT_EQ(badgeOf(KXUIMarketLayer::create(home), 4), allowed > 1 ? std::to_string(allowed - 1) : "");
}

TEST_F(MarketTest, TheCategoryMenuOpensItsListsOverItself) {
    KXUIMarketLayer* menu = push(KXUIMarketLayer::create(home));
    // The entries are addressed by index: 3 is the resources list and 1, further down, the shield
    // shop. Returning from the list must uncover this same menu object, which is then used again.
    menu->pushMenu(menu->getMenuItem(3));
    auto* list = dynamic_cast<KXUIMarketViewLayer*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getShopType(), kShopTypeResources);
    EXPECT_NE(list->getMenuItemByTag(KXUILayer::kReturnMenuTag), nullptr) << "a back button over the menu";
    list->returnLayer();
    EXPECT_EQ(top(), menu);
    menu->pushMenu(menu->getMenuItem(1));
    EXPECT_NE(dynamic_cast<KXUIShieldLayer*>(top()), nullptr);
}

TEST_F(MarketTest, ABuildingBoughtWithAFreeBuilderStartsPlacingAndClosesThePanels) {
    addBuilding(kHut, 1, 30, 30, "hut");
    // The precondition of this test: with no sleeping builder the tap would lead to the gem
    // question of the next test instead of placing.
    ASSERT_TRUE(status()->hasSleepingConstructor());
    KXUIMarketViewLayer* list = push(KXUIMarketViewLayer::createWithShopType(kShopTypeResources));
    const int row = rowOf(list, kCoinStorage);
    // This check has to come before the cast, since the -1 for a type not listed would become row
    // 4294967295.
    ASSERT_GE(row, 0);
    tapRow(list, list->getTableView(), static_cast<unsigned int>(row));
    KXBaseCampMap* camp = home->getBaseCampMap();
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeSetting);
    EXPECT_EQ(camp->getSettingTile()->getItemType(), kCoinStorage);
    EXPECT_EQ(home->getUIManager()->size(), 0u);
}

TEST_F(MarketTest, WithEveryBuilderBusyGemsFinishTheShortestWorkAndPlacingFollows) {
    addBuilding(kHut, 1, 30, 30, "hut");
    KXStaticObject* cannon = addBuilding(kCannon, 1, 10, 10, "cannon-1");
    status()->setCoinLimit(100000);
    status()->setCoin(100000);
    status()->setGem(1000);
    // SetUp allows a single builder, so this one upgrade keeps all of them busy.
    cannon->beginUpGrade();
    ASSERT_FALSE(status()->hasSleepingConstructor());
    // The answer has to be queued before onOK sends the request it belongs to.
    gameServer.enqueue(CannedResponse::ok(R"({"gem": 990})"));
    KXUIMarketViewLayer* list = push(KXUIMarketViewLayer::createWithShopType(kShopTypeResources));
    tapRow(list, list->getTableView(), static_cast<unsigned int>(rowOf(list, kCoinStorage)));
    ASSERT_NE(popup(), nullptr) << "the finish-the-shortest question";
    popup()->onOK(nullptr);
    // The answer travels through the loopback server, so placing starts some frames after OK and
    // has to be waited for.
    ASSERT_TRUE(stepUntil([&] { return home->getBaseCampMap()->getMode() == KXBaseCampMap::kModeSetting; }));
    EXPECT_EQ(gameServer.requests().at(0).uri, "/build/complete");
    EXPECT_EQ(home->getBaseCampMap()->getSettingTile()->getItemType(), kCoinStorage);
}

TEST_F(MarketTest, TheDecorationListShowsTheStoredDecorationsOrSaysThereAreNone) {
    struct Case {
        const char* answer;
        std::size_t entries;
    } const cases[] = {{R"({"deco":[{"typeId":31,"count":1},{"typeId":30,"count":2}]})", 2}, {R"({"deco":[]})", 0}};
    for (const Case& c : cases) {
        // The wait below looks for exactly one request, so the one from the previous case must be
        // forgotten first.
        gameServer.clearRequests();
        gameServer.enqueue(CannedResponse::ok(c.answer));
        KXUIMarketDecoView* list = push(KXUIMarketDecoView::create());
        // The request count alone rises before the answer has been handled; waiting for the
        // connection to end as well makes sure the list has its data.
        ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1 && !home->isConnecting(); }));
        stepFrame();
        EXPECT_EQ(gameServer.requests()[0].uri, "/deco");
        ASSERT_EQ(list->getEntries().size(), c.entries) << c.answer;
        EXPECT_EQ(list->getTableView()->isVisible(), c.entries > 0);
        auto* empty = dynamic_cast<engine::LabelTTF*>(list->getChildByTag(KXUIMarketDecoView::kEmptyLabelTag));
        EXPECT_EQ(empty ? empty->getString() : "", c.entries ? "" : text("UI_DECORATION_LAVEL_NO_DECOS"));
        // The answer names 31 before 30, so finding 30 first shows that the list sorts its
        // entries. No hut was added in this test, yet the tap starts placing.
        if (c.entries == 2) {
            EXPECT_EQ(list->getEntries()[0]->TypeId, 30) << "by Orders";
            tapRow(list, list->getTableView(), 0);
            EXPECT_EQ(home->getBaseCampMap()->getSettingTile()->getItemType(), 30) << "no builder needed";
            EXPECT_EQ(home->getUIManager()->size(), 0u);
        }
    }
}

TEST_F(MarketTest, ABoughtShieldCoolsDownOnlyItself) {
    status()->setGem(1000);
    gameServer.enqueue(CannedResponse::ok(R"({"gem": 850, "shield": 2000000000})"));
    KXUIShieldLayer* shop = push(KXUIShieldLayer::create());
    ASSERT_EQ(shop->getItems().size(), 3u);
    // Rows count from 0 and shield types from 1, so row 1 buys type 2, as the request body
    // confirms.
    tapRow(shop, shop->getTableView(), 1);
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1 && !home->isConnecting(); }));
    EXPECT_NE(gameServer.requests()[0].body.find(R"("typeId":2)"), std::string::npos);
    EXPECT_EQ(status()->getGem(), 850);
    EXPECT_FALSE(status()->isShieldCoolTime(1));
    EXPECT_FALSE(status()->isShieldCoolTime(3));
    const int64_t days = KXGameParameter::sharedParameter()->getNotShieldDay2();
    // The remaining time is in milliseconds and a day has 86400000 of them, so 5 days would be
    // 432000000. The 2000 allow for the time that passes between purchase and check.
    EXPECT_NEAR(static_cast<double>(status()->getRemainCoolTime(2)), days * 86400000.0, 2000.0);
    EXPECT_EQ(home->getUIManager()->size(), 0u);
    EXPECT_EQ(toast(), text("UI_SHIELD_LABEL_BUY"));
}

TEST_F(MarketTest, AShieldCoolingDownTellsTheTimeLeftAndSendsNothing) {
    status()->setGem(1000);
    // An end time ahead of the present puts type 2 on cooldown before the shop is opened.
    status()->setShieldCoolTime(KXTimeStamp().absoluteTime() + 7200, 2);
    KXUIShieldLayer* shop = push(KXUIShieldLayer::create());
    tapRow(shop, shop->getTableView(), 1);
    EXPECT_EQ(top(), shop) << "no question";
    const std::string prefix = text("UI_SHIELD_LABEL_COOLDOWN_REMAINING");
    // The time left varies, so only the start of the toast is compared; the size check then makes
    // sure that something follows the prefix.
    EXPECT_EQ(toast().compare(0, prefix.size(), prefix), 0) << toast();
    EXPECT_GT(toast().size(), prefix.size());
    // Half a second of frames gives a wrongly sent request the time to arrive; checking at once
    // would prove little.
    steps(0.5);
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

// A list closed while its request is out must never hear the answer: the answer would reach a freed panel.
TEST_F(MarketTest, APanelClosedBeforeItsAnswerDropsIt) {
    status()->setGem(1000);
    gameServer.enqueue(CannedResponse::ok(R"({"deco":[{"typeId":30,"count":2}]})"));
    push(KXUIMarketDecoView::create());
    // The panel goes before the answer has been handled. The second of frames that follows is
    // there for a late answer to show itself: it would store 2 decorations.
    home->getUIManager()->clearUI(false);
    steps(1.0);
    EXPECT_EQ(status()->getDecorationCount(30), 0);

    gameServer.enqueue(CannedResponse::ok(R"({"gem": 850, "shield": 2000000000})"));
    KXUIShieldLayer* shop = push(KXUIShieldLayer::create());
    tapRow(shop, shop->getTableView(), 1);
    popup()->onOK(nullptr);
    home->getUIManager()->clearUI(false);
    steps(1.0);
    // An answer that got through would have set the gems to 850 and started the cooldown of type
    // 2.
    EXPECT_EQ(status()->getGem(), 1000);
    EXPECT_FALSE(status()->isShieldCoolTime(2));
}

TEST_F(MarketTest, TheInformationButtonOpensTheListsStaticPageWithoutLetterbox) {
    struct Case {
        ShopType type;
        int page;
    } const cases[] = {{kShopTypeTreasure, KXApi::kSettlementPage},
                       {kShopTypeResources, KXApi::kConstructorPage},
                       {kShopTypeBuilders, KXApi::kConstructorPage}};
    for (const Case& c : cases) {
        // Each case expects exactly one opened page, so calls of the previous case must not be
        // counted.
        m_host.registry().clearCalls();
        KXUIMarketViewLayer* list = push(KXUIMarketViewLayer::createWithShopType(c.type));
        EXPECT_EQ(m_scene->getDrawBorderCount(), 1);
        list->showWebInfo(nullptr);
        const auto opened = m_host.registry().callsTo("openURLStatic");
        ASSERT_EQ(opened.size(), 1u) << c.type;
        EXPECT_EQ(std::get<std::string>(opened[0].arguments.at(0)), KXApi::getStaticResourceUrl(c.page));
        EXPECT_EQ(m_scene->getDrawBorderCount(), 0);
        // Stands in for the platform reporting that its web view was closed. It brings the border
        // back, which the next case needs, as it expects a count of 1 at its start.
        KXWebView::hostViewClosed();
        EXPECT_EQ(m_scene->getDrawBorderCount(), 1);
    }
}

}  // namespace
