/*
 * Checks the packaged text table against its plain source and against the packaged master data.
 * The fixture points the file search at the resources directory and has the table read again; the
 * tests then look up texts by fixed key or by the ids found in the master tables. Most lookups
 * must give a text that is neither empty nor the placeholder, so a record added without its texts
 * fails here under its own name. The loaded table outlives a single test, which is why the fixture
 * reloads it at both ends.
 */
#include <Poco/InflatingStream.h>
#include <gtest/gtest.h>

#include <sstream>

#include "../CoreTestSupport.h"
#include "core/KXLocalizedString.h"

namespace {

// The texts and master data we package, read as the game reads them.
class PackagedTextsTest : public ::testing::Test {
protected:
    PackagedTextsTest() {
        // The search path has to be in place before the reload below, or the table would be looked
        // for elsewhere. The environment member is already built at this point, so this setting
        // comes after its own set-up.
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();
    }
    // Has the table read anew, so that packaged texts do not carry over into a later test in the
    // same process.
    ~PackagedTextsTest() override { KXLocalizedString::onChangeLocale(); }

    // Both checks are needed because lookups fail in two ways: an unknown card gives an empty
    // text, a key without an entry gives the placeholder. The second argument names the record in
    // the failure message.
    static void expectKnown(const std::string& text, const std::string& what) {
        EXPECT_FALSE(text.empty()) << what;
        EXPECT_NE(text, KXLocalizedString::kMissingText) << what;
    }

    coretest::CoreEnvironment m_env;
};

TEST_F(PackagedTextsTest, TheTableIsBuiltFromItsSource) {
    std::istringstream packaged(coretest::readFile(std::string(EMBERFALL_RESOURCES_DIR) + "/texts_ja.ls"));
    // The type must be given, since Poco expects the zlib format by default and the table is a
    // gzip file.
    Poco::InflatingInputStream inflating(packaged, Poco::InflatingStreamBuf::STREAM_GZIP);
    std::ostringstream text;
    text << inflating.rdbuf();
    // Compares the unpacked text, not the compressed bytes, which can differ for the same text
    // with the compressor's settings.
    EXPECT_EQ(text.str(), coretest::readFile(std::string(EMBERFALL_RESOURCES_DIR) + "/../tools/texts/texts_ja.txt"))
        << "run tools/build-texts";
}

TEST_F(PackagedTextsTest, EveryMasterRecordHasItsDisplayNames) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    // A TypeId can occur once per grade while its names depend on the id alone, so the same texts
    // may be checked more than once.
    for (const auto& unit : master->getCharacterTable()) {
        expectKnown(KXLocalizedString::getUnitNameByID(unit.TypeId), "unit " + unit.Type);
        expectKnown(KXLocalizedString::getUnitDescriptionByID(unit.TypeId), "unit " + unit.Type);
    }
    for (const auto& building : master->getBuildingTable()) {
        expectKnown(KXLocalizedString::getBuildingNameByID(building.TypeId), "building " + building.Type);
        expectKnown(KXLocalizedString::getBuildingDescriptionByID(building.TypeId), "building " + building.Type);
    }
    // Walks the ids from 1 until a record is missing, so weeds must be numbered without gaps: if 3
    // were absent, the loop would end after 2 and leave 4 unchecked.
    for (int weed = 1; master->getWeedsData(weed); ++weed)
        expectKnown(KXLocalizedString::getWeedsName(weed), "weed " + std::to_string(weed));
    for (const auto& card : master->getCardTable()) {
        const std::string what = "card " + std::to_string(card.TypeId);
        expectKnown(KXLocalizedString::getCardNameByID(card.TypeId), what);
        expectKnown(KXLocalizedString::getCardDescriptionByID(card.TypeId), what);
        if (card.MagicTypeId == 0) continue;  // experience and sale cards cast nothing
        expectKnown(KXLocalizedString::getCardEffectNameByID(card.TypeId), what);
        expectKnown(KXLocalizedString::getCardEffectDescByID(card.TypeId), what);
    }
    for (const auto& hero : master->getHeroTable()) {
        const std::string what = "hero " + std::to_string(hero.TypeId);
        expectKnown(KXLocalizedString::getHeroNameByID(hero.TypeId), what);
        expectKnown(KXLocalizedString::getHeroDescByID(hero.TypeId), what);
        expectKnown(KXLocalizedString::getHeroJobNameByID(hero.TypeId), what);
        // A hero with SkillId 0 has no skill texts to check. The skill lookups below use the
        // SkillId, not the hero's TypeId, so heroes may share them.
        if (hero.SkillId == 0) continue;
        expectKnown(KXLocalizedString::getHeroSkillNameByID(hero.SkillId), what);
        expectKnown(KXLocalizedString::getHeroSkillDescByID(hero.SkillId), what);
    }
    // Resource types run from 1 to 5; a number outside that range would give an empty text and
    // fail.
    for (int resource = 1; resource <= 5; ++resource)
        expectKnown(KXLocalizedString::getResourceText(resource), "resource " + std::to_string(resource));
}

TEST_F(PackagedTextsTest, CoreTextsArePackaged) {
    // hasLocalizeKey() also accepts an entry with an empty text, so this asks for less than
    // expectKnown() does.
    for (const char* key :
         {"UI_NET_ERROR_TITLE", "UI_NET_ERROR_CONTENT_WITH_ERROR_CODE", "UI_TIME_CONTENT_DAY", "UI_TIME_CONTENT_HOUR",
          "UI_TIME_CONTENT_MINUTES", "UI_TIME_CONTENT_SECOND", "UI_GLOBAL_CONTENT_TIMESTATE", "UI_LANG_JA"})
        EXPECT_TRUE(KXLocalizedString::hasLocalizeKey(key)) << key;
    // Fails if the packaged text lacks the <name> tag, because the replacement would then return
    // it unchanged and the player would see no code.
    EXPECT_EQ(KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_NET_ERROR_CONTENT_WITH_ERROR_CODE"), "E1")
                      .find("E1") != std::string::npos,
              true);
    // Needs at least one packaged hint, as the result is empty when there is none.
    EXPECT_FALSE(KXLocalizedString::getRandomHint(nullptr, nullptr).empty());
}

// The guild screens and the gem shop show these through the request families and the billing manager.
TEST_F(PackagedTextsTest, GuildAndPurchaseLimitTextsArePackaged) {
    for (const char* key : {"UI_CLAN_CONTENT_ANYONE", "UI_CLAN_CONTENT_CLOSED", "UI_CLAN_CONTENT_ROLEMEMBER",
                            "UI_CLAN_CONTENT_ROLELEADER", "UI_CLAN_CONTENT_ROLEADMIN", "UI_PURCHASE_VERIFY_NOLIMIT",
                            "UI_PURCHASE_LABEL_PURCHASE_PRICE"})
        EXPECT_TRUE(KXLocalizedString::hasLocalizeKey(key)) << key;
    // The price is filled in at this tag; without it the label would show no amount. A missing key
    // fails here as well, since the placeholder holds no tag.
    EXPECT_NE(KXLocalizedString::get("UI_PURCHASE_LABEL_PURCHASE_PRICE").find("<number>"), std::string::npos);
}

// The logos, the title and its popups, the asset download and the maintenance notice show these.
TEST_F(PackagedTextsTest, TitleScreenTextsArePackaged) {
    // Keys must match the table letter by letter, so rename one only together with its entry in
    // the text source and its users.
    const char* const keys[] = {"UI_TOP_UPDATE_TITLE",
                                "UI_TOP_UPDATE_CONTENT",
                                "UI_TOP_PENALTY_TITLE",
                                "UI_TOP_PENALTY_CONTENT",
                                "UI_BANNED_TITLE",
                                "UI_BANNED_CONTENT",
                                "UI_MIGRATION_TITLE_SUCCESS",
                                "UI_MIGRATION_CONTENT_SUCCESS",
                                "UI_MIGRATION_TITLE_FAILED",
                                "UI_MIGRATION_CONTENT_FAILED",
                                "UI_TOP_ALERT_ATTACKING_TITLE",
                                "UI_TOP_ALERT_ATTACKING_CONTENT",
                                "UI_TOP_ALERT_ATTACKING",
                                "UI_TOP_ALERT_ATTACKING_TIME",
                                "UI_FINISH_GAME_TITLE",
                                "UI_FINISH_GAME_CONTENT",
                                "UI_NET_ERROR_TITLE",
                                "UI_ANSWER_BUTTON_RETRY",
                                "UI_ANSWER_BUTTON_OK",
                                "UI_ANSWER_BUTTON_YES",
                                "UI_ANSWER_BUTTON_NO",
                                "UI_TIME_CONTENT_MINUTES",
                                "UI_TIME_CONTENT_SECOND",
                                "UI_ASSET_DOWNLOADING",
                                "UI_ASSET_DOWNLOADING_COMMENT",
                                "UI_ASSET_DOWNLOADING_NOTICE",
                                "UI_ASSET_SAVE_FAIL",
                                "UI_BATTLERESULT_ERROR_CONTENT",
                                "UI_MAINTENACE_TITLE",
                                "UI_MAINTENACE_CONTENT",
                                "UI_MAINTENANCE_LABEL_FINISHTIME",
                                "UI_MAINTENANCE_LABEL_REMAINING",
                                "UI_LOADING_LABEL_LOADINGSUFFIX"};
    // Stricter than asking whether the key exists, as an empty text fails too. The key doubles as
    // the failure message.
    for (const char* key : keys) expectKnown(KXLocalizedString::get(key), key);
    // The penalty notice fills in the change of cups.
    EXPECT_NE(KXLocalizedString::get("UI_TOP_PENALTY_CONTENT").find("<number>"), std::string::npos);
}

}  // namespace
