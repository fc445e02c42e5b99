/*
 * Checks how a server answer turns into a camp: which entries are placed, how running timers are
 * set back to their start, how builders and player amounts are filled in, and which bad or
 * oversized values are skipped or cut. The tests load JSON through the fixture, then read the
 * tiles, the scheduler and the shared user status. The last two tests leave answers aside and
 * drive the search for a free tile by blocking parts of the map. Many expected figures follow from
 * the fixture's tables, so changing a row there can change the numbers here.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "CampMapFixture.h"
#include "camp/KXConstructor.h"
#include "camp/KXFortress.h"
#include "camp/KXLab.h"
#include "camp/KXTileEventScheduler.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"

using campmaptest::CampMapTest;

namespace {

std::string n(int value) {
    return std::to_string(value);
}

// Whole seconds between a stamp and now; the device clock does not move inside a test.
int64_t secondsFromNow(const KXTimeStamp& stamp) {
    // Negative for a moment in the past. Rounding goes to the nearest second, so a stamp 1799.7 s
    // ago reads as -1800, where a plain cast would give -1799.
    return static_cast<int64_t>(
        std::llround(static_cast<double>(stamp.microseconds() - KXTimeStamp().microseconds()) / 1000000.0));
}

KXUserStatus* status() {
    return KXUserStatus::sharedStatus();
}

// --- The user-data camp

TEST_F(CampMapTest, AnIdDestroyedInTwoAlertsBreaksOneBuildingAndWallsGoFromTheLastEntry) {
    // c1 is listed as destroyed twice and carried by two cannons, while c9 names no building here.
    // Two wall entries claim tile (30, 30), so five entries end as four buildings.
    ASSERT_TRUE(load(R"({"time":)" + n(nowSeconds()) + R"(,
        "alert":[{"destroyedBuildings":["c1"]},{"destroyedBuildings":["c1","c9"]}],
        "buildings":[{"typeId":9,"x":10,"y":10,"grade":1,"id":"c1"},
                     {"typeId":9,"x":20,"y":10,"grade":1,"id":"c1"}],
        "walls":[{"x":30,"y":30,"grade":1,"id":"first"},{"x":30,"y":30,"grade":1,"id":"last"},
                 {"x":31,"y":30,"grade":1,"id":"beside"}]})"));
    EXPECT_TRUE(at(10, 10)->hasFlag(KXStaticObject::kFlagBroken));
    EXPECT_FALSE(at(20, 10)->hasFlag(KXStaticObject::kFlagBroken)) << "the id was used up by the first";
    EXPECT_EQ(at(30, 30)->getTileID(), "last");
    EXPECT_EQ(at(30, 30)->getType(), campmaptest::kWall);
    EXPECT_EQ(camp->getBuildingCount(), 4u);
}

TEST_F(CampMapTest, TimersResumeFromTheirServerTimes) {
    const int now = nowSeconds();
    ASSERT_TRUE(load(R"({"time":)" + n(now) + R"(,"lab":{"1":{"grade":1}},
        "buildings":[
          {"typeId":8,"x":10,"y":10,"grade":1,"id":"lab","isResearching":true,"researchUnitType":1,
           "researchCompleteTime":)" +
                     n(now + 1800) + R"(},
          {"typeId":7,"x":20,"y":10,"grade":1,"id":"train","training":[{"type_id":1,"count":2}],
           "firstTrainingUnitCompleteTime":)" +
                     n(now + 5) + R"(},
          {"typeId":5,"x":30,"y":10,"grade":1,"id":"mine","currentResource":500},
          {"typeId":8,"x":10,"y":30,"grade":1,"id":"lab2","isResearching":true,"researchUnitType":1,
           "researchCompleteTime":)" +
                     n(now + 1800) + R"(,"isConstructing":true,
           "constructionCompleteTime":)" +
                     n(now + 600) + R"(}]})"));

    KXStaticObject* lab = at(10, 10);
    // A timer is stored as its start, which is the complete time less the full duration: 1800 -
    // 3600 = -1800 s.
    EXPECT_EQ(secondsFromNow(lab->getTileData().time), -1800);
    // Research sets the same flag as training; comparing the whole value shows that no other flag
    // is set.
    EXPECT_EQ(lab->getFlags(), KXStaticObject::kFlagTraining);

    KXStaticObject* training = at(20, 10);
    // One Warrior takes 20 s and the first is due in 5, so it began 15 s ago. The second unit of
    // the count does not enter the sum.
    EXPECT_EQ(secondsFromNow(training->getTileData().time), -15);
    EXPECT_TRUE(training->hasFlag(KXStaticObject::kFlagTraining));

    const KXTimeStamp mine = at(30, 10)->getTileData().time;
    // The stamp is set back by the time the stored amount took to make: 500 at 1200 an hour is 500
    // * 3600 / 1200 = 1500 s, compared here in milliseconds.
    EXPECT_EQ((KXTimeStamp().microseconds() - mine.microseconds()) / 1000, 1500000);

    auto* upgrading = dynamic_cast<KXLab*>(at(10, 30));
    ASSERT_NE(upgrading, nullptr);
    EXPECT_TRUE(upgrading->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(upgrading->getFlags(), KXStaticObject::kFlagBuilding) << "the research waits for the upgrade";
    EXPECT_EQ(upgrading->getResearchType(), 1);
    // The upgrade takes over the tile's own time, so the research start has to be held in a second
    // stamp.
    EXPECT_EQ(secondsFromNow(upgrading->getSavedStamp()), -1800) << "the research start is kept";
    // The duration is that of the grade being built: Laboratory 2 takes one hour, which puts the
    // start 3000 s back.
    EXPECT_EQ(secondsFromNow(upgrading->getTileData().time), 600 - 3600) << "the upgrade of one hour started";
    EXPECT_EQ(status()->getCharacterCount(1), 0);
}

TEST_F(CampMapTest, EveryBuildingUnderConstructionGetsABuilderAndLimitsComeBeforeAmounts) {
    const int now = nowSeconds();
    // Coin, pan and elixir are written ahead of their limits, so the order of the text does not
    // supply the order the test is named for.
    ASSERT_TRUE(load(R"({"time":)" + n(now) + R"(,"maxConstructor":2,
        "coin":5000,"maxCoin":8000,"pan":700,"maxPan":900,"elixir":40,"maxElixir":60,"gem":12,"cup":321,
        "level":7,"xp":55,"soul":3,
        "buildings":[{"typeId":16,"x":10,"y":10,"grade":1,"id":"h1"},{"typeId":16,"x":13,"y":10,"grade":1,"id":"h2"},
          {"typeId":9,"x":20,"y":20,"grade":1,"id":"c1","isConstructing":true,"constructionCompleteTime":)" +
                     n(now + 60) + R"(},
          {"typeId":9,"x":25,"y":20,"grade":1,"id":"c2","isConstructing":true,"constructionCompleteTime":)" +
                     n(now + 90) + R"(}]})"));
    auto* first = dynamic_cast<KXConstructor*>(at(10, 10));
    auto* second = dynamic_cast<KXConstructor*>(at(13, 10));
    ASSERT_TRUE(first && second);
    // Builders go out in the order of the entries: hut h1 takes c1 and h2 takes c2.
    EXPECT_EQ(first->getTarget(), at(20, 20));
    EXPECT_EQ(second->getTarget(), at(25, 20));
    const auto& schedule = camp->getScheduler()->getSchedule();
    // Counting matters here, because a plain lookup would not notice a cannon that was scheduled
    // twice.
    EXPECT_EQ(
        std::count_if(schedule.begin(), schedule.end(),
                      [this](const KXTileEventScheduler::ScheduledTile& tile) { return tile.building == at(20, 20); }),
        1)
        << "each building once";
    EXPECT_EQ(status()->getCoin(), 5000);
    EXPECT_EQ(status()->getPan(), 700);
    EXPECT_EQ(status()->getResource(KXResourceData::kElixir), 40);
    EXPECT_EQ(status()->getGem(), 12);
    EXPECT_EQ(status()->getTrophy(), 321);
    EXPECT_EQ(status()->getLevel(), 7);
    EXPECT_EQ(status()->getMaxConstructor(), 2);
}

// The entry is one JSON value without commas around it. The name becomes part of the test's name,
// where GoogleTest takes only letters, digits and underscores.
struct BadEntryCase {
    const char* name;
    const char* entry;
};

class BadEntryTest : public CampMapTest, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntryTest, IsSkippedAndTheRestIsApplied) {
    // The bad entry sits between two good ones: a loader that stopped at it would lose "after",
    // and one that accepted it would count three. Unit ids 0 and 14 have no row in the unit table.
    ASSERT_TRUE(load(std::string(R"({"buildings":[{"typeId":9,"x":10,"y":10,"grade":1,"id":"taken"},)") +
                     GetParam().entry + R"(,{"typeId":9,"x":20,"y":20,"grade":1,"id":"after"}],
        "units":[{"type_id":"0","count":2},{"type_id":"14","count":2},{"type_id":"1","count":2}]})"));
    EXPECT_EQ(camp->getBuildingCount(), 2u);
    EXPECT_EQ(at(20, 20)->getTileID(), "after");
    EXPECT_EQ(camp->getTileMap()->getTileGID(5, 5), 0);
    EXPECT_EQ(status()->getCharacterCount(0), 0);
}

// Cannons of 3 x 3 placed one step apart share tiles, hence Overlap. 65546 is 65536 + 10, so cut
// to sixteen bits it would become a plausible x of 10. Cannon has rows for grades 1 and 2 only,
// and 777 has no row at all.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(BadEntryCase{"Overlap", R"({"typeId":9,"x":11,"y":11,"grade":1,"id":"over"})"},
                      BadEntryCase{"OffTheValidRange", R"({"typeId":9,"x":6,"y":10,"grade":1,"id":"edge"})"},
                      BadEntryCase{"WrapsAroundSixteenBits", R"({"typeId":9,"x":65546,"y":10,"grade":1,"id":"w"})"},
                      BadEntryCase{"UnknownGrade", R"({"typeId":9,"x":30,"y":30,"grade":7,"id":"g"})"},
                      BadEntryCase{"UnknownType", R"({"typeId":777,"x":30,"y":30,"grade":1,"id":"t"})"},
                      BadEntryCase{"NotAnObject", R"("text")"}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

// Unit counts of the answer are the server's word: each is bounded by the room it fills, whatever its size.
struct HostileCountCase {
    const char* name;
    const char* buildings;
    const char* units;
    // Units expected in the camp by type, then housing used in the fortress. The last is compared
    // only when a fortress stands at (30, 30); otherwise the cast in the test gives null and the
    // check is skipped.
    int warriors;
    int archers;
    int fortressUsed;
};

class HostileCountTest : public CampMapTest, public ::testing::WithParamInterface<HostileCountCase> {};

TEST_P(HostileCountTest, KeepsEveryCountWithinItsRoom) {
    const HostileCountCase& c = GetParam();
    ASSERT_TRUE(load(std::string(R"({"lab":{"1":{"grade":1},"2":{"grade":1}},"buildings":)") + c.buildings + "," +
                     c.units + "}"));
    EXPECT_EQ(status()->getCharacterCount(1), c.warriors);
    EXPECT_EQ(status()->getCharacterCount(2), c.archers);
    EXPECT_LE(status()->getHousingSize(), status()->getHousingSizeMAX());
    if (auto* fortress = dynamic_cast<KXFortress*>(at(30, 30))) {
        EXPECT_EQ(fortress->getHousingUnitsCount(), c.fortressUsed);
        // The fortress has 10 places, so 3 used leaves room and 2147483647 does not.
        EXPECT_EQ(fortress->hasCapacityForUnit(), c.fortressUsed < 10);
    }
}

const char* const kOneArmyCamp = R"([{"typeId":1,"x":10,"y":10,"grade":1,"id":"camp"}])";
const char* const kFortressOnly = R"([{"typeId":15,"x":30,"y":30,"grade":1,"id":"fort"}])";

// One army camp gives 20 places and each unit costs 1: two billion Warriors are cut to 20, and 15
// Warriors leave 5 places for the Archers. The fortress count is not cut to its 10 places: twice
// 2000000000 passes the int range and stays at the largest int, 2147483647. The -7 counts as
// nothing, so the 3 Archers give 3 rather than -4.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileCountTest,
    ::testing::Values(
        HostileCountCase{"HugeCountWithoutAnArmyCamp", "[]", R"("units":[{"type_id":1,"count":2000000000}])", 0, 0, 0},
        HostileCountCase{"HugeCountFillsTheOneArmyCamp", kOneArmyCamp, R"("units":[{"type_id":1,"count":2000000000}])",
                         20, 0, 0},
        HostileCountCase{"NegativeCountAddsNothing", kOneArmyCamp, R"("units":[{"type_id":1,"count":-5}])", 0, 0, 0},
        HostileCountCase{"LaterTypesGetWhatRoomIsLeft", kOneArmyCamp,
                         R"("units":[{"type_id":1,"count":15},{"type_id":2,"count":2000000000}])", 15, 5, 0},
        HostileCountCase{"FortressEntriesThatOverflowTogetherStayFull", kFortressOnly,
                         R"("fortress":[{"type_id":1,"grade":1,"count":2000000000},
                                        {"type_id":1,"grade":1,"count":2000000000}])",
                         0, 0, 2147483647},
        HostileCountCase{"NegativeFortressCountTakesNoRoom", kFortressOnly,
                         R"("fortress":[{"type_id":1,"grade":1,"count":-7},{"type_id":2,"grade":1,"count":3}])", 0, 0,
                         3}),
    [](const ::testing::TestParamInfo<HostileCountCase>& info) { return std::string(info.param.name); });

TEST_F(CampMapTest, AnAnswerWithoutCampKeysStillAppliesThePlayerState) {
    // Both entry points refuse a null dictionary. The answer below names no building, yet it loads
    // with true and leaves the camp empty.
    EXPECT_FALSE(camp->loadSaveData(nullptr));
    EXPECT_FALSE(camp->setupTileWithTileDictionary(nullptr, false));
    ASSERT_TRUE(load(R"({"nameChanged":2,"hasCoupon":true,"guildId":"g7","guildName":"Oak","guildRole":1})"));
    EXPECT_EQ(status()->getNameChanged(), 2);
    EXPECT_EQ(status()->getGuildData().id, "g7");
    EXPECT_EQ(camp->getBuildingCount(), 0u);
}

// --- The free spot

TEST_F(CampMapTest, FreeSpotIsTheCentreThenTheOutlinesInTheirOrder) {
    const engine::Point centrePoint(640.0f, 360.0f);
    const KXTileCoord centre = camp->convertToTileCoordinate(centrePoint);
    KXTileMap* map = camp->getTileMap();
    KXTileCoord found = camp->findClosestEmptyTile(1, 1);
    EXPECT_EQ(found.x, centre.x);
    EXPECT_EQ(found.y, centre.y);

    // Only the centre taken: the first tile of the first side, (c - 1, d - 1).
    map->setFootprint(1, 1, centre.x, centre.y, 1);
    found = camp->findClosestEmptyTile(1, 1);
    EXPECT_EQ(found.x, centre.x - 1);
    EXPECT_EQ(found.y, centre.y - 1);

    // The walk at r = 1 visits (c-1,d-1) (c,d-1) | (c-1,d+1) (c,d+1) | (c-1,d-1) (c-1,d) | (c+1,d-1) (c+1,d).
    const int order[][2] = {{-1, -1}, {0, -1}, {-1, 1}, {0, 1}, {-1, 0}, {1, -1}, {1, 0}};
    // Each pass blocks the tile found last and expects the next: with i = 0, (-1, -1) is taken and
    // (0, -1) must answer. The walk's second visit to (c-1, d-1) is left out of the list, as that
    // tile is already taken by then. The last entry has no successor, so it is blocked after the
    // loop.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        map->setFootprint(1, 1, centre.x + order[i][0], centre.y + order[i][1], 1);
        found = camp->findClosestEmptyTile(1, 1);
        EXPECT_EQ(found.x, centre.x + order[i + 1][0]) << i;
        EXPECT_EQ(found.y, centre.y + order[i + 1][1]) << i;
    }
    // The corner (c + 1, d + 1) is never looked at: with the rest of r = 1 taken, r = 2 answers.
    map->setFootprint(1, 1, centre.x + 1, centre.y, 1);
    found = camp->findClosestEmptyTile(1, 1);
    EXPECT_EQ(found.x, centre.x - 2);
    EXPECT_EQ(found.y, centre.y - 2);
}

TEST_F(CampMapTest, FreeSpotFallsBackToTheCentreWhenNothingFits) {
    camp->getTileMap()->setFootprint(40, 40, 44, 44, 1);
    const KXTileCoord centre = camp->convertToTileCoordinate(engine::Point(640.0f, 360.0f));
    const KXTileCoord found = camp->findClosestEmptyTile(2, 2);
    // The centre is returned although it is taken, so the result alone does not tell a caller that
    // the tile is free.
    EXPECT_EQ(found.x, centre.x);
    EXPECT_EQ(found.y, centre.y);
}

}  // namespace
