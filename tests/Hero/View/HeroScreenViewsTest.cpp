// The hero screen's pages on their own: the lottery pages' dress and countdown, the banner slots, the draw
// animation's cut-ins and the list rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Card/View/XpBarNode.h"
#include "Hero/HeroController.h"
#include "Hero/View/HeroBannerNode.h"
#include "Hero/View/HeroListCell.h"
#include "Hero/View/HeroListView.h"
#include "Hero/View/HeroLotAnimation.h"
#include "Hero/View/HeroLotteryView.h"
#include "HeroViewFixture.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"

namespace {

using heroviewtest::HeroViewTest;
using heroviewtest::kCampType;
using heroviewtest::kHealer;
using heroviewtest::kKnight;
using heroviewtest::kMage;
using heroviewtest::kRookie;

class TileMenuListener : public engine::Ref {
public:
    void onReload(engine::Ref*) { ++reloads; }
    int reloads = 0;
};

class HeroScreenViewsTest : public HeroViewTest {
protected:
    HeroScreenViewsTest() { m_controller = new Tovin::HeroController; }
    ~HeroScreenViewsTest() override {
        heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
        // The pages leave before the controller they reach goes.
        m_host->removeAllChildren();
        m_controller->release();
    }

    template <typename View>
    View* page(const char* layout) {
        return dynamic_cast<View*>(m_controller->createHeroViewNode(layout));
    }
    static const std::string& text(const char* key) { return KXLocalizedString::get(key); }

    Tovin::HeroController* m_controller = nullptr;
};

TEST_F(HeroScreenViewsTest, TheCountdownShowsTheTwoLargestUnitsOrSecondsUpToAMinute) {
    const std::string d = text("UI_TIME_CONTENT_DAY");
    const std::string h = text("UI_TIME_CONTENT_HOUR");
    const std::string m = text("UI_TIME_CONTENT_MINUTES");
    const std::string s = text("UI_TIME_CONTENT_SECOND");
    const struct {
        int rest;
        std::string expected;
    } cases[] = {{3661, "1" + h + "1" + m},
                 {86400, "24" + h + "0" + m},
                 {90000, "1" + d + "1" + h},
                 {3600, "60" + m + "0" + s},
                 {61, "1" + m + "1" + s},
                 {60, "60" + s},
                 {45, "45" + s}};
    for (const auto& c : cases) EXPECT_EQ(HeroLotteryView::timeLimitText(c.rest), c.expected) << c.rest;
    // A cut past 31 bytes falls between two characters.
    const std::string cut = KXLocalizedString::truncatedText("12345678901234567890123456789" + d + d, 31);
    EXPECT_EQ(cut, "12345678901234567890123456789");
}

TEST_F(HeroScreenViewsTest, TheNormalPageNeverShowsTheElevenDrawAndTheOfferDressesThePremiumPage) {
    auto* normal = page<HeroLotteryView>("HeroLotteryView");
    ASSERT_NE(normal, nullptr);
    normal->setIsPremium(false);
    EXPECT_FALSE(normal->getSeqMenu()->isVisible());
    EXPECT_FALSE(normal->getSeqNode()->isVisible());

    heroes()->setFirstHeroRareGachaInfo(true, 1500, 600, 0);
    auto* premium = page<HeroLotteryView>("HeroLotteryView");
    premium->setIsPremium(true);
    EXPECT_TRUE(premium->getSeqMenu()->isVisible());
    EXPECT_FALSE(premium->getSeqNode()->isVisible()) << "the offer's button carries its price";
    EXPECT_EQ(premium->getSeqPrice()->getString(), "1500");
    ASSERT_NE(premium->getTimeLimitLabel(), nullptr);
    EXPECT_EQ(premium->getTimeLimitLabel()->getFontSize(), HeroLotteryView::kTimeLimitFontSize);
    EXPECT_NE(premium->getTimeLimitLabel()->getString().find(HeroLotteryView::timeLimitText(600)), std::string::npos);
}

TEST_F(HeroScreenViewsTest, TheOffersEndClosesItAndTellsTheTileMenuOnceWhateverTheReloads) {
    heroes()->setFirstHeroRareGachaInfo(true, 1500, 3, 0);
    auto* premium = page<HeroLotteryView>("HeroLotteryView");
    premium->setIsPremium(true);
    m_host->addChild(premium);
    premium->reloadView();
    premium->reloadView();
    auto* listener = new TileMenuListener;
    engine::NotificationCenter::getInstance()->addObserver(listener, callfuncO_selector(TileMenuListener::onReload),
                                                           "reloadTileMenu");
    run(5.0f);
    EXPECT_FALSE(heroes()->isFirstHeroRareGachaAvailable());
    EXPECT_EQ(premium->getTimeLimitLabel(), nullptr);
    EXPECT_TRUE(premium->getSeqNode()->isVisible());
    EXPECT_EQ(listener->reloads, 1);
    engine::NotificationCenter::getInstance()->removeAllObservers(listener);
    listener->release();
}

TEST_F(HeroScreenViewsTest, TheCountdownRunsEverySecondAndATenthAfterItsLastWholeSecond) {
    heroes()->setFirstHeroRareGachaInfo(true, 1500, 3, 0);
    auto* premium = page<HeroLotteryView>("HeroLotteryView");
    premium->setIsPremium(true);
    m_host->addChild(premium);
    const auto shown = [premium]() -> std::string {
        const engine::LabelTTF* label = premium->getTimeLimitLabel();
        return label ? label->getString() : "closed";
    };
    const auto counting = [](int rest) {
        return KXLocalizedString::replaceWithName(text("UI_HERO_FIRST_GACHA_TIMELIMIT"),
                                                  HeroLotteryView::timeLimitText(rest));
    };
    const struct {
        float step;
        std::string expected;
    } frames[] = {{0.0f, counting(3)}, {0.5f, counting(3)}, {0.5f, counting(2)},
                  {0.5f, counting(2)}, {0.5f, counting(1)}, {0.25f, "closed"}};
    float at = 0.0f;
    for (const auto& frame : frames) {
        step(frame.step);
        at += frame.step;
        EXPECT_EQ(shown(), frame.expected) << "at " << at << " s";
    }
    EXPECT_FALSE(heroes()->isFirstHeroRareGachaAvailable());
}

TEST_F(HeroScreenViewsTest, ARowsNameSizeCountsCharactersNotBytesAndItsLevelReadsGradeOverLimit) {
    m_env.writeTexts(
        "HERO_NAME_1001,Knight\nHERO_NAME_1002,Knights\nHERO_NAME_1003,勇者のこころ\n"
        "HERO_NAME_1004,勇者のこころだ\n");
    const struct {
        int typeId;
        float fontSize;
    } cases[] = {{kKnight, HeroListCell::kShortNameFontSize},
                 {kHealer, HeroListCell::kLongNameFontSize},
                 {kRookie, HeroListCell::kShortNameFontSize},
                 {kMage, HeroListCell::kLongNameFontSize}};
    auto* cell = read<HeroListCell>(HeroListCell::kLayoutName);
    ASSERT_NE(cell, nullptr);
    for (const auto& c : cases) {
        cell->setHeroData(addHero(c.typeId, 2, 5, 1, "hero-" + std::to_string(c.typeId)));
        EXPECT_EQ(cell->getHeroName()->getFontSize(), c.fontSize) << cell->getHeroName()->getString();
        EXPECT_EQ(cell->getLvLabel()->getString(), "2/5");
    }
}

TEST_F(HeroScreenViewsTest, TheListCountsItsCampsAndAtTheCapGreysTheRowsThatWouldBuildOne) {
    m_env.write("castle.json", R"({"castle":[{"HeroCamp":5}]})");
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    parameter->loadCastleData(1);
    parameter->addDoneBuildCount(3, kCampType);
    auto* list = page<HeroListView>("HeroListView");
    ASSERT_NE(list, nullptr);
    list->setListType(HeroListView::kHeroList);
    ASSERT_NE(list->getLimitLabel(), nullptr);
    EXPECT_NE(list->getLimitLabel()->getString().find("3/5"), std::string::npos) << list->getLimitLabel()->getString();

    Tovin::HeroData* off = addHero(kKnight, 1, 3, 1, "off-map");
    Tovin::HeroData* placed = addHero(kHealer, 1, 3, 1, "placed");
    placeInCamp(*placed, "camp-1");
    const struct {
        const Tovin::HeroData* hero;
        bool replace;
        int built;
        bool greyed;
        const char* caption;
    } cases[] = {{off, false, 3, false, "UI_HERO_LIST_SET"},
                 {off, false, 5, true, "UI_HERO_LIST_SET"},
                 {off, true, 5, false, "UI_HERO_LIST_REPLACE"},
                 {placed, false, 5, false, "UI_HERO_LIST_REMOVE"}};
    auto* cell = read<HeroListCell>(HeroListCell::kLayoutName);
    ASSERT_NE(cell, nullptr);
    for (const auto& c : cases) {
        parameter->resetBuildCount();
        parameter->addDoneBuildCount(c.built, kCampType);
        cell->setIsForSet(true, c.replace);
        cell->updateCell(c.hero, 0);
        const std::string name = c.hero->id + (c.replace ? " replacing" : "") + ", built " + std::to_string(c.built);
        EXPECT_EQ(cell->getGray()->isVisible(), c.greyed) << name;
        EXPECT_EQ(cell->getSetItem()->isEnabled(), !c.greyed) << name;
        EXPECT_EQ(cell->getMenuLabel()->getString(), text(c.caption)) << name;
    }
}

TEST_F(HeroScreenViewsTest, ABannerShowsItsFileOnceItExists) {
    auto* banner = HeroBannerNode::create();
    const std::string path = m_env.dir().path() + "/banner_late.png";
    banner->setBannerPath(path);
    EXPECT_EQ(banner->getPicture(), nullptr);
    EXPECT_EQ(banner->getPath(), "");
    std::ifstream packaged(std::string(EMBERFALL_RESOURCES_DIR) + "/hero_rarity_1.png", std::ios::binary);
    std::ofstream(path, std::ios::binary) << packaged.rdbuf();
    banner->setBannerPath(path);
    EXPECT_NE(banner->getPicture(), nullptr) << "the same path is tried again";
    EXPECT_EQ(banner->getPath(), path);
}

TEST_F(HeroScreenViewsTest, TheDrawAnimationWaitsForTheOpeningAndShowsOneCutInPerResult) {
    std::vector<Tovin::HeroLotResult> results(11);
    for (Tovin::HeroLotResult& result : results) {
        result.hero = addHero(kKnight, 1, 3, 1, "hero-" + std::to_string(&result - results.data()));
        result.drawn = Tovin::HeroDataManager::createData(kKnight, 1, 3, 1);
    }
    auto* animation = page<HeroLotAnimation>("HeroLotAnimation");
    ASSERT_NE(animation, nullptr);
    m_host->addChild(animation);
    animation->startAnimation(true, &results);
    EXPECT_NE(animation->getOpeningEffect(), nullptr);
    step(0.1f);
    EXPECT_EQ(animation->getShownCount(), 0) << "the opening effect holds the first cut-in";
    run(60.0f);
    EXPECT_EQ(animation->getShownCount(), 11);
    EXPECT_TRUE(animation->getRareCaption()->isVisible()) << "rarity 3 shows the rare caption";
}

TEST_F(HeroScreenViewsTest, ARowsBarIsEmptyPastItsColumnsEndAndTheSetButtonFollowsTheHero) {
    // The test column of rarity 3 ends after level 5: the rows beyond hold no need.
    Tovin::HeroData* last = addHero(kKnight, 5, 10, 1, "at-end");
    auto* cell = dynamic_cast<HeroListCell*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroListCell"));
    ASSERT_NE(cell, nullptr);
    cell->setIsForSet(true, true);
    cell->updateCell(last, 0);
    ASSERT_NE(cell->getXpBar(), nullptr);
    EXPECT_EQ(cell->getXpBar()->getCurrentBar()->getPercentage(), 0.0f);
    EXPECT_EQ(cell->getMenuLabel()->getString(), text("UI_HERO_LIST_REPLACE")) << "off the map, with a target";
    EXPECT_FALSE(cell->getGray()->isVisible());

    Tovin::HeroData* placed = addHero(kHealer, 1, 3, 1, "placed");
    placeInCamp(*placed, "camp-1");
    cell->updateCell(placed, 1);
    EXPECT_EQ(cell->getMenuLabel()->getString(), text("UI_HERO_LIST_REMOVE"));
    EXPECT_TRUE(cell->getSetTag()->isVisible());
    EXPECT_EQ(cell->getSetItem()->getTag(), 1);

    cell->setIsForSet(false, false);
    EXPECT_FALSE(cell->getSetItem()->isVisible()) << "the result list offers no set button";
}

}  // namespace
