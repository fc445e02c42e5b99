/*
 * Tests the guild fortress, the hero camp and the hero hall: which menu entries they offer, what
 * choosing one does and how the server's answers change the player's state. A choice goes through
 * menuEventHandler(), and its effect is seen as a connecting home layer, a toast or one more
 * panel. Answers are passed straight to the receive methods, where status 500 must change nothing
 * and status 200 with a body is applied. Guild, troops and heroes live in shared objects and the
 * time of the last donation request in UserDefault, so the fixtures prepare those and not just the
 * building.
 */
#include "EconomyFixture.h"
#include "Hero/HeroData.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXCityHero.h"
#include "camp/KXFortress.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXHeroCampView.h"
#include "camp/KXHeroShop.h"
#include "camp/KXTileFortressView.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "engine/node/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/ScrollView.h"

using economytest::EconomyTest;

namespace {

constexpr int kFootman = 1;  // one housing each
constexpr int kOgre = 3;     // five housing each

class FortressTest : public EconomyTest {
protected:
    FortressTest() { fortress = place<KXFortress>(economytest::kFortress, 1, 20, 20, "fortress"); }
    static void joinGuild(const std::string& id) {
        KXApiGuild::GuildData guild;
        guild.id = id;
        guild.name = "Ember";
        status()->setGuildData(guild);
    }
    // The wait is measured from a stored time and not by a running timer, so a test can choose how
    // much of it has passed by writing that value. It is kept as whole seconds in an int.
    static void lastRequestSecondsAgo(int seconds) {
        engine::UserDefault::getInstance()->setIntegerForKey(KXFortress::kLastRequestTimeKey,
                                                             static_cast<int>(KXTimeStamp().absoluteTime()) - seconds);
    }
    static int lastRequest() {
        return engine::UserDefault::getInstance()->getIntegerForKey(KXFortress::kLastRequestTimeKey, 0);
    }
    static std::string text(const char* key) { return KXLocalizedString::get(key); }

    KXFortress* fortress = nullptr;
};

TEST_F(FortressTest, TheDonationEntryAndTheGuildPlateComeWithTheGuild) {
    EXPECT_EQ(fortress->getMenuFlag(), 11);
    EXPECT_EQ(fortress->getIcon()->getChildByTag(KXTileFortressView::kGuildPlateTag), nullptr);
    joinGuild("g-1");
    EXPECT_EQ(fortress->getMenuFlag(), 15);
    // The plate is a child node of the icon, so the view is refreshed before the test looks for
    // it; the menu flag above needed no refresh.
    fortress->refreshTileView();
    EXPECT_NE(fortress->getIcon()->getChildByTag(KXTileFortressView::kGuildPlateTag), nullptr);
}

struct WaitCase {
    int secondsAgo;
    // The time passed must be greater than 1200 seconds: at exactly 1200 the request is still
    // refused, at 1201 it goes out.
    bool sent;
};

class DonationWaitTest : public FortressTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DonationWaitTest, ARequestWaits1200SecondsAfterTheLastOne) {
    joinGuild("g-1");
    lastRequestSecondsAgo(GetParam().secondsAgo);
    EXPECT_EQ(fortress->isEnableMenuItem(KXStaticObject::kMenuOwnFirst), GetParam().sent);
    // Called even when the entry is disabled: the handler has to refuse by itself and explain why,
    // and not rely on the menu having blocked the choice.
    fortress->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    EXPECT_EQ(home->isConnecting(), GetParam().sent);
    EXPECT_EQ(toast(), GetParam().sent ? std::string() : text("UI_DONATE_CONTENT_REQUESTWAIT"));
}

INSTANTIATE_TEST_SUITE_P(Seconds, DonationWaitTest,
                         ::testing::Values(WaitCase{1200, false}, WaitCase{1201, true}, WaitCase{100000, true}));

TEST_F(FortressTest, AFullFortressRefusesBeforeTheWaitIsLookedAt) {
    joinGuild("g-1");
    lastRequestSecondsAgo(10);
    // Two ogres at five housing each fill all 10 places. Only 10 seconds of the wait are over as
    // well, so both reasons to refuse apply and the toast tells which one is checked first.
    status()->setUnitToFortress(kOgre, 1, 2);
    EXPECT_EQ(fortress->getHousingUnitsCount(), 10);
    EXPECT_FALSE(fortress->hasCapacityForUnit());
    fortress->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    EXPECT_EQ(toast(), text("UI_DONATE_CONTENT_CASTLEFULL"));
    EXPECT_FALSE(home->isConnecting());
    // Without the reset the ogres' 10 places would still count. Nine footmen alone take 9 of 10
    // and leave room for one more.
    status()->resetFortressUnits();
    status()->setUnitToFortress(kFootman, 1, 9);
    EXPECT_TRUE(fortress->hasCapacityForUnit());
}

TEST_F(FortressTest, OnlyAValidAnswerStartsTheWait) {
    // 5000 seconds are well past the wait, so a request is allowed at the start and only a newly
    // stored time can block it.
    lastRequestSecondsAgo(5000);
    const int before = lastRequest();
    KXApi::ResponseData refused;
    refused.status = 500;
    fortress->receiveSResponseForSendDonateRequest(nullptr, &refused);
    EXPECT_EQ(lastRequest(), before);
    EXPECT_TRUE(KXFortress::isEnableSendRequest());
    KXApi::ResponseData ok;
    ok.status = 200;
    ok.body = "{}";
    // The wait begins when the valid answer arrives: the stored time becomes the present one,
    // which blocks the next request at once.
    fortress->receiveSResponseForSendDonateRequest(nullptr, &ok);
    EXPECT_EQ(lastRequest(), static_cast<int>(KXTimeStamp().absoluteTime()));
    EXPECT_FALSE(KXFortress::isEnableSendRequest());
    EXPECT_EQ(toast(), text("UI_DONATE_CONTENT_REQUESTOK"));
}

TEST_F(FortressTest, StatusRowsShowTheTroopsInside) {
    status()->setUnitToFortress(kOgre, 1, 1);
    const KXBuildingStatus rows = fortress->getStatusBarData(false);
    EXPECT_EQ(rows.getStatusAtIndex(0).type, KXBuildingStatus::kTroopsInside);
    // The row counts housing and not heads: a single ogre takes 5 of the 10 places.
    EXPECT_EQ(rows.getStatusAtIndex(0).value, 5);
    EXPECT_EQ(rows.getStatusAtIndex(0).maximum, 10);
    EXPECT_EQ(rows.getStatusAtIndex(1).maximum, 900);
}

TEST_F(FortressTest, TheInformationShowsOneIconForEachDonatedKind) {
    status()->setUnitToFortress(kOgre, 1, 1);
    status()->setUnitToFortress(kFootman, 1, 0);
    // Icons stand for kinds and not for heads, so these three footmen share one and the ogre
    // brings the second.
    status()->setUnitToFortress(kFootman, 1, 3);
    engine::Node* node = fortress->createInfoWindowNode(false);
    engine::ScrollView* row = nullptr;
    // The row is picked out by its type among the window's direct children; the cast gives null
    // for the others.
    for (engine::Node* child : node->getChildren()) {
        if (auto* found = dynamic_cast<engine::ScrollView*>(child)) row = found;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getContainer()->getChildrenCount(), 2u) << "the empty entry shows no icon";
    EXPECT_EQ(row->getTouchPriority(), KXFortress::kUnitRowPriority);
}

// Aldric (2001) and a hero of type 1005 that the camp keeps standing, both on camp 10001.
constexpr const char* kHeroes = R"({"hero":[
    {"TypeId":1005,"Name":"Aldric","Image":1,"HeroCampId":10001,"GradeLimit":10,"GradeLimitMax":20,
     "GradeLimitUpSpeed":5,"HpMin":1000,"HpMax":3000,"ViewScale":100,"MoveType":1,"AnimationInterval":100,
     "ScoutRange":6},
    {"TypeId":2001,"Name":"Aldric","Image":1,"HeroCampId":10001,"GradeLimit":10,"GradeLimitMax":20,
     "GradeLimitUpSpeed":5,"HpMin":1000,"HpMax":3000,"ViewScale":100,"MoveType":1,"AnimationInterval":100,
     "ScoutRange":6}]})";

class HeroCampTest : public EconomyTest {
protected:
    HeroCampTest() {
        // Written before the camp and the heroes are made, so that types 1005 and 2001 are on hand
        // when a test adds one.
        m_env.write("hero.json", kHeroes);
        heroCamp = place<KXHeroCamp>(10001, 1, 20, 20, "camp-1");
    }
    // The manager is a singleton that outlives the fixture. Purging it keeps the heroes of one
    // test out of the next.
    ~HeroCampTest() override { Tovin::HeroDataManager::Instance()->purgeData(); }
    static Tovin::HeroData* hero(int type, int grade, int gradeLimit, const std::string& id) {
        return Tovin::HeroDataManager::Instance()->addHero(type, grade, gradeLimit, 1, id);
    }
    // Server time in whole seconds: the local clock less its correction. The ends of healing and
    // boost are given in this time, so the tests work them out from here.
    static int32_t serverNow() {
        return static_cast<int32_t>(KXTimeStamp().absoluteTime() - KXTimeStamp::getCorrectTime());
    }
    static void injure(Tovin::HeroData* held) { held->setHealingCompleteTime(serverNow() + 3600); }
    // Null while no hero is placed, which is how the tests see that a figure was removed. The cast
    // relies on a hero camp having a KXHeroCampView as its tile view.
    KXCityHero* figure() const { return static_cast<KXHeroCampView*>(heroCamp->getTileView())->getHeroFigure(); }

    KXHeroCamp* heroCamp = nullptr;
};

TEST_F(HeroCampTest, MenuEntriesFollowTheHero) {
    EXPECT_EQ(heroCamp->getMenuFlag(), 9) << "information and change hero";
    Tovin::HeroData* aldric = hero(2001, 3, 10, "h-1");
    ASSERT_NE(aldric, nullptr);
    injure(aldric);
    heroCamp->setHero(aldric, "camp-1");
    // All five bits are set, 16 + 8 + 4 + 2 + 1, for a hurt hero at grade 3 with a limit of 10.
    EXPECT_EQ(heroCamp->getMenuFlag(), 31);
    // A healing end of 0 means recovered, and grade 10 equals the hero's limit. That takes away
    // the grounds for both the healing entry and the boost entry.
    aldric->setHealingCompleteTime(0);
    aldric->grade = 10;
    const int healedAtLimit = heroCamp->getMenuFlag();
    EXPECT_EQ(healedAtLimit & KXStaticObject::kMenuOwnFirst, 0);
    EXPECT_EQ(healedAtLimit & KXStaticObject::kMenuHeroBoost, 0);
    // The range comes from the hero on the camp: its ScoutRange of 6 times 96 gives 576.
    EXPECT_EQ(heroCamp->getEffectiveAttackRange(), 6 * 96);
}

TEST_F(HeroCampTest, PlacingAHeroGivesTheCampItsKindGradeAndServerIdAndAFigureOnTheMap) {
    Tovin::HeroData* aldric = hero(2001, 3, 10, "h-1");
    ASSERT_NE(aldric, nullptr);
    // The camp was placed with grade 1 and the id camp-1. Using 2 and camp-9 here shows that both
    // are taken over from the hero and the call.
    aldric->heroCampGrade = 2;
    heroCamp->setHero(aldric, "camp-9");
    EXPECT_EQ(heroCamp->getGrade(), 2);
    EXPECT_EQ(heroCamp->getTileID(), "camp-9");
    EXPECT_TRUE(aldric->isOnMap());
    ASSERT_NE(figure(), nullptr);
    EXPECT_EQ(figure()->getParent(), camp->getTileMap());
    heroCamp->setHero(nullptr, "camp-9");
    EXPECT_EQ(figure(), nullptr);
}

TEST_F(HeroCampTest, TheBoostEntryDoesNothingWhileABoostRuns) {
    Tovin::HeroData* aldric = hero(2001, 3, 10, "h-1");
    heroCamp->setHero(aldric, "camp-1");
    status()->setGem(1000);
    Tovin::HeroDataManager::Instance()->setHeroExpBoostInfo(1.5f, 10, 3600);
    // Ten minutes of boost are left, so the handler must stop before it opens the offer for
    // another one.
    aldric->boostTime = serverNow() + 600;
    // The panels are compared with a count taken beforehand, so it doesn't matter how many the
    // home layer already holds.
    const std::size_t panels = home->getUIManager()->size();
    heroCamp->menuEventHandler(KXStaticObject::kMenuHeroBoost);
    EXPECT_EQ(home->getUIManager()->size(), panels);
    aldric->boostTime = 0;
    heroCamp->menuEventHandler(KXStaticObject::kMenuHeroBoost);
    EXPECT_EQ(home->getUIManager()->size(), panels + 1) << "the offer is asked";
}

TEST_F(HeroCampTest, AHealedHeroStrollsWhileType1005StaysInFrontOfItsCamp) {
    // The standing place lies 4 * 54 = 216 points along y from the camp's position.
    const engine::Point front = heroCamp->getPosition() + engine::Point(0.0f, 4 * 54.0f);
    heroCamp->setHero(hero(1005, 3, 10, "h-5"), "camp-1");
    ASSERT_NE(figure(), nullptr);
    EXPECT_EQ(figure()->getPosition(), front);
    // As long as the other hero gets below to make its first move, so standing still for this span
    // means something.
    step(30.0);
    EXPECT_EQ(figure()->getPosition(), front);

    heroCamp->setHero(hero(2001, 3, 10, "h-1"), "camp-1");
    ASSERT_NE(figure(), nullptr);
    EXPECT_EQ(figure()->getType(), 2001) << "a figure of another hero was replaced";
    const engine::Point start = figure()->getPosition();
    bool moved = false;
    // The moment of the first stroll isn't fixed, so the loop looks once a second and ends at the
    // first change of position.
    for (int second = 0; second < 30 && !moved; ++second) {
        step(1.0);
        moved = figure()->getPosition() != start;
    }
    EXPECT_TRUE(moved);
}

TEST_F(HeroCampTest, OnlyValidAnswersHealOrBoostTheHeroAndTakeTheServersGems) {
    Tovin::HeroData* aldric = hero(2001, 3, 10, "h-1");
    injure(aldric);
    heroCamp->setHero(aldric, "camp-1");
    status()->setGem(500);
    KXApi::ResponseData refused;
    refused.status = 500;
    // Both refusals come first, while the hero is still hurt and without a boost, so that a
    // wrongly applied answer would show.
    heroCamp->receiveSResponseForRecovery(nullptr, &refused);
    heroCamp->receiveSResponseForExpBoost(nullptr, &refused);
    EXPECT_FALSE(aldric->isRecovered());
    EXPECT_FALSE(aldric->isBoost());
    EXPECT_EQ(status()->getGem(), 500);

    KXApi::ResponseData healed;
    healed.status = 200;
    // The answer carries the new total of gems and not the price: 500 becomes 480 here and 470
    // after the boost.
    healed.body = R"({"gem":480})";
    heroCamp->receiveSResponseForRecovery(nullptr, &healed);
    EXPECT_TRUE(aldric->isRecovered());
    EXPECT_EQ(status()->getGem(), 480);
    KXApi::ResponseData boosted;
    boosted.status = 200;
    // boostTime is the moment the boost ends, in server time. One hour ahead therefore counts as a
    // running boost.
    boosted.body = R"({"gem":470,"boostTime":)" + std::to_string(serverNow() + 3600) + "}";
    heroCamp->receiveSResponseForExpBoost(nullptr, &boosted);
    EXPECT_TRUE(aldric->isBoost());
    EXPECT_EQ(status()->getGem(), 470);
    EXPECT_EQ(heroCamp->getMenuFlag() & KXStaticObject::kMenuOwnFirst, 0);
}

TEST(HeroCampView, HitPointColoursByThirds) {
    // Each band includes its lower bound: 32.9 still has the first colour, 33.0 already the second
    // and 66.0 the third. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(KXHeroCampView::hpColour(32.9f), (engine::Color3B{255, 51, 2}));
    EXPECT_EQ(KXHeroCampView::hpColour(33.0f), (engine::Color3B{255, 255, 51}));
    EXPECT_EQ(KXHeroCampView::hpColour(66.0f), (engine::Color3B{95, 230, 229}));
}

TEST_F(EconomyTest, TheHeroHallOffersTheLotteryAndTheList) {
    // 13 is 8 + 4 + 1, so the bit of value 2 stays clear for this building.
    EXPECT_EQ(place(29, 1, 20, 20)->getMenuFlag(), 13);
}

}  // namespace
