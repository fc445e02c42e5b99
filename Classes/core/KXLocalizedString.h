#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/KXApi.h"

// Every text the game shows, looked up by key in the table read from "texts_ja.ls" (gzip text, one "key,text"
// line each), with tag substitution and the display names built from master data keys.
class KXLocalizedString {
public:
    static constexpr const char* kMissingText = "-----";
    static constexpr const char* kTableFile = "texts_ja.ls";

    // The text stays valid until the table is rebuilt (onChangeLocale): keep a copy across anything that may
    // switch the language. Look-ups allocate nothing.
    static const std::string& get(std::string_view key);
    static bool hasLocalizeKey(std::string_view key);
    static void onChangeLocale();
    static std::string getCurrentLanguage();
    static std::string getCurrentLanguageForAnalysis();
    static std::string getCurrentLanguageLocalizedText();

    static std::string replaceTextWithTag(const std::string& text, const std::string& tag, const std::string& value);
    static std::string replaceTextTag(const std::string& text);
    static std::string replaceWithCount(const std::string& text, int count);
    static std::string replaceWithNumber(const std::string& text, int number);
    static std::string replaceWithNumber(const std::string& text, double number, int decimals);
    static std::string replaceWithName(const std::string& text, const std::string& name);
    static std::string replaceWithResource(const std::string& text, int resourceType);
    static std::string getNetworkErrorMessage(const KXApi::ResponseData* response);
    // At most limit bytes, never cutting a UTF-8 character in two.
    static std::string truncatedText(std::string text, std::size_t limit);
    // Characters as the player sees them: every byte that does not continue a UTF-8 sequence starts one.
    static std::size_t characterCount(const std::string& text);

    // Local calendar texts of a Unix time; empty for 0 or less.
    static std::string formatedDate(int64_t unixSeconds);
    static std::string formatedDateSimple(int64_t unixSeconds);

    static std::string getUnitSuffix(int type);
    static std::string getBuildingSuffix(int type);
    static std::string getCardSuffix(int typeId);
    static std::string getUnitNameByID(int type);
    static std::string getUnitDescriptionByID(int type);
    static std::string getBuildingNameByID(int type);
    static std::string getBuildingDescriptionByID(int type);
    static std::string getWeedsName(int type);
    static void getRaidBossName(int type, std::string& out);
    static std::string storageNameByResourceType(int resourceType);
    static std::string getCardNameByID(int typeId);
    static std::string getCardDescriptionByID(int typeId);
    static std::string getCardEffectNameByID(int typeId);
    static std::string getCardEffectDescByID(int typeId);
    static std::string getCardEffectNameWithTargetByID(int typeId);
    static std::string getHeroNameByID(int id);
    static std::string getHeroDescByID(int id);
    static std::string getHeroJobNameByID(int id);
    static std::string getHeroSkillNameByID(int id);
    static std::string getHeroSkillDescByID(int id);
    static std::string getResourceText(int resourceType);
    static std::string getParamaterLabelByIndex(int index);
    static std::string getFavoriteTarget(int kind);
    // A random hint text; its category and index go to the outputs when they are given.
    static std::string getRandomHint(int* outCategory, int* outIndex);
};
