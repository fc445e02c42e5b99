/*
 * Tests the text lookup: how the gzipped table is read, how tags are filled in, and how names,
 * dates and hints are put together. Each test writes its own table and then calls the static
 * KXLocalizedString functions, so the loaded table is state shared by those calls. A table written
 * with writeTexts() is seen by the next lookup, while the tests that write the raw file call
 * onChangeLocale() to have it read again. DisplayNameTest adds master records whose types and ids
 * lead to the text keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "../CoreTestSupport.h"
#include "core/KXApi.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Clock.h"

namespace {

using coretest::CoreEnvironment;

// GoogleTest builds a new fixture object for each test, so every test starts with its own
// environment.
class TextTest : public ::testing::Test {
protected:
    CoreEnvironment m_env;
};

TEST_F(TextTest, GzipTableWithCrLfLinesFollowsTheLineRules) {
    // Each line is split at its first comma, so the text of COMMA keeps its later comma and the
    // space. The carriage return is not part of the text, a repeated key takes the last line, and
    // a last line without an ending still counts.
    m_env.writeTexts(
        "TWO_BREAKS,one<br><br>two\r\n"
        "COMMA,x, y,z\r\n"
        "EMPTY,\r\n"
        "DASHES,-----\r\n"
        "NO COMMA HERE\r\n"
        "TWICE,first\r\n"
        "TWICE,second\r\n"
        "LAST,no line end");
    EXPECT_EQ(KXLocalizedString::get("TWO_BREAKS"), "one\n\ntwo");
    EXPECT_EQ(KXLocalizedString::get("COMMA"), "x, y,z");
    // An empty text is a real entry: the key exists and the lookup gives "" instead of the dashes
    // shown for a missing key.
    EXPECT_EQ(KXLocalizedString::get("EMPTY"), "");
    EXPECT_TRUE(KXLocalizedString::hasLocalizeKey("EMPTY"));
    // The text of DASHES equals the placeholder for a missing text, so the key is reported as
    // absent.
    EXPECT_FALSE(KXLocalizedString::hasLocalizeKey("DASHES"));
    EXPECT_EQ(KXLocalizedString::get("NO COMMA HERE"), "-----");
    EXPECT_EQ(KXLocalizedString::get("TWICE"), "second");
    EXPECT_EQ(KXLocalizedString::get("LAST"), "no line end");
}

TEST_F(TextTest, MissingKeyAndMissingTableShowDashes) {
    // No table has been written yet, and the lookup still answers with the placeholder.
    EXPECT_EQ(KXLocalizedString::get("ANYTHING"), "-----");
    m_env.writeTexts("KNOWN,text\n");
    EXPECT_EQ(KXLocalizedString::get("UNKNOWN"), "-----");
    EXPECT_FALSE(KXLocalizedString::hasLocalizeKey("UNKNOWN"));
}

TEST_F(TextTest, DamagedTableKeepsTheLinesBeforeTheDamage) {
    std::string lines;
    // The changing numbers keep the lines from compressing to almost nothing, so half of the
    // stream holds the first lines but not the last. The largest product, 1999 * 7919 = 15830081,
    // fits an int.
    for (int i = 0; i < 2000; ++i) lines += "KEY_" + std::to_string(i) + ",value " + std::to_string(i * 7919) + "\n";
    std::string compressed = coretest::gzip(lines);
    // The cut removes the end of the stream. Lines decoded before that point must survive, so
    // KEY_0 is found and KEY_1999 is not.
    m_env.write(KXLocalizedString::kTableFile, compressed.substr(0, compressed.size() / 2));
    KXLocalizedString::onChangeLocale();
    EXPECT_EQ(KXLocalizedString::get("KEY_0"), "value 0");
    EXPECT_EQ(KXLocalizedString::get("KEY_1999"), "-----");

    // Nothing can be decoded from this file, and KEY_0 from the previous table must not linger
    // after the reload.
    m_env.write(KXLocalizedString::kTableFile, "not a gzip stream at all");
    KXLocalizedString::onChangeLocale();
    EXPECT_EQ(KXLocalizedString::get("KEY_0"), "-----");
}

TEST_F(TextTest, TextsStayValidWhenTheTableIsRebuilt) {
    m_env.writeTexts("GREETING,hello\n");
    // Copied on purpose: the lookup returns a reference that is only good until the table is
    // rebuilt, which the second writeTexts() brings about.
    const std::string before = KXLocalizedString::get("GREETING");
    m_env.writeTexts("GREETING,goodbye\n");
    EXPECT_EQ(before, "hello");
    EXPECT_EQ(KXLocalizedString::get("GREETING"), "goodbye");
}

TEST_F(TextTest, ALookedUpTextStaysInPlaceUntilTheTableIsRebuilt) {
    m_env.writeTexts("GREETING,hello\nFAREWELL,goodbye\n");
    // Both references are held across further lookups, hits and misses alike, to show that a
    // lookup does not move or overwrite texts handed out earlier.
    const std::string& greeting = KXLocalizedString::get("GREETING");
    const std::string& missing = KXLocalizedString::get("NOT_IN_THE_TABLE");
    EXPECT_EQ(KXLocalizedString::get("FAREWELL"), "goodbye");
    EXPECT_EQ(KXLocalizedString::get(std::string(300, 'K')), "-----");
    // Compares addresses, not contents: the same key must lead to the same string object.
    EXPECT_EQ(&KXLocalizedString::get("GREETING"), &greeting);
    EXPECT_EQ(greeting, "hello");
    // Missing keys share one placeholder string, so two different unknown keys give the same
    // address.
    EXPECT_EQ(&KXLocalizedString::get("ANOTHER_MISSING_KEY"), &missing);
    // A key is only the characters given, not what follows them.
    EXPECT_EQ(KXLocalizedString::get(std::string_view("GREETINGS", 8)), "hello");
}

TEST_F(TextTest, EachTagReplacesItsFirstOccurrence) {
    m_env.writeTexts("UI_STRING_CONTENT_GOLD,Gold\n");
    // Only the first <count> is replaced; the second stays in the result.
    EXPECT_EQ(KXLocalizedString::replaceWithCount("<count> of <count>", 3), "3 of <count>");
    EXPECT_EQ(KXLocalizedString::replaceWithNumber("x<number>", -42), "x-42");
    // 2.5 is exact in binary and lies halfway between 2 and 3. Rounding to no decimals takes the
    // even neighbour, hence 2 and not 3.
    EXPECT_EQ(KXLocalizedString::replaceWithNumber("<number>%", 2.5, 0), "2%");
    EXPECT_EQ(KXLocalizedString::replaceWithNumber("<number>%", 3.14159, 2), "3.14%");
    EXPECT_EQ(KXLocalizedString::replaceWithName("Hi <name>!", "Ada"), "Hi Ada!");
    EXPECT_EQ(KXLocalizedString::replaceWithResource("Need <resource>", 2), "Need Gold");
    // 9 is not a known resource, so its name is empty, but the tag is still removed.
    EXPECT_EQ(KXLocalizedString::replaceWithResource("Need <resource>", 9), "Need ");
    EXPECT_EQ(KXLocalizedString::replaceTextWithTag("no tag", "<name>", "x"), "no tag");
    // Unlike the replacements above, this one turns every <br> into a line break.
    EXPECT_EQ(KXLocalizedString::replaceTextTag("a<br>b<br>c"), "a\nb\nc");
}

TEST_F(TextTest, NetworkErrorMessageCarriesTheSupportCode) {
    m_env.writeTexts("UI_NET_ERROR_CONTENT_WITH_ERROR_CODE,Error (<name>)\n");
    KXApi::ResponseData response;
    response.type = KXApi::kUserData;
    response.status = 403;
    // The expected code comes from getErrorCode() itself, so the test checks that it lands in the
    // <name> tag without fixing its format.
    EXPECT_EQ(KXLocalizedString::getNetworkErrorMessage(&response), "Error (" + KXApi::getErrorCode(&response) + ")");
}

TEST_F(TextTest, FixedLabelsAndResourceNames) {
    m_env.writeTexts(
        "UI_STRING_CONTENT_ETHER,Ether\nUI_STRING_CONTENT_GEMS,Gems\nUI_STRING_CONTENT_SOUL,Soul\n"
        "UI_STRING_CONTENT_ELIXIR,Elixir\nUI_CARD_LABEL_ATTACKRANGE,Range\nUI_LANG_JA,Japanese\n"
        "UI_TROOPSUPGRADE_CONTENT_TARGETANY,Any\nUI_SHOP_CONTENT_DEFENCES,Defences\n");
    EXPECT_EQ(KXLocalizedString::getResourceText(1), "Ether");
    EXPECT_EQ(KXLocalizedString::getResourceText(5), "Elixir");
    // Resource 0 gives an empty text, not the dashes of a missing key.
    EXPECT_EQ(KXLocalizedString::getResourceText(0), "");
    EXPECT_EQ(KXLocalizedString::getParamaterLabelByIndex(3), "Range");
    // The table above has no entry for this label, yet the result is "HP" and not the placeholder.
    EXPECT_EQ(KXLocalizedString::getParamaterLabelByIndex(0), "HP");
    EXPECT_EQ(KXLocalizedString::getFavoriteTarget(5), "Any");
    EXPECT_EQ(KXLocalizedString::getFavoriteTarget(3), "Defences");
    EXPECT_EQ(KXLocalizedString::getFavoriteTarget(6), "");
    EXPECT_EQ(KXLocalizedString::getCurrentLanguage(), "ja");
    EXPECT_EQ(KXLocalizedString::getCurrentLanguageLocalizedText(), "Japanese");
}

TEST_F(TextTest, LanguageForAnalysisFollowsTheSavedLanguage) {
    const std::pair<int, const char*> cases[] = {{0, "en"}, {1, "zh"}, {8, "ko"}, {9, "ja"}, {3, "unknown"}};
    // Type 3 stands for the saved values without an analysis name; the streamed type tells which
    // case failed.
    for (const auto& [type, name] : cases) {
        KXSaveData::sharedData()->setLanguageType(type);
        EXPECT_EQ(KXLocalizedString::getCurrentLanguageForAnalysis(), name) << type;
    }
}

TEST_F(TextTest, DatesInLocalTimeAndEmptyForNoTime) {
    // Pins the zone, since the result depends on it: 1700000000 is 22:13:20 on 14 November in UTC,
    // but already the 15th nine hours further east.
    engine::ScopedTimeZone utc("UTC0");
    EXPECT_EQ(KXLocalizedString::formatedDate(1700000000), "11/14 22:13");
    EXPECT_EQ(KXLocalizedString::formatedDateSimple(1700000000), "11/14");
    // Zero and negative times count as no time and give an empty text, not a date around 1970.
    EXPECT_EQ(KXLocalizedString::formatedDate(0), "");
    EXPECT_EQ(KXLocalizedString::formatedDateSimple(-1), "");
}

TEST_F(TextTest, RandomHintComesFromTheConsecutiveKeys) {
    // Without hints the result is empty, and both output pointers may be null.
    EXPECT_EQ(KXLocalizedString::getRandomHint(nullptr, nullptr), "");
    // Numbering stops at the first gap: UI_HINT_1_2_CONTENT is absent, so number 3 is not
    // considered. One candidate remains, which makes the random choice predictable.
    m_env.writeTexts("UI_HINT_1,Camp\nUI_HINT_1_1_CONTENT,Build walls\nUI_HINT_1_3_CONTENT,never reached\n");
    int category = 0;
    int index = 0;
    EXPECT_EQ(KXLocalizedString::getRandomHint(&category, &index), "Build walls");
    EXPECT_EQ(category, 1);
    EXPECT_EQ(index, 1);
}

// 50 characters of three bytes each.
const std::string kLongName = [] {
    std::string name;
    // Gives 150 bytes, more than the 127 that an effect name may take.
    for (int i = 0; i < 50; ++i) name += "\xE3\x81\x82";
    return name;
}();

// Display names from master records written by the test.
class DisplayNameTest : public TextTest {
protected:
    DisplayNameTest() {
        // Grade 2 has another type with no text of its own, so a name built from the wrong grade
        // would show dashes. The lower-case "archer" shows that types are upper-cased for the key.
        m_env.write("units.json",
                    R"({"units":[{"TypeId":1,"Grade":1,"Type":"Warrior"},{"TypeId":1,"Grade":2,"Type":"Other"},
            {"TypeId":3,"Grade":1,"Type":"archer"}]})");
        m_env.write("buildings.json", R"({"buildings":[{"TypeId":6,"Grade":1,"Type":"CoinStorage"},
            {"TypeId":4,"Grade":1,"Type":"PanStorage"},{"TypeId":23,"Grade":1,"Type":"ElixirStorage"},
            {"TypeId":11,"Grade":1,"Type":"Cannon"},{"TypeId":50,"Grade":1,"Type":"RaidBoss"}]})");
        m_env.write("weeds.json", R"({"weeds":[{"TypeId":1,"Type":"Rock","CoinCost":10}]})");
        m_env.write("card_rarity.json", R"({"card_rarity":[{"RareId":1,"DefaultMaxLevel":10}]})");
        // Each card takes another path to its effect name: 100 has a building and a unit target,
        // 101 only a unit, 102 a target from its magic record, 103 no magic, and 104 a name that
        // is too long.
        m_env.write("cards.json", R"({"cards":[
            {"TypeId":100,"Rarity":1,"RoleId":2,"MagicTypeId":7,"TargetBuildingType":11,"TargetCharacterType":3,
             "CardType":"CARD_FIRE","CardDescription":"CARD_FIRE_INFO"},
            {"TypeId":101,"Rarity":1,"RoleId":2,"MagicTypeId":7,"TargetBuildingType":0,"TargetCharacterType":3,
             "CardType":"CARD_ICE","CardDescription":"CARD_ICE_INFO"},
            {"TypeId":102,"Rarity":1,"RoleId":1,"MagicTypeId":8,"TargetBuildingType":11,"TargetCharacterType":3,
             "CardType":"CARD_HEAL","CardDescription":"CARD_HEAL_INFO"},
            {"TypeId":103,"Rarity":1,"RoleId":2,"MagicTypeId":0,"CardType":"CARD_PLAIN","CardDescription":"X"},
            {"TypeId":104,"Rarity":1,"RoleId":2,"MagicTypeId":9,"TargetBuildingType":11,"CardType":"CARD_LONG",
             "CardDescription":"X"}]})");
        m_env.write("magic.json", R"({"magic":[{"MagicTypeId":7,"MagicType":"MAGIC_BURN","TargetType":1},
            {"MagicTypeId":8,"MagicType":"MAGIC_MEND","TargetType":4,"TargetValue2":1},
            {"MagicTypeId":9,"MagicType":"MAGIC_LONG","TargetType":1}]})");
        m_env.writeTexts(
            "CSV_UNITS_NAME_WARRIOR,Warrior\nCSV_UNITS_INFO_WARRIOR,Strong\nCSV_UNITS_NAME_ARCHER,Archer\n"
            "CSV_BUILDINGS_NAME_COINSTORAGE,Coin Vault\nCSV_BUILDINGS_NAME_PANSTORAGE,Ether Tank\n"
            "CSV_BUILDINGS_NAME_ELIXIRSTORAGE,Elixir Tank\nCSV_BUILDINGS_NAME_CANNON,Cannon\n"
            "CSV_BUILDINGS_INFO_CANNON,Shoots\nCSV_BUILDINGS_NAME_ROCK,Rock\nCSV_BUILDINGS_NAME_RAIDBOSS,Boss\n"
            "CARD_FIRE,Fire\nCARD_FIRE_INFO,Burns\nMAGIC_BURN,Burn\nMAGIC_MEND,Mend\n"
            "CSV_CARD_DESCRIPTION2_MAGIC_7,Burns for a while\nHERO_NAME_5,Rin\nHERO_SKILL_INFO_2,Dash\n"
            "MAGIC_LONG," +
            kLongName + "\n");
    }
};

TEST_F(DisplayNameTest, UnitAndBuildingNamesUseTheUpperCasedGradeOneType) {
    EXPECT_EQ(KXLocalizedString::getUnitSuffix(1), "WARRIOR");
    EXPECT_EQ(KXLocalizedString::getUnitNameByID(1), "Warrior");
    EXPECT_EQ(KXLocalizedString::getUnitDescriptionByID(1), "Strong");
    EXPECT_EQ(KXLocalizedString::getUnitNameByID(3), "Archer");
    EXPECT_EQ(KXLocalizedString::getUnitSuffix(99), "");
    // An unknown unit shows the placeholder as its name, while unknown weeds below give an empty
    // text.
    EXPECT_EQ(KXLocalizedString::getUnitNameByID(99), "-----");
    EXPECT_EQ(KXLocalizedString::getBuildingNameByID(11), "Cannon");
    EXPECT_EQ(KXLocalizedString::getBuildingDescriptionByID(11), "Shoots");
    EXPECT_EQ(KXLocalizedString::getWeedsName(1), "Rock");
    EXPECT_EQ(KXLocalizedString::getWeedsName(2), "");
    // Resource types and building TypeIds are numbered differently: the names expected for
    // resources 2, 1 and 5 belong to buildings 6, 4 and 23.
    EXPECT_EQ(KXLocalizedString::storageNameByResourceType(2), "Coin Vault");
    EXPECT_EQ(KXLocalizedString::storageNameByResourceType(1), "Ether Tank");
    EXPECT_EQ(KXLocalizedString::storageNameByResourceType(5), "Elixir Tank");
    EXPECT_EQ(KXLocalizedString::getFavoriteTarget(4), "Cannon");
}

TEST_F(DisplayNameTest, RaidBossNameLeavesTheOutputAloneForAnUnknownType) {
    std::string name = "unchanged";
    // A caller must set the string beforehand, as an unknown type writes nothing to it.
    KXLocalizedString::getRaidBossName(77, name);
    EXPECT_EQ(name, "unchanged");
    KXLocalizedString::getRaidBossName(50, name);
    EXPECT_EQ(name, "Boss");
}

TEST_F(DisplayNameTest, CardNamesAndEffects) {
    EXPECT_EQ(KXLocalizedString::getCardSuffix(100), "CARD_FIRE");
    EXPECT_EQ(KXLocalizedString::getCardNameByID(100), "Fire");
    EXPECT_EQ(KXLocalizedString::getCardDescriptionByID(100), "Burns");
    EXPECT_EQ(KXLocalizedString::getCardNameByID(999), "");
    EXPECT_EQ(KXLocalizedString::getCardEffectNameByID(100), "Burn");
    EXPECT_EQ(KXLocalizedString::getCardEffectNameByID(103), "");
    EXPECT_EQ(KXLocalizedString::getCardEffectDescByID(100), "Burns for a while");
    EXPECT_EQ(KXLocalizedString::getCardEffectDescByID(103), "");
    // The building target wins when both are set: 11 gives Cannon although unit 3 is there too.
    // Card 101 has building 0 and so falls back to unit 3, Archer.
    EXPECT_EQ(KXLocalizedString::getCardEffectNameWithTargetByID(100), "Burn (Cannon)");
    EXPECT_EQ(KXLocalizedString::getCardEffectNameWithTargetByID(101), "Burn (Archer)");
    // Warrior is unit 1, the TargetValue2 of magic 8; the card's own targets, 11 and 3, are not
    // used.
    EXPECT_EQ(KXLocalizedString::getCardEffectNameWithTargetByID(102), "Mend (Warrior)");
    EXPECT_EQ(KXLocalizedString::getCardEffectNameWithTargetByID(103), "");
    // Cut to 127 bytes at most, never inside a character.
    EXPECT_EQ(KXLocalizedString::getCardEffectNameWithTargetByID(104), kLongName.substr(0, 126));
}

TEST_F(DisplayNameTest, HeroTextsByNumberedKeys) {
    EXPECT_EQ(KXLocalizedString::getHeroNameByID(5), "Rin");
    EXPECT_EQ(KXLocalizedString::getHeroSkillDescByID(2), "Dash");
    // The table has no job text for hero 5, so the placeholder appears even though the hero's name
    // is known.
    EXPECT_EQ(KXLocalizedString::getHeroJobNameByID(5), "-----");
}

}  // namespace
