// The hero camp's upgrade and the login's experience result against the local game server.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroResultNode.h"
#include "Hero/View/HeroResultView.h"
#include "Hero/View/HeroStatusView.h"
#include "HomeServerFixture.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXStaticObject.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUIBattleHistory.h"

namespace {

// The player of the heroes scenario: its user data seeds the server's state of the player that just logged in.
class HeroAgainstServerTest : public servertest::HomeServerFixture {
protected:
    // The base fixture goes first, because the seeding below needs the inherited m_game. Seeding
    // happens here, before a case calls enterHome, so that the login already loads this player.
    void SetUp() override {
        HomeServerFixture::SetUp();
        std::ifstream in(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/heroes.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document scenario;
        scenario.Parse(text.str().c_str());
        // A missing or malformed file leaves the document without an object. Stopping here keeps
        // the member lookups below from running on it.
        ASSERT_TRUE(scenario.IsObject());
        rapidjson::StringBuffer user;
        rapidjson::Writer<rapidjson::StringBuffer> writer(user);
        // seed() takes JSON text, so only the user answer's body is written back out of the parsed
        // scenario.
        scenario["answers"]["GET /user/*"]["body"].Accept(writer);
        const std::string userData = user.GetString();
        // An ASSERT inside the lambda leaves only the lambda, but its fatal failure still counts
        // for SetUp, so gtest skips the test body when the seed is refused.
        m_game->server().store().withPlayer(
            KXNetwork::sharedNetrork()->getUserID(),
            [&](gameserver::PlayerState& player) { ASSERT_TRUE(player.seed(userData)); });
    }
    // The hero manager is a singleton that outlives the test. Its heroes are dropped once the base
    // has torn down, or the next case would start with them.
    void TearDown() override {
        HomeServerFixture::TearDown();
        Tovin::HeroDataManager::Instance()->purgeData();
    }

    // Searches the current map's buildings and returns nullptr when no tile id matches. The result
    // belongs to that map, so look it up again after another enterHome instead of keeping the
    // pointer.
    static KXStaticObject* building(const std::string& id) {
        for (const auto& [index, object] : home()->getBaseCampMap()->getBuildings()) {
            if (object->getTileID() == id) return object;
        }
        return nullptr;
    }
    static Tovin::HeroData* hero(const std::string& id) {
        return Tovin::HeroDataManager::Instance()->getHeroByUniqueId(id);
    }
    // Reads the amount from the server's own state, so a case can hold it against what the client
    // shows.
    long long serverNumber(const char* key) {
        long long value = 0;
        m_game->server().store().withPlayer(KXNetwork::sharedNetrork()->getUserID(),
                                            [&](gameserver::PlayerState& player) { value = player.amount(key); });
        return value;
    }
};

// Drives the upgrade from the camp's menu through the confirmation to the server, then checks
// client, server and a fresh login for the same result.
TEST_F(HeroAgainstServerTest, TheCampsUpgradeMenuUpgradesTheCampOnTheServer) {
    enterHome();
    KXStaticObject* camp = building("hero-camp-1");
    ASSERT_NE(camp, nullptr);
    ASSERT_NE(hero("hero-1"), nullptr);
    ASSERT_EQ(hero("hero-1")->heroCampGrade, 1);
    const int elixir = status()->getResource(KXResourceData::kElixir);

    camp->menuEventHandler(KXStaticObject::kMenuUpgrade);
    auto* view = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewType(), HeroStatusView::kViewCampUpgrade);
    // Item 1 is the upgrade button. Pressing it only opens the confirmation, and the request
    // follows from that popup's OK.
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr) << "the plain confirmation";
    popup()->onOK(nullptr);
    ASSERT_TRUE(stepUntil([&] { return served("POST /hero/upgrade_camp 200"); }));
    // The served line shows that the server has answered, not that the client has taken the answer
    // in. The checks below need this second wait.
    ASSERT_TRUE(stepUntil([&] { return !home()->isConnecting(); }));

    EXPECT_EQ(hero("hero-1")->heroCampGrade, 2);
    EXPECT_EQ(camp->getGrade(), 2);
    EXPECT_EQ(status()->getResource(KXResourceData::kElixir), elixir - 80000);
    EXPECT_EQ(serverNumber("elixir"), elixir - 80000) << "the server charged the same price";
    auto* next = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(next, nullptr) << "the camp's upgrade menu shows the next grade";
    // The menu is replaced by a new view, not refreshed in place, and the stack still holds one
    // panel. The old view pointer must not be used from here on.
    EXPECT_NE(next, view);
    EXPECT_EQ(next->getViewType(), HeroStatusView::kViewCampUpgrade);
    EXPECT_EQ(home()->getUIManager()->size(), 1u);

    // Logging in again loads the state from the server, so a grade raised only in the client would
    // show up as 1 here.
    enterHome();
    EXPECT_EQ(hero("hero-1")->heroCampGrade, 2) << "a second login shows the raised grade";
    EXPECT_EQ(building("hero-camp-1")->getGrade(), 2);
}

TEST_F(HeroAgainstServerTest, AShortfallIsPaidInGemsThroughThePaidForm) {
    // Set before enterHome so that client and server start from the same 60000. The first case
    // shows a price of 80000 for this camp, which leaves 20000 to be covered by gems.
    m_game->server().store().withPlayer(KXNetwork::sharedNetrork()->getUserID(),
                                        [](gameserver::PlayerState& player) { player.set("elixir", 60000); });
    enterHome();
    ASSERT_EQ(status()->getResource(KXResourceData::kElixir), 60000);
    const int gems = status()->getGem();
    building("hero-camp-1")->menuEventHandler(KXStaticObject::kMenuUpgrade);
    auto* view = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(view, nullptr);
    view->pushMenu(view->getItem(1));
    ASSERT_NE(popup(), nullptr) << "the gem offer";
    // The price is taken from the view before the OK, and the two asserts make sure that the offer
    // costs something and that the player can pay it.
    const int price = view->getGemPrice();
    ASSERT_GT(price, 0);
    ASSERT_LE(price, gems);
    popup()->onOK(nullptr);
    // Its building id is the one the server knows as the hero's camp, or the answer would be a refusal.
    ASSERT_TRUE(stepUntil([&] { return served("POST /hero/buy_resource_and_upgrade_hero_camp 200"); }));
    ASSERT_TRUE(stepUntil([&] { return !home()->isConnecting(); }));
    EXPECT_EQ(hero("hero-1")->heroCampGrade, 2);
    EXPECT_EQ(status()->getGem(), gems - price);
    // The stock of 60000 ends at 0 and does not go negative: the missing 20000 were paid by the
    // gems.
    EXPECT_EQ(status()->getResource(KXResourceData::kElixir), 0) << "the full price is taken from what there was";
    EXPECT_EQ(serverNumber("elixir"), 0);
}

TEST_F(HeroAgainstServerTest, ACampAtItsLimitIsRefusedAndNothingIsCharged) {
    enterHome();
    const long long elixir = serverNumber("elixir");
    HeroStatusView* view = nullptr;
    building("hero-camp-3")->menuEventHandler(KXStaticObject::kMenuUpgrade);
    view = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getItem(1)->isVisible()) << "no upgrade button at the limit";
    // With the button hidden, upgrade() is called directly to get past the client's own limit.
    // This shows that the server refuses by itself with a 403 and leaves grade and elixir alone.
    view->upgrade();
    ASSERT_TRUE(stepUntil([&] { return served("POST /hero/upgrade_camp 403"); }));
    ASSERT_TRUE(stepUntil([&] { return !home()->isConnecting(); }));
    EXPECT_EQ(hero("hero-3")->heroCampGrade, 3);
    EXPECT_EQ(serverNumber("elixir"), elixir);
}

TEST_F(HeroAgainstServerTest, TheLoginsHeroAlertCountsUpAndOpensTheLevelUpPage) {
    KXSaveData::sharedData()->setOnGameTutorial(2);
    director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
    // home() is tested first because the condition already runs while the new scene has no home
    // layer yet.
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
    ASSERT_NE(dynamic_cast<KXUIBattleHistory*>(top()), nullptr) << "the attack report comes first";
    // The result view lies beneath the attack report and becomes the top panel only when the
    // report is popped.
    home()->getUIManager()->popUILayer(false);
    auto* results = dynamic_cast<HeroResultView*>(top());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->getRowCount(), 2u) << "the unknown hero gets no row";
    // The rows count up over several steps, so the levels are final only when the animation has
    // stopped.
    ASSERT_TRUE(stepUntil([&] { return !results->isAnimating(); }, 100));
    EXPECT_EQ(results->getRow(0)->getLevel(), 3);
    EXPECT_EQ(results->getRow(1)->getLevel(), 2);
    // Nothing is pressed here: the level-up page follows the finished animation by itself within
    // ten steps.
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<HeroStatusView*>(top()) != nullptr; }, 10));
    auto* page = dynamic_cast<HeroStatusView*>(top());
    EXPECT_EQ(page->getViewType(), HeroStatusView::kViewLevelUp);
    EXPECT_EQ(page->getHeroData()->typeId, 2001);
    // Item 1 moves on from this hero. With no further level-up to show, the page goes away and the
    // same result view is on top again, until confirm() empties the stack.
    page->pushMenu(page->getItem(1));
    EXPECT_EQ(top(), results) << "no other hero gained a level";
    results->confirm();
    EXPECT_EQ(home()->getUIManager()->size(), 0u);
}

}  // namespace
