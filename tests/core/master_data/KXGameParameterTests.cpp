/*
 * Checks how the master-data store reads its JSON and gzip files and answers look-ups, and how
 * castle limits, build counts, locks and suspended trainings follow from them. Tests write files
 * into a folder of their own and put it on the search path with useOwnFiles(): true leaves the
 * packaged files out, false keeps them as a fallback. A table is loaded by the first getter that
 * needs it and then kept, so a file has to be written before that getter runs, or the store reset
 * first. A load that failed is tried again by a later getter.
 */
#include <rapidjson/document.h>

#include <set>
#include <sstream>

#include "MasterDataFixture.h"
#include "core/KXJson.h"
#include "support/Gzip.h"

namespace {

using testsupport::gzip;

// Wraps rows in the one-member object that the master files use: table("units", "{}") gives
// {"units":[{}]}. The rows are raw JSON, already separated by commas.
std::string table(const char* key, const std::string& rows) {
    return std::string("{\"") + key + "\":[" + rows + "]}";
}

engine::Array* jsonArray(const std::string& text) {
    return KXJson::parseJsonToArray(text);
}

using MasterDataLookups = MasterDataTest;

TEST_F(MasterDataLookups, PackagedRecordsAreFoundByTypeAndGrade) {
    const auto* footman = master()->getCharacterData(1, 3);
    ASSERT_NE(footman, nullptr);
    EXPECT_EQ(footman->Type, "Footman");
    EXPECT_EQ(footman->Grade, 3);
    EXPECT_EQ(master()->getCharacterData(1, 4), nullptr);  // no fallback to another grade
    EXPECT_EQ(master()->getCharacterData(99, 1), nullptr);

    const auto* castle = master()->getBuildingData(2, 5);
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->Type, "Castle");
    ASSERT_NE(master()->getBuildingData(10001, 1), nullptr);
    // Hero camps are told apart by their record; the castle serves as the counter-example.
    EXPECT_TRUE(KXGameParameter::isHeroCamp(*master()->getBuildingData(10001, 1)));
    EXPECT_FALSE(KXGameParameter::isHeroCamp(*castle));
    ASSERT_NE(master()->getBuildingData(1500, 1), nullptr);

    ASSERT_NE(master()->getWeedsData(2), nullptr);
    EXPECT_EQ(master()->getWeedsData(2)->Type, "Bush");
    EXPECT_EQ(master()->getWeedsData(9), nullptr);

    ASSERT_NE(master()->getHeroData(2003), nullptr);
    EXPECT_EQ(master()->getHeroData(2003)->Name, "Corvin");
    EXPECT_EQ(master()->getHeroData(0), nullptr);
    EXPECT_EQ(master()->getHeroData(2999), nullptr);
    ASSERT_NE(master()->getHeroSkillData(5002), nullptr);
    EXPECT_EQ(master()->getHeroSkillData(5002)->Img, "skill_blizzard");
    EXPECT_EQ(master()->getHeroSkillData(0), nullptr);
    ASSERT_NE(master()->getCardListData(1003), nullptr);
    // A card names its spell by MagicTypeId, and that number is the key for getMagicCardData
    // below.
    EXPECT_EQ(master()->getCardListData(1003)->MagicTypeId, 103);
    ASSERT_NE(master()->getMagicCardData(103), nullptr);
    EXPECT_EQ(master()->getMagicCardData(103)->MagicType, "Haste");
    EXPECT_EQ(master()->getMagicCardData(0), nullptr);
    EXPECT_EQ(master()->getCardListData(4242), nullptr);
}

TEST_F(MasterDataLookups, PlayerGradeSelectsTheUnitRecord) {
    KXUserStatus::sharedStatus()->setCharacterGrade(7, 2);
    // Checked first, because two null results would also compare equal in the next line.
    ASSERT_NE(master()->getCharacterData(7), nullptr);
    // With one argument the grade comes from the user status, so type 7 at grade 2 must give the
    // very same record as asking for (7, 2).
    EXPECT_EQ(master()->getCharacterData(7), master()->getCharacterData(7, 2));
}

TEST_F(MasterDataLookups, EveryConstantReadsItsOwnKey) {
    std::string text;
    ASSERT_TRUE(engine::FileUtils::getInstance()->readFile("constants.json", text));
    rapidjson::Document document;
    document.Parse(text.c_str());
    const rapidjson::Value& constants = document["constants"];
    // The macro list below covers the keys it names; this count notices a key added to the file
    // but not to the list. Both have to change together.
    ASSERT_EQ(constants.MemberCount(), 83u);
    KXGameParameter* store = master();
// Makes one check per key: for GuildCost it compares getGuildCost() with constants["GuildCost"]
// read straight from the file, so a getter tied to the wrong key shows up wherever the two values
// differ.
#define KX_CHECK_CONSTANT(key) EXPECT_EQ(store->get##key(), constants[#key].GetInt()) << #key;
    KX_GAME_CONSTANTS(KX_CHECK_CONSTANT)
#undef KX_CHECK_CONSTANT
    EXPECT_EQ(store->get500gems(), 500);
}

TEST_F(MasterDataLookups, MissingConstantKeyReadsMinusOneAndAMissingFileLeavesZero) {
    // The text "50" and the fraction 2.5 are not converted: a constant of the wrong type reads -1,
    // just like one that is absent.
    write("constants.json", R"({"constants":{"GuildCost":7,"MaxGuildMember":"50","GuildSentUnit":2.5}})");
    useOwnFiles(true);
    EXPECT_EQ(master()->getGuildCost(), 7);
    EXPECT_EQ(master()->getMaxGuildMember(), -1);
    EXPECT_EQ(master()->getGuildSentUnit(), -1);
    EXPECT_EQ(master()->getNoMatchingTime(), -1);

    reset();
    // The missing last brace makes the whole file unreadable, so even GuildCost reads 0. A value
    // of -1 thus means a readable file without a usable key, and 0 can mean no file at all.
    write("constants.json", R"({"constants":{"GuildCost":7)");
    EXPECT_EQ(master()->getGuildCost(), 0);
    EXPECT_EQ(master()->getNoMatchingTime(), 0);
}

TEST_F(MasterDataLookups, LevelCurveStartsAtZeroAndEndsAtTheSentinel) {
    EXPECT_EQ(master()->getRequiredXp(0), 0);
    EXPECT_EQ(master()->getRequiredXp(1), 100);  // the packaged file ends its lines with CR LF
    // The curve is 50 * n * n + 50 * n, which gives 100 for level 1 and 505000 for level 100. A
    // carriage return left on a line would break the number.
    EXPECT_EQ(master()->getRequiredXp(100), 50 * 100 * 100 + 50 * 100);
    EXPECT_EQ(master()->getRequiredXp(101), KXGameParameter::kNoRequiredXp);
    EXPECT_EQ(master()->getRequiredXp(-1), KXGameParameter::kNoRequiredXp);
}

TEST_F(MasterDataLookups, LevelCurveStopsAtTheFirstLineThatIsNoInteger) {
    // Line n holds the need of level n, so 10 and 20 belong to levels 1 and 2. The leading space
    // makes " 30" invalid, and reading ends there: the valid 40 after it is not used, since it
    // would land on the wrong level.
    write("user_levels.dat", gzip("10\r\n20\n 30\n40\n"));
    useOwnFiles(true);
    EXPECT_EQ(master()->getRequiredXp(2), 20);
    EXPECT_EQ(master()->getRequiredXp(3), KXGameParameter::kNoRequiredXp);
}

TEST_F(MasterDataLookups, MissingOrCorruptLevelCurveReadsTheSentinelEverywhere) {
    useOwnFiles(true);
    // Without a curve even level 0 reads the sentinel, whereas a loaded curve gives 0 there.
    EXPECT_EQ(master()->getRequiredXp(0), KXGameParameter::kNoRequiredXp);
    // One file is plain text where gzip is expected. The other is a gzip stream cut after 12
    // bytes, which is its 10-byte header and very little data.
    for (const std::string& broken : {std::string("10\n20\n"), gzip("10\n20\n30\n").substr(0, 12)}) {
        reset();
        write("user_levels.dat", broken);
        EXPECT_EQ(master()->getRequiredXp(1), KXGameParameter::kNoRequiredXp);
    }
}

TEST_F(MasterDataLookups, RowsWithoutTypeOrGradeAreDroppedAndTheFirstDuplicateWins) {
    // Of the seven entries two survive: (1, 1) from the first row and (1, 2) from the last. The
    // bare 7 is passed over and does not stop the rows after it from being read.
    write("units.json", table("units", R"({"TypeId":1,"Grade":1,"Type":"first"},
        {"TypeId":1,"Type":"no grade"}, {"Grade":2,"Type":"no type"}, {"TypeId":-1,"Grade":1},
        {"TypeId":1,"Grade":1,"Type":"second"}, 7, {"TypeId":1,"Grade":2,"Type":"after"})"));
    useOwnFiles(false);
    ASSERT_NE(master()->getCharacterData(1, 1), nullptr);
    EXPECT_EQ(master()->getCharacterData(1, 1)->Type, "first");
    ASSERT_NE(master()->getCharacterData(1, 2), nullptr);
    EXPECT_EQ(master()->getCharacterData(1, 2)->Type, "after");
    // A missing grade must not be stored as a grade of -1, where a look-up could find it.
    EXPECT_EQ(master()->getCharacterData(1, -1), nullptr);
    EXPECT_EQ(master()->getCharacterTable().size(), 2u);
}

TEST_F(MasterDataLookups, DownloadedFileFirstOnTheSearchPathReplacesThePackagedOne) {
    write("buildings.json", table("buildings", R"({"TypeId":2,"Grade":1,"Type":"Downloaded","CastleLevel":1})"));
    useOwnFiles(false);
    ASSERT_NE(master()->getBuildingData(2, 1), nullptr);
    EXPECT_EQ(master()->getBuildingData(2, 1)->Type, "Downloaded");
    // The packaged file is replaced as a whole and not merged row by row, so a grade that the
    // downloaded file lacks is gone.
    EXPECT_EQ(master()->getBuildingData(2, 2), nullptr);
    ASSERT_NE(master()->getCharacterData(1, 1), nullptr);  // other files still come from the package
}

TEST_F(MasterDataLookups, TablesLoadOnTheirFirstGetterAndRetryAfterAFailure) {
    useOwnFiles(true);
    KXGameParameter* store = master();
    write("units.json", table("units", R"({"TypeId":3,"Grade":1,"Type":"Late"})"));
    ASSERT_NE(store->getCharacterData(3, 1), nullptr);  // written after creation, read by the first getter
    // This look-up fails because the file is not there yet. The failure is not remembered, so the
    // same store finds the hero once the file is written.
    EXPECT_EQ(store->getHeroData(2001), nullptr);
    write("hero.json", table("hero", R"({"TypeId":2001,"Name":"Now"})"));
    ASSERT_NE(store->getHeroData(2001), nullptr);
    EXPECT_EQ(store->getHeroData(2001)->Name, "Now");
}

TEST_F(MasterDataLookups, RecordsHandedOutAreNeverRebuilt) {
    write("units.json", table("units", R"({"TypeId":3,"Grade":1,"Type":"Kept"})"));
    write("hero_camp.json", table("hero_camp", R"({"TypeId":10001,"Grade":1,"HpBonus":4})"));
    useOwnFiles(true);
    const auto* unit = master()->getCharacterData(3, 1);
    const auto* camp = master()->getHeroCampData(10001, 1);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(camp, nullptr);
    write("units.json", table("units", R"({"TypeId":3,"Grade":1,"Type":"New"},{"TypeId":4,"Grade":1})"));
    // For a table that is already loaded these calls report success without reading the file
    // again. Callers hold plain pointers to records, and rebuilding the table would leave them
    // dangling. That is also why type 4 does not appear.
    EXPECT_TRUE(master()->loadCharacterData());
    EXPECT_TRUE(master()->loadHeroCampData());
    EXPECT_EQ(master()->getCharacterData(3, 1), unit);
    EXPECT_EQ(unit->Type, "Kept");
    EXPECT_EQ(master()->getCharacterData(4, 1), nullptr);
    EXPECT_EQ(master()->getHeroCampData(10001, 1), camp);
}

TEST_F(MasterDataLookups, MalformedMasterFilesGiveEmptyTables) {
    // Each file is broken in its own way: an unclosed object, an object where the array belongs,
    // an array at the root, no text at all, an unclosed array and a number in place of the rows.
    write("units.json", R"({"units":[{"TypeId":1,"Grade":1})");
    write("buildings.json", R"({"buildings":{"TypeId":1}})");
    write("hero.json", "[]");
    write("weeds.json", "");
    write("castle.json", R"({"castle":[)");
    write("hero_experience.json", R"({"hero_experience":7})");
    useOwnFiles(true);
    EXPECT_EQ(master()->getCharacterData(1, 1), nullptr);
    EXPECT_EQ(master()->getBuildingData(1, 1), nullptr);
    EXPECT_EQ(master()->getHeroData(1), nullptr);
    EXPECT_EQ(master()->getWeedsData(1), nullptr);
    EXPECT_EQ(master()->getHeroSkillData(1), nullptr);
    EXPECT_EQ(master()->getCardListData(1), nullptr);
    // With its table missing, each of these getters has a fixed answer: 0 for experience and for
    // the chosen hero, 100 for a needed castle level.
    EXPECT_EQ(master()->getHeroRequiredXp(1, 2), 0);
    EXPECT_EQ(master()->choiceHero(0), 0);
    // Without a castle table the level stays 0 and the unlock list stays null. A loaded table
    // gives a list even when nothing is added.
    master()->loadCastleData(1);
    EXPECT_EQ(master()->getCastleLevel(), 0);
    EXPECT_EQ(master()->getCastleUnlockList(), nullptr);
    EXPECT_EQ(master()->getNewBuildCount(0), 0);
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(1, 1), 100);
    EXPECT_TRUE(master()->getCharacterTable().empty());
}

// The units file in different wrappings: the type text of record (1, 1), or empty when the table stays empty.
struct WrappingCase {
    const char* name;
    std::string file;
    const char* type;
};

class MasterFileWrapping : public MasterDataTest, public ::testing::WithParamInterface<WrappingCase> {};

TEST_P(MasterFileWrapping, ReadsAsTheParserReadsIt) {
    write("units.json", GetParam().file);
    useOwnFiles(true);
    const KXGameParameter::CharacterData* unit = master()->getCharacterData(1, 1);
    // An empty type text marks the wrappings that must be refused, which leaves the table without
    // a record.
    if (*GetParam().type == '\0') {
        EXPECT_EQ(unit, nullptr);
    } else {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Type, GetParam().type);
        // A second field shows that the row was read beyond its keys and its type.
        EXPECT_EQ(unit->Hp, 40);
    }
}

const std::string kUnitRow = R"({"TypeId":1,"Grade":1,"Hp":40,"Type":"Arm\u0079 \"Camp\""})";

// A byte order mark and white space at the end are accepted. A second value, a zero byte or
// extreme nesting empties the table. The zero byte is added as a one-character string, because a
// literal would end before it, and the 200000 brackets must be refused without running out of
// stack.
INSTANTIATE_TEST_SUITE_P(
    Files, MasterFileWrapping,
    ::testing::Values(WrappingCase{"Plain", table("units", kUnitRow), "Army \"Camp\""},
                      WrappingCase{"ByteOrderMark", "\xEF\xBB\xBF" + table("units", kUnitRow), "Army \"Camp\""},
                      WrappingCase{"TrailingSpace", table("units", kUnitRow) + " \n", "Army \"Camp\""},
                      WrappingCase{"TrailingValue", table("units", kUnitRow) + "{}", ""},
                      WrappingCase{"NullByteInside", table("units", kUnitRow) + std::string(1, '\0'), ""},
                      WrappingCase{"NestedDeeperThanAnyMasterFile",
                                   table("units", R"({"TypeId":1,"Grade":1,"Deep":)" + std::string(200000, '[') +
                                                      std::string(200000, ']') + "}"),
                                   ""}),
    [](const ::testing::TestParamInfo<WrappingCase>& info) { return std::string(info.param.name); });

TEST_F(MasterDataLookups, CardsTakeTheirMaximumLevelFromTheRarityTable) {
    // Card 1 has rarity 2, whose row gives a maximum level of 20. Card 2 has rarity 9, which no
    // row describes; it is kept with a maximum of 0.
    write("card_rarity.json",
          table("card_rarity", R"({"RareId":1,"DefaultMaxLevel":10},{"RareId":2,"DefaultMaxLevel":20})"));
    write("cards.json", table("cards", R"({"TypeId":1,"Rarity":2,"MagicTypeId":7},{"TypeId":2,"Rarity":9,"Img":"x"})"));
    write("magic.json", table("magic", R"({"MagicTypeId":7,"MagicType":"Spark"})"));
    useOwnFiles(true);
    ASSERT_NE(master()->getCardListData(1), nullptr);
    EXPECT_EQ(master()->getCardListData(1)->DefaultMaxLevel, 20);
    EXPECT_EQ(master()->getCardListData(2)->DefaultMaxLevel, 0);
    EXPECT_EQ(master()->getCardListData(2)->Img, "x");
    EXPECT_EQ(master()->getCardListData(1)->Img, "");
    ASSERT_NE(master()->getMagicCardData(7), nullptr);
    EXPECT_EQ(master()->getMagicCardData(7)->MagicType, "Spark");
}

TEST_F(MasterDataLookups, WithoutTheRarityTableNeitherCardsNorMagicLoad) {
    // Both files are valid here, yet neither table loads: cards take a value from the rarity
    // table, and magic is not reached without it.
    write("cards.json", table("cards", R"({"TypeId":1,"Rarity":1,"MagicTypeId":7})"));
    write("magic.json", table("magic", R"({"MagicTypeId":7})"));
    useOwnFiles(true);
    EXPECT_EQ(master()->getCardListData(1), nullptr);
    EXPECT_EQ(master()->getMagicCardData(7), nullptr);
}

TEST_F(MasterDataLookups, CardsAreFoundAtOnceEvenWhenTheMagicTableFailsToLoad) {
    write("card_rarity.json", table("card_rarity", R"({"RareId":1,"DefaultMaxLevel":20})"));
    write("cards.json", table("cards", R"({"TypeId":1,"Rarity":1,"MagicTypeId":7})"));
    write("magic.json", "{\"magic\":[");
    useOwnFiles(true);
    // The card must be found on the first look-up although the magic file that goes with it is
    // broken.
    const KXCardListData* card = master()->getCardListData(1);
    ASSERT_NE(card, nullptr) << "the first look-up already finds the card";
    EXPECT_EQ(card->DefaultMaxLevel, 20);
    EXPECT_EQ(master()->getMagicCardData(7), nullptr);

    write("magic.json", table("magic", R"({"MagicTypeId":7})"));
    EXPECT_NE(master()->getMagicCardData(7), nullptr) << "the failed magic table is tried again";
    // Trying the magic table again must not rebuild the cards, so the pointer handed out before
    // still names the same record.
    EXPECT_EQ(master()->getCardListData(1), card);
}

TEST_F(MasterDataLookups, HeroExperienceColumnsKeepTheFirstRowsZeroAndMarkLaterZeros) {
    EXPECT_EQ(master()->getHeroRequiredXp(1, 1), 0);
    // The first argument picks a column and the second a level. Column 1 grows as 100 * (level -
    // 1) squared, so level 2 needs 100 and level 15 needs 100 * 14 * 14 = 19600.
    EXPECT_EQ(master()->getHeroRequiredXp(1, 2), 100);
    EXPECT_EQ(master()->getHeroRequiredXp(1, 15), 100 * 14 * 14);
    EXPECT_EQ(master()->getHeroRequiredXp(1, 16), -1);  // column 1 stops at level 15
    // Columns end at 7 and a higher number is read as 7. Numbers below 1 are not moved up to
    // column 1 but give 0.
    EXPECT_EQ(master()->getHeroRequiredXp(9, 30), master()->getHeroRequiredXp(7, 30));
    EXPECT_EQ(master()->getHeroRequiredXp(7, 30), 700 * 29 * 29);
    EXPECT_EQ(master()->getHeroRequiredXp(0, 5), 0);
    EXPECT_EQ(master()->getHeroRequiredXp(-3, 5), 0);
    EXPECT_EQ(master()->getHeroRequiredXp(1, 0), 0);
    EXPECT_EQ(master()->getHeroRequiredXp(7, 39), 700 * 38 * 38);
    EXPECT_EQ(master()->getHeroRequiredXp(7, 40), 0);  // the last row is never a level's requirement
}

TEST_F(MasterDataLookups, ChoiceHeroPicksOnlyRareHeroesOtherThanTheExcludedOne) {
    std::set<int> picked;
    // The pick is random, so it is repeated until each candidate is all but certain to have come
    // up. An exact set then shows both that none is missing and that neither 2004 nor a hero of
    // lower rarity gets in.
    for (int i = 0; i < 400; ++i) picked.insert(master()->choiceHero(2004));
    EXPECT_EQ(picked, (std::set<int>{2003, 2005, 2006}));
}

TEST_F(MasterDataLookups, CommitHashIsTheFileTextOrDashes) {
    useOwnFiles(true);
    // A missing file gives a fixed text of dashes, so callers have something to show.
    EXPECT_EQ(master()->getCommitHash(), "--------");
    reset();
    write("_hash", "abc1234");
    EXPECT_EQ(master()->getCommitHash(), "abc1234");
}

using CastleLimits = MasterDataTest;

TEST_F(CastleLimits, CastleLevelSetsCapsCostsAndTheNextLevelsAdditions) {
    EXPECT_FALSE(master()->isSatisfyCastle(9, 1));  // no castle level applied yet
    master()->loadCastleData(0);                    // taken as level 1
    EXPECT_EQ(master()->getCastleLevel(), 1);
    // The value packs two numbers: how many are built in the upper bits, shifted by 16, and the
    // cap in the lower 16. With none built it equals the cap.
    EXPECT_EQ(master()->getDoneBuildCount(9), 2);  // two cannons, none built
    EXPECT_EQ(master()->getMatchCost(), 50);
    EXPECT_EQ(master()->getMaxDeckCost(), 10);
    engine::Array* unlocks = master()->getCastleUnlockList();
    ASSERT_NE(unlocks, nullptr);
    std::map<int, int> added;
    // Turned into a map so that the comparison does not depend on the order of the list. An entry
    // gives a type and how many more of it the next castle level allows: {11, 25} means 25 more of
    // type 11.
    for (engine::Ref* item : unlocks->items()) {
        auto* entry = static_cast<engine::Dictionary*>(item);
        added[entry->valueForKey("type")->intValue()] = entry->valueForKey("count")->intValue();
    }
    EXPECT_EQ(
        added,
        (std::map<int, int>{
            {1, 1}, {3, 1}, {5, 1}, {7, 1}, {8, 1}, {10, 1}, {11, 25}, {17, 2}, {18, 2}, {22, 1}, {23, 1}, {29, 1}}));

    master()->loadCastleData(5);
    EXPECT_EQ(master()->getDoneBuildCount(11), 100);
    // Level 5 has no next level in the table, so the list is empty but not null.
    EXPECT_EQ(master()->getCastleUnlockList()->count(), 0u);
    master()->loadCastleData(9);  // past the table: the last level's limits
    EXPECT_EQ(master()->getCastleLevel(), 9);
    EXPECT_EQ(master()->getDoneBuildCount(11), 100);
}

TEST_F(CastleLimits, BuildCountsPackBuiltAboveCapAndShareReplaceableKinds) {
    master()->loadCastleData(3);
    EXPECT_FALSE(master()->isBuiltBuilding(9));
    EXPECT_TRUE(master()->hasMarginBuildCap(9));
    master()->plusDoneBuild(9);
    master()->plusDoneBuild(9);
    master()->plusDoneBuild(9);
    // Three built and a cap of three: 3 * 65536 + 3 = 196611. Compare or shift such a value; do
    // not use it as a plain count.
    EXPECT_EQ(master()->getDoneBuildCount(9), (3 << 16) | 3);
    EXPECT_TRUE(master()->isBuiltBuilding(9));
    EXPECT_FALSE(master()->hasMarginBuildCap(9));
    // One fewer leaves two built under a cap of three, so there is room again.
    master()->minusDoneBuild(9);
    EXPECT_TRUE(master()->hasMarginBuildCap(9));

    master()->plusDoneBuild(25);
    EXPECT_EQ(master()->getDoneBuildCount(26) >> 16, 1);  // the ether blaster and cannon share one count
    master()->plusDoneBuild(26);
    EXPECT_EQ(master()->getDoneBuildCount(25) >> 16, 2);

    // These ids have no building record, so counting them must change nothing; the last check
    // reads 0 for 777.
    master()->plusDoneBuild(0);
    master()->plusDoneBuild(777);
    // Clears the built half and keeps the caps: type 9 goes back to a plain 3.
    master()->resetBuildCount();
    EXPECT_EQ(master()->getDoneBuildCount(9), 3);
    EXPECT_EQ(master()->getDoneBuildCount(777), 0);
}

TEST_F(CastleLimits, EveryHeroCampCountsAgainstTheOneHeroCampLimit) {
    write("buildings.json", table("buildings", R"({"TypeId":1,"Grade":1,"Type":"A"},
        {"TypeId":10001,"Grade":1,"Type":"HeroCampFire"},{"TypeId":10002,"Grade":1,"Type":"HeroCampIce"})"));
    // Caps are looked up by the building's type text, except that HeroCamp stands for every kind
    // of hero camp.
    write("castle.json", table("castle", R"({"A":1,"HeroCamp":2})"));
    useOwnFiles(false);
    master()->loadCastleData(1);
    EXPECT_EQ(master()->getDoneBuildCount(10001), 2);
    master()->plusDoneBuild(10001);
    // Type 10001 was built, yet the count of 10002 moves to 1 * 65536 + 2, because the camps share
    // one count.
    EXPECT_EQ(master()->getDoneBuildCount(10002), (1 << 16) | 2);
    EXPECT_TRUE(master()->hasMarginBuildCap(10002));
    master()->plusDoneBuild(10002);
    EXPECT_FALSE(master()->hasMarginBuildCap(10001));
}

TEST_F(CastleLimits, RowWithoutReplaceableTypeLinksToNothing) {
    // The three rows have no link, a link of 0 and a link to a type that does not exist. None of
    // them may join its count with another's.
    write("buildings.json", table("buildings", R"({"TypeId":1,"Grade":1,"Type":"A"},
        {"TypeId":2,"Grade":1,"Type":"B","ReplaceableTypeId":0},{"TypeId":3,"Grade":1,"Type":"C","ReplaceableTypeId":9})"));
    useOwnFiles(false);
    master()->plusDoneBuild(1);
    master()->plusDoneBuild(3);  // links to a type without a record
    // No castle level has been applied here, so the test looks at the built half alone.
    EXPECT_EQ(master()->getDoneBuildCount(1) >> 16, 1);
    EXPECT_EQ(master()->getDoneBuildCount(2) >> 16, 0);
    EXPECT_EQ(master()->getDoneBuildCount(3) >> 16, 1);
}

TEST_F(CastleLimits, DecorationsHaveRoomWhileOneIsInStorage) {
    master()->loadCastleData(1);
    // A decoration has no room from the castle level alone. One taken into storage makes room to
    // place it again, and an unknown type has none either way.
    EXPECT_FALSE(master()->hasMarginBuildCap(30));
    KXUserStatus::sharedStatus()->addDecoratioCount(30);
    EXPECT_TRUE(master()->hasMarginBuildCap(30));
    EXPECT_FALSE(master()->hasMarginBuildCap(4242));
}

TEST_F(CastleLimits, NewBuildingBadgeCountsShopTabsWithoutTrapsOrLockedKinds) {
    master()->loadCastleData(2);
    EXPECT_EQ(master()->getNewBuildCount(1), 6);
    EXPECT_EQ(master()->getNewBuildCount(2), 28);
    EXPECT_EQ(master()->getNewBuildCount(3), 8);
    // Tab 0 is the sum of the three shop tabs: 6 + 28 + 8 = 42.
    EXPECT_EQ(master()->getNewBuildCount(0), 42);
    EXPECT_EQ(master()->getNewBuildCount(9), 0);  // the builder hut is never counted
    master()->plusDoneBuild(9);
    // Building one of type 9 takes the 28 down to 27, and locking type 11 takes away its 25
    // places, which leaves 2.
    master()->setLockedUnitsAndBuildingsInfo(nullptr, jsonArray(R"([{"typeId":"11","grade":"1"}])"));
    EXPECT_EQ(master()->getNewBuildCount(2), 2);
}

TEST_F(CastleLimits, NeededCastleLevelFallsBackToGradeOneOnlyForGradeZero) {
    master()->loadCastleData(2);
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(9, 3), 3);
    // Grade 0 stands for a building not yet made and is looked up as grade 1. Other grades without
    // a record, and unknown types, give 100, which is above the castle levels in use here.
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(9, 0), 1);
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(9, 4), 100);
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(4242, 1), 100);
    // The castle is at level 2, so grade 2 is allowed and grade 3, which needs level 3, is not.
    EXPECT_TRUE(master()->isSatisfyCastle(9, 2));
    EXPECT_FALSE(master()->isSatisfyCastle(9, 3));
}

TEST_F(CastleLimits, RowWithoutCastleLevelIsAllowedAtEveryCastleLevel) {
    write("buildings.json", table("buildings", R"({"TypeId":1,"Grade":1,"Type":"A"})"));
    useOwnFiles(false);
    master()->loadCastleData(1);
    // A missing number is read as -1. Every castle level is above that, so the row is allowed
    // without a special case.
    EXPECT_EQ(master()->getNeedCastleLevelForConstruction(1, 1), -1);
    EXPECT_TRUE(master()->isSatisfyCastle(1, 1));
}

TEST(BuildingCategory, FamiliesByType) {
    const std::map<int, int> expected{{3, 2}, {4, 1}, {5, 2}, {6, 1}, {7, 3}, {22, 2}, {23, 1}, {24, 3}};
    // The range starts below 0 and goes past the largest listed type, so the answer 0 for types
    // without a family is tested at both ends too.
    for (int type = -1; type <= 30; ++type) {
        auto it = expected.find(type);
        EXPECT_EQ(KXGameParameter::getBuildingCategory(type), it == expected.end() ? 0 : it->second) << type;
    }
}

using LocksAndTrainings = MasterDataTest;

TEST_F(LocksAndTrainings, AGradeIsLockedWhenItOrAnyLowerGradeIs) {
    master()->setLockedUnitsAndBuildingsInfo(jsonArray(R"([{"typeId":"3","grade":"2"},{"typeId":"4"}])"),
                                             jsonArray(R"([{"typeId":"9","grade":"1"}])"));
    EXPECT_FALSE(master()->isCharacterLocked(3, 1));
    EXPECT_TRUE(master()->isCharacterLocked(3, 2));
    // The lock was set at grade 2 and holds for the grades above it, while grade 1 stays free.
    EXPECT_TRUE(master()->isCharacterLocked(3, 5));
    EXPECT_FALSE(master()->isCharacterLocked(4, 3));  // a missing grade reads 0, below every grade
    // Units and buildings have separate lock lists, so the lock on unit type 3 does not touch
    // building type 3.
    EXPECT_FALSE(master()->isBuildingLocked(3, 2));
    EXPECT_TRUE(master()->isBuildingLocked(9, 1));
    // A null list removes the earlier locks; it does not mean "leave as it is".
    master()->setLockedUnitsAndBuildingsInfo(nullptr, nullptr);
    EXPECT_FALSE(master()->isCharacterLocked(3, 2));
    EXPECT_FALSE(master()->isBuildingLocked(9, 1));
}

TEST_F(LocksAndTrainings, OnlyTheEarliestSuspendedTrainingThatFitsMayStart) {
    // With no army camp only a unit taking no room fits.
    write("units.json",
          table("units", R"({"TypeId":1,"Grade":1,"HousingCost":0},{"TypeId":2,"Grade":1,"HousingCost":5})"));
    useOwnFiles(false);
    // The unit's housing cost is looked up with the player's grade, so both types need one that
    // has a record.
    KXUserStatus::sharedStatus()->setCharacterGrade(1, 1);
    KXUserStatus::sharedStatus()->setCharacterGrade(2, 1);
    // Entries are kept by their seconds, so campA can hold two of them, at 100 and at 300. The one
    // at 100 needs 5 places and does not fit.
    master()->setSuspendedTrainingTime("campA", 100, 2);
    master()->setSuspendedTrainingTime("campB", 200, 1);
    master()->setSuspendedTrainingTime("campC", 200, 1);  // same seconds: not stored
    master()->setSuspendedTrainingTime("campA", 300, 1);
    // The question is about the earliest entry that fits: 100 is passed over and 200 belongs to
    // campB, so campA has to wait although it also has one at 300.
    EXPECT_FALSE(master()->isEnableStartProduce("campA"));
    EXPECT_FALSE(master()->isEnableStartProduce("campC"));
    // A yes also removes the entry, so asking has an effect: the same question for campB then
    // gives no, and the entry of campA at 300 becomes the next in line.
    EXPECT_TRUE(master()->isEnableStartProduce("campB"));
    EXPECT_FALSE(master()->isEnableStartProduce("campB"));
    EXPECT_TRUE(master()->isEnableStartProduce("campA"));
    EXPECT_FALSE(master()->isEnableStartProduce("campA"));  // the unit that does not fit stays suspended
}

}  // namespace
