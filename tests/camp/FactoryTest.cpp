/*
 * Checks that the camp's factory turns a numeric building type into an object of the right class
 * with the right menu bits, and that the resource buildings carry the right resource. The two
 * parameterized suites pass each row of their table through make() at grade 1 and compare the
 * result with that row. The last two tests look at what a finished building reports: the
 * fortress's menu follows the shared user status, and a cannon mixes the size of its first grade
 * with the picture of its own.
 */
#include "CampFixture.h"
#include "camp/KXResourceCollector.h"
#include "camp/KXResourceGenerator.h"
#include "engine/node/Sprite.h"

using camptest::CampTest;

namespace {

struct KindCase {
    int type;
    const char* kind;  // empty: no building
    // Bits added up: 11 is 8 + 2 + 1, and 15 has the 4 as well. Rows with an empty kind leave it
    // at 0, and it isn't read for them.
    int menuFlag;
};

class FactoryTest : public CampTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FactoryTest, MakesTheKindOfTheTypeWithItsMenu) {
    const KindCase& c = GetParam();
    KXStaticObject* building = make(c.type, 1);
    // A type without a building must give null and not some default object. Types 0 and 9998 end
    // here, while 9999 still makes a decoration.
    if (std::string(c.kind).empty()) {
        EXPECT_EQ(building, nullptr);
        return;
    }
    // ASSERT leaves the test body on null, where the lines below would dereference it.
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->getClassName(), c.kind);
    EXPECT_EQ(building->getMenuFlag(), c.menuFlag);
    EXPECT_EQ(building->getType(), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FactoryTest,
    ::testing::Values(KindCase{1, "KXArmyCamp", 3}, KindCase{2, "KXCastle", 3}, KindCase{3, "KXResourceGenerator", 3},
                      KindCase{4, "KXResourceCollector", 3}, KindCase{7, "KXMercenaryCenter", 7},
                      KindCase{24, "KXMercenaryCenter", 7}, KindCase{8, "KXLab", 7}, KindCase{9, "KXGuardian", 3},
                      KindCase{27, "KXGuardian", 3}, KindCase{20, "KXGuardian", 3}, KindCase{11, "KXWall", 7},
                      KindCase{15, "KXFortress", 11}, KindCase{16, "KXConstructor", 1}, KindCase{17, "KXTrap", 3},
                      KindCase{28, "KXTrap", 3}, KindCase{21, "KXWitchLab", 15}, KindCase{25, "KXEtherBlaster", 15},
                      KindCase{26, "KXEtherBlaster", 15}, KindCase{29, "KXHeroShop", 13}, KindCase{1500, "KXWeeds", 4},
                      KindCase{30, "KXNormalDecoration", 4}, KindCase{9999, "KXNormalDecoration", 4},
                      KindCase{9998, "", 0}, KindCase{0, "", 0}, KindCase{10000, "KXHeroCamp", 9},
                      KindCase{10001, "KXHeroCamp", 9}));

struct ResourceCase {
    int type;
    ResourceType resource;
    // Picks the class to cast to: true for types 3, 5 and 22, false for 4, 6 and 23.
    bool generator;
};

class ResourceKindTest : public CampTest, public ::testing::WithParamInterface<ResourceCase> {};

TEST_P(ResourceKindTest, TheTypeChoosesTheResource) {
    const ResourceCase& c = GetParam();
    KXStaticObject* building = make(c.type, 1);
    if (c.generator) {
        // The cast gives null if the factory made another class, so the assertion below checks the
        // kind before the resource is read.
        auto* generator = dynamic_cast<KXResourceGenerator*>(building);
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(generator->getResourceType(), c.resource);
    } else {
        auto* collector = dynamic_cast<KXResourceCollector*>(building);
        ASSERT_NE(collector, nullptr);
        EXPECT_EQ(collector->getResourceType(), c.resource);
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceKindTest,
                         ::testing::Values(ResourceCase{3, kResourcePan, true}, ResourceCase{5, kResourceCoin, true},
                                           ResourceCase{22, kResourceElixir, true},
                                           ResourceCase{4, kResourcePan, false}, ResourceCase{6, kResourceCoin, false},
                                           ResourceCase{23, kResourceElixir, false}));

TEST_F(CampTest, TheFortressOffersTheDonationRequestOnlyInAGuild) {
    KXStaticObject* fortress = make(15, 1);
    EXPECT_EQ(fortress->getMenuFlag(), 11);
    KXApiGuild::GuildData guild;
    guild.id = "g-1";
    // The same fortress is asked again afterwards, so its flag must not be fixed at creation: 11
    // gains the 4 and becomes 15.
    KXUserStatus::sharedStatus()->setGuildData(guild);
    EXPECT_EQ(fortress->getMenuFlag(), 15);
}

TEST_F(CampTest, ABuildingTakesItsFootprintFromItsFirstGradeAndItsPictureFromItsGrade) {
    // Grade 2 of three, so one more upgrade is possible. The 2 also shows up in the picture's
    // name.
    KXStaticObject* cannon = make(camptest::kCannon, 2);
    EXPECT_EQ(cannon->getWidth(), 3);
    EXPECT_EQ(cannon->getHeight(), 3);
    EXPECT_EQ(cannon->getSpriteName(), "Cannon_2_city_1_1.png");
    EXPECT_GT(cannon->getIcon()->getContentSize().width, 0.0f) << "the picture's frame came from the packaged sheet";
    EXPECT_EQ(cannon->getBuildingDataMax()->Grade, 3);
    EXPECT_TRUE(cannon->isUpgradable());
    EXPECT_EQ(cannon->getHitpoint(), 450);
}

}  // namespace
