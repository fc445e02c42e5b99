/*
 * Holds one battle from load to result. A server answer, a replay or the built-in tutorial camp
 * becomes buildings on a tile grid, and the first two also bring heroes, decks and guild units.
 * Loaders fill m_buildings first and call updateMapState after, because m_grid points into that
 * vector; later damage, healing and ammo changes find their building through the grid. Accepted
 * inputs are kept with their turn, and finishBattle joins the logged entries into the result
 * document, whose arrays loadReplayInputs can read back. Network loads report through m_loadCode
 * and a notification.
 */
#include "Battle/Sim/KXBattleState.h"

#include <algorithm>
#include <limits>

#include "core/KXApiBattle.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXApiStory.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXSaturated.h"
#include "core/KXTileGeometry.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/notify/NotificationCenter.h"

namespace {

constexpr int kFieldWidth = 4800;  // the battle field in map pixels
constexpr int kFieldHeight = 3600;
constexpr int kHeroTypeIdFloor = 1000;  // drop type ids above 999 are heroes
constexpr int kRaidBossShopId = 5;      // with the castle, the key buildings
constexpr int kTutorialUnitCount = 10;
constexpr int kDefaultFortressRoom = 30;

// Null when the object is null, the key is absent or the value is of another type, so the loaders
// can pass the result straight on and let the next helper deal with the null.
engine::Dictionary* dictionaryOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<engine::Dictionary*>(object->objectForKey(key)) : nullptr;
}

engine::Array* arrayOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<engine::Array*>(object->objectForKey(key)) : nullptr;
}

bool has(const engine::Dictionary* object, const char* key) {
    return object && object->objectForKey(key) != nullptr;
}

int intOf(const engine::Dictionary* object, const char* key) {
    return object ? object->valueForKey(key)->intValue() : 0;
}

// The fallback covers only an absent key: a key that is present with 0 gives 0.
int intOr(const engine::Dictionary* object, const char* key, int fallback) {
    return has(object, key) ? intOf(object, key) : fallback;
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    return object ? object->valueForKey(key)->text() : std::string();
}

// A null array counts as an empty list, and items that are not dictionaries are passed over, so a
// visitor can rely on a valid entry.
template <typename Visit>
void forEachEntry(const engine::Array* entries, Visit visit) {
    if (!entries) return;
    for (engine::Ref* item : entries->items()) {
        if (auto* entry = dynamic_cast<engine::Dictionary*>(item)) visit(entry);
    }
}

bool insideMap(int x, int y) {
    return x >= 0 && x < KXBattleState::kMapSize && y >= 0 && y < KXBattleState::kMapSize;
}

// The footprint reaches from the anchor towards the origin.
bool footprintInsideMap(int x, int y, const KXGameParameter::BuildingData& master) {
    // Two opposite corners are enough for a rectangle. With a width of 3 an anchor at x 2 covers 0
    // to 2 and fits; an anchor at x 1 would reach -1 and is refused.
    return insideMap(x, y) && insideMap(x - (master.Width - 1), y - (master.Height - 1));
}

// Card types and levels are stored as uint16_t; testing before the cast keeps 65536 from turning
// into 0.
bool fits16(int value) {
    return value >= 0 && value <= std::numeric_limits<uint16_t>::max();
}

// The most guild units a fortress holds: the room of its largest grade, one unit each at the least; master data
// without a fortress gives the room of the packaged largest one.
int fortressRoom() {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    int room = 0;
    int grade = 1;
    // Grades are tried upwards from 1 until the master data has none, so the grades must follow
    // each other without a gap to be seen here.
    while (const KXGameParameter::BuildingData* master = parameter->getBuildingData(KXBuildingType::kFortress, grade)) {
        room = std::max<int>(room, master->HousingSize);
        ++grade;
    }
    return room > 0 ? room : kDefaultFortressRoom;
}

bool isWall(const KXGameParameter::BuildingData& master) {
    return master.TypeId == KXBuildingType::kWall;
}

bool isKeyBuilding(const KXGameParameter::BuildingData& master) {
    return master.TypeId == KXBuildingType::kCastle || master.ShopId == kRaidBossShopId;
}

// Decides both sides of the destruction percentage: updateMapState adds such a building to the
// total, and addDamage adds it to the destroyed part. The two must use the same test.
bool countsForDestruction(const KXGameParameter::BuildingData& master) {
    return !master.IsTrap && !master.IsDecoration && !isWall(master) && !KXGameParameter::isHeroCamp(master);
}

struct LootKinds {
    bool coin = false;
    bool pan = false;
    bool elixir = false;
};

// Names the amounts loadBuildings may read for a type. For a type in the default case no loot is
// read, even if the answer gives some.
LootKinds lootKindsOf(int typeId) {
    switch (typeId) {
        case KXBuildingType::kCoinGenerator:
        case KXBuildingType::kCoinStorage:
            return {true, false, false};
        case KXBuildingType::kPanGenerator:
        case KXBuildingType::kPanStorage:
            return {false, true, false};
        case KXBuildingType::kElixirGenerator:
        case KXBuildingType::kElixirStorage:
            return {false, false, true};
        case KXBuildingType::kCastle:
            return {true, true, false};
        default:
            return {};
    }
}

// The loot one resource kind gives for a hit: everything left on destruction, else the hit's share of the
// starting amount, never more than is left.
int takeShare(int32_t& left, int initial, float ratio, bool destroyed) {
    if (left <= 0) return 0;
    int take = left;
    // Shares are cut to whole numbers and the last hit takes the rest, so nothing is lost to
    // rounding. With 10 coins on a building of 3 hit points, hits of 1 give 3, 3 and then 4.
    if (!destroyed) {
        // A ratio of 1 or more returns the starting amount directly: the product could pass the
        // int range, and a float cannot hold every large int exactly.
        const int share = ratio >= 1.0f ? initial : static_cast<int>(ratio * static_cast<float>(initial));
        take = std::min(share, left);
    }
    left -= take;
    return take;
}

void post(const std::string& name, engine::Ref* sender) {
    engine::NotificationCenter::getInstance()->postNotification(name, sender);
}

// Posted on every building that falls: made once, so that the turn it falls in allocates no name.
const std::string kUpdateDestroyRatio = "UpdateDestroyRatio";

// The entries are finished JSON text and are joined unchanged, without quoting. Entries a and b
// under "turn_data" give "turn_data":[a,b]; no entries give an empty array, so the key is still
// there.
std::string joinArray(const char* name, const std::vector<std::string>& entries) {
    std::string out = "\"";
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ',';
        out += entries[i];
    }
    out += ']';
    return out;
}

// Both begin with the opening brace because rewriteRaidRetry compares from the first character.
// They have to match what updateResultJson writes as its first member, down to the missing spaces.
constexpr const char kRetryFalse[] = "{\"retry\":false";
constexpr const char kRetryTrue[] = "{\"retry\":true";

}  // namespace

bool KXBattleState::ClanUnitComp::operator()(const ClanUnit& a, const ClanUnit& b) const {
    // The priority queue yields its largest element: the largest here is the cheapest, then the lowest type.
    if (a.trainingCost != b.trainingCost) return a.trainingCost > b.trainingCost;
    return a.typeId > b.typeId;
}

// Four keys leave a tie only between buildings of the same type, grade and anchor. std::sort
// promises nothing about ties, so fewer keys could let the same camp come out in a different order
// from one load to another.
bool KXBattleBuildingComp::operator()(const KXBattleState::BuildingData& a,
                                      const KXBattleState::BuildingData& b) const {
    if (a.master->TypeId != b.master->TypeId) return a.master->TypeId < b.master->TypeId;
    if (a.master->Grade != b.master->Grade) return a.master->Grade < b.master->Grade;
    if (a.x != b.x) return a.x < b.x;
    return a.y < b.y;
}

// The new state is handed to the autorelease pool, so a caller that keeps it has to retain it.
KXBattleState* KXBattleState::create() {
    auto* state = new KXBattleState();
    state->autorelease();
    return state;
}

KXBattleState::KXBattleState() = default;
KXBattleState::~KXBattleState() = default;

// ---- requests and answers

void KXBattleState::clearState() {
    // updateMapState adds to the available amounts and the weights instead of setting them, so
    // they have to be zero before a camp is loaded.
    m_availableCoin = m_availablePan = m_availableElixir = 0;
    m_takenCoin = m_takenPan = m_takenElixir = 0;
    m_totalWeight = m_destroyedWeight = 0;
    m_winCup = m_lostCup = 0;
    m_totalDamage = 0;
    // The grid holds raw pointers to elements of m_buildings; both are emptied together so that no
    // tile points at a building that is gone.
    m_grid.fill(nullptr);
    m_buildings.clear();
    m_unitInputs.clear();
    m_unitGrades.clear();
}

// The matching, revenge, raid help and story loads share one pattern: clear, mark as waiting, send
// the request, and let asyncLoadMatchingDataResult take the answer. Clearing comes before the
// request so that it cannot wipe out what an answer has loaded.
void KXBattleState::asyncLoadMatchingData() {
    clearState();
    m_loadCode = kLoadWaiting;
    KXApiBattle::match(this, api_response_selector(KXBattleState::asyncLoadMatchingDataResult));
}

void KXBattleState::asyncLoadRevengeData(const std::string& userId) {
    clearState();
    m_loadCode = kLoadWaiting;
    m_revenge = 1;
    m_rivalUserId = userId;
    KXApiBattle::spy(userId, this, api_response_selector(KXBattleState::asyncLoadMatchingDataResult));
}

void KXBattleState::asyncLoadRaidHelpData(const std::string& raidBossId) {
    clearState();
    m_loadCode = kLoadWaiting;
    KXApiRaidBoss::help(raidBossId, this, api_response_selector(KXBattleState::asyncLoadMatchingDataResult));
}

void KXBattleState::asyncLoadSinglePlayStage(int stageId) {
    clearState();
    m_loadCode = kLoadWaiting;
    KXApiStory::startBattle(stageId, this, api_response_selector(KXBattleState::asyncLoadMatchingDataResult));
}

// Has its own result handler, since a replay answer also carries the input log and is refused with
// a different status word.
void KXBattleState::asyncLoadReplayData(const std::string& replayId) {
    clearState();
    m_loadCode = kLoadWaiting;
    KXApiBattle::replay(replayId, this, api_response_selector(KXBattleState::asyncLoadReplayDataResult));
}

void KXBattleState::asyncLoadMatchingDataResult(KXNetwork*, KXApi::ResponseData* response) {
    // Stays the code for any status other than 200 and 403, and for a 403 whose word is not in the
    // table. The notification goes out in each case, so its receivers must read the load code and
    // not take the post for success.
    m_loadCode = kLoadWaiting;
    if (response && response->status == 200) {
        loadDataFromJson(response->body);
    } else if (response && response->status == 403) {
        static const std::pair<const char*, int> kWords[] = {
            {"OpponentIsLoggedIn", kLoadOpponentLoggedIn},
            {"OpponentIsUnderAttack", kLoadOpponentUnderAttack},
            {"ShieldIsActive", kLoadShieldActive},
            {"AnotherMemberAttaking", kLoadAnotherMemberAttacking},
        };
        const std::string word = KXApi::getServerStatus(response->body);
        for (const auto& entry : kWords) {
            if (word == entry.first) m_loadCode = entry.second;
        }
    }
    post("BattleMatch", this);
}

void KXBattleState::asyncLoadReplayDataResult(KXNetwork*, KXApi::ResponseData* response) {
    m_loadCode = kLoadWaiting;
    if (response && response->status == 200) {
        loadReplayInputFromJson(response->body);
    } else if (response && response->status == 403 && KXApi::getServerStatus(response->body) == "ReplayNotFound") {
        m_loadCode = kLoadReplayNotFound;
    }
    post("BattleMatch", this);
}

// ---- loaders

// The part both the live and the replay answer share, in the live order: a replayed raid or limited battle must
// build its camp from the same flags as the live one.
bool KXBattleState::loadAnswer(engine::Dictionary* answer, const std::string& body) {
    // The limited and raid flags come before the rival, because loading the rival ends in
    // updateMapState, which reads them to decide whether fallen buildings already count as
    // destroyed. An answer without the key leaves the limited flag as it was.
    if (has(answer, "isLimited")) m_limited = answer->valueForKey("isLimited")->boolValue();
    m_battleId = textOf(answer, "id");
    // The result is not needed: false is also the normal outcome for a battle that is no raid.
    loadRaidBossData(answer);
    KXBattleHeroBonus::loadFromJson(body, m_heroBonus);
    // Both parts are loaded before the results are combined, so a missing rival does not keep the
    // user's part from being read.
    const bool rival = loadMatchingDataResult(dictionaryOf(answer, "rival"));
    const bool user = loadUserData(dictionaryOf(answer, "user"));
    return rival && user;
}

void KXBattleState::loadDataFromJson(const std::string& body) {
    m_loadCode = kLoadWaiting;
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    // A body that does not parse leaves the code at waiting, while one that parses but lacks the
    // rival, the user or the user's lab ends as failed.
    if (!answer) return;
    if (!loadAnswer(answer, body)) {
        m_loadCode = kLoadFailed;
        return;
    }
    m_heroManager.sortData();
    if (m_raid) applyRaidBossBonus();
    m_loadCode = kLoaded;
}

void KXBattleState::loadDeck(engine::Array* entries, std::vector<CardData>& deck) {
    forEachEntry(entries, [&deck](engine::Dictionary* entry) {
        const int typeId = intOf(entry, "cardTypeId");
        if (typeId != 0) deck.push_back({typeId, intOr(entry, "level", 1), 0});
    });
}

// Completes the record from the master data and stores it; the caller must have set master. The
// push may move the vector's elements, so buildings can be added only before updateMapState takes
// their addresses.
bool KXBattleState::addBuilding(BuildingData record, engine::Dictionary* entry) {
    const KXGameParameter::BuildingData& master = *record.master;
    if (!footprintInsideMap(record.x, record.y, master)) {
        engine::Log::info("battle: building %d at (%d, %d) does not fit the map", master.TypeId, record.x, record.y);
        return false;
    }
    record.maxHitPoint = master.Hp;
    // An hp of 0 in the entry is kept, which is how a building arrives already destroyed. An
    // absent hp, or a null entry as the tutorial passes, means full hit points.
    record.hitPoint = has(entry, "hp") ? intOf(entry, "hp") : master.Hp;
    record.isTrap = master.IsTrap;
    m_buildings.push_back(record);
    return true;
}

void KXBattleState::loadWalls(engine::Array* walls) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    forEachEntry(walls, [this, parameter](engine::Dictionary* entry) {
        const int grade = intOf(entry, "grade");
        if (grade == 0) return;
        BuildingData record;
        record.master = parameter->getBuildingData(KXBuildingType::kWall, grade);
        if (!record.master) return;
        // Clamped before narrowing: 65541 cast directly to int16_t would become 5 and look like a
        // good tile. Held to kMapSize it stays just off the map, and addBuilding refuses it.
        record.x = static_cast<int16_t>(std::clamp(intOf(entry, "x"), -1, kMapSize));
        record.y = static_cast<int16_t>(std::clamp(intOf(entry, "y"), -1, kMapSize));
        addBuilding(record, entry);
    });
}

void KXBattleState::loadBuildings(engine::Array* buildings) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    forEachEntry(buildings, [this, parameter](engine::Dictionary* entry) {
        const int grade = intOf(entry, "grade");
        BuildingData record;
        record.master = parameter->getBuildingData(intOf(entry, "typeId"), grade);
        // A type and grade without master data is dropped here, since everything after this reads
        // through the pointer unchecked.
        if (!record.master) return;
        record.x = static_cast<int16_t>(std::clamp(intOf(entry, "x"), -1, kMapSize));
        record.y = static_cast<int16_t>(std::clamp(intOf(entry, "y"), -1, kMapSize));
        // The answer counts charges, the record counts single rounds: 3 charges at 5 rounds per
        // attack give 15. consumeAmmo takes them off one at a time.
        record.ammo = intOf(entry, "charged") * record.master->AmmoPerAttack;
        // Unlike a wall, a building of grade 0 is not skipped: if the master data knows it, it
        // stands in the camp as under construction.
        record.isConstructing = grade == 0 || entry->valueForKey("isConstructing")->boolValue();
        const LootKinds kinds = lootKindsOf(record.master->TypeId);
        // The starting amount is kept beside what is left, because takeShare works out each hit's
        // share from the start and not from the remainder.
        if (kinds.coin) record.coin = record.initialCoin = intOf(entry, "coin");
        if (kinds.pan) record.pan = record.initialPan = intOf(entry, "pan");
        if (kinds.elixir) record.elixir = record.initialElixir = intOf(entry, "elixir");
        addBuilding(record, entry);
    });
}

void KXBattleState::loadClanUnits(engine::Array* fortress, ClanUnitQueue& queue) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const int room = fortressRoom();
    forEachEntry(fortress, [&queue, parameter, room](engine::Dictionary* entry) {
        const int grade = intOf(entry, "grade");
        if (grade == 0) return;
        const int typeId = intOf(entry, "type_id");
        const KXGameParameter::CharacterData* master = parameter->getCharacterData(typeId, grade);
        if (!master) return;
        // The limit is on the whole queue, not on one entry: with room for 30 and 20 already
        // queued, an entry of 25 adds 10. It also bounds the loop when the answer names a huge
        // count.
        for (int i = intOf(entry, "count"); i > 0 && static_cast<int>(queue.size()) < room; --i) {
            queue.push({typeId, master->TrainingCost, grade});
        }
    });
}

// Defenders come with a tile and their hit points, attackers with a camp level; the attackers'
// tile is set only when they are dropped.
void KXBattleState::loadHeroes(engine::Array* heroes, bool defender) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    forEachEntry(heroes, [this, parameter, defender](engine::Dictionary* entry) {
        KXBattleHeroManager::Data data;
        data.master = parameter->getHeroData(intOf(entry, "typeId"));
        if (!data.master) return;
        // Levels and tiles are held to what the master data and the map allow.
        data.level = std::clamp(intOf(entry, "level"), 1, std::max<int>(data.master->GradeLimitMax, 1));
        data.skillLevel = intOf(entry, "skillLevel");
        if (defender) {
            data.x = std::clamp(intOf(entry, "x"), 0, kMapSize - 1);
            data.y = std::clamp(intOf(entry, "y"), 0, kMapSize - 1);
            // -1 marks hit points the answer did not give, which keeps them apart from a hero that
            // really stands at 0.
            data.hitPoint = intOr(entry, "hp", -1);
            m_heroManager.addEnemyData(data);
        } else {
            data.campLevel = intOr(entry, "campLevel", 1);
            m_heroManager.addAttackerData(data);
        }
    });
}

bool KXBattleState::loadMatchingDataResult(engine::Dictionary* rival) {
    if (!rival) return false;
    m_opponentName = textOf(rival, "name");
    m_winCup = intOf(rival, "winCup");
    m_lostCup = intOf(rival, "lostCup");
    // In a raid the rival entry describes the boss: its id is a building type, and the name is
    // built from that type and the level. The type must be known before updateMapState looks for a
    // boss that has already fallen.
    if (m_raid) {
        m_raidBossTypeId = intOf(rival, "id");
        m_raidBossLevel = intOf(rival, "level");
        m_opponentName =
            KXLocalizedString::getBuildingNameByID(m_raidBossTypeId) + " Lv." + std::to_string(m_raidBossLevel);
    }
    loadDeck(arrayOf(rival, "defenceDeck"), m_defenceDeck);
    loadWalls(arrayOf(rival, "walls"));
    loadBuildings(arrayOf(rival, "buildings"));
    // loadClanUnits only adds, so the defender's queue starts afresh here.
    m_clanUnits = ClanUnitQueue();
    loadClanUnits(arrayOf(rival, "fortress"), m_clanUnits);
    loadHeroes(arrayOf(rival, "hero"), true);
    // Has to follow the buildings and the enemy heroes: it points the grid at the stored buildings
    // and then gives each enemy hero the grade of the building on its tile.
    updateMapState();
    return true;
}

bool KXBattleState::loadUserData(engine::Dictionary* user) {
    if (!user) return false;
    loadDeck(arrayOf(user, "attackDeck"), m_attackDeck);
    // A replay shows somebody else's battle: the viewer's own amounts stay as they are.
    if (!m_replay) {
        KXUserStatus* status = KXUserStatus::sharedStatus();
        status->setResourceLimit(intOf(user, "maxCoin"), KXResourceData::kCoin);
        status->setResourceLimit(intOf(user, "maxPan"), KXResourceData::kPan);
        status->setResourceLimit(intOf(user, "maxElixir"), KXResourceData::kElixir);
        status->setResource(intOf(user, "coin"), KXResourceData::kCoin);
        status->setResource(intOf(user, "pan"), KXResourceData::kPan);
        status->setResource(intOf(user, "elixir"), KXResourceData::kElixir);
        // Written only when it is not 0, so an answer that leaves the gems out does not empty the
        // user's balance.
        if (const int gem = intOf(user, "gem")) status->setResource(gem, KXResourceData::kGem);
    }
    engine::Dictionary* lab = dictionaryOf(user, "lab");
    // Without the lab there are no unit grades to build an army from, so the whole load counts as
    // failed.
    if (!lab) return false;
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        const int grade = intOf(dictionaryOf(lab, std::to_string(type).c_str()), "grade");
        // Grade 0 is not stored, so that getUnitGrade falls through to its own default for that
        // type.
        if (grade != 0) m_unitGrades[type] = grade;
    }
    // Comes after the lab, because loadArmy asks getUnitGrade for the grade of each unit type.
    loadArmy(user);
    loadHeroes(arrayOf(user, "hero"), false);
    return true;
}

void KXBattleState::loadArmy(engine::Dictionary* user) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    forEachEntry(arrayOf(user, "units"), [this, parameter](engine::Dictionary* entry) {
        const int typeId = intOf(entry, "type_id");
        const int grade = getUnitGrade(typeId);
        const int count = intOf(entry, "count");
        const KXGameParameter::CharacterData* master = grade ? parameter->getCharacterData(typeId, grade) : nullptr;
        // The count is stored twice: one copy is the remaining number that drops use up, the other
        // keeps the starting size.
        if (master && count != 0) m_units.push_back({master, count, count});
    });
    // The index given to addInputUnit is a position in this sorted list, not in the answer's
    // order.
    std::stable_sort(m_units.begin(), m_units.end(),
                     [](const UnitData& a, const UnitData& b) { return a.master->TypeId < b.master->TypeId; });
    // Loaded after the user's own units: with guild units queued, getUnitGrade answers 1 for a
    // type the lab lacks, and the loop above would then accept units that have no grade.
    loadClanUnits(arrayOf(user, "fortress"), m_attackerClanUnits);
    m_deployedAttackerClanUnits.clear();
}

bool KXBattleState::loadRaidBossData(engine::Dictionary* answer) {
    if (textOf(answer, "event") != "raidboss") return false;
    // Set before the constants are looked up, so a raid without them is still a raid and runs on
    // the default bonuses.
    m_raid = 1;
    const std::string matchType = textOf(answer, "matchType");
    // Any word other than help and retry, including none, makes an ordinary raid.
    m_raidMatchType = matchType == "help" ? kRaidHelp : matchType == "retry" ? kRaidRetry : kRaidOrdinary;
    engine::Dictionary* constants = dictionaryOf(answer, "const");
    if (!constants) return false;
    // A key the answer leaves out keeps its default: a bonus read as 0 would wipe out what it multiplies.
    m_raidBossId = textOf(answer, "raidbossId");
    m_bossBonus = intOr(constants, "bossBonus", m_bossBonus);
    m_helpBonus = intOr(constants, "helpBonus", m_helpBonus);
    m_continueRatio = intOr(constants, "continueRatio", m_continueRatio);
    for (int n = 0; n < kSpecialCardCount; ++n) {
        // The keys count from 1 and the arrays from 0: index 0 reads specialcard1. The cards stand
        // in the answer itself, their bonuses in its const part.
        const std::string suffix = std::to_string(n + 1);
        m_specialCards[n] = intOr(answer, ("specialcard" + suffix).c_str(), m_specialCards[n]);
        m_specialCardTargetBonus[n] =
            intOr(constants, ("specialCardTargetBonus" + suffix).c_str(), m_specialCardTargetBonus[n]);
        m_specialCardDurationBonus[n] =
            intOr(constants, ("specialCardDurationBonus" + suffix).c_str(), m_specialCardDurationBonus[n]);
    }
    m_retryPrice = intOr(answer, "retryGem", m_retryPrice);
    return true;
}

// Needs no server answer: the camp is fixed, the army is one unit type of grade 1, and every unit
// type gets grade 1. It ends in updateMapState like the other loads, so the battle then runs on
// the same grid and weights.
void KXBattleState::loadTutorialData(bool fullHitPoint) {
    struct Placement {
        int type;
        int x;
        int y;
        int coin;
        int pan;
    };
    static const Placement kCamp[] = {
        {KXBuildingType::kCoinGenerator, 27, 22, 1000, 0},
        {KXBuildingType::kCastle, 23, 23, 0, 0},
        {KXBuildingType::kPanGenerator, 22, 27, 0, 1000},
        {KXBuildingType::kWall, 29, 19, 0, 0},
        {KXBuildingType::kWall, 29, 20, 0, 0},
        {KXBuildingType::kWall, 29, 21, 0, 0},
        {KXBuildingType::kWall, 29, 22, 0, 0},
        {KXBuildingType::kWall, 29, 23, 0, 0},
        {KXBuildingType::kWall, 19, 29, 0, 0},
        {KXBuildingType::kWall, 20, 29, 0, 0},
        {KXBuildingType::kWall, 21, 29, 0, 0},
        {KXBuildingType::kWall, 22, 29, 0, 0},
        {KXBuildingType::kWall, 23, 29, 0, 0},
    };
    m_loadCode = kLoadWaiting;
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    if (const KXGameParameter::CharacterData* unit = parameter->getCharacterData(1, 1)) {
        m_units.push_back({unit, kTutorialUnitCount, kTutorialUnitCount});
    }
    for (const Placement& placement : kCamp) {
        BuildingData record;
        record.master = parameter->getBuildingData(placement.type, 1);
        if (!record.master) continue;
        record.x = static_cast<int16_t>(placement.x);
        record.y = static_cast<int16_t>(placement.y);
        record.coin = record.initialCoin = placement.coin;
        record.pan = record.initialPan = placement.pan;
        if (!addBuilding(record, nullptr)) continue;
        // Must follow addBuilding, which sets full hit points. A building of 400 then starts at
        // 100, while its maximum stays 400.
        if (!fullHitPoint) m_buildings.back().hitPoint = record.master->Hp / 4;
    }
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) m_unitGrades[type] = 1;
    updateMapState();
    m_loadCode = kLoaded;
}

void KXBattleState::updateMapState() {
    // Sorting moves the elements, so it has to be finished before the loop stores their addresses
    // in the grid.
    std::sort(m_buildings.begin(), m_buildings.end(), KXBattleBuildingComp());
    m_grid.fill(nullptr);
    // Only raids and limited battles carry on from earlier damage; in other battles a building
    // that arrives at 0 hit points adds to the total but not to the destroyed part.
    const bool arrivesDestroyed = m_raid || m_limited;
    for (BuildingData& building : m_buildings) {
        const KXGameParameter::BuildingData& master = *building.master;
        for (int i = 0; i < master.Width; ++i) {
            for (int j = 0; j < master.Height; ++j) {
                // A building of 3 by 3 anchored at (23, 23) fills the tiles 21 to 23 both ways,
                // and each of them points to the same record.
                const int x = building.x - i;
                const int y = building.y - j;
                if (insideMap(x, y)) m_grid[y * kMapSize + x] = &building;
            }
        }
        if (countsForDestruction(master)) {
            // A building weighs its full master hit points, not the current ones, so earlier
            // damage does not shrink the total.
            m_totalWeight += master.Hp;
            if (arrivesDestroyed && building.hitPoint <= 0) {
                m_destroyedWeight += master.Hp;
                if (master.TypeId == m_raidBossTypeId) m_raidWon = 1;
            }
        }
        m_availableCoin = KXSaturated::add(m_availableCoin, building.initialCoin);
        m_availablePan = KXSaturated::add(m_availablePan, building.initialPan);
        m_availableElixir = KXSaturated::add(m_availableElixir, building.initialElixir);
    }
    // Needs the finished weights, so it follows the loop. It keeps what was already destroyed on
    // arrival apart from what this battle adds.
    if (arrivesDestroyed) m_startDestroyPercentage = static_cast<float>(getDestroyPercentage());
    for (const KXBattleHeroManager::Data& hero : m_heroManager.getEnemyData()) {
        // Takes the grade of whatever building covers the hero's tile, or 0 on open ground; this
        // needs the grid filled above.
        const BuildingData* camp = getBuildingAt(hero.x, hero.y);
        m_heroManager.setEnemyHeroCampLevel(camp ? camp->master->Grade : 0, hero.x, hero.y);
    }
}

// ---- queries

int KXBattleState::getUnitGrade(int type) const {
    auto it = m_unitGrades.find(type);
    if (it != m_unitGrades.end()) return it->second;
    // A type the lab did not list counts as grade 1 while the attacker still has guild units
    // queued, else as 0, which loadArmy takes as not available.
    return m_attackerClanUnits.empty() ? 0 : 1;
}

bool KXBattleState::isEmptyUnitArray() const {
    return std::none_of(m_units.begin(), m_units.end(), [](const UnitData& unit) { return unit.remaining > 0; });
}

// On an empty queue the output is left untouched, so the caller must test for units first or
// preset it. A null output just discards the unit.
void KXBattleState::popClanUnit(ClanUnit* out) {
    if (m_clanUnits.empty()) return;
    if (out) *out = m_clanUnits.top();
    m_clanUnits.pop();
}

void KXBattleState::popAttackerClanUnit(ClanUnit* out) {
    if (m_attackerClanUnits.empty()) return;
    if (out) *out = m_attackerClanUnits.top();
    m_attackerClanUnits.pop();
}

// Points into m_buildings, so it holds only until the buildings are loaded or cleared again; null
// when no building has the boss's type.
const KXBattleState::BuildingData* KXBattleState::getRaidBossData() const {
    auto it = std::find_if(m_buildings.begin(), m_buildings.end(), [this](const BuildingData& building) {
        return building.master->TypeId == m_raidBossTypeId;
    });
    return it == m_buildings.end() ? nullptr : &*it;
}

// Counts a use and checks only the index; how many uses a card allows has to be checked by the
// caller.
bool KXBattleState::useAttackerCard(int index) {
    if (index < 0 || index >= static_cast<int>(m_attackDeck.size())) return false;
    ++m_attackDeck[index].used;
    return true;
}

// Takes map pixels, not tiles. The field's edges are tested first, then the tile under the point
// has to lie in the drop range.
bool KXBattleState::isLiveDropPoint(int x, int y) {
    if (x < 0 || x > kFieldWidth || y < 0 || y > kFieldHeight) return false;
    const KXTileGeometry::Point tile = KXTileGeometry::tileAt(static_cast<float>(x), static_cast<float>(y));
    // Compared with one past the highest tile, so a position part way into that tile still counts:
    // with 40 as the highest, 40.9 would pass and 41 would not.
    return tile.x >= kLowestDropTile && tile.x < kHighestDropTile + 1 && tile.y >= kLowestDropTile &&
           tile.y < kHighestDropTile + 1;
}

const KXBattleState::BuildingData* KXBattleState::getBuildingAt(int x, int y) const {
    return insideMap(x, y) ? m_grid[y * kMapSize + x] : nullptr;
}

// ---- inputs

// One unit, guild-unit or hero drop per turn: the first call of a turn takes the slot even when it is refused.
bool KXBattleState::takeDropSlot() {
    if (m_lastInputTurn == m_currentTurn) return false;
    m_lastInputTurn = m_currentTurn;
    return true;
}

// Stores the drop under the current turn. The point is in map pixels and is not checked here;
// loadReplayInputs skips a drop that isLiveDropPoint refuses, so a caller must test it first for
// the replay to match.
void KXBattleState::recordUnitInput(int x, int y, int typeId) {
    m_unitInputs.push_back({x, y, m_currentTurn, typeId});
    post("BattleUpdateUnitIcon", this);
}

bool KXBattleState::addInputUnit(unsigned index, int x, int y) {
    // True here means the turn's slot was already used and nothing was dropped; false below means
    // the index is bad or no unit is left. A caller that needs to know whether a unit went out
    // cannot tell from true alone.
    if (!takeDropSlot()) return true;
    if (index >= m_units.size() || m_units[index].remaining <= 0) return false;
    --m_units[index].remaining;
    recordUnitInput(x, y, m_units[index].master->TypeId);
    return true;
}

bool KXBattleState::addClanUnitInput(int x, int y) {
    if (!takeDropSlot()) return true;
    if (m_clanUnitUsed || m_attackerClanUnits.empty()) return false;
    // The guild units go out in one drop per battle. The queue itself is not touched here; its
    // units leave through popAttackerClanUnit.
    m_clanUnitUsed = 1;
    recordUnitInput(x, y, KXCharacterType::kGuildUnit);
    return true;
}

bool KXBattleState::addInputHero(unsigned index, int x, int y) {
    if (!takeDropSlot()) return true;
    // An index above the int range would turn negative in the cast, so it is refused before it
    // reaches the hero manager. Hero drops are kept there and not in m_unitInputs.
    if (index > static_cast<unsigned>(std::numeric_limits<int>::max()) ||
        !m_heroManager.setAttackerInputTurnByIndex(static_cast<int>(index), m_currentTurn, x, y)) {
        return false;
    }
    post("BattleUpdateUnitIcon", this);
    return true;
}

// Checked as the replay loader checks its entries, so that the document records only what was played and its
// replay plays the same.
bool KXBattleState::addCardInput(int typeId, int level, int x, int y, int turn) {
    if (!fits16(typeId) || !fits16(level) || !insideMap(x, y)) {
        engine::Log::info("battle: card %d level %d at (%d, %d) is skipped", typeId, level, x, y);
        return false;
    }
    // The same clamped turn goes into the input list and the document entry, so a card given turn
    // -1 is played and logged at turn 0.
    const int clampedTurn = std::max(turn, 0);
    m_cardInputs.push_back({static_cast<uint16_t>(typeId), static_cast<uint16_t>(level), clampedTurn,
                            static_cast<int16_t>(x), static_cast<int16_t>(y)});
    updateResultCardJson(typeId, x, y, level, clampedTurn);
    return true;
}

void KXBattleState::startBattle() {
    // The turn counter restarts on every call, but the notification goes out only if the battle
    // was not running yet.
    const bool wasRunning = m_phase == kPhaseRunning;
    m_phase = kPhaseRunning;
    m_currentTurn = 0;
    if (!wasRunning) post("BattleStart", this);
}

void KXBattleState::finishBattle() {
    m_phase = kPhaseFinished;
    m_endTurn = m_currentTurn;
    // The document is built before the notification, so whoever hears of the end finds the result
    // ready.
    updateResultJson(m_endTurn);
    post("BattleFinished", this);
}

// ---- damage, destruction and loot

KXBattleState::BuildingData* KXBattleState::findInGrid(const BuildingData& record) {
    // Looks up the live building at the record's anchor, so a caller may hold a copy of a record
    // and still change the real one. Gives null off the map and on a tile without a building.
    return insideMap(record.x, record.y) ? m_grid[record.y * kMapSize + record.x] : nullptr;
}

// Returns whether the building is down and how many hit points this call removed. A building that
// had already fallen gives true and 0, so it is not counted or looted twice; a tile without a
// building gives false and 0.
std::pair<bool, int> KXBattleState::addDamage(const BuildingData& record, int damage, bool loot) {
    BuildingData* building = findInGrid(record);
    if (!building) return {false, 0};
    if (building->hitPoint <= 0) return {true, 0};
    if (damage <= 0) {
        // Negative damage heals, up to the maximum: 50 of 60 hit points with damage -30 gives 60.
        // The sum is done in 64 bits because subtracting a large negative int could overflow.
        building->hitPoint = static_cast<int32_t>(
            std::min<int64_t>(building->maxHitPoint, static_cast<int64_t>(building->hitPoint) - damage));
        return {false, 0};
    }
    const KXGameParameter::BuildingData& master = *building->master;
    const int before = building->hitPoint;
    const bool destroyed = damage >= before;
    // Only what was left is removed: a hit of 100 on 30 hit points counts as 30, both in the
    // result and in the total damage.
    const int removed = destroyed ? before : damage;
    building->hitPoint = before - removed;
    if (!isWall(master)) m_totalDamage += removed;
    if (destroyed) {
        if (isKeyBuilding(master)) m_keyBuildingDestroyed = 1;
        if (master.TypeId == m_raidBossTypeId) m_raidWon = 1;
        // Only what the total counts may count as destroyed, or the percentage would pass what was there.
        if (countsForDestruction(master)) m_destroyedWeight += master.Hp;
        post(kUpdateDestroyRatio, this);
    }
    // A replay takes no loot, since takeLoot pays into the status of the user who is watching.
    if (loot && !m_replay) takeLoot(*building, before, destroyed);
    return {destroyed, removed};
}

void KXBattleState::takeLoot(BuildingData& building, int hitPointBefore, bool destroyed) {
    const int hp = building.master->Hp;
    // Measured against the master hit points and not the current maximum, so a building raised by
    // setMaxHitPoint can give a ratio above 1, which takeShare limits to the starting amount.
    // Without master hit points the share is 0, and only destruction yields loot.
    const float ratio = hp > 0 ? static_cast<float>(hitPointBefore - building.hitPoint) / static_cast<float>(hp) : 0.0f;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    if (const int take = takeShare(building.coin, building.initialCoin, ratio, destroyed)) {
        m_takenCoin = KXSaturated::add(m_takenCoin, take);
        status->addCoin(take);
    }
    if (const int take = takeShare(building.pan, building.initialPan, ratio, destroyed)) {
        m_takenPan = KXSaturated::add(m_takenPan, take);
        status->addPan(take);
    }
    if (const int take = takeShare(building.elixir, building.initialElixir, ratio, destroyed)) {
        m_takenElixir = KXSaturated::add(m_takenElixir, take);
        status->addResource(take, KXResourceData::kElixir);
    }
}

int KXBattleState::getDestroyPercentage() const {
    // A camp with nothing that counts stays at 0 and avoids the division by zero.
    if (m_totalWeight == 0) return 0;
    // Rounded down, so 100 appears only when everything that counts has fallen: 199 of 200 gives
    // 99, and with it one star less.
    return static_cast<int>(std::min<int64_t>(100, m_destroyedWeight * 100 / m_totalWeight));
}

int KXBattleState::getDestructionStarCount() const {
    const int percentage = getDestroyPercentage();
    // Half the camp gives one star and all of it two; a fallen key building adds one, so three is
    // the most. The castle alone can bring a star below 50 percent.
    const int stars = percentage >= 100 ? 2 : percentage >= 50 ? 1 : 0;
    return stars + (m_keyBuildingDestroyed ? 1 : 0);
}

bool KXBattleState::setMaxHitPoint(const BuildingData& record, int value) {
    BuildingData* building = findInGrid(record);
    // A maximum below the current hit points is refused, so hit points never end up above it
    // through this call.
    if (value < (building ? building->hitPoint : record.hitPoint)) return false;
    if (!building) return true;
    // Raising the maximum adds the same amount to the hit points: 80 of 100 raised to 120 becomes
    // 100 of 120. Lowering it leaves the hit points alone.
    if (value > building->maxHitPoint) building->hitPoint += value - building->maxHitPoint;
    building->maxHitPoint = value;
    return true;
}

void KXBattleState::consumeAmmo(const BuildingData& record) {
    // Takes one round without looking for zero, so callers must check that there is ammo before
    // they fire.
    if (BuildingData* building = findInGrid(record)) --building->ammo;
}

// ---- the result document

void KXBattleState::updateResultJson(int endTurn) {
    const int percentage = getDestroyPercentage();
    KXJson document;
    // Has to stay the first member: rewriteRaidRetry finds the flag only at the very start of the
    // document.
    document.pushKV("", "\"retry\":false");
    document.pushKV("end_turn", endTurn);
    document.pushKV("star", getDestructionStarCount());
    document.pushKV("destroy_rate", percentage);
    document.pushKV("", joinArray("turn_data", m_turnEntries));
    document.pushKV("", joinArray("card_data", m_cardEntries));
    document.pushKV("", joinArray("hero_skill_data", m_heroManager.getSkillEntries()));
    // The percentage is written twice, at the top level and inside client_result; both come from
    // the one value read above, so they agree.
    document.pushKV("", "\"client_result\":" + KXJson().pushKV("destroy_rate", percentage).getJsonString());
    if (m_raid) document.pushKV("raidbossId", m_raidBossId);
    m_resultJson = document.getJsonString();
}

// Logs the drop under the current turn, so it must be called in the turn the drop belongs to. The
// four keys are the ones loadReplayInputs reads from turn_data.
void KXBattleState::updateResultJson(int typeId, int x, int y) {
    m_turnEntries.push_back(
        KXJson().pushKV("turn", m_currentTurn).pushKV("typeId", typeId).pushKV("x", x).pushKV("y", y).getJsonString());
}

void KXBattleState::updateResultCardJson(int typeId, int x, int y, int level, int turn) {
    m_cardEntries.push_back(KXJson()
                                .pushKV("turn", turn)
                                .pushKV("typeId", typeId)
                                .pushKV("level", level)
                                .pushKV("x", x)
                                .pushKV("y", y)
                                .getJsonString());
}

std::string KXBattleState::rewriteRaidRetry(const std::string& document) {
    const std::string prefix = kRetryFalse;
    // A document that does not start with the false flag, such as one already rewritten, comes
    // back unchanged, so calling this twice does no harm.
    if (document.compare(0, prefix.size(), prefix) != 0) return document;
    return kRetryTrue + document.substr(prefix.size());
}

// ---- replays

// A replay answer always shows somebody's past battle, so the flag holds from the first loader on, whenever the
// screen sets it.
void KXBattleState::loadReplayInputFromJson(const std::string& body) {
    m_loadCode = kLoadWaiting;
    // Set before loadAnswer, because loadUserData reads it to leave the viewer's own resources
    // alone.
    m_replay = 1;
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(body);
    if (!answer) return;
    // Without its camp or its attacker a replay would play an empty battle and pass for one.
    if (!loadAnswer(answer, body)) {
        m_loadCode = kLoadFailed;
        return;
    }
    m_endTurn = intOf(answer, "end_turn");
    // Follows loadAnswer, since logged hero drops are assigned by type to attacker heroes that
    // must already be loaded.
    loadReplayInputs(answer);
    m_heroManager.sortData();
    m_loadCode = kLoaded;
}

// The log comes from the server, so every entry is checked before it reaches a record: nothing is wrapped into
// a narrower field or lands outside the map.
void KXBattleState::loadReplayInputs(engine::Dictionary* answer) {
    forEachEntry(arrayOf(answer, "turn_data"), [this](engine::Dictionary* entry) {
        const int x = intOf(entry, "x");
        const int y = intOf(entry, "y");
        const int turn = intOf(entry, "turn");
        const int typeId = intOf(entry, "typeId");
        // Drops are logged in map pixels and cards in tiles, so the two lists need different range
        // checks.
        if (!isLiveDropPoint(x, y)) {
            engine::Log::info("battle: replay drop of %d at (%d, %d) is off the field", typeId, x, y);
            return;
        }
        // Unit and hero drops share one list and are told apart by number alone: 999 goes to the
        // unit inputs, 1000 to the hero manager.
        if (typeId >= kHeroTypeIdFloor) {
            m_heroManager.setAttackerInputTurnByType(typeId, turn, x, y);
        } else {
            m_unitInputs.push_back({x, y, turn, typeId});
        }
    });
    forEachEntry(arrayOf(answer, "card_data"), [this](engine::Dictionary* entry) {
        const int typeId = intOf(entry, "typeId");
        const int level = intOf(entry, "level");
        const int x = intOf(entry, "x");
        const int y = intOf(entry, "y");
        if (!fits16(typeId) || !fits16(level) || !insideMap(x, y)) {
            engine::Log::info("battle: replay card %d level %d at (%d, %d) is skipped", typeId, level, x, y);
            return;
        }
        m_cardInputs.push_back({static_cast<uint16_t>(typeId), static_cast<uint16_t>(level),
                                std::max(intOf(entry, "turn"), 0), static_cast<int16_t>(x), static_cast<int16_t>(y)});
    });
    forEachEntry(arrayOf(answer, "hero_skill_data"), [this](engine::Dictionary* entry) {
        m_heroManager.addSkillInput(intOf(entry, "typeId"), intOf(entry, "turn"), false);
    });
}

// ---- card multipliers

void KXBattleState::addBuildingBonus(KXBuildingType::Type type, const KXBattleCardEffect::Bonus& bonus) {
    m_cardEffect.addBuildingBonus(type, bonus);
}

void KXBattleState::addCharacterBonus(KXCharacterType::Type type, const KXBattleCardEffect::Bonus& bonus) {
    m_cardEffect.addCharacterBonus(type, bonus);
}

void KXBattleState::updateAllCharacterAttack(float value) {
    // Only the first part of the bonus is set, so the other four add nothing. The loop is needed
    // because addCharacterBonus takes a single type.
    const KXBattleCardEffect::Bonus bonus(value, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        m_cardEffect.addCharacterBonus(static_cast<KXCharacterType::Type>(type), bonus);
    }
}
