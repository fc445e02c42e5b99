/*
 * Keeps the player's state in memory: resources, units, shields, builders and the camp objects
 * that take part in them. One shared instance is created on demand and can be swapped for a fresh
 * one. Camp objects enter through registerObservedTile as plain pointers that nothing here
 * deletes, so clearBuildingData has to drop them before they go stale. Resource changes pass
 * through setResource, which stores the amount, passes the difference on to the registered
 * storages and posts the update notification that observers wait for.
 */
#include "core/KXUserStatus.h"

#include <algorithm>
#include <limits>

#include "core/KXCampObject.h"
#include "core/KXGameParameter.h"
#include "core/KXGemPrice.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "engine/notify/NotificationCenter.h"

namespace {

KXUserStatus* s_status = nullptr;
// Held outside the instance, so the listener stays in place when destroyStatus or
// purgeSharedStatus removes the state.
KXUserStatus::ShieldListener s_shieldListener = nullptr;

constexpr int kArmyCampType = 1;
constexpr int kCastleType = 2;
constexpr int kFortressType = 15;
constexpr int kConstructorType = 16;
constexpr int kStorageCategory = 1;
constexpr int kTrainingCategory = 3;
// The price calcGemForBuyConstructor gives when the hut count is outside 1 to 4.
constexpr int kNoConstructorForSale = 10000000;

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// Narrows a 64-bit sum by pinning it to the int range: 2147483647 plus 1 stays 2147483647 instead
// of turning negative.
int saturated(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Milliseconds until the instant; 0 once it has passed.
int64_t remainingMilliseconds(const KXTimeStamp& end) {
    // Elapsed time is negative for a future instant, hence the minus.
    return std::max<int64_t>(-end.elapsedMilliSeconds(), 0);
}

template <typename T>
void addOnce(std::vector<T*>& list, T* object) {
    // Keeps registration idempotent, so an object reported twice is not counted twice in the sums
    // over these lists. The order of registration is kept.
    if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

}  // namespace

KXUserStatus::KXUserStatus() : m_advertisingId(KXOS::getGAdID()) {
    // The lottery point limit comes from the master data rather than from buildings, so it is set
    // here and again after each reset in removeAllTiles.
    m_resources.setLimit(master()->getMaxSoul(), KXResourceData::kLotteryPoint);
}

KXUserStatus::~KXUserStatus() {
    // Posts a last update notification, so observers run while the object is being destroyed.
    removeAllTiles();
}

KXUserStatus* KXUserStatus::sharedStatus() {
    if (!s_status) s_status = new KXUserStatus();
    return s_status;
}

void KXUserStatus::purgeSharedStatus() {
    KXUserStatus* old = s_status;
    // Cleared before the delete, so an observer of the destructor's notification that asks for the
    // state is not handed the object being destroyed.
    s_status = nullptr;
    delete old;
}

// The fresh state is in place before the old one goes, so an observer of the old state's last "UpdateStatus"
// that asks for the state gets the fresh one rather than creating a second.
void KXUserStatus::destroyStatus() {
    // With no state there is nothing to carry over, and none is created.
    if (!s_status) return;
    KXUserStatus* old = s_status;
    // Copied out before the delete, since the old object's destructor resets its resources. Name,
    // gems and trophies are what survives the swap.
    const std::string name = old->m_name;
    const int gems = old->getGem();
    const int trophies = old->m_trophy;
    s_status = new KXUserStatus();
    delete old;
    s_status->m_name = name;
    s_status->setResource(gems, KXResourceData::kGem);
    s_status->m_trophy = trophies;
}

void KXUserStatus::requestUpdateStatus() const {
    engine::NotificationCenter::getInstance()->postNotification(kUpdateStatus);
}

void KXUserStatus::setResource(int amount, int type) {
    if (!KXResourceData::isValidType(type)) return;
    // The difference is measured on what is held before and after, not on the requested amount, so
    // the storages follow what was really stored.
    const int before = getResource(type);
    m_resources.setResource(amount, type);
    if (type == KXResourceData::kPan || type == KXResourceData::kCoin || type == KXResourceData::kElixir)
        spreadOverStorages(getResource(type) - before, type);
    requestUpdateStatus();
}

// Shares a gain or loss evenly, working out the share anew for each storage. A delta of 100 over
// three gives 33, 33 and 34. If the first takes only 10, the other two get 45 each.
void KXUserStatus::spreadOverStorages(int delta, int type) {
    std::vector<KXCampStorage*> holding;
    for (KXCampStorage* storage : m_storages)
        if (storage->getResourceType() == type) holding.push_back(storage);
    // Without a storage for this type nothing is spread, and the castle gets no share either.
    if (holding.empty()) return;
    // The lowest grade goes first, so what it cannot take is still divided among the later ones.
    // The stable sort keeps registration order among equal grades.
    std::stable_sort(holding.begin(), holding.end(),
                     [](const KXCampStorage* a, const KXCampStorage* b) { return a->getGrade() < b->getGrade(); });
    int remaining = static_cast<int>(holding.size());
    for (KXCampStorage* storage : holding) {
        // The return value is what the storage really took, and the rest stays in delta for the
        // ones after it.
        delta -= storage->addResource(delta / remaining);
        --remaining;
    }
    // The castle takes what the storages left over, for pan and coin; an elixir remainder is not
    // placed anywhere.
    if (delta != 0 && m_castle && (type == KXResourceData::kPan || type == KXResourceData::kCoin))
        m_castle->addResource(delta, type);
}

void KXUserStatus::addResource(int delta, int type) {
    // The sum is taken in 64 bits and pinned, so a large gain cannot wrap to a negative holding.
    setResource(saturated(static_cast<int64_t>(getResource(type)) + delta), type);
}

void KXUserStatus::consumeAllResource(int type) {
    // Gems are exempt, so a request to use up everything leaves them untouched.
    if (type != KXResourceData::kGem) setResource(0, type);
}

int KXUserStatus::getLotteryPointLimit() const {
    return master()->getMaxSoul();
}

void KXUserStatus::setResourceLimit(int limit, int type) {
    if (!KXResourceData::isValidType(type)) return;
    m_resources.setLimit(limit, type);
    requestUpdateStatus();
}

void KXUserStatus::addResourceLimit(int delta, int type) {
    setResourceLimit(saturated(static_cast<int64_t>(getResourceLimit(type)) + delta), type);
}

bool KXUserStatus::isOverResourceCapacity(int type, int amount) const {
    // Type 0 and gems are not measured against a limit.
    if (type == 0 || type == KXResourceData::kGem) return false;
    return amount > getResourceLimit(type);
}

bool KXUserStatus::isGainedResourceOverCap(int type, int amount) const {
    if (type == KXResourceData::kGem) return false;
    // Compares the gain with the room left, where isOverResourceCapacity compares an amount with
    // the whole limit. With a limit of 1000 and 800 held, 300 is over the cap here but within
    // capacity there.
    return static_cast<int64_t>(amount) > static_cast<int64_t>(getResourceLimit(type)) - getResource(type);
}

// `amount` is also an output: on false it becomes the shortage. Holding 30 against 100 returns
// false and leaves 70; on true it is unchanged.
bool KXUserStatus::isAbleConsumeResource(int type, int& amount) const {
    const int holding = getResource(type);
    if (holding >= amount) return true;
    amount -= holding;
    return false;
}

void KXUserStatus::adjustResource(const std::string& jsonText) {
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(jsonText);
    // Text that does not parse changes nothing.
    if (!answer) return;
    setCoin(answer->valueForKey("coin")->intValue());
    setPan(answer->valueForKey("pan")->intValue());
    setGem(answer->valueForKey("gem")->intValue());
    // Applied only when the answer contains it, so an answer without elixir does not set the
    // holding to 0.
    if (answer->objectForKey("elixir")) setResource(answer->valueForKey("elixir")->intValue(), KXResourceData::kElixir);
}

int KXUserStatus::calcGemForBuilding(int type, int grade) const {
    const auto* record = master()->getBuildingData(type, grade);
    if (!record) return 0;
    int amount = record->BuildingCost;
    // Called for its effect on `amount`: when the player is short, the missing part is left to be
    // priced. A cost of 500 with 200 held is priced as 300.
    isAbleConsumeResource(record->BuildingCostType, amount);
    return KXGemPrice::calcGemForResources(amount, record->BuildingCostType);
}

void KXUserStatus::setLevel(int level) {
    m_level = level;
    // Progress starts over at each call, so experience set before the level is lost. The
    // requirement stored is the one for the next level.
    m_xp = 0;
    m_requiredXp = master()->getRequiredXp(level + 1);
}

void KXUserStatus::setTrophy(int trophy) {
    m_trophy = trophy;
    requestUpdateStatus();
}

std::string KXUserStatus::getGuildID() {
    return sharedStatus()->m_guild.id;
}

int KXUserStatus::getFreeConstructor() const {
    return static_cast<int>(std::count_if(m_constructors.begin(), m_constructors.end(),
                                          [](const KXCampBuilder* hut) { return !hut->isBusy(); }));
}

KXCampBuilder* KXUserStatus::constructorWorkingOn(const KXCampObject* building) const {
    // The busy test matters as well as the target: an idle hut does not match even if it still
    // points at this building.
    for (KXCampBuilder* hut : m_constructors)
        if (hut->isBusy() && hut->getTarget() == building) return hut;
    return nullptr;
}

void KXUserStatus::submitConstructor(KXCampObject* building, bool fromHut) {
    // The first idle hut in registration order takes the job. With none idle nothing is assigned,
    // yet the update is still posted.
    for (KXCampBuilder* hut : m_constructors) {
        if (hut->isBusy()) continue;
        hut->submitConstruction(building, fromHut);
        break;
    }
    requestUpdateStatus();
}

void KXUserStatus::freeConstructor(KXCampObject* building) {
    if (KXCampBuilder* hut = constructorWorkingOn(building)) hut->freeConstruction();
    requestUpdateStatus();
}

void KXUserStatus::updateConstructor(KXCampObject* building, bool show) {
    KXCampBuilder* hut = constructorWorkingOn(building);
    if (!hut) return;
    if (show)
        hut->dispatchConstructor();
    else
        hut->fairyInvisible();
}

KXCampBuilder* KXUserStatus::getMinimumTimeConstructor() const {
    // An idle hut may have no target, so that is tested first; such a hut does not count as
    // working on a weed.
    auto onWeed = [](const KXCampBuilder* hut) {
        return hut->getTarget() && hut->getTarget()->getType() == KXTileData::kWeedType;
    };
    // Past this line at least one hut is not on a weed, so the loop is sure to end with a valid
    // candidate.
    if (m_constructors.empty() || std::all_of(m_constructors.begin(), m_constructors.end(), onWeed)) return nullptr;
    KXCampBuilder* candidate = m_constructors.front();
    for (KXCampBuilder* hut : m_constructors) {
        if (onWeed(hut)) continue;
        // The front hut may itself be on a weed; then the first other hut replaces it whatever its
        // time. With a weed hut at 5 and others at 90 and 40, the result is the one at 40.
        if (onWeed(candidate) || hut->getConstructionTargetTime() < candidate->getConstructionTargetTime())
            candidate = hut;
    }
    return candidate;
}

int KXUserStatus::calcGemForBuyConstructor() const {
    // Priced by the huts already owned: with two of them the cost of the third is returned.
    switch (m_maxConstructor) {
        case 1:
            return master()->getConstructorGemCost2();
        case 2:
            return master()->getConstructorGemCost3();
        case 3:
            return master()->getConstructorGemCost4();
        case 4:
            return master()->getConstructorGemCost5();
        default:
            return kNoConstructorForSale;
    }
}

void KXUserStatus::setShieldFinishTime(int serverSeconds) {
    m_shieldEnd = KXTimeStamp(serverSeconds);
    // The listener gets whole seconds, 2500 milliseconds as 2, and 0 for a shield already over.
    if (s_shieldListener) s_shieldListener(static_cast<int>(getRemainShieldTime() / 1000));
}

void KXUserStatus::setShieldListener(ShieldListener listener) {
    s_shieldListener = listener;
}

int64_t KXUserStatus::getRemainShieldTime() const {
    return remainingMilliseconds(m_shieldEnd);
}

void KXUserStatus::setShieldCoolTime(int64_t unixSeconds, int shieldType) {
    // Shield types count from 1 and the array from 0; a type outside the range is ignored. The
    // time is taken without server correction.
    if (isShieldType(shieldType)) m_shieldCoolEnds[shieldType - 1].setFromUnixTime(unixSeconds);
}

int64_t KXUserStatus::getRemainCoolTime(int shieldType) const {
    return isShieldType(shieldType) ? remainingMilliseconds(m_shieldCoolEnds[shieldType - 1]) : 0;
}

void KXUserStatus::setCharacter(int type, int count) {
    // The type is the index into m_units, so the range check guards the access; the getters answer
    // 0 for a type outside it.
    if (isUnitType(type)) m_units[type].count = count;
}

int KXUserStatus::getCharacterCount(int type) const {
    return isUnitType(type) ? m_units[type].count : 0;
}

int KXUserStatus::getCharacterGrade(int type) const {
    return isUnitType(type) ? m_units[type].grade : 0;
}

void KXUserStatus::setCharacterGrade(int type, int grade) {
    // Negative grades are stored as 0, the value isValidCharacter treats as not usable.
    if (isUnitType(type)) m_units[type].grade = std::max(grade, 0);
}

int KXUserStatus::getTotalCharacterCount() const {
    int total = 0;
    for (const KXCharacterData& unit : m_units) total += unit.count;
    return total;
}

bool KXUserStatus::isValidCharacter(int type) const {
    const int grade = getCharacterGrade(type);
    // Grade 0 also stands for a type outside the range, so the master data is not asked about
    // either case.
    return grade != 0 && master()->getCharacterData(type, grade) != nullptr;
}

int KXUserStatus::getHousingSizeMAX() const {
    int total = 0;
    for (const KXCampArmyCamp* camp : m_armyCamps) total += camp->getHousingCountMax();
    return total;
}

int KXUserStatus::getHousingSize() const {
    int total = 0;
    for (const KXCampArmyCamp* camp : m_armyCamps) total += camp->getHousingCount();
    return total;
}

bool KXUserStatus::hasCapacityForSize(int size) const {
    // Compares totals over all camps, so it can be true when no single camp has enough room;
    // addUnitToCamp handles that case.
    return getHousingSizeMAX() >= getHousingSize() + size;
}

// A unit type without a record at the player's grade cannot be housed.
bool KXUserStatus::hasCapacityForUnit(int type) const {
    const auto* record = master()->getCharacterData(type, getCharacterGrade(type));
    return record && hasCapacityForSize(record->HousingCost);
}

void KXUserStatus::addCharacter(int type) {
    if (!isUnitType(type)) return;
    // m_units keeps the player's total per type, while the camps hold the placed units; both are
    // changed together here.
    ++m_units[type].count;
    addUnitToCamp(type);
}

// Tries the camps in order, then falls back on the total room. With a unit of size 5 and two camps
// with 3 free each, no camp accepts it, but 6 are free in all, so the first camp takes it beyond
// its own limit.
int KXUserStatus::addUnitToCamp(int type) {
    for (KXCampArmyCamp* camp : m_armyCamps)
        if (camp->addUnit(type, 1) > 0) return 1;
    if (m_armyCamps.empty() || !hasCapacityForUnit(type)) return 0;
    m_armyCamps.front()->addUnitIgnoreCost(type, 1);
    return 1;
}

void KXUserStatus::removeCharacterFromCamp(int type, int count) {
    if (!isUnitType(type)) return;
    m_units[type].count -= count;
    int removed = 0;
    // Stays on a camp while it still gives up a unit and moves on when it has none, until `count`
    // are removed or the camps run out.
    for (auto camp = m_armyCamps.begin(); camp != m_armyCamps.end() && removed < count;) {
        if ((*camp)->removeUnit(type))
            ++removed;
        else
            ++camp;
    }
}

void KXUserStatus::removeCampunits() {
    // Empties the camps only; the totals in m_units keep their values.
    for (KXCampArmyCamp* camp : m_armyCamps) camp->removeAllUnit();
}

int KXUserStatus::getAllTraining() const {
    int total = 0;
    for (const KXCampTraining* building : m_trainingBuildings) total += building->getHousingSize();
    return total;
}

void KXUserStatus::setUnitToFortress(int type, int grade, int count) {
    // The fortress is registered with the camp and absent before that, so the calls that use it do
    // nothing without one.
    if (m_fortress) m_fortress->setUnit(type, grade, count);
}

void KXUserStatus::resetFortressUnits() {
    if (m_fortress) m_fortress->resetUnit();
}

void KXUserStatus::updateFortressInfo() {
    if (m_fortress) m_fortress->refreshTileView();
}

// Without a fortress there is nothing to bring up to date, so the flag stays clear.
bool KXUserStatus::checkNeedUpdateFortress(int count) {
    // A count of -1 is the reset: it clears the flag and leaves the cached count alone.
    if (count == -1) {
        m_fortressNeedsUpdate = false;
        return false;
    }
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    // Read before the new count overwrites it, since the comparison below needs the old one.
    const int previous = cache->getFortressHousingCount();
    cache->setFortressHousingCount(count);
    // Once flagged, only a changed count reports again. With 10 units in the fortress, 15 gives
    // true, a second 15 false, and 20 true, until -1 clears the flag.
    if (m_fortressNeedsUpdate) return count != previous;
    m_fortressNeedsUpdate = m_fortress && m_fortress->getHousingUnitsCount() != count;
    return m_fortressNeedsUpdate;
}

KXCampHeroCamp* KXUserStatus::getHeroCampByHero(const std::string& heroId) const {
    for (KXCampObject* object : m_heroCamps) {
        // The list holds base pointers because registration decides by master record, not by
        // class, so an entry of another class is passed over here.
        auto* camp = dynamic_cast<KXCampHeroCamp*>(object);
        if (camp && camp->getHeroId() == heroId) return camp;
    }
    return nullptr;
}

void KXUserStatus::unregisterHeroCamp(KXCampObject* camp) {
    if (!camp) return;
    // Matches by tile ID rather than by pointer, so another object for the same tile also removes
    // the entry.
    auto found = std::find_if(m_heroCamps.begin(), m_heroCamps.end(),
                              [camp](const KXCampObject* entry) { return entry->getTileID() == camp->getTileID(); });
    if (found != m_heroCamps.end()) m_heroCamps.erase(found);
}

int KXUserStatus::getDecorationCount(int type) const {
    auto found = m_decorations.find(type);
    return found == m_decorations.end() ? 0 : found->second;
}

void KXUserStatus::removeDecorationCount(int type) {
    auto found = m_decorations.find(type);
    // An entry that reaches 0 stays in the map, and getDecoList leaves it out.
    if (found != m_decorations.end()) --found->second;
}

void KXUserStatus::setupDecoCount(engine::Array* decorations) {
    // A null list keeps the present counts; an empty one clears them.
    if (!decorations) return;
    m_decorations.clear();
    for (engine::Ref* item : decorations->items()) {
        auto* entry = dynamic_cast<engine::Dictionary*>(item);
        // Adds rather than assigns, so two entries of one type with 3 and 2 give 5. Items that are
        // not dictionaries are skipped.
        if (entry) m_decorations[entry->valueForKey("typeId")->intValue()] += entry->valueForKey("count")->intValue();
    }
}

std::vector<std::pair<int, int>> KXUserStatus::getDecoList() const {
    std::vector<std::pair<int, int>> list;
    for (const auto& [type, count] : m_decorations)
        if (count != 0) list.emplace_back(type, count);
    return list;
}

// Sorts an object into the list that serves it. The category is tested before the type, and each
// cast guards against an object whose class does not fit its type number.
void KXUserStatus::registerObservedTile(KXCampObject* object) {
    if (!object) return;
    const int type = object->getType();
    const int category = KXGameParameter::getBuildingCategory(type);
    if (category == kStorageCategory) {
        if (auto* storage = dynamic_cast<KXCampStorage*>(object)) addOnce(m_storages, storage);
    } else if (category == kTrainingCategory) {
        if (auto* building = dynamic_cast<KXCampTraining*>(object)) addOnce(m_trainingBuildings, building);
    } else if (type == kArmyCampType) {
        if (auto* camp = dynamic_cast<KXCampArmyCamp*>(object)) addOnce(m_armyCamps, camp);
    } else if (type == kCastleType) {
        // There is one slot, so a newly registered castle replaces the previous one; the fortress
        // works the same way.
        m_castle = dynamic_cast<KXCampCastle*>(object);
    } else if (type == kFortressType) {
        m_fortress = dynamic_cast<KXCampFortress*>(object);
    } else if (type == kConstructorType) {
        auto* hut = dynamic_cast<KXCampBuilder*>(object);
        // Written out instead of using addOnce because addConstructor must run just for a new hut,
        // or the count would drift from the list.
        if (hut && std::find(m_constructors.begin(), m_constructors.end(), hut) == m_constructors.end()) {
            m_constructors.push_back(hut);
            addConstructor();
        }
    } else {
        // The record of grade 1 is enough to tell whether the type is a hero camp, whatever grade
        // the object has.
        const auto* record = master()->getBuildingData(type, 1);
        if (record && KXGameParameter::isHeroCamp(*record)) addOnce(m_heroCamps, object);
    }
}

KXTileData KXUserStatus::createTileData(int x, int y, int type, int grade, const std::string& id,
                                        const KXTimeStamp& time) {
    KXTileData tile;
    tile.type = type;
    tile.grade = grade;
    // Coordinates are narrowed to 16 bits, ample for the 50 x 50 grid.
    tile.x = static_cast<int16_t>(x);
    tile.y = static_cast<int16_t>(y);
    tile.time = time;
    tile.id = id;
    return tile;
}

KXTileData KXUserStatus::createTileData(int x, int y, int type, int grade, const std::string& id) {
    // Without a given time the record is stamped with the present device time.
    return createTileData(x, y, type, grade, id, KXTimeStamp());
}

KXTileData KXUserStatus::createTileData(int x, int y, int type, int grade) {
    return createTileData(x, y, type, grade, std::string());
}

// The castle and fortress go with the other objects, so no resource change reaches a destroyed castle before
// the camp map registers the new ones. The hut count goes too, or every rebuild of the camp would count each hut
// once more.
void KXUserStatus::clearBuildingData() {
    m_decorations.clear();
    m_maxConstructor = 0;
    m_constructorCount = 0;
    m_armyCamps.clear();
    m_storages.clear();
    m_constructors.clear();
    m_trainingBuildings.clear();
    m_heroCamps.clear();
    m_castle = nullptr;
    m_fortress = nullptr;
    // The master data's build counts are reset along with the lists, so a rebuilt camp is counted
    // from the start.
    master()->resetBuildCount();
}

void KXUserStatus::removeAllTiles() {
    // Reset directly, not through setResource, so no loss is spread over storages that are about
    // to be dropped. The lottery point limit is set again right after it.
    m_resources.reset();
    m_resources.setLimit(master()->getMaxSoul(), KXResourceData::kLotteryPoint);
    // Observers run at this point with resources already reset but the building lists still
    // filled; those are cleared afterwards.
    requestUpdateStatus();
    clearBuildingData();
}
