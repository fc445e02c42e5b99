// The hero screen on a real home layer against the local game server: its tabs from the home buttons, the hero
// lotteries with their animation and popups, and taking heroes off the map, swapping and placing them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Card/View/KXMessageView.h"
#include "Card/View/LayerSwitchView.h"
#include "Hero/HeroController.h"
#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroBannerNode.h"
#include "Hero/View/HeroListView.h"
#include "Hero/View/HeroLotAnimation.h"
#include "Hero/View/HeroLotteryView.h"
#include "Hero/View/HeroSetCamp.h"
#include "Hero/View/HeroSetView.h"
#include "Hero/View/HeroStatusView.h"
#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXUIGemLayer.h"
#include "core/KXCampObject.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Node.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXMenu.h"
#include "support/TempDir.h"

namespace {

using Tovin::HeroController;

// The heroes scenario's player (four heroes, three of them in camps), with gems and points enough to draw.
class HeroScreenAgainstServerTest : public servertest::HomeServerFixture {
protected:
    // The headless host is installed before the base SetUp, so the fixture comes up with this
    // test's own cache directory. The user data is changed and seeded last, still ahead of the
    // login in enterHome.
    void SetUp() override {
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_cache.path() + "/";
        fakejni::installHeadlessHost(m_host.registry(), options);
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        std::ifstream in(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/heroes.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document scenario;
        scenario.Parse(text.str().c_str());
        ASSERT_TRUE(scenario.IsObject());
        rapidjson::Value& user = scenario["answers"]["GET /user/*"]["body"];
        // The balances the cases count from: a premium draw at 300 leaves 4700 gems, and a normal
        // draw takes the 3000 lottery points, stored under "soul", down to 2000.
        user["gem"].SetInt(5000);
        user["soul"].SetInt(3000);
        // Runs after the gems and points are set, so a derived fixture can override those too. It
        // must assign the function before calling this SetUp, and an empty one is skipped.
        if (m_adjustUser) m_adjustUser(user, scenario.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        user.Accept(writer);
        const std::string userData = buffer.GetString();
        player([&](gameserver::PlayerState& state) { ASSERT_TRUE(state.seed(userData)); });
    }
    // Purging the heroes is followed by closing the first-draw offer, which some cases open by
    // hand. The manager is a singleton, so an offer left open would change which draw the next
    // case sends.
    void TearDown() override {
        HomeServerFixture::TearDown();
        heroes()->purgeData();
        heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
    }

    // Runs the function on the logged-in player's state in the server's store, for reading as well
    // as for changing it behind the client's back.
    void player(const std::function<void(gameserver::PlayerState&)>& f) {
        m_game->server().store().withPlayer(KXNetwork::sharedNetrork()->getUserID(), f);
    }
    long long serverNumber(const char* key) {
        long long value = 0;
        player([&](gameserver::PlayerState& state) { value = state.amount(key); });
        return value;
    }
    // The building id of the server's hero, empty while it stands in no camp.
    std::string serverCampOf(const std::string& heroId) {
        std::string camp;
        player([&](gameserver::PlayerState& state) {
            for (const rapidjson::Value& hero : state.user()["heroes"].GetArray()) {
                // The member is checked before it is read, because a hero outside the camps may
                // have no "buildingId" and rapidjson's operator[] requires the member to exist.
                // The id is copied out for use after the callback.
                if (hero["id"] == heroId.c_str() && hero.HasMember("buildingId")) camp = hero["buildingId"].GetString();
            }
        });
        return camp;
    }

    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }
    static HeroController& controller() { return home()->getHeroController(); }
    static Tovin::HeroData* hero(const std::string& id) { return heroes()->getHeroByUniqueId(id); }
    static KXMessageView* message() { return dynamic_cast<KXMessageView*>(top()); }
    // Gives nullptr both when no building has the id and when the building found is not a hero
    // camp, so callers can use it to check that a camp has gone.
    static KXHeroCamp* campOnMap(const std::string& buildingId) {
        for (const auto& [index, object] : home()->getBaseCampMap()->getBuildings()) {
            if (object->getTileID() == buildingId) return dynamic_cast<KXHeroCamp*>(object);
        }
        return nullptr;
    }
    // Stands in for a home button: a bare node carrying only the tag is handed to the home layer's
    // menu handler.
    static void press(int tag) {
        engine::Node* item = engine::Node::create();
        item->setTag(tag);
        home()->pushMenu(item);
    }
    // Confirms the message on top and returns false if there is none. Confirming may bring up the
    // next popup, so callers look at the top panel afresh afterwards.
    static bool okMessage() {
        KXMessageView* view = message();
        if (!view) return false;
        view->pushOkMenu(nullptr);
        return true;
    }
    // Steps until the draw animation has handed over to the controller.
    static bool animationEnded() {
        // This is also true when no animation has started, so a case first has to wait until one
        // is on top.
        return stepUntil([] { return !dynamic_cast<HeroLotAnimation*>(top()); }, 2000);
    }

    std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)> m_adjustUser;
    // Declared before the host that is given its path. Members are destroyed in reverse order, so
    // the host goes first and the directory after it.
    testsupport::TempDir m_cache;
    fakejni::FakeHost m_host;
};

// Enters the screen by two routes, the home button and a camp's own menu, and checks the view type
// as well as the tab, since the back key has to reset the controller too.
TEST_F(HeroScreenAgainstServerTest, TheHomeButtonsOpenTheTabsAndTheBackKeyClosesTheScreen) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroLottery);
    ASSERT_TRUE(controller().isExistHeroView());
    EXPECT_EQ(controller().getViewType(), HeroController::kPremiumLotteryView);
    EXPECT_EQ(controller().getTabContainer()->getCurrentTab(), 1);
    home()->pushBackButton();
    // The back key's effect is checked only after a step has run.
    step();
    EXPECT_FALSE(controller().isExistHeroView());
    EXPECT_EQ(controller().getViewType(), HeroController::kClosedView);

    // The camp's change-hero entry opens the list with the camp's hero as the one to replace.
    campOnMap("hero-camp-2")->menuEventHandler(KXStaticObject::kMenuOwnSecond);
    ASSERT_TRUE(controller().isExistHeroView());
    EXPECT_EQ(controller().getViewType(), HeroController::kHeroListView);
    ASSERT_NE(controller().getReplaceTargetData(), nullptr);
    EXPECT_EQ(controller().getReplaceTargetData()->id, "hero-2");
    auto* list = dynamic_cast<HeroListView*>(top());
    ASSERT_NE(list, nullptr);
    // All four heroes are listed, the one to be replaced included.
    EXPECT_EQ(list->numberOfCellsInTableView(nullptr), 4u);
}

TEST_F(HeroScreenAgainstServerTest, APremiumDrawIsConfirmedChargedAnimatedAndShowsItsHero) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroLottery);
    controller().startLottery(nullptr);
    ASSERT_NE(message(), nullptr) << "the confirmation with the price";
    EXPECT_NE(message()->getMessageLabel()->getString().find("300"), std::string::npos);
    // The price is only shown so far: nothing may reach the server before the OK.
    EXPECT_FALSE(served("POST /hero/gacha/draw/2"));
    okMessage();
    ASSERT_TRUE(stepUntil([] { return dynamic_cast<HeroLotAnimation*>(top()) != nullptr; }));
    EXPECT_TRUE(served("POST /hero/gacha/draw/2 200"));
    // The 300 named in the popup comes off 5000 on both sides. Comparing client and server
    // separately catches a charge made on only one of them.
    EXPECT_EQ(status()->getGem(), 4700);
    EXPECT_EQ(serverNumber("gem"), 4700);
    ASSERT_EQ(controller().getResults().size(), 1u);
    EXPECT_TRUE(controller().getResults()[0].merged) << "the scenario's player owns the drawn type";
    // A nonzero app flag holds the back key. It must be 0 again once the animation has ended, or
    // the key would stay dead.
    EXPECT_FALSE(scene()->getAppFlag() == 0) << "the back key waits while the animation shows";

    ASSERT_TRUE(animationEnded());
    EXPECT_EQ(scene()->getAppFlag(), 0);
    ASSERT_TRUE(okMessage()) << "the merge popup";
    auto* status = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(status, nullptr);
    // The drawn hero was merged, so the page shows the hero already owned and not a new entry.
    EXPECT_EQ(status->getHeroData()->id, "hero-3");
}

// Checks that popups and panels are closed differently by the back key: all waiting popups at
// once, but panels one at a time.
TEST_F(HeroScreenAgainstServerTest, TheBackKeyWithPopupsStackedClosesThemAndLeavesTheScreenOpen) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroList);
    KXUILayer* list = top();
    controller().showHeroInfoView(hero("hero-1"));
    auto* info = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(info, nullptr);
    controller().addPopup("first", "", menu_selector(HeroController::backLayer), nullptr);
    controller().addPopup("second", "", menu_selector(HeroController::backLayer), nullptr);
    // The popup added last is shown first, hence "second" on top.
    ASSERT_TRUE(controller().checkPopup());
    ASSERT_EQ(message()->getTitleLabel()->getString(), "second");

    home()->pushBackButton();
    step();
    // One key press empties both popups and uncovers the status view, which has to stay open.
    EXPECT_EQ(controller().getPopupCount(), 0u);
    EXPECT_EQ(top(), info);
    EXPECT_TRUE(controller().isExistHeroView());

    // Without popups each key takes the top panel away: the status view, then the list tab with the screen.
    home()->pushBackButton();
    step();
    EXPECT_EQ(top(), list);
    EXPECT_TRUE(controller().isExistHeroView());
    home()->pushBackButton();
    step();
    EXPECT_FALSE(controller().isExistHeroView());
}

TEST_F(HeroScreenAgainstServerTest, TheCampChooserOffersTheCampsStillStandingAndSendsOneChoice) {
    enterHome();
    auto* chooser = dynamic_cast<HeroSetView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroSetView"));
    ASSERT_NE(chooser, nullptr);
    home()->getUIManager()->pushUILayer(chooser, false);
    // A copy of the list as it stands now. Rows keep their numbers when a camp leaves, so camps[1]
    // still belongs to row 1 after the first camp is gone, while camps[0] must not be used any
    // more.
    const std::vector<KXCampObject*> camps = status()->getHeroCamps();
    ASSERT_EQ(camps.size(), 3u);
    chooser->setHeroData(hero("hero-4"));
    // Rows beyond the number of camps are hidden: with three camps, rows 0 to 2 show and the rest
    // do not.
    for (int row = 0; row < HeroSetView::kRows; ++row) {
        EXPECT_EQ(chooser->getRow(row)->isVisible(), row < 3) << row;
    }
    // Builds the expected label from the camp's name and tile, in the form "name, (x, y)", which
    // tells apart camps of the same name.
    const std::string second = KXLocalizedString::getBuildingNameByID(camps[1]->getType()) + ", (" +
                               std::to_string(camps[1]->getTileX()) + ", " + std::to_string(camps[1]->getTileY()) + ")";
    EXPECT_EQ(chooser->getRow(1)->getCampLabel()->getString(), second);

    // The first row's camp leaves the map with its hero: its row goes and choosing it sends nothing.
    const std::string firstHero = dynamic_cast<KXHeroCamp*>(camps[0])->getHeroId();
    controller().removeHeroFromMap(hero(firstHero));
    ASSERT_TRUE(okMessage());
    ASSERT_TRUE(stepUntil([&] { return !status()->isHeroSet(firstHero); }));
    chooser->updateView();
    EXPECT_FALSE(chooser->getRow(0)->isVisible());
    // The hidden row is chosen directly, past its missing button, to show that the chooser itself
    // ignores a camp that is gone.
    chooser->heroSet(0);
    EXPECT_FALSE(chooser->isRequestPending());

    const std::string secondCamp = camps[1]->getTileID();
    chooser->heroSet(1);
    ASSERT_TRUE(chooser->isRequestPending());
    EXPECT_TRUE(home()->isConnecting());
    // The request for row 1 is still pending, so this second choice must neither replace the
    // target nor send anything.
    chooser->heroSet(2);
    ASSERT_NE(chooser->getTargetCamp(), nullptr);
    EXPECT_EQ(chooser->getTargetCamp()->getTileID(), secondCamp) << "one choice at a time";
    ASSERT_TRUE(stepUntil([&] { return !chooser->isRequestPending(); }));
    // The server refuses a camp on a taken tile: the request carried the chosen camp's own tile.
    EXPECT_TRUE(served("POST /hero/put 403"));
    // A refusal must also end the connecting state, or the home layer would stay blocked after a
    // failed choice.
    EXPECT_FALSE(home()->isConnecting());
}

class HeroOddDrawsTest : public HeroScreenAgainstServerTest {
protected:
    // The extra answer file is added before the base SetUp runs, so that it is in place when the
    // fixture is set up.
    void SetUp() override {
        m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/hero-odd-draws.json");
        HeroScreenAgainstServerTest::SetUp();
    }
};

TEST_F(HeroOddDrawsTest, DrawsWithNothingUsablePlayNoAnimationAndEnableTheScreenAgain) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroLottery);
    LayerSwitchView* screen = controller().getTabContainer();
    KXUILayer* page = top();
    const int owned = heroes()->getHeroCount();
    // Gem and soul are the client's balances after the draw and carry over from row to row, so the
    // order matters. The third row keeps the 4700 of the second. The last shows 10, where taking
    // the offer's 1500 off 4700 would give 3200.
    const struct {
        int kind;
        bool offer;
        const char* served;
        int gem;
        int soul;
    } cases[] = {
        {KXApi::kHeroNormalLot, false, "POST /hero/gacha/draw/1 200", 5000, 2000},           // a type unknown here
        {KXApi::kHeroPremiumLot, false, "POST /hero/gacha/draw/2 200", 4700, 2000},          // no heroes
        {KXApi::kHeroSequencePremiumLot, false, "POST /hero/gacha/draw/4 200", 4700, 2000},  // malformed entries
        {KXApi::kHeroSequencePremiumLot, true, "POST /hero/gacha/draw/5 200", 10, 2000},     // "heroes" no array
    };
    for (const auto& c : cases) {
        // The offer decides which draw a sequence request becomes: the last two rows send the same
        // kind, yet it goes out as draw/4 without the offer and as draw/5 with it.
        heroes()->setFirstHeroRareGachaInfo(c.offer, c.offer ? 1500 : 0, c.offer ? 3600 : 0, 0);
        // Sent directly, without the price popup, so the menu's lock and release can be watched
        // around the request alone.
        controller().sendApiRequest(c.kind);
        EXPECT_FALSE(screen->getDefaultMenu()->isEnabled()) << c.served;
        ASSERT_TRUE(stepUntil([] { return !controller().isRequestPending(); })) << c.served;
        // One more step after the answer gives an animation the chance to come up before the top
        // panel is compared with the page.
        step();
        EXPECT_TRUE(served(c.served));
        EXPECT_TRUE(controller().getResults().empty()) << c.served;
        EXPECT_EQ(top(), page) << c.served << ": no animation";
        EXPECT_TRUE(screen->getDefaultMenu()->isEnabled()) << c.served;
        EXPECT_EQ(heroes()->getHeroCount(), owned) << c.served;
        EXPECT_EQ(status()->getGem(), c.gem) << c.served;
        EXPECT_EQ(status()->getLotteryPoint(), c.soul) << c.served;
    }
    // The draw of the unknown type must not leave a hero behind, not even one that the count would
    // miss.
    EXPECT_EQ(heroes()->getHeroByUniqueId("srv-hero-unknown"), nullptr);
}

class HeroElevenDrawTest : public HeroScreenAgainstServerTest {
protected:
    void SetUp() override {
        // Tamsin (hero-4) stands at the cap's maximum: its duplicates turn into points.
        m_adjustUser = [](rapidjson::Value& user, rapidjson::Document::AllocatorType&) {
            for (rapidjson::Value& hero : user["heroes"].GetArray()) {
                // The change is made in the seed, so the server and the client after login agree
                // on the raised limit.
                if (hero["id"] == "hero-4") hero["gradeLimit"].SetInt(15);
            }
        };
        // Called last because it is the base SetUp that runs the adjustment assigned above.
        HeroScreenAgainstServerTest::SetUp();
    }
};

TEST_F(HeroElevenDrawTest, TheOfferDrawMergesDuplicatesTurnsCappedOnesIntoPointsAndListsEachTypeOnce) {
    enterHome();
    heroes()->setFirstHeroRareGachaInfo(true, 1500, 3600, 0);
    // Both sides have to know the offer: the client's flag turns the request into draw/5, and the
    // server's amount sets the price. 5000 less 1500 gives the 3500 gems expected below.
    player([](gameserver::PlayerState& state) { state.set("firstHeroRareGachaGemAmount", 1500); });
    press(KXMainGameLayer::kMenuHeroLottery);
    controller().startSequenceLottery(nullptr);
    ASSERT_TRUE(okMessage());
    ASSERT_TRUE(stepUntil([] { return dynamic_cast<HeroLotAnimation*>(top()) != nullptr; }));
    EXPECT_TRUE(served("POST /hero/gacha/draw/5 200"));
    EXPECT_FALSE(heroes()->isFirstHeroRareGachaAvailable()) << "the answer closes the offer";
    EXPECT_EQ(status()->getGem(), 3500);
    EXPECT_TRUE(status()->hasCoupon());

    const auto& results = controller().getResults();
    ASSERT_EQ(results.size(), 11u);
    EXPECT_TRUE(results[0].isNew);
    EXPECT_TRUE(results[1].merged);
    EXPECT_TRUE(results[2].merged);
    // The pointers are compared, so both results must name one and the same hero object, not two
    // of the same type.
    EXPECT_EQ(results[0].hero, results[1].hero) << "the first of a new type is created, the others merge into it";
    EXPECT_FALSE(results[4].isNew || results[4].merged) << "the capped hero";
    // Four heroes were owned and four of the drawn types are new, which makes eight. Merged and
    // capped results add none.
    EXPECT_EQ(heroes()->getHeroCount(), 8);

    auto* animation = dynamic_cast<HeroLotAnimation*>(top());
    ASSERT_TRUE(animationEnded());
    (void)animation;
    // Popups in result order: 2003 merged twice, 2001, 2008 capped, 2007, 2002, then 2008 capped again.
    const std::string capped = KXLocalizedString::replaceWithName(
        KXLocalizedString::get("UI_HERO_POP_LEVELLIMIT_TITLE"), KXLocalizedString::getHeroNameByID(2008));
    std::vector<std::string> titles;
    // Each OK has to take away the popup shown, and the loop ends when the panel on top is no
    // longer a message.
    while (message()) {
        titles.push_back(message()->getTitleLabel()->getString());
        okMessage();
    }
    // Of the eleven results the four new heroes get no popup. The five merges and the two capped
    // draws make seven, with the capped ones at indexes 3 and 6.
    ASSERT_EQ(titles.size(), 7u);
    EXPECT_EQ(titles[3], capped);
    EXPECT_EQ(titles[6], capped);
    auto* list = dynamic_cast<HeroListView*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getListType(), HeroListView::kResultList);
    // Eleven results hold three repeats, two of 2003 and one of 2008, which leaves eight cells.
    EXPECT_EQ(list->numberOfCellsInTableView(nullptr), 8u) << "each drawn type once";
}

// Takes one player through removing, swapping and placing in a row. Each part builds on the one
// before: hero-1 has to be off the map before it can be placed anew.
TEST_F(HeroScreenAgainstServerTest, HeroesAreRemovedReplacedAndPlacedAndASecondLoginShowsTheSame) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroList);
    controller().removeHeroFromMap(hero("hero-1"));
    ASSERT_TRUE(okMessage());
    // The client's own state is awaited, not the served line, because the map is checked next and
    // must already reflect the answer.
    ASSERT_TRUE(stepUntil([] { return !KXUserStatus::sharedStatus()->isHeroSet("hero-1"); }));
    EXPECT_EQ(campOnMap("hero-camp-1"), nullptr);
    EXPECT_TRUE(served("POST /hero/remove 200"));
    EXPECT_EQ(serverCampOf("hero-1"), "");

    // The hero to be replaced has to be set first: replaceHero is given only the newcomer.
    controller().setReplaceTargetData(hero("hero-2"));
    controller().replaceHero(hero("hero-4"));
    ASSERT_TRUE(okMessage());
    ASSERT_TRUE(stepUntil([] { return KXUserStatus::sharedStatus()->isHeroSet("hero-4"); }));
    // The swap keeps the building: hero-4 now stands in hero-camp-2, and the camp's id has not
    // changed.
    EXPECT_EQ(campOnMap("hero-camp-2")->getHeroId(), "hero-4");
    EXPECT_FALSE(KXUserStatus::sharedStatus()->isHeroSet("hero-2"));
    // A swap needs no tile to be picked, so the map must not be in setting mode, unlike the
    // placing below.
    EXPECT_EQ(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeDefault);
    EXPECT_EQ(serverCampOf("hero-4"), "hero-camp-2");

    // Placing: the camp map takes the new camp and every panel closes; the overlay sends the put.
    controller().putHero(hero("hero-1"));
    EXPECT_EQ(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeSetting);
    EXPECT_FALSE(controller().isExistHeroView());
    // Confirms the tile that the setting overlay currently stands on.
    home()->getBaseCampMap()->getSettingTile()->pushOKMenu(nullptr);
    ASSERT_TRUE(stepUntil([] { return KXUserStatus::sharedStatus()->isHeroSet("hero-1"); }));
    EXPECT_TRUE(served("POST /hero/put 200"));
    const std::string newCamp = serverCampOf("hero-1");
    // rfind with position 0 tests for a prefix. The server hands out a new id, and the removed
    // hero-camp-1 is not used again.
    EXPECT_EQ(newCamp.rfind("srv-hero-camp-", 0), 0u);

    // The second login rebuilds the map from the server's state, so the placed and swapped camps
    // must both come from there, and the removed one must stay away.
    enterHome();
    ASSERT_NE(campOnMap(newCamp), nullptr);
    EXPECT_EQ(campOnMap(newCamp)->getHeroId(), "hero-1");
    EXPECT_EQ(campOnMap("hero-camp-2")->getHeroId(), "hero-4");
    EXPECT_EQ(campOnMap("hero-camp-1"), nullptr);
}

TEST_F(HeroScreenAgainstServerTest, TooFewGemsOffersTheGemShopAndSendsNothing) {
    enterHome();
    // Only the client's balance is lowered, while the server still holds 5000. It is therefore the
    // client that has to stop the 300 gem draw.
    status()->setGem(10);
    press(KXMainGameLayer::kMenuHeroLottery);
    controller().startLottery(nullptr);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getTitleLabel()->getString(), KXLocalizedString::get("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"));
    okMessage();
    step();
    EXPECT_NE(dynamic_cast<KXUIGemLayer*>(top()), nullptr) << "the popup's OK opens the gem shop";
    EXPECT_EQ(controller().getPopupCount(), 0u);

    // Too few lottery points: one button, naming the lottery point.
    home()->getUIManager()->clearUI(false);
    status()->setLotteryPoint(0);
    press(KXMainGameLayer::kMenuHeroLottery);
    // startLottery takes its kind of draw from the open tab: the same call as above now asks for
    // lottery points.
    controller().getTabContainer()->changeTab(HeroController::kNormalLotteryView);
    controller().startLottery(nullptr);
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessageLabel()->getString(),
              KXLocalizedString::replaceWithResource(KXLocalizedString::get("UI_BUYRESOURCE_TITLE_BUYRESOUCE"),
                                                     KXResourceData::kLotteryPoint));
    // With no shop to offer for points there is nothing to decline, so the popup has no cancel
    // button.
    EXPECT_EQ(message()->getCancelItem(), nullptr);
    step();
    // The text stops before the draw's number, so it covers both the premium and the normal
    // attempt.
    EXPECT_FALSE(served("POST /hero/gacha/draw"));
}

class HeroBannersTest : public HeroScreenAgainstServerTest {
protected:
    // As with the odd draws, the answer file has to be listed before the base SetUp.
    void SetUp() override {
        m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/hero-banners.json");
        HeroScreenAgainstServerTest::SetUp();
    }
};

TEST_F(HeroBannersTest, TheCampaignAnswerFetchesTheBannersForThePremiumPage) {
    enterHome();
    // The home layer asks for the campaign once its camp has zoomed in.
    ASSERT_TRUE(stepUntil([] { return controller().getLotteryInfo(true) != nullptr; }));
    ASSERT_NE(controller().getLotteryInfo(false), nullptr);
    // The pictures are fetched separately from the campaign answer, so both the request and the
    // downloads must be finished before files are looked for.
    ASSERT_TRUE(stepUntil([] { return !controller().isRequestPending() && !heroes()->isDownloadingBanners(); }));
    EXPECT_TRUE(served("GET /banners/hero_premium_l.png 200"));
    EXPECT_TRUE(served("GET /banners/hero_normal_s3.png 200"));
    const auto& banners = heroes()->getHeroBanners(true);
    ASSERT_EQ(banners.size(), 5u);
    // The file must really exist in this test's cache directory: a path in the list alone does not
    // show that the picture was stored.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(banners[0].cachePath)) << banners[0].cachePath;
    press(KXMainGameLayer::kMenuHeroLottery);
    auto* page = dynamic_cast<HeroLotteryView*>(top());
    ASSERT_NE(page, nullptr);
    page->reloadView();
    // The banner has to show a picture and name the cached file as its source, which ties the page
    // to the download checked above.
    EXPECT_NE(page->getBanner(0)->getPicture(), nullptr);
    EXPECT_EQ(page->getBanner(0)->getPath(), banners[0].cachePath);
}

// Two requests are still open when their home layer goes away. Their answers must find no
// controller to call, and a use of the freed one would show as a crash during the steps.
TEST_F(HeroScreenAgainstServerTest, AnswersAfterTheHomeLayerWentReachNoFreedController) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroLottery);
    controller().sendApiRequest(HeroController::kLotteryCampaignRequest);
    controller().sendApiRequest(KXApi::kHeroNormalLot);
    EXPECT_TRUE(controller().isRequestPending());
    director()->replaceScene(KXRootScene::create());
    // Thirty steps leave time for the answers to arrive with the home layer gone. The served check
    // at the end shows that the draw did reach the server.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(home(), nullptr);
    EXPECT_TRUE(served("POST /hero/gacha/draw/1"));
}

class QuotedHeroIdsTest : public HeroScreenAgainstServerTest {
protected:
    void SetUp() override {
        m_adjustUser = [](rapidjson::Value& user, rapidjson::Document::AllocatorType& alloc) {
            for (rapidjson::Value& hero : user["heroes"].GetArray()) {
                const std::string id = hero["id"].GetString();
                // The allocator overload copies the text, which is needed because the joined
                // string is a temporary that ends with this statement. The new id reads q"hero-1
                // or q"hero-4.
                if (id == "hero-1" || id == "hero-4") hero["id"].SetString(("q\"" + id).c_str(), alloc);
            }
        };
        HeroScreenAgainstServerTest::SetUp();
    }
};

// A quote ends a JSON string unless it is escaped, so these ids test each place that writes one
// into a request. Removing and replacing are both tried, and the server's own state shows whether
// the hero was found.
TEST_F(QuotedHeroIdsTest, IdsHoldingAQuoteReachTheServerUnchanged) {
    enterHome();
    press(KXMainGameLayer::kMenuHeroList);
    controller().removeHeroFromMap(hero("q\"hero-1"));
    ASSERT_TRUE(okMessage());
    ASSERT_TRUE(stepUntil([] { return !KXUserStatus::sharedStatus()->isHeroSet("q\"hero-1"); }));
    EXPECT_EQ(serverCampOf("q\"hero-1"), "");

    controller().setReplaceTargetData(hero("hero-2"));
    controller().replaceHero(hero("q\"hero-4"));
    ASSERT_TRUE(okMessage());
    ASSERT_TRUE(stepUntil([] { return KXUserStatus::sharedStatus()->isHeroSet("q\"hero-4"); }));
    EXPECT_EQ(serverCampOf("q\"hero-4"), "hero-camp-2");
}

}  // namespace
