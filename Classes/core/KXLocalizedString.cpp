/*
 * Turns text keys into display text. The first look-up builds a process-wide table by inflating a
 * gzip file and splitting each line at its first comma; later look-ups use that map until
 * onChangeLocale replaces it. A key the table lacks yields a placeholder, and hasLocalizeKey
 * recognises an absent key by that same placeholder. The name functions take a numeric id, build a
 * key from it, mostly by way of a master-data record, and pass the key to get. The table and its
 * scratch key are shared without a lock, so look-ups must not run at the same time on two threads.
 */
#include "core/KXLocalizedString.h"

#include <Poco/InflatingStream.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "core/KXGameParameter.h"
#include "core/KXSaveData.h"
#include "engine/base/Random.h"
#include "engine/file/FileUtils.h"

namespace {

// The process-wide table, built on first use.
class KXLocalizedStringImpl {
public:
    KXLocalizedStringImpl() {
        m_scratchKey.reserve(kScratchKeyCapacity);
        load();
    }

    // The key is copied into the scratch text because the map looks up only by std::string; once the scratch
    // has grown to the longest key, a look-up allocates nothing.
    const std::string* find(std::string_view key) const {
        m_scratchKey.assign(key.data(), key.size());
        auto found = m_texts.find(m_scratchKey);
        // The pointer leads to the string inside the map, so it lives exactly as long as this
        // table does.
        return found == m_texts.end() ? nullptr : &found->second;
    }

private:
    static constexpr std::size_t kScratchKeyCapacity = 128;

    void load();
    void addLine(std::string& line);

    std::unordered_map<std::string, std::string> m_texts;
    // Mutable because find is const yet writes the key here; two overlapping look-ups would
    // overwrite each other's key.
    mutable std::string m_scratchKey;
};

// Lives for the process, so a missing text stays valid whatever happens to the table.
const std::string& missingText() {
    static const std::string text = KXLocalizedString::kMissingText;
    return text;
}

// Null before the first look-up and for a moment inside onChangeLocale; table() takes null as the
// signal to read the file.
std::unique_ptr<KXLocalizedStringImpl> s_table;

const KXLocalizedStringImpl& table() {
    if (!s_table) s_table = std::make_unique<KXLocalizedStringImpl>();
    return *s_table;
}

// The search resumes behind the inserted value, so a tag inside the value is not expanded again.
// The tag must not be empty, because an empty one matches at every position and the loop would not
// advance through the original text.
std::string replaceAll(std::string text, const std::string& tag, const std::string& value) {
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
    return text;
}

// Only the first comma separates, so the text may contain more of them: "KEY,Hi, you<br>Bye"
// stores "Hi, you", a newline and "Bye" under "KEY". A line without a comma is skipped, and a
// repeated key keeps its last text.
void KXLocalizedStringImpl::addLine(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) return;
    m_texts[line.substr(0, comma)] = KXLocalizedString::replaceTextTag(line.substr(comma + 1));
}

// A damaged stream keeps the lines read before the damage.
void KXLocalizedStringImpl::load() {
    std::string compressed;
    // Without the file the table stays empty and each key reads as missing; the file is not tried
    // again until onChangeLocale, since the empty table counts as built.
    if (!engine::FileUtils::getInstance()->readFile(KXLocalizedString::kTableFile, compressed)) return;
    try {
        std::istringstream source(compressed);
        Poco::InflatingInputStream inflating(source, Poco::InflatingStreamBuf::STREAM_GZIP);
        std::string line;
        while (std::getline(inflating, line)) addLine(line);
    } catch (...) {
    }
}

std::string upperCased(std::string text) {
    // Taking the byte as unsigned char matters: toupper is undefined for negative values, which a
    // plain char can hold in UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string formatted(const char* format, int value) {
    // The longest pattern used here, "CSV_CARD_DESCRIPTION2_MAGIC_", has 28 characters; with an
    // 11-character integer and the terminator it needs 40 bytes. snprintf would cut a longer key
    // silently.
    char key[64];
    std::snprintf(key, sizeof(key), format, value);
    return key;
}

const KXCardListData* cardRecord(int typeId) {
    return KXGameParameter::sharedParameter()->getCardListData(typeId);
}

std::string localDate(int64_t unixSeconds, const char* format) {
    if (unixSeconds <= 0) return std::string();
    auto seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The longest result of the two formats in use, such as "12/31 23:59", takes 12 bytes with its
    // terminator; a longer format needs this size checked.
    char text[32];
    std::strftime(text, sizeof(text), format, &local);
    return text;
}

// The number of consecutive keys of the pattern for 1, 2, 3, ...
int countKeys(const std::function<std::string(int)>& keyOf) {
    // Counting stops at the first gap: with keys 1, 2, 3 and 5 in the table the result is 3, and
    // key 5 is not reached.
    int n = 0;
    while (KXLocalizedString::hasLocalizeKey(keyOf(n + 1))) ++n;
    return n;
}

}  // namespace

std::string KXLocalizedString::truncatedText(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // text[limit] is the first byte to be cut off. While it continues a character, the cut moves
    // back to that character's lead byte: two three-byte characters with limit 4 go from 4 to 3,
    // which keeps the first one whole.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::size_t KXLocalizedString::characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

const std::string& KXLocalizedString::get(std::string_view key) {
    const std::string* text = table().find(key);
    return text ? *text : missingText();
}

// Compares contents, so a key whose stored text equals the placeholder also counts as absent.
bool KXLocalizedString::hasLocalizeKey(std::string_view key) {
    return get(key) != missingText();
}

void KXLocalizedString::onChangeLocale() {
    // The reset comes first so that table() finds null and reads the file again. References handed
    // out by get for existing keys die here.
    s_table.reset();
    table();
}

std::string KXLocalizedString::getCurrentLanguage() {
    return "ja";
}

// Follows the language number in the save data, unlike getCurrentLanguage, whose answer is fixed,
// so the two can differ.
std::string KXLocalizedString::getCurrentLanguageForAnalysis() {
    switch (KXSaveData::sharedData()->getLanguageType()) {
        case 0:
            return "en";
        case 1:
            return "zh";
        case 8:
            return "ko";
        case 9:
            return "ja";
        default:
            return "unknown";
    }
}

std::string KXLocalizedString::getCurrentLanguageLocalizedText() {
    const std::string language = getCurrentLanguage();
    if (language == "ja") return get("UI_LANG_JA");
    if (language == "ko") return get("UI_LANG_KO");
    if (language == "ch") return get("UI_LANG_CH");
    return get("UI_LANG_EN");
}

// Replaces the first occurrence only: "<count>/<count>" with 5 becomes "5/<count>". The empty tag
// is excluded because find would report it at position 0 and the value would be put in front of
// the text.
std::string KXLocalizedString::replaceTextWithTag(const std::string& text, const std::string& tag,
                                                  const std::string& value) {
    std::size_t at = text.find(tag);
    if (tag.empty() || at == std::string::npos) return text;
    std::string replaced = text;
    replaced.replace(at, tag.size(), value);
    return replaced;
}

// addLine runs this on each text while loading, so what get returns already has its line breaks.
std::string KXLocalizedString::replaceTextTag(const std::string& text) {
    return replaceAll(text, "<br>", "\n");
}

std::string KXLocalizedString::replaceWithCount(const std::string& text, int count) {
    return replaceTextWithTag(text, "<count>", std::to_string(count));
}

std::string KXLocalizedString::replaceWithNumber(const std::string& text, int number) {
    return replaceTextWithTag(text, "<number>", std::to_string(number));
}

std::string KXLocalizedString::replaceWithNumber(const std::string& text, double number, int decimals) {
    // Room for the largest double: 309 digits, a sign, the point and the 20 decimals that the
    // clamp allows make 331 characters.
    char value[512];
    std::snprintf(value, sizeof(value), "%.*f", std::clamp(decimals, 0, 20), number);
    return replaceTextWithTag(text, "<number>", value);
}

std::string KXLocalizedString::replaceWithName(const std::string& text, const std::string& name) {
    return replaceTextWithTag(text, "<name>", name);
}

// An unknown type gives an empty name, so the tag is removed and nothing takes its place.
std::string KXLocalizedString::replaceWithResource(const std::string& text, int resourceType) {
    return replaceTextWithTag(text, "<resource>", getResourceText(resourceType));
}

std::string KXLocalizedString::getNetworkErrorMessage(const KXApi::ResponseData* response) {
    // The error code goes into the text's "<name>" tag.
    return replaceWithName(get("UI_NET_ERROR_CONTENT_WITH_ERROR_CODE"), KXApi::getErrorCode(response));
}

std::string KXLocalizedString::formatedDate(int64_t unixSeconds) {
    return localDate(unixSeconds, "%m/%d %H:%M");
}

std::string KXLocalizedString::formatedDateSimple(int64_t unixSeconds) {
    return localDate(unixSeconds, "%m/%d");
}

// Upper case matches the table's keys: a Type of "archer" leads to "CSV_UNITS_NAME_ARCHER".
// Without a record the suffix is empty, and the name look-ups then search for the bare prefix.
std::string KXLocalizedString::getUnitSuffix(int type) {
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type, 1);
    return record ? upperCased(record->Type) : std::string();
}

std::string KXLocalizedString::getBuildingSuffix(int type) {
    const auto* record = KXGameParameter::sharedParameter()->getBuildingData(type, 1);
    return record ? upperCased(record->Type) : std::string();
}

std::string KXLocalizedString::getCardSuffix(int typeId) {
    const auto* record = cardRecord(typeId);
    return record ? upperCased(record->CardType) : std::string();
}

std::string KXLocalizedString::getUnitNameByID(int type) {
    return get("CSV_UNITS_NAME_" + getUnitSuffix(type));
}

std::string KXLocalizedString::getUnitDescriptionByID(int type) {
    return get("CSV_UNITS_INFO_" + getUnitSuffix(type));
}

std::string KXLocalizedString::getBuildingNameByID(int type) {
    return get("CSV_BUILDINGS_NAME_" + getBuildingSuffix(type));
}

std::string KXLocalizedString::getBuildingDescriptionByID(int type) {
    return get("CSV_BUILDINGS_INFO_" + getBuildingSuffix(type));
}

// Weeds have their own records but share the key prefix of the buildings. An unknown type gives an
// empty string, not the placeholder.
std::string KXLocalizedString::getWeedsName(int type) {
    const auto* record = KXGameParameter::sharedParameter()->getWeedsData(type);
    return record ? get("CSV_BUILDINGS_NAME_" + upperCased(record->Type)) : std::string();
}

void KXLocalizedString::getRaidBossName(int type, std::string& out) {
    // Without a record the output keeps what the caller put there, so set it beforehand.
    if (KXGameParameter::sharedParameter()->getBuildingData(type, 1)) out = getBuildingNameByID(type);
}

std::string KXLocalizedString::storageNameByResourceType(int resourceType) {
    switch (resourceType) {
        case 2:
            return getBuildingNameByID(6);
        case 1:
            return getBuildingNameByID(4);
        // Every type but 1 and 2 ends here, unknown ones included.
        default:
            return getBuildingNameByID(23);
    }
}

std::string KXLocalizedString::getCardNameByID(int typeId) {
    const auto* record = cardRecord(typeId);
    // The record's CardType is the table key itself and is used as it stands; only getCardSuffix
    // changes its case.
    return record ? get(record->CardType) : std::string();
}

std::string KXLocalizedString::getCardDescriptionByID(int typeId) {
    const auto* record = cardRecord(typeId);
    return record ? get(record->CardDescription) : std::string();
}

std::string KXLocalizedString::getCardEffectNameByID(int typeId) {
    const auto* record = cardRecord(typeId);
    // A MagicTypeId of 0 marks a card without an effect. getCardEffectNameWithTargetByID relies on
    // the empty result to stop early.
    if (!record || record->MagicTypeId == 0) return std::string();
    const auto* magic = KXGameParameter::sharedParameter()->getMagicCardData(record->MagicTypeId);
    return magic ? get(magic->MagicType) : std::string();
}

std::string KXLocalizedString::getCardEffectDescByID(int typeId) {
    const auto* record = cardRecord(typeId);
    if (!record || record->MagicTypeId == 0) return std::string();
    // Built from the id alone, so the magic record need not exist; an id without a text gives the
    // placeholder.
    return get(formatted("CSV_CARD_DESCRIPTION2_MAGIC_%d", record->MagicTypeId));
}

std::string KXLocalizedString::getCardEffectNameWithTargetByID(int typeId) {
    std::string name = getCardEffectNameByID(typeId);
    if (name.empty()) return name;
    // Not null here: a non-empty name means getCardEffectNameByID found this same record.
    const auto* record = cardRecord(typeId);
    std::string target;
    // For a role other than 1 the card itself names the target, a building before a unit. Role 1
    // takes it from the magic record, and only for TargetType 4.
    if (record->RoleId != 1) {
        if (record->TargetBuildingType > 0)
            target = getBuildingNameByID(record->TargetBuildingType);
        else if (record->TargetCharacterType > 0)
            target = getUnitNameByID(record->TargetCharacterType);
    } else {
        const auto* magic = KXGameParameter::sharedParameter()->getMagicCardData(record->MagicTypeId);
        if (magic && magic->TargetType == 4 && magic->TargetValue2 != 0) target = getUnitNameByID(magic->TargetValue2);
    }
    std::string result = target.empty() ? name : name + " (" + target + ")";
    // Cuts to 127 bytes, not characters, so a long name can lose its closing bracket.
    return truncatedText(result, 127);
}

// The hero texts need no master record: id 7 reads "HERO_NAME_7", and an id without a text gives
// the placeholder.
std::string KXLocalizedString::getHeroNameByID(int id) {
    return get(formatted("HERO_NAME_%d", id));
}
std::string KXLocalizedString::getHeroDescByID(int id) {
    return get(formatted("HERO_INFO_%d", id));
}
std::string KXLocalizedString::getHeroJobNameByID(int id) {
    return get(formatted("HERO_JOB_NAME_%d", id));
}
std::string KXLocalizedString::getHeroSkillNameByID(int id) {
    return get(formatted("HERO_SKILL_NAME_%d", id));
}
std::string KXLocalizedString::getHeroSkillDescByID(int id) {
    return get(formatted("HERO_SKILL_INFO_%d", id));
}

std::string KXLocalizedString::getResourceText(int resourceType) {
    static const char* const kKeys[] = {"UI_STRING_CONTENT_ETHER", "UI_STRING_CONTENT_GOLD", "UI_STRING_CONTENT_GEMS",
                                        "UI_STRING_CONTENT_SOUL", "UI_STRING_CONTENT_ELIXIR"};
    // Types count from 1 and the array from 0, so type 2 reads kKeys[1]. The upper bound must grow
    // together with the array.
    if (resourceType < 1 || resourceType > 5) return std::string();
    return get(kKeys[resourceType - 1]);
}

std::string KXLocalizedString::getParamaterLabelByIndex(int index) {
    switch (index) {
        case 1:
            return get("UI_CARD_LABEL_ATTACK");
        case 2:
            return get("UI_CARD_LABEL_ATTACKSPEED");
        case 3:
            return get("UI_CARD_LABEL_ATTACKRANGE");
        default:
            return "HP";
    }
}

std::string KXLocalizedString::getFavoriteTarget(int kind) {
    switch (kind) {
        case 1:
        case 5:
            return get("UI_TROOPSUPGRADE_CONTENT_TARGETANY");
        case 2:
            return get("UI_SHOP_CONTENT_RESOURCES");
        case 3:
            return get("UI_SHOP_CONTENT_DEFENCES");
        case 4:
            return getBuildingNameByID(11);
        default:
            return std::string();
    }
}

std::string KXLocalizedString::getRandomHint(int* outCategory, int* outIndex) {
    int categories = countKeys([](int n) { return formatted("UI_HINT_%d", n); });
    if (categories == 0) return std::string();
    // The added 1 turns a zero-based draw into a key number, as the keys count from 1.
    int category = static_cast<int>(engine::Random::uniform(static_cast<uint32_t>(categories))) + 1;
    auto entryKey = [category](int n) {
        return "UI_HINT_" + std::to_string(category) + "_" + std::to_string(n) + "_CONTENT";
    };
    int entries = countKeys(entryKey);
    // An early return leaves both outputs untouched, so callers must check for the empty text
    // before reading them.
    if (entries == 0) return std::string();
    int index = static_cast<int>(engine::Random::uniform(static_cast<uint32_t>(entries))) + 1;
    if (outCategory) *outCategory = category;
    if (outIndex) *outIndex = index;
    return get(entryKey(index));
}
