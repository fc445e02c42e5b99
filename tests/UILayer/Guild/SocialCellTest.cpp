/*
 * Builds the rows of the guild, ranking, member and friend lists and checks what they show for
 * given data. A row is created, attached to the running scene, given its layout by an init call
 * where it has one, and then filled by an update call, in that order. Pictures are virtual images
 * of distinct sizes, so the width of a sprite tells which picture it carries. The fixture sets up
 * texts, layout loaders, images and the scene, and resets that global state afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Card/View/CardView.h"
#include "Card/View/UsingMagicNode.h"
#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXSocialCell.h"
#include "core/CoreTestSupport.h"
#include "core/KXJson.h"
#include "engine/base/Values.h"
#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/ui/Label.h"
#include "shell/KXNumberAtlas.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

const Color3B kBlack{0, 0, 0};
const Color3B kWhite{255, 255, 255};

// Pictures are told apart by their registered sizes.
constexpr int kGold = 50, kSilver = 51, kBronze = 52, kStable = 20, kUp = 21, kDown = 22;

// Shared setup for the rows. The order in the constructor matters: search paths, texts, loaders
// and pictures have to be in place before a test creates its first cell.
class SocialCellTest : public testsupport::EngineTest {
protected:
    SocialCellTest() {
        // The temporary folder comes before the resources, so a file written by a test wins over a
        // shipped one of the same name.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        // One key and its text per line, split by a comma. The expected "Anyone" and "Leader"
        // further down come from here.
        m_env.writeTexts(
            "UI_CLAN_LABEL_MENBERS,Members\nUI_MYCLAN_LABEL_DONATE_THIS_WEEK,Donated\n"
            "UI_CLAN_CONTENT_ANYONE,Anyone\nUI_CLAN_CONTENT_ROLEADMIN,Leader\n");
        // Custom classes named in a layout file can be built once their loaders are registered, so
        // this precedes the creation of cells.
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        const struct {
            const char* name;
            int side;
        } images[] = {{"cell.png", 1000},
                      {"karma.png", 40},
                      {"event_point_icon.png", 41},
                      {"rank_gold.png", kGold},
                      {"rank_silver.png", kSilver},
                      {"rank_bronze.png", kBronze},
                      {"rank_stable.png", kStable},
                      {"rank_up.png", kUp},
                      {"rank_down.png", kDown},
                      {"gear_black.png", 60},
                      {"info.png", 30},
                      {"icon_default_friends.png", 198},
                      {"flag_1.png", 80},
                      {"flag_7.png", 87},
                      {"active_3.png", 33},
                      {"friend.png", 70},
                      {"photo.png", 64}};
        // The pictures are square and need no files. A new one should get a side of its own where
        // a test has to tell it from the others.
        for (const auto& image : images) engine::Image::registerVirtualImage(image.name, image.side, image.side);
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    // Virtual images, core singletons and the engine outlive the fixture, so whatever was left in
    // them would change the outcome of later tests.
    ~SocialCellTest() override {
        engine::Image::clearVirtualImages();
        coretest::CoreEnvironment::purge();
        engine::resetEngineForTesting();
    }

    // Puts a cell into the scene, which then holds it, so the pointer stays valid for the rest of
    // the test. It returns the cell in its own type to allow creation and adding in one
    // expression.
    template <typename Cell>
    Cell* added(Cell* cell) {
        m_scene->addChild(cell);
        return cell;
    }

    // The content size ignores the node's scale, so a flag drawn at 0.75 still reads as 87.
    static float side(const engine::Node* node) { return node->getContentSize().width; }

    coretest::CoreEnvironment m_env;
    // Not owned here: the engine holds the running scene.
    engine::Scene* m_scene = nullptr;
};

TEST_F(SocialCellTest, TheTopThreeGetMedalsAndOtherRanksANumberSizedToFit) {
    struct Case {
        int rank;
        int medal;  // 0: the number instead
        float fontSize;
    };
    // The font shrinks as the number gets longer: one digit 34, three digits 28, four digits 22
    // and five digits 20. A medal case gives no font size since its number is hidden.
    const Case cases[] = {{1, kGold, 0}, {2, kSilver, 0}, {3, kBronze, 0}, {4, 0, 34},
                          {150, 0, 28},  {1500, 0, 22},   {12345, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        KXGuildRankCell* cell = added(KXGuildRankCell::create());
        ASSERT_TRUE(cell->initRank());
        cell->updateRank(c.rank, 0);
        // Swapping the medal picture must leave the sprite in its place and inside the cell.
        EXPECT_EQ(cell->getRankMedal()->getPosition(), Point(120, 55));
        EXPECT_EQ(cell->getRankMedal()->getParent(), cell);
        // The number is written even when a medal covers for it; just its visibility differs.
        EXPECT_EQ(cell->getRankLabel()->getString(), std::to_string(c.rank));
        if (c.medal) {
            EXPECT_EQ(side(cell->getRankMedal()), c.medal);
            EXPECT_FALSE(cell->getRankLabel()->isVisible());
        } else {
            EXPECT_FALSE(cell->getRankMedal()->isVisible());
            EXPECT_TRUE(cell->getRankLabel()->isVisible());
            EXPECT_FLOAT_EQ(cell->getRankLabel()->getFontSize(), c.fontSize);
        }
    }
}

TEST_F(SocialCellTest, TheChangeShowsItsDirectionAndNothingWithoutAPreviousRanking) {
    struct Case {
        int change;
        int icon;
        bool iconShown;
        const char* text;
        Color3B colour;
    };
    // A missing previous rank and a change of 0 use the same stable picture, but the first hides
    // it. A rise is blue without a plus sign, a fall is red and keeps its minus.
    const Case cases[] = {{KXGuildBaseCell::kNoPreviousRank, kStable, false, "", kWhite},
                          {0, kStable, true, "", kWhite},
                          {5, kUp, true, "5", Color3B{0, 0, 255}},
                          {-3, kDown, true, "-3", Color3B{255, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        KXGuildRankCell* cell = added(KXGuildRankCell::create());
        ASSERT_TRUE(cell->initRank());
        cell->updateRank(7, c.change);
        EXPECT_EQ(side(cell->getRankChangeIcon()), c.icon);
        EXPECT_EQ(cell->getRankChangeIcon()->isVisible(), c.iconShown);
        // The place is the same for the three pictures, so a change of direction does not move the
        // icon.
        EXPECT_EQ(cell->getRankChangeIcon()->getPosition(), Point(44, 43));
        EXPECT_EQ(cell->getRankChangeLabel()->getString(), c.text);
        EXPECT_EQ(cell->getRankChangeLabel()->getColor(), c.colour);
    }
}

TEST_F(SocialCellTest, ScoreRowMarksAndScoreTypes) {
    KXGuildRankCell* cell = added(KXGuildRankCell::create());
    ASSERT_TRUE(cell->initRank());
    EXPECT_EQ(cell->getContentSize(), Size(1045, 110));
    EXPECT_EQ(cell->getBackground()->getColor(), (Color3B{228, 228, 228}));
    cell->updateRank(0, 0);  // ignored
    // Gold is the picture the medal had after initRank. Rank 0 is no valid place and leaves it
    // untouched.
    EXPECT_EQ(side(cell->getRankMedal()), kGold);

    // 99999 is the last score drawn at the wide scale. One more digit at 100000 narrows the number
    // to 1.1 so that it still fits.
    cell->updateCup(99999);
    EXPECT_EQ(cell->getScoreNumber()->getString(), "99999");
    EXPECT_FLOAT_EQ(cell->getScoreNumber()->getScaleX(), 1.3f);
    cell->updateCup(100000);
    EXPECT_FLOAT_EQ(cell->getScoreNumber()->getScaleX(), 1.1f);
    EXPECT_EQ(cell->getScoreNumber()->getColor(), kBlack);

    cell->setIsSelf(true);
    EXPECT_EQ(cell->getBackground()->getColor(), (Color3B{73, 235, 210}));
    // Taking the mark away paints the background white, not the grey of 228 that initRank gave it.
    cell->setIsSelf(false);
    EXPECT_EQ(cell->getBackground()->getColor(), kWhite);

    // The sprite is kept and given another picture, so this pointer stays good through the type
    // changes.
    engine::Sprite* icon = cell->getScoreIcon();
    cell->setScoreType(KXGuildBaseCell::kScoreTrophy);
    EXPECT_EQ(side(icon), 40);
    cell->setScoreType(KXGuildBaseCell::kScoreEventPoint);
    EXPECT_EQ(side(icon), 41);
    EXPECT_EQ(icon, cell->getScoreIcon());
    // An unknown type is stored as it is but has no picture, so the event point icon of 41
    // remains.
    cell->setScoreType(5);
    EXPECT_EQ(cell->getScoreType(), 5);
    EXPECT_EQ(side(icon), 41);
}

TEST_F(SocialCellTest, AGuildRowShowsTheGuildRecord) {
    KXApiGuild::GuildData guild;
    guild.name = "Ember Wardens";
    guild.memberCount = 12;
    guild.maxMemberCount = 30;
    guild.eventPoint = 4321;
    guild.iconId = 7;
    guild.condition = KXApiGuild::kConditionAnyone;

    // The same class serves two layouts, picked by the init call: initRankCell leaves room at the
    // left for the rank, initCell starts the row with the flag.
    KXGuildCell* ranking = added(KXGuildCell::create());
    ASSERT_TRUE(ranking->initRankCell());
    ranking->updateWithRank(guild, 2, 1);
    EXPECT_EQ(ranking->getNameLabel()->getString(), "Ember Wardens");
    EXPECT_EQ(ranking->getNameLabel()->getPosition(), Point(300, 76));
    EXPECT_EQ(ranking->getMemberCountLabel()->getString(), "12/30");
    EXPECT_EQ(ranking->getConditionLabel()->getString(), "Anyone");
    // The score of a ranking row is the guild's event points.
    EXPECT_EQ(ranking->getScoreNumber()->getString(), "4321");
    EXPECT_EQ(side(ranking->getFlag()), 87);
    EXPECT_EQ(ranking->getFlag()->getPosition(), Point(210, 55));
    EXPECT_FLOAT_EQ(ranking->getFlag()->getScale(), 0.75f);
    EXPECT_EQ(side(ranking->getRankMedal()), kSilver);
    EXPECT_EQ(ranking->getChildByTag(KXGuildBaseCell::kSeparatorTag)->getPosition(), Point(300, 55));
    // Activity is shown in the plain list, not in the ranking.
    EXPECT_EQ(ranking->getChildByTag(KXGuildCell::kActivityIconTag), nullptr);

    KXGuildCell* list = added(KXGuildCell::create());
    ASSERT_TRUE(list->initCell());
    list->update(guild, 3);
    // The second update stands for a cell being used again: the old activity icon has to go before
    // a new one is added, which the count at the end checks.
    list->update(guild, 3);
    // Without a rank column the name and the separator sit at 150 instead of 300, and the flag at
    // 64 instead of 210.
    EXPECT_EQ(list->getNameLabel()->getPosition(), Point(150, 76));
    EXPECT_EQ(list->getFlag()->getPosition(), Point(64, 55));
    EXPECT_EQ(list->getChildByTag(KXGuildBaseCell::kSeparatorTag)->getPosition(), Point(150, 55));
    engine::Node* activity = list->getChildByTag(KXGuildCell::kActivityIconTag);
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(side(activity), 33);
    EXPECT_EQ(activity->getPosition(), Point(990, 55));
    int activityIcons = 0;
    // The comparison adds 1 for a child with the tag and 0 for any other. A lookup by tag would
    // stop at the first and miss a duplicate.
    for (engine::Node* child : list->getChildren()) activityIcons += child->getTag() == KXGuildCell::kActivityIconTag;
    EXPECT_EQ(activityIcons, 1);
}

TEST_F(SocialCellTest, APlayerRowAndItsFlag) {
    KXUserCell* cell = added(KXUserCell::create());
    ASSERT_TRUE(cell->initCell());
    // After the name, level and guild come the score 3100, the rank 5, the change -2 and the flag
    // number 7.
    cell->updateWithFlag("Rin", 42, "Ember Wardens", 3100, 5, -2, 7);
    EXPECT_EQ(cell->getLevelLabel()->getString(), "42");
    EXPECT_EQ(cell->getLevelLabel()->getPosition(), Point(180, 75));
    EXPECT_EQ(cell->getNameLabel()->getString(), "Rin");
    EXPECT_EQ(cell->getNameLabel()->getPosition(), Point(240, 75));
    EXPECT_EQ(cell->getSecondLineLabel()->getString(), "Ember Wardens");
    EXPECT_EQ(cell->getRankLabel()->getString(), "5");
    EXPECT_EQ(cell->getRankChangeLabel()->getString(), "-2");
    engine::Node* flag = cell->getChildByTag(KXUserCell::kFlagTag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(side(flag), 87);
    // The flag stands 64 to the left of the name column, on the second line where the guild's name
    // is.
    EXPECT_EQ(flag->getPosition(), Point(240 - 64, 14));
    // A flag number of 0 means no guild. The flag from the previous update must be removed, or a
    // reused row would show another player's guild.
    cell->updateWithFlag("Rin", 42, "", 3100, 5, -2, 0);
    EXPECT_EQ(cell->getChildByTag(KXUserCell::kFlagTag), nullptr);
}

TEST_F(SocialCellTest, AGuildMemberRowShowsDonationsAndDecksOnDemand) {
    KXUserCellInGuild* cell = added(KXUserCellInGuild::create());
    ASSERT_TRUE(cell->initCell());
    // The member row has its medal at 95, not at the usual 120. It is checked again after the
    // update, as filling in the rank must not move it back.
    EXPECT_EQ(cell->getRankMedal()->getPositionX(), 95.0f);
    cell->update("Rin", 42, "Leader", 3100, 1, 0, 17);
    EXPECT_EQ(cell->getDonationLabel()->getString(), "17");
    EXPECT_EQ(cell->getRankMedal()->getPosition(), Point(95, 55));

    auto* decks = dynamic_cast<UsingMagicNode*>(cell->getDeckNode());
    ASSERT_NE(decks, nullptr);
    // The decks are built with the cell but stay hidden until they are asked for.
    EXPECT_FALSE(decks->isVisible());
    EXPECT_EQ(decks->getPosition(), Point(1040, 55));
    engine::Dictionary* member = KXJson::parseJsonToDictionary(
        R"({"attackDeck": [{"cardTypeId": 3}, {"cardTypeId": 4}], "defenceDeck": [{"cardTypeId": 5}]})");
    // Card slots count from 0. Two attack cards fill slots 0 and 1, one defence card fills slot 0,
    // and the slots after them are hidden.
    cell->showMagicCard(true, member);
    EXPECT_TRUE(decks->isVisible());
    EXPECT_TRUE(decks->getAttackCard(1)->isVisible());
    EXPECT_FALSE(decks->getAttackCard(2)->isVisible());
    EXPECT_TRUE(decks->getDefenceCard(0)->isVisible());
    EXPECT_FALSE(decks->getDefenceCard(1)->isVisible());
    // Hiding needs no member record, so null is fine here.
    cell->showMagicCard(false, nullptr);
    EXPECT_FALSE(decks->isVisible());
}

TEST_F(SocialCellTest, AFriendRowFromTheFriendsRecord) {
    KXSocialCell* cell = added(KXSocialCell::create());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getContentSize(), Size(1043, 105));
    engine::Sprite* defaultPicture = cell->getPicture();
    // The default picture is 198 wide and drawn at half size. Its x is 198 / 2 + 50 = 149 and its
    // y is half the row height of 105.
    EXPECT_EQ(defaultPicture->getPosition(), Point(198.0f / 2 + 50, 52.5f));
    EXPECT_FLOAT_EQ(defaultPicture->getScale(), 99.0f / 198.0f);

    engine::Dictionary* user = KXJson::parseJsonToDictionary(
        R"({"level": 12, "userName": "Kaito", "cup": 2500, "guildName": "Wardens", "guildRole": 3,
            "guildIconId": 7})");
    cell->update(user, "friend.png");
    EXPECT_EQ(cell->getLevelLabel()->getString(), "12");
    EXPECT_EQ(cell->getNameLabel()->getString(), "Kaito");
    EXPECT_EQ(cell->getTrophyLabel()->getString(), "2500");
    EXPECT_EQ(cell->getGuildNameLabel()->getString(), "Wardens");
    // Role 3 in the record is turned into the text for a guild's leader.
    EXPECT_EQ(cell->getGuildRoleLabel()->getString(), "Leader");
    EXPECT_EQ(side(cell->getFlag()), 87);
    const engine::LabelTTF* name = cell->getNameLabel();
    // The information icon follows the end of the name, 50 beyond it, so it has to be placed after
    // the name's text is set.
    EXPECT_FLOAT_EQ(cell->getInformationIcon()->getPositionX(),
                    name->getPositionX() + name->getContentSize().width + 50);
    // A full update puts a new sprite where the old one was, at scale 1, and does not inherit the
    // default picture's half size.
    engine::Sprite* picture = cell->getPicture();
    EXPECT_NE(picture, defaultPicture);
    EXPECT_EQ(side(picture), 70);
    EXPECT_EQ(picture->getPosition(), defaultPicture->getPosition());
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);

    // A scale other than 1 is set first, so that keeping it can be told from resetting it.
    // updateImage, unlike update, changes the picture inside the same sprite.
    picture->setScale(0.5f);
    cell->updateImage("photo.png");
    EXPECT_EQ(cell->getPicture(), picture);
    EXPECT_EQ(side(picture), 64);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);
}

}  // namespace
