/*
 * Holds the game's master data together with the building counts, castle limits and locks that are
 * checked against it. Constants and user levels are read when the shared instance is created; the
 * other tables are parsed on first use and then kept, and a failed load is tried again on the next
 * request. Lookups return pointers into the record vectors, so a filled vector must not be
 * resized. loadCastleData sets the caps and the castle level, while addDoneBuildCount keeps the
 * built counts next to them. Until a castle level is loaded, isSatisfyCastle is false.
 */
#include "core/KXGameParameter.h"

#include <Poco/Exception.h>
#include <Poco/InflatingStream.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/KXBuildingType.h"
#include "core/KXJson.h"
#include "core/KXMasterField.h"
#include "core/KXUserStatus.h"
#include "engine/base/Random.h"
#include "engine/file/FileUtils.h"

namespace {

KXGameParameter* s_instance = nullptr;

constexpr const char* kHeroCampName = "HeroCamp";
constexpr int kFirstShopType = 1;
constexpr int kLastShopType = 29;
constexpr int kNoCastleLevel = 100;

// Hands the parser's events to the document, refusing to open containers deeper than any master file nests:
// the recursive parser is the fast one, and the limit bounds its stack whatever a downloaded file holds.
class NestingLimitedDocument {
public:
    explicit NestingLimitedDocument(rapidjson::Document& document) : m_document(document) {}

    // The reader drives these handlers by name, and a false result stops the parse. Everything but
    // the opening of containers is passed to the document unchanged.
    bool Null() { return m_document.Null(); }
    bool Bool(bool value) { return m_document.Bool(value); }
    bool Int(int value) { return m_document.Int(value); }
    bool Uint(unsigned value) { return m_document.Uint(value); }
    bool Int64(int64_t value) { return m_document.Int64(value); }
    bool Uint64(uint64_t value) { return m_document.Uint64(value); }
    bool Double(double value) { return m_document.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return open() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        // Objects and arrays share one depth count, so each end event has to undo its start event,
        // or a long flat file would reach the limit.
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return open() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_document.EndArray(elements);
    }

private:
    static constexpr int kMaxNesting = 64;

    // The 64th open container still passes and the 65th returns false. The document never sees the
    // refused one, because && skips its start call.
    bool open() { return ++m_depth <= kMaxNesting; }

    rapidjson::Document& m_document;
    int m_depth = 0;
};

// A master file holds one object. It is parsed in place, up to the terminating null: the document's texts then
// point into the file's bytes, which must live as long as the document. A null byte inside makes the file
// unreadable, and the bytes of a byte-order mark are passed over one by one, as the parser's own file reading
// does.
bool parseMaster(std::string& text, rapidjson::Document& document) {
    if (std::memchr(text.data(), '\0', text.size())) return false;
    // For an empty file this points at the string's terminating null, so the parser meets an empty
    // document and reports an error.
    char* start = &text[0];
    for (unsigned char mark : {0xEFu, 0xBBu, 0xBFu}) {
        if (static_cast<unsigned char>(*start) == mark) ++start;
    }
    rapidjson::InsituStringStream stream(start);
    bool parsed = false;
    auto parse = [&stream, &parsed](rapidjson::Document& target) {
        NestingLimitedDocument limited(target);
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseInsituFlag>(stream, limited).IsError();
        return parsed;
    };
    // Populate moves the parsed value into the document's root only when the functor returns true.
    // It does not report the outcome itself, so parsed carries it out of the lambda.
    document.Populate(parse);
    return parsed && document.IsObject();
}

// A master file as a parsed document; rows is its array under the key, null when the file is missing, does not
// parse or has no such array.
struct MasterFile {
    // Declared before document so that it is destroyed after it. The pointer also keeps the bytes
    // at one address.
    std::unique_ptr<std::string> data;
    rapidjson::Document document;
    const rapidjson::Value* rows = nullptr;

    MasterFile(const char* name, const char* key) : data(KXGameParameter::loadFileData(name)) {
        // rows stays null on each failure, so callers need to test only that. It points into
        // document and must not be used once this MasterFile is gone.
        if (!data || !parseMaster(*data, document)) return;
        auto it = document.FindMember(key);
        if (it != document.MemberEnd() && it->value.IsArray()) rows = &it->value;
    }
};

// Makes one record per row and drops none: a row with missing keys still takes a place in the
// table. Indexes or sorting are left to the caller.
template <typename Record>
void readAllRows(const rapidjson::Value& rows, std::vector<Record>& table) {
    table.clear();
    table.reserve(rows.Size());
    for (const auto& row : rows.GetArray()) {
        table.emplace_back();
        table.back().readFromJson(row);
    }
}

// Unit and building rows without a TypeId or Grade are dropped; a repeated (TypeId, Grade) keeps the first row.
template <typename Record, typename Index>
void readIndexedRows(const rapidjson::Value& rows, std::vector<Record>& table, Index& index) {
    // The index goes first, because its pointers refer to records in the table.
    index.clear();
    table.clear();
    // The index stores addresses of the table's elements, so the vector must never reallocate
    // while rows are added. One slot per row is the upper bound, since rows can only be dropped.
    table.reserve(rows.Size());
    for (const auto& row : rows.GetArray()) {
        Record record;
        record.readFromJson(row);
        if (record.TypeId == -1 || record.Grade == -1) continue;
        if (index.count(std::make_pair(record.TypeId, record.Grade))) continue;
        table.push_back(std::move(record));
        // Inserted only after the move into the table, so that the index points at the lasting
        // record and not at the local one.
        index.insert(&table.back());
    }
}

// The whole line must be one number in int range: "12x", " 12", "+12" and "" all fail, as
// from_chars skips no blanks and the end pointer has to match.
bool parseStrictInt(const std::string& line, int& value) {
    const char* end = line.data() + line.size();
    auto result = std::from_chars(line.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !line.empty();
}

// The gzip trailer ends with the text's length modulo 2^32.
uint32_t trailerLength(const std::string& compressed) {
    // The four bytes are stored lowest first: 10 27 00 00 in hex reads as 0x2710, or 10000. At
    // least four bytes must be there, which inflateGzip checks beforehand.
    const auto* end = reinterpret_cast<const unsigned char*>(compressed.data() + compressed.size());
    return static_cast<uint32_t>(end[-4]) | static_cast<uint32_t>(end[-3]) << 8 | static_cast<uint32_t>(end[-2]) << 16 |
           static_cast<uint32_t>(end[-1]) << 24;
}

// An unreadable or truncated archive counts as no archive: the inflater stops quietly where the data ends, so
// the length in the trailer tells a cut-off file from a whole one.
bool inflateGzip(const std::string& compressed, std::string& text) {
    constexpr std::size_t kSmallestGzip = 18;  // header and trailer
    if (compressed.size() < kSmallestGzip) return false;
    try {
        std::istringstream source(compressed);
        Poco::InflatingInputStream inflater(source, Poco::InflatingStreamBuf::STREAM_GZIP);
        std::ostringstream out;
        out << inflater.rdbuf();
        if (inflater.bad()) return false;
        // The text is handed over before the length check, so the caller must ignore it when false
        // is returned.
        text = out.str();
        // The cast cuts the size to 32 bits, to match the modulo in the trailer.
        return static_cast<uint32_t>(text.size()) == trailerLength(compressed);
    } catch (const Poco::Exception&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// A null dictionary reads as 0, so a castle entry that is not an object yields caps and costs of 0
// instead of a crash.
int textInt(const engine::Dictionary* dictionary, const char* key) {
    return dictionary ? dictionary->valueForKey(key)->intValue() : 0;
}

}  // namespace

// Records are ordered by TypeId and then by Grade, so (2, 9) comes before (3, 1). The overloads
// taking a pair let the index be searched by key without building a record. All three must keep
// the same order, or lookups miss.
bool KXGameParameter::CharacterDataComp::operator()(const CharacterData* a, const CharacterData* b) const {
    return std::make_pair(a->TypeId, a->Grade) < std::make_pair(b->TypeId, b->Grade);
}
bool KXGameParameter::CharacterDataComp::operator()(const CharacterData* a, const std::pair<int, int>& key) const {
    return std::make_pair(a->TypeId, a->Grade) < key;
}
bool KXGameParameter::CharacterDataComp::operator()(const std::pair<int, int>& key, const CharacterData* b) const {
    return key < std::make_pair(b->TypeId, b->Grade);
}
// The same order as for units, again with mixed overloads for searching by (TypeId, Grade).
bool KXGameParameter::BuildingDataComp::operator()(const BuildingData* a, const BuildingData* b) const {
    return std::make_pair(a->TypeId, a->Grade) < std::make_pair(b->TypeId, b->Grade);
}
bool KXGameParameter::BuildingDataComp::operator()(const BuildingData* a, const std::pair<int, int>& key) const {
    return std::make_pair(a->TypeId, a->Grade) < key;
}
bool KXGameParameter::BuildingDataComp::operator()(const std::pair<int, int>& key, const BuildingData* b) const {
    return key < std::make_pair(b->TypeId, b->Grade);
}

KXGameParameter* KXGameParameter::sharedParameter() {
    if (!s_instance) {
        // The pointer is set before loading starts, so a sharedParameter call made during
        // loadConstant would get this instance and not create a second one.
        s_instance = new KXGameParameter();
        s_instance->loadConstant();
    }
    return s_instance;
}

// Record pointers and table references handed out earlier end with the instance. The next
// sharedParameter call starts over with empty counts, locks and castle limits.
void KXGameParameter::destroy() {
    delete s_instance;
    s_instance = nullptr;
}

KXGameParameter::~KXGameParameter() {
    // Balances the retain in loadCastleData.
    engine::safeRelease(m_castleUnlockList);
}

std::unique_ptr<std::string> KXGameParameter::loadFileData(const std::string& name) {
    auto contents = std::make_unique<std::string>();
    if (!engine::FileUtils::getInstance()->readFile(name, *contents)) return nullptr;
    return contents;
}

const std::string& KXGameParameter::getCommitHash() {
    // An empty text means "not read yet", so an empty file is read again on each call, while the
    // dashes for an unreadable one are kept.
    if (m_commitHash.empty()) {
        std::unique_ptr<std::string> data = loadFileData("_hash");
        m_commitHash = data ? *data : "--------";
    }
    return m_commitHash;
}

void KXGameParameter::loadConstant() {
    loadRequiredXp();
    // Zeroing comes before the early returns, so each constant is 0 when the file is missing or
    // does not parse.
    std::fill(std::begin(m_constants), std::end(m_constants), 0);
    std::unique_ptr<std::string> data = loadFileData("constants.json");
    if (!data) return;
    rapidjson::Document document;
    if (!parseMaster(*data, document)) return;
    // Gives the reference below something to bind to when the file has no "constants" member.
    static const rapidjson::Value kNoObject;
    auto it = document.FindMember("constants");
    const rapidjson::Value& constants = it == document.MemberEnd() ? kNoObject : it->value;
// KX_GAME_CONSTANTS applies this to each name in its list. The one name makes both the kConstant
// index and the JSON key, so renaming a constant also changes the key that is looked up.
#define KX_CONSTANT_READ(key) m_constants[kConstant##key] = KXMasterField::readInt(constants, #key);
    KX_GAME_CONSTANTS(KX_CONSTANT_READ)
#undef KX_CONSTANT_READ
}

void KXGameParameter::loadRequiredXp() {
    std::unique_ptr<std::string> data = loadFileData("user_levels.dat");
    std::string text;
    // Failure leaves the table as it was. If it was never filled, getRequiredXp answers
    // kNoRequiredXp for every level.
    if (!data || !inflateGzip(*data, text)) return;
    m_requiredXp.clear();
    m_requiredXp.reserve(256);
    // Level 0 needs nothing. This entry also shifts the file by one, so its first line belongs to
    // level 1 and line n to level n.
    m_requiredXp.push_back(0);
    std::istringstream lines(text);
    std::string line;
    int value = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The first line that is not a plain number, even a blank one, ends the table, and later
        // lines are ignored. Skipping it instead would shift all following levels.
        if (!parseStrictInt(line, value)) break;
        m_requiredXp.push_back(value);
    }
}

bool KXGameParameter::loadCharacterData() {
    // A filled index doubles as the "already loaded" mark.
    if (!m_characterIndex.empty()) return true;
    MasterFile file("units.json", "units");
    if (!file.rows) return false;
    readIndexedRows(*file.rows, m_characters, m_characterIndex);
    return true;
}

bool KXGameParameter::loadBuildingData() {
    if (!m_buildingIndex.empty()) return true;
    MasterFile file("buildings.json", "buildings");
    if (!file.rows) return false;
    readIndexedRows(*file.rows, m_buildings, m_buildingIndex);
    m_buildCounts.reserve(m_buildCounts.size() + m_buildings.size());
    // All grades of a kind share the count under their Type name. emplace leaves an existing entry
    // alone, so counts and caps already there are not reset.
    for (const BuildingData& record : m_buildings) m_buildCounts.emplace(record.Type, BuildingNum());
    return true;
}

bool KXGameParameter::loadWeedsData() {
    if (!m_weeds.empty()) return true;
    MasterFile file("weeds.json", "weeds");
    if (!file.rows) return false;
    readAllRows(*file.rows, m_weeds);
    return true;
}

bool KXGameParameter::loadHeroData() {
    if (!m_heroes.empty()) return true;
    MasterFile file("hero.json", "hero");
    if (!file.rows) return false;
    readAllRows(*file.rows, m_heroes);
    // Sorted once after loading, since getHeroData looks heroes up with KXHeroData::search on this
    // table.
    KXHeroData::sort(m_heroes);
    return true;
}

bool KXGameParameter::loadHeroSkillData() {
    if (!m_heroSkills.empty()) return true;
    MasterFile file("hero_skill.json", "hero_skill");
    if (!file.rows) return false;
    readAllRows(*file.rows, m_heroSkills);
    KXHeroSkillData::sort(m_heroSkills);
    return true;
}

bool KXGameParameter::loadHeroCampData() {
    if (!m_heroCamps.empty()) return true;
    MasterFile file("hero_camp.json", "hero_camp");
    if (!file.rows) return false;
    readAllRows(*file.rows, m_heroCamps);
    KXHeroCampData::sort(m_heroCamps);
    return true;
}

bool KXGameParameter::loadHeroExpTable() {
    if (!m_heroExp.empty()) return true;
    MasterFile file("hero_experience.json", "hero_experience");
    if (!file.rows) return false;
    const auto rows = file.rows->GetArray();
    // The file's rows are turned round: the outer index is the column and the inner one the row.
    // Column 0 holds the values of the key "TypeId1", which is why the key uses column + 1.
    m_heroExp.assign(kHeroExpColumns, std::vector<int>(rows.Size()));
    for (int column = 0; column < kHeroExpColumns; ++column) {
        char key[16];
        std::snprintf(key, sizeof key, "TypeId%d", column + 1);
        for (rapidjson::SizeType row = 0; row < rows.Size(); ++row) {
            const int value = KXMasterField::readInt(rows[row], key);
            // Only the first row may need nothing; a 0 further down marks a level the column does not reach.
            m_heroExp[column][row] = (value == 0 && row > 0) ? -1 : value;
        }
    }
    return true;
}

bool KXGameParameter::loadCardList() {
    if (!m_cards.empty()) return true;
    MasterFile rarities("card_rarity.json", "card_rarity");
    // Leaving before the cards are read keeps m_cards empty, so a later call tries both files
    // again and no card is kept without its rarity table.
    if (!rarities.rows) return false;
    std::unordered_map<int, int> maxLevelByRarity;
    for (const auto& row : rarities.rows->GetArray()) {
        // emplace keeps the first row when a RareId is repeated.
        maxLevelByRarity.emplace(KXMasterField::readInt(row, "RareId"), KXMasterField::readInt(row, "DefaultMaxLevel"));
    }
    MasterFile cards("cards.json", "cards");
    if (!cards.rows) return false;
    readAllRows(*cards.rows, m_cards);
    m_cardIndex.clear();
    m_cardIndex.reserve(m_cards.size());
    for (KXCardListData& card : m_cards) {
        auto rarity = maxLevelByRarity.find(card.Rarity);
        // A card whose rarity has no row keeps a DefaultMaxLevel of 0.
        if (rarity != maxLevelByRarity.end()) card.DefaultMaxLevel = rarity->second;
        // The index points into m_cards, so it is built only after readAllRows has filled the
        // vector. With a repeated TypeId the first card is the one found.
        m_cardIndex.emplace(card.TypeId, &card);
    }
    return true;
}

bool KXGameParameter::loadMagicCardData() {
    if (!m_magics.empty()) return true;
    MasterFile file("magic.json", "magic");
    if (!file.rows) return false;
    readAllRows(*file.rows, m_magics);
    m_magicIndex.clear();
    m_magicIndex.reserve(m_magics.size());
    // As with the cards, these addresses hold only while m_magics keeps its size, and the first
    // row of a repeated MagicTypeId wins.
    for (const KXMagicCardData& magic : m_magics) m_magicIndex.emplace(magic.MagicTypeId, &magic);
    return true;
}

bool KXGameParameter::loadCardData() {
    // The magic table is tried only after the cards have loaded; a failure there leaves the cards
    // usable.
    return loadCardList() && loadMagicCardData();
}

void KXGameParameter::loadCastleData(int level) {
    // Level 0 is read as level 1, which also keeps the index below from going under zero.
    if (level == 0) level = 1;
    std::unique_ptr<std::string> data = loadFileData("castle.json");
    if (!data || level < 1) return;
    engine::Dictionary* root = KXJson::parseJsonToDictionary(*data);
    auto* castle = root ? dynamic_cast<engine::Array*>(root->objectForKey("castle")) : nullptr;
    // On this and the earlier returns, the previous caps, costs and castle level all stay in
    // force.
    if (!castle || castle->count() == 0) return;
    // A level past the table keeps the limits of the last level the table knows.
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(level) - 1, castle->count() - 1);
    auto* entry = dynamic_cast<engine::Dictionary*>(castle->objectAtIndex(index));
    // next is null at the last level of the table, where nothing more can be unlocked. With 10
    // entries, level 12 gives min(11, 9) = 9, and index 10 does not exist.
    auto* next =
        index + 1 < castle->count() ? dynamic_cast<engine::Dictionary*>(castle->objectAtIndex(index + 1)) : nullptr;
    if (m_castleUnlockList) {
        // The array object is reused, so whoever holds it sees the new contents.
        m_castleUnlockList->removeAllObjects();
    } else {
        m_castleUnlockList = engine::Array::create();
        m_castleUnlockList->retain();
    }
    for (int type = 1;; ++type) {
        const BuildingData* record = getBuildingData(type, 1);
        // The walk ends at the first id without a grade 1 row, so type ids must run on without a
        // gap for later kinds to get their caps.
        if (!record) break;
        const int cap = textInt(entry, record->Type.c_str());
        m_buildCounts[record->Type].cap = static_cast<int16_t>(cap);
        // The cap is already stored at this point; only the preview of the next level is skipped.
        if (!next) continue;
        const int nextCap = textInt(next, record->Type.c_str());
        if (nextCap == cap) continue;
        auto* unlock = engine::Dictionary::create();
        unlock->setObject(engine::String::create(std::to_string(type)), "type");
        // A cap of 2 that becomes 4 at the next level is listed with a count of "2".
        unlock->setObject(engine::String::create(std::to_string(nextCap - cap)), "count");
        m_castleUnlockList->addObject(unlock);
    }
    // Hero camps are limited under this one name, the same that buildNumForType looks up for them,
    // so it is set apart from the loop over the kinds' own Type names.
    m_buildCounts[kHeroCampName].cap = static_cast<int16_t>(textInt(entry, kHeroCampName));
    m_matchCost = textInt(entry, "MatchCost");
    m_maxDeckCost = textInt(entry, "MaxDeckCost");
    // Set after the limits and kept as asked for, not cut to the table's length: level 12 of a
    // 10-entry table stays 12 for isSatisfyCastle.
    m_castleLevel = level;
}

const KXGameParameter::CharacterData* KXGameParameter::getCharacterData(int type, int grade) {
    if (m_characterIndex.empty() && !loadCharacterData()) return nullptr;
    auto it = m_characterIndex.find(std::make_pair(type, grade));
    return it == m_characterIndex.end() ? nullptr : *it;
}

const KXGameParameter::CharacterData* KXGameParameter::getCharacterData(int type) {
    // Without a grade, the unit's data is that of the player's current grade for it.
    return getCharacterData(type, KXUserStatus::sharedStatus()->getCharacterGrade(type));
}

const KXGameParameter::BuildingData* KXGameParameter::getBuildingData(int type, int grade) {
    if (m_buildingIndex.empty() && !loadBuildingData()) return nullptr;
    auto it = m_buildingIndex.find(std::make_pair(type, grade));
    return it == m_buildingIndex.end() ? nullptr : *it;
}

const KXGameParameter::WeedsData* KXGameParameter::getWeedsData(int type) {
    if (m_weeds.empty() && !loadWeedsData()) return nullptr;
    // A linear search; the first row with the type is taken.
    for (const WeedsData& weed : m_weeds) {
        if (weed.TypeId == type) return &weed;
    }
    return nullptr;
}

const KXHeroData* KXGameParameter::getHeroData(int typeId) {
    // Id 0 stands for no hero, the value choiceHero returns when it finds none, and it is answered
    // without loading the table.
    if (typeId == 0) return nullptr;
    if (m_heroes.empty() && !loadHeroData()) return nullptr;
    return KXHeroData::search(m_heroes, typeId);
}

const KXHeroSkillData* KXGameParameter::getHeroSkillData(int id) {
    if (id == 0) return nullptr;
    if (m_heroSkills.empty() && !loadHeroSkillData()) return nullptr;
    return KXHeroSkillData::search(m_heroSkills, id);
}

const KXHeroCampData* KXGameParameter::getHeroCampData(int type, int grade) {
    if (type == 0) return nullptr;
    if (m_heroCamps.empty() && !loadHeroCampData()) return nullptr;
    const KXHeroCampData* record = KXHeroCampData::search(m_heroCamps, type, grade);
    // The result of search is accepted only if both type and grade match, so callers get the exact
    // grade or null.
    return record && record->TypeId == type && record->Grade == grade ? record : nullptr;
}

const KXCardListData* KXGameParameter::getCardListData(int typeId) {
    // The cards stand on their own: a magic table that failed to load must not hide them.
    if (m_cards.empty()) loadCardData();
    auto it = m_cardIndex.find(typeId);
    return it == m_cardIndex.end() ? nullptr : it->second;
}

const KXMagicCardData* KXGameParameter::getMagicCardData(int magicTypeId) {
    if (magicTypeId == 0) return nullptr;
    // Goes through loadCardData, so the magic table is loaded only if the cards can be loaded too.
    if (m_magics.empty()) loadCardData();
    auto it = m_magicIndex.find(magicTypeId);
    return it == m_magicIndex.end() ? nullptr : it->second;
}

// This and the other table getters ignore the load result: if the file can't be read, the caller
// gets an empty table. The reference refers to the live vector, not a copy.
const std::vector<KXGameParameter::CharacterData>& KXGameParameter::getCharacterTable() {
    loadCharacterData();
    return m_characters;
}

const std::vector<KXGameParameter::BuildingData>& KXGameParameter::getBuildingTable() {
    loadBuildingData();
    return m_buildings;
}

const std::vector<KXHeroData>& KXGameParameter::getHeroTable() {
    loadHeroData();
    return m_heroes;
}

const std::vector<KXHeroCampData>& KXGameParameter::getHeroCampTable() {
    loadHeroCampData();
    return m_heroCamps;
}

const std::vector<KXCardListData>& KXGameParameter::getCardTable() {
    loadCardData();
    return m_cards;
}

int KXGameParameter::getRequiredXp(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_requiredXp.size()) return kNoRequiredXp;
    return m_requiredXp[level];
}

int KXGameParameter::getHeroRequiredXp(int column, int level) {
    if (level <= 0 || column < 1 || !loadHeroExpTable()) return 0;
    // Columns count from 1, and one past the last uses the last. Level n reads row n - 1, so a -1
    // stored for a level the column does not reach is passed on to the caller.
    const std::vector<int>& values = m_heroExp[std::min(column, kHeroExpColumns) - 1];
    return static_cast<std::size_t>(level) < values.size() ? values[level - 1] : 0;
}

// Picks evenly at random among heroes with a RarityId above 3, leaving out the excluded one.
// Returns 0 if none remains, which getHeroData answers with null.
int KXGameParameter::choiceHero(int excludedTypeId) {
    loadHeroData();
    std::vector<int> candidates;
    for (const KXHeroData& hero : m_heroes) {
        if (hero.RarityId > 3 && hero.TypeId != excludedTypeId) candidates.push_back(hero.TypeId);
    }
    if (candidates.empty()) return 0;
    return candidates[engine::Random::uniform(static_cast<uint32_t>(candidates.size()))];
}

KXGameParameter::BuildingNum* KXGameParameter::buildNumForType(int type) {
    // The grade 1 row supplies the name, so a kind without one has no count, and the callers treat
    // it as unknown.
    const BuildingData* record = getBuildingData(type, 1);
    if (!record) return nullptr;
    // Every hero camp counts against the castle's one hero camp limit, whatever its own name.
    static const std::string heroCampName = kHeroCampName;
    const std::string& name = isHeroCamp(*record) ? heroCampName : record->Type;
    auto it = m_buildCounts.find(name);
    return it == m_buildCounts.end() ? nullptr : &it->second;
}

int KXGameParameter::getDoneBuildCount(int type) {
    const BuildingNum* count = buildNumForType(type);
    if (!count) return 0;
    // Packs both numbers into one int, built in the high 16 bits and cap in the low ones: 3 built
    // of 5 gives 3 * 65536 + 5 = 196613. Going through uint16_t stops a negative value's sign bits
    // from spilling over the other half. An unknown type gives 0, the same as none built with a
    // cap of 0.
    const uint32_t built = static_cast<uint16_t>(count->built);
    return static_cast<int>((built << 16) | static_cast<uint16_t>(count->cap));
}

bool KXGameParameter::isBuiltBuilding(int type) {
    const BuildingNum* count = buildNumForType(type);
    return count && count->built >= 1;
}

void KXGameParameter::addDoneBuildCount(int delta, int type) {
    if (type <= 0) return;
    BuildingNum* count = buildNumForType(type);
    if (!count) return;
    // delta may be negative, for a building that goes away. The sum is cut back to 16 bits.
    count->built = static_cast<int16_t>(count->built + delta);
    // Kinds that replace each other share one count; a row without the key (-1) links to nothing.
    const int replaceable = getBuildingData(type, 1)->ReplaceableTypeId;
    if (replaceable <= 0) return;
    BuildingNum* shared = buildNumForType(replaceable);
    // The count is copied, not added: if this kind goes from 2 to 3, the linked one becomes 3
    // whatever it held. Only this one link is followed.
    if (shared) shared->built = count->built;
}

void KXGameParameter::resetBuildCount() {
    // The caps stay, since they depend on the castle level and not on what has been built.
    for (auto& entry : m_buildCounts) entry.second.built = 0;
}

bool KXGameParameter::hasMarginBuildCap(int type) {
    const BuildingData* record = getBuildingData(type, 1);
    if (!record) return false;
    // Decorations have no castle cap; what counts is whether the player owns at least one to
    // place.
    if (record->IsDecoration) return KXUserStatus::sharedStatus()->getDecorationCount(type) >= 1;
    const BuildingNum* count = buildNumForType(type);
    return count && count->built < count->cap;
}

int KXGameParameter::getNewBuildCount(int tab) {
    int total = 0;
    for (int type = kFirstShopType; type <= kLastShopType; ++type) {
        if (type == KXBuildingType::kConstructor) continue;
        // Grade 1 stands for the kind in the shop, and a lock on that grade hides the kind
        // altogether.
        const BuildingData* record = getBuildingData(type, 1);
        if (!record || record->IsTrap || isBuildingLocked(type, 1)) continue;
        // Tab 0 is the sum over shops 1 to 3; any other number selects that single shop.
        const bool inTab = tab == 0 ? (record->ShopId >= 1 && record->ShopId <= 3) : record->ShopId == tab;
        if (!inTab) continue;
        const BuildingNum* count = buildNumForType(type);
        // A cap of 5 with 3 built adds 2. A kind above its cap adds nothing, so it can't reduce
        // the total of the others.
        if (count && count->cap >= count->built) total += count->cap - count->built;
    }
    return total;
}

int KXGameParameter::getNeedCastleLevelForConstruction(int type, int grade) {
    const BuildingData* record = getBuildingData(type, grade);
    // Grade 0, a building not yet constructed, has no row of its own as a rule here and falls back
    // to the requirement of grade 1. Other missing grades get kNoCastleLevel.
    if (!record && grade == 0) record = getBuildingData(type, 1);
    return record ? record->CastleLevel : kNoCastleLevel;
}

bool KXGameParameter::isSatisfyCastle(int type, int grade) {
    // A level of 0 means no castle data has been loaded; without this test, a row requiring level
    // 0 would pass before that.
    return m_castleLevel != 0 && m_castleLevel >= getNeedCastleLevelForConstruction(type, grade);
}

int KXGameParameter::getBuildingCategory(int type) {
    switch (type) {
        case KXBuildingType::kPanStorage:
        case KXBuildingType::kCoinStorage:
        case KXBuildingType::kElixirStorage:
            return 1;
        case KXBuildingType::kPanGenerator:
        case KXBuildingType::kCoinGenerator:
        case KXBuildingType::kElixirGenerator:
            return 2;
        case KXBuildingType::kTrainingCenter:
        case KXBuildingType::kDarkTrainingCenter:
            return 3;
        default:
            return 0;
    }
}

// Replaces both lock sets as a whole, so locks absent from the new lists are lifted and a null
// list lifts all of its kind. Entries that are not dictionaries are skipped.
void KXGameParameter::setLockedUnitsAndBuildingsInfo(engine::Array* units, engine::Array* buildings) {
    const auto fill = [](engine::Array* list, std::unordered_set<KXUnlockData, KXUnlockData::Hasher>& locks) {
        locks.clear();
        if (!list) return;
        for (engine::Ref* item : list->items()) {
            auto* entry = dynamic_cast<engine::Dictionary*>(item);
            if (entry) locks.insert({textInt(entry, "typeId"), textInt(entry, "grade")});
        }
    };
    fill(units, m_lockedUnits);
    fill(buildings, m_lockedBuildings);
}

namespace {

// A lock on one grade also blocks every higher one: with (4, 3) locked, grade 2 of type 4 is free
// and grades 3 and up are locked. Grade 0 is never locked, because the loop starts at 1.
bool anyGradeLocked(const std::unordered_set<KXUnlockData, KXUnlockData::Hasher>& locks, int type, int grade) {
    if (locks.empty()) return false;
    for (int g = 1; g <= grade; ++g) {
        if (locks.count({type, g})) return true;
    }
    return false;
}

}  // namespace

bool KXGameParameter::isCharacterLocked(int type, int grade) const {
    return anyGradeLocked(m_lockedUnits, type, grade);
}

bool KXGameParameter::isBuildingLocked(int type, int grade) const {
    return anyGradeLocked(m_lockedBuildings, type, grade);
}

void KXGameParameter::setSuspendedTrainingTime(const std::string& id, int seconds, int type) {
    // seconds is the sort key for the walk in isEnableStartProduce, so it decides whose turn comes
    // first.
    m_suspendedTrainings.emplace(seconds, BuildingTime{id, type});
}

// Not a pure query: a true answer removes the training from the list, so asking again for the same
// id gives false unless it was entered once more.
bool KXGameParameter::isEnableStartProduce(const std::string& id) {
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    for (auto it = m_suspendedTrainings.begin(); it != m_suspendedTrainings.end(); ++it) {
        // A training without room is passed over and does not hold up the rest. If A has no room
        // while B and C fit, B may start, and C is refused until B has left the list.
        if (!status->hasCapacityForUnit(it->second.type)) continue;
        // Trainings resume in the order they stopped: only the earliest one that fits may start.
        if (it->second.id != id) return false;
        m_suspendedTrainings.erase(it);
        return true;
    }
    return false;
}
