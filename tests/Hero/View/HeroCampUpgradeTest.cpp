// The hero camp's menus on a live home layer and the decisions of the camp upgrade request.
#include <string>

#include "../../camp/HomeTestSupport.h"
#include "Hero/View/HeroStatusView.h"
#include "HeroViewFixture.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXUIInfoLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUtil.h"

namespace heroviewtest {
namespace {

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// A home layer in the running scene whose player holds a knight in its camp, the camp's next grade costing 500
// coin and 200 pan.
class HeroCampUpgradeTest : public HeroViewTest {
protected:
    // The limits of 1000 lie above both prices, so storage blocks an upgrade only in the test that
    // lowers a limit. The knight is created before the camp because placing it needs the hero.
    HeroCampUpgradeTest() {
        m_home = hometest::createOfflineHome();
        m_scene->addChild(m_home);
        step(0.0f);
        status()->setResourceLimit(1000, KXResourceData::kCoin);
        status()->setResourceLimit(1000, KXResourceData::kPan);
        m_knight = addHero(kKnight, 1, 3, 1, "hero-1");
        m_camp = placeInCamp(*m_knight, "camp-1");
    }
    // Open views and popups are closed while the home layer and the hero still exist, before the
    // base fixture takes its state down.
    ~HeroCampUpgradeTest() override { m_home->getUIManager()->clearUI(false); }

    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    KXUILayerManager* panels() { return m_home->getUIManager(); }
    // Returns null when the top layer is something other than a message, so a null check also
    // proves which kind of layer is showing.
    KXMessageLayer* popup() { return dynamic_cast<KXMessageLayer*>(panels()->getTopUILayer()); }
    // Opens the page through the camp's own menu handler, as a player would. An ASSERT cannot be
    // used in a function that returns a value, so callers check the result for null themselves.
    HeroStatusView* openUpgrade() {
        m_camp->menuEventHandler(KXStaticObject::kMenuUpgrade);
        auto* view = dynamic_cast<HeroStatusView*>(panels()->getTopUILayer());
        EXPECT_NE(view, nullptr);
        return view;
    }
    void hold(int coin, int pan, int gems) {
        status()->setCoin(coin);
        status()->setPan(pan);
        status()->setGem(gems);
    }

    KXMainGameLayer* m_home = nullptr;
    Tovin::HeroData* m_knight = nullptr;
    KXHeroCamp* m_camp = nullptr;
};

// The layers are cleared between the menus so that each cast examines the page just opened, not
// one left from the step before. With an empty hero id the camp falls back to the general building
// information.
TEST_F(HeroCampUpgradeTest, TheCampsMenusOpenTheHerosPages) {
    m_camp->menuEventHandler(KXStaticObject::kMenuInfo);
    auto* info = dynamic_cast<HeroStatusView*>(panels()->getTopUILayer());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getViewType(), HeroStatusView::kViewHero);
    EXPECT_EQ(info->getHeroData(), m_knight);
    panels()->clearUI(false);
    HeroStatusView* upgrade = openUpgrade();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->getViewType(), HeroStatusView::kViewCampUpgrade);
    panels()->clearUI(false);

    m_camp->setHeroId("");
    m_camp->menuEventHandler(KXStaticObject::kMenuInfo);
    EXPECT_NE(dynamic_cast<KXUIInfoLayer*>(panels()->getTopUILayer()), nullptr) << "a camp without a hero";
}

// With a coin limit of 450 the price of 500 can never be saved up, so this check has to come
// before the one for missing resources. The player holds nothing at all, yet neither the shortage
// question nor the gem message appears, and confirming the popup sends no request.
TEST_F(HeroCampUpgradeTest, APriceAboveTheStorageShowsOnlyTheStorageMessage) {
    status()->setResourceLimit(450, KXResourceData::kCoin);
    hold(0, 0, 0);
    HeroStatusView* view = openUpgrade();
    ASSERT_NE(view, nullptr);
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), "");
    EXPECT_EQ(popup()->getText()->getString(),
              KXLocalizedString::replaceWithName(text("UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE"),
                                                 KXLocalizedString::storageNameByResourceType(KXResourceData::kCoin)));
    popup()->onOK(nullptr);
    EXPECT_EQ(view->getPendingRequest(), 0) << "nothing is sent";
}

TEST_F(HeroCampUpgradeTest, MissingResourcesArePricedInGems) {
    // The shortages are 500 - 400 = 100 coin and 200 - 150 = 50 pan. Each is converted to gems on
    // its own and the results are added; converting a combined amount could give another price.
    const int gems =
        KXUtil::calcGemForResources(100, KXResourceData::kCoin) + KXUtil::calcGemForResources(50, KXResourceData::kPan);
    ASSERT_GT(gems, 0);
    // The popup lists one line for each missing resource, and the last line also ends with a line
    // break.
    const std::string lines =
        KXLocalizedString::replaceWithResource(KXLocalizedString::replaceWithCount("<count><resource>", 100),
                                               KXResourceData::kCoin) +
        "\n" +
        KXLocalizedString::replaceWithResource(KXLocalizedString::replaceWithCount("<count><resource>", 50),
                                               KXResourceData::kPan) +
        "\n";
    hold(400, 150, gems);
    HeroStatusView* view = openUpgrade();
    ASSERT_NE(view, nullptr);
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_HERO_POP_UPGRADE_TITLE_NO_RESOURCE"));
    EXPECT_EQ(popup()->getText()->getString(),
              KXLocalizedString::replaceWithName(text("UI_HERO_POP_UPGRADE_CONTENT_NO_RESOURCE"), lines));
    EXPECT_EQ(view->getGemPrice(), gems);
    popup()->onOK(nullptr);
    EXPECT_EQ(view->getPendingRequest(), HeroStatusView::kGemUpgradeRequest);
    panels()->clearUI(false);

    // One gem too few does not change the question. The gem balance is checked only on
    // confirmation, which then shows a second popup in place of sending the request.
    hold(400, 150, gems - 1);
    view = openUpgrade();
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"));
    EXPECT_EQ(view->getPendingRequest(), 0);
}

// Holding exactly the price is enough, and with 0 gems the request cannot depend on them. The 2 in
// the question is the grade the camp would reach from grade 1.
TEST_F(HeroCampUpgradeTest, EnoughOfEverythingAsksPlainlyAndSendsTheUpgrade) {
    hold(500, 200, 0);
    HeroStatusView* view = openUpgrade();
    ASSERT_NE(view, nullptr);
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_HERO_POP_UPGRADE_TITLE"));
    EXPECT_EQ(popup()->getText()->getString(),
              KXLocalizedString::replaceWithCount(text("UI_HERO_POP_UPGRADE_CONTENT"), 2));
    popup()->onOK(nullptr);
    EXPECT_EQ(view->getPendingRequest(), HeroStatusView::kUpgradeRequest);
}

TEST_F(HeroCampUpgradeTest, AHeroOutsideACampSendsNothing) {
    hold(500, 200, 0);
    HeroStatusView* view = openUpgrade();
    ASSERT_NE(view, nullptr);
    // The camp is removed after the page has opened, so the page must look it up again when the
    // button is pushed. Calling upgrade directly then shows that the request step makes the same
    // check without relying on the question before it.
    KXUserStatus::sharedStatus()->unregisterHeroCamp(m_camp);
    view->pushMenu(view->getItem(1));
    EXPECT_EQ(panels()->getTopUILayer(), view) << "no question is asked";
    view->upgrade();
    EXPECT_EQ(view->getPendingRequest(), 0);
}

// An answer that cannot be read as an object keeps the page open and usable, so the player can try
// again. A readable object that cannot be applied closes the page. In both groups the camp grade,
// the healing time and the coins must stay as they were, even where the body carries a healing
// time of 5.
TEST_F(HeroCampUpgradeTest, UnusableUpgradeAnswersChangeNothing) {
    struct Case {
        const char* what;
        const char* body;
        bool inCamp;
        bool staysOpen;
    } const cases[] = {
        {"a body that is no object", "[1, 2]", true, true},
        {"a broken body", "{\"healingCompleteTime\":", true, true},
        {"a camp that is not on the map", "{\"healingCompleteTime\": 5}", true, false},
        {"a hero no longer in a camp", "{}", false, false},
    };
    hold(500, 200, 0);
    for (const Case& c : cases) {
        HeroStatusView* view = openUpgrade();
        ASSERT_NE(view, nullptr);
        if (!c.inCamp) KXUserStatus::sharedStatus()->unregisterHeroCamp(m_camp);
        // Puts the page in the disabled state of waiting for an answer; otherwise the later check
        // for an enabled menu would pass without applyUpgrade doing anything.
        view->disableLayer();
        view->applyUpgrade(c.body);
        EXPECT_EQ(panels()->getTopUILayer() == view, c.staysOpen) << c.what;
        if (c.staysOpen) {
            EXPECT_TRUE(view->getDefaultMenu()->isEnabled()) << c.what;
        }
        EXPECT_EQ(m_knight->heroCampGrade, 1) << c.what;
        EXPECT_EQ(m_knight->healingCompleteTime, 0) << c.what;
        EXPECT_EQ(status()->getCoin(), 500) << c.what;
        panels()->clearUI(false);
        // The camp goes back on the map so that the next pass, or the teardown, finds it
        // registered.
        if (!c.inCamp) KXUserStatus::sharedStatus()->registerObservedTile(m_camp);
    }
}

}  // namespace
}  // namespace heroviewtest
