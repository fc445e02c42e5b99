/*
 * Indexes the units of a battle and answers who is near whom. Buildings, walls and traps lie in
 * vectors sorted by tile, with an entry per footprint tile, while moving units lie in two lists in
 * order of entry and also in a grid by position. A closest search goes through buildings, walls
 * and then the grid, narrowing one shared best distance; a band search collects everything between
 * two distances instead. The pointers are borrowed, so a unit must be removed here before it is
 * destroyed. Wall clusters are built from the walls indexed when createWallCluster runs, so it
 * belongs after the walls are added.
 */
#include "Battle/Sim/KXBattleUnitManager.h"

#include <algorithm>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleMoveUnit.h"
#include "core/KXBuildingType.h"

namespace {

// These masks decide which containers a search opens at all; the bits of each unit are tested
// afterwards. This one joins 0x002, 0x004, 0x008 and 0x200. The defender bit 0x200 is in all three
// masks, so a search for defenders reads buildings, characters and heroes alike.
constexpr unsigned kBuildingSearchMask = 0x20e;
constexpr unsigned kCharacterSearchMask = 0x201;
constexpr unsigned kHeroSearchMask = 0x600;
constexpr int kFirstHeroType = 1000;

const auto kAcceptAll = [](KXBattleUnit&) { return true; };

int tileIndex(int x, int y) {
    return y * KXBattleWallCluster::kGridSize + x;
}

// Without this test a column past the edge would land in the next row: x 50, y 0 gives index 50,
// the same as x 0, y 1.
bool insideGrid(int x, int y) {
    return x >= 0 && x < KXBattleWallCluster::kGridSize && y >= 0 && y < KXBattleWallCluster::kGridSize;
}

// Searches ask for a squared distance strictly above this bound. A minimum of 5 gives 25 and
// leaves out a unit at exactly 5; a minimum of 0 gives -1, so a unit at distance 0 still counts.
float lowerBound(float minDistance) {
    return minDistance > 0.0f ? minDistance * minDistance : -1.0f;
}

// The bit tests come before the virtual ones; every test is free of side effects, so their order changes
// nothing but the cost.
bool meetsFilter(const KXBattleUnit& unit, const KXBattleUnit& self, unsigned mask, unsigned exclusion) {
    // One excluded bit outweighs any wanted one, and a unit never finds itself.
    return (unit.getKind() & exclusion) == 0 && (unit.getKind() & mask) != 0 && &unit != &self && unit.isAttackable();
}

// The closest search keeps the first candidate on equal distance: only a strictly nearer one replaces it.
struct ClosestSearch {
    float lower;
    // A squared distance. It starts as the square of the maximum distance, so the range limit and
    // the best so far are one test.
    float best;
    KXBattleUnit* unit = nullptr;

    bool improves(float d) const { return lower < d && d < best; }
    void take(KXBattleUnit* candidate, float d) {
        best = d;
        unit = candidate;
    }
};

}  // namespace

bool KXBattleUnitManager::SerialOrder::operator()(const KXBattleBuilding* a, const KXBattleBuilding* b) const {
    // The set treats equal serials as the same building, and a serial must not change while its
    // building is in the set.
    return a->getSerial() < b->getSerial();
}

KXBattleUnitManager::KXBattleUnitManager() : m_wallCluster(std::make_unique<KXBattleWallCluster>()) {}

// Lists are lent like a stack, the count lent being the index of the next one, so they must come
// back in reverse order. If the first of two were returned early, the next look-up would get the
// list the second still uses. Each vector sits behind its own pointer, so a list already lent
// stays put when the pool grows.
KXBattleUnitManager::ScratchList::ScratchList(KXBattleUnitManager& manager) : m_manager(manager) {
    if (manager.m_scratchListsLent == manager.m_scratchLists.size()) {
        manager.m_scratchLists.push_back(std::make_unique<std::vector<KXBattleUnit*>>());
    }
    m_units = manager.m_scratchLists[manager.m_scratchListsLent++].get();
    m_units->clear();
}

KXBattleUnitManager::ScratchList::~ScratchList() {
    --m_manager.m_scratchListsLent;
}

KXBattleUnitManager::~KXBattleUnitManager() = default;

KXBattleUnitManager::TileMap* KXBattleUnitManager::mapOf(const KXBattleBuilding& building) {
    // Adding and removing both choose the map here, so the trap and wall bits of a building must
    // not change while it is indexed. A building with both bits counts as a trap.
    if ((building.getKind() & KXBattleUnit::kKindTrap) != 0) {
        return &m_traps;
    }
    if ((building.getKind() & KXBattleUnit::kKindWall) != 0) {
        return &m_walls;
    }
    return &m_buildings;
}

void KXBattleUnitManager::addBuilding(KXBattleBuilding* building) {
    if (building == nullptr) {
        return;
    }
    TileMap& map = *mapOf(*building);
    const KXiVec2 anchor = building->getAnchorTile();
    // The footprint runs from the anchor towards smaller x and y: a 3 x 3 building anchored at
    // (10, 10) covers 8 to 10 on both axes. Tiles off the grid get no entry.
    for (int i = 0; i < building->getFootprintHeight(); ++i) {
        for (int j = 0; j < building->getFootprintWidth(); ++j) {
            if (!insideGrid(anchor.x - j, anchor.y - i)) {
                continue;
            }
            const int index = tileIndex(anchor.x - j, anchor.y - i);
            const BuildingRef ref{building, building->getTilePositionWithTileOffset(j, i)};
            const auto at = std::lower_bound(map.begin(), map.end(), index,
                                             [](const auto& entry, int key) { return entry.first < key; });
            // A tile holds one entry per map: the building added last takes it over.
            if (at != map.end() && at->first == index) {
                at->second = ref;
            } else {
                map.insert(at, {index, ref});
            }
        }
    }
    // Walls and traps are not counted. The kind bits are only ever added, never taken back on
    // removal, so a stale bit costs a needless walk but hides no building.
    if (&map == &m_buildings) {
        ++m_countedBuildings;
        m_buildingKinds |= building->getKind();
    }
}

void KXBattleUnitManager::removeBuilding(KXBattleBuilding* building) {
    if (building == nullptr) {
        return;
    }
    TileMap& map = *mapOf(*building);
    const auto isOfBuilding = [&](const auto& entry) { return entry.second.unit == building; };
    // The clusters learn the tiles before removal: what remove_if leaves behind are not the removed entries.
    if (&map == &m_walls) {
        for (const auto& entry : map) {
            if (isOfBuilding(entry)) {
                // Undoes the tile index: 103 gives x 3, y 2.
                m_wallCluster->removeWall(entry.first % KXBattleWallCluster::kGridSize,
                                          entry.first / KXBattleWallCluster::kGridSize);
            }
        }
    }
    // remove_if keeps the remaining entries in order, so the map stays sorted for the binary
    // searches.
    const auto removed = std::remove_if(map.begin(), map.end(), isOfBuilding);
    // The count drops once per building, however many tiles it had, and a second removal finds no
    // entry and leaves the count alone.
    const bool wasIndexed = removed != map.end();
    map.erase(removed, map.end());
    if (&map == &m_buildings && wasIndexed) {
        --m_countedBuildings;
    }
}

KXBattleBuilding* KXBattleUnitManager::findIn(const TileMap& map, int x, int y) {
    if (!insideGrid(x, y)) {
        return nullptr;
    }
    const int index = tileIndex(x, y);
    const auto at =
        std::lower_bound(map.begin(), map.end(), index, [](const auto& entry, int key) { return entry.first < key; });
    // lower_bound stops at the first index not below the wanted one, which may belong to a later
    // tile, so the index is compared again.
    return at != map.end() && at->first == index ? at->second.unit : nullptr;
}

KXBattleBuilding* KXBattleUnitManager::getBuilding(int x, int y) const {
    // A building hides a wall on the same tile, and traps are not reported here.
    KXBattleBuilding* building = findIn(m_buildings, x, y);
    return building != nullptr ? building : findIn(m_walls, x, y);
}

KXBattleBuilding* KXBattleUnitManager::getWall(int x, int y) const {
    return findIn(m_walls, x, y);
}

KXBattleBuilding* KXBattleUnitManager::getTrap(int x, int y) const {
    return findIn(m_traps, x, y);
}

bool KXBattleUnitManager::isExistOnlyHiddenBuildings() const {
    // Also true once no counted building is left, as 0 >= 0.
    return static_cast<int>(m_hidden.size()) >= m_countedBuildings;
}

void KXBattleUnitManager::addHiddenBuilding(KXBattleBuilding* building) {
    if (building != nullptr) {
        m_hidden.insert(building);
    }
}

void KXBattleUnitManager::removeHiddenBuilding(KXBattleBuilding* building) {
    m_hidden.erase(building);
}

// From a copy: revealing a building may take it out of the set.
void KXBattleUnitManager::removeHideEffectForAllBuildings() {
    const std::vector<KXBattleBuilding*> hidden(m_hidden.begin(), m_hidden.end());
    for (KXBattleBuilding* building : hidden) {
        building->hideEffect(false);
    }
    m_hidden.clear();
}

void KXBattleUnitManager::addCharacterUnit(KXBattleMoveUnit* unit) {
    if (unit == nullptr) {
        return;
    }
    // The type id picks the list and the grid's order range together, and removal picks the list
    // by it again, so it must stay on the same side of 1000 while the unit is listed.
    const bool hero = unit->getUnitType() >= kFirstHeroType;
    (hero ? m_heroes : m_characters).push_back(unit);
    m_grid.add(*unit, hero);
}

void KXBattleUnitManager::removeCharacterUnit(KXBattleMoveUnit* unit) {
    if (unit == nullptr) {
        return;
    }
    auto& list = unit->getUnitType() < kFirstHeroType ? m_characters : m_heroes;
    // Erasing keeps the order of the others, so the lists still agree with the order numbers in
    // the grid.
    list.erase(std::remove(list.begin(), list.end(), unit), list.end());
    m_grid.remove(*unit);
}

void KXBattleUnitManager::createWallCluster() {
    // Clearing first lets the clusters be built again from the walls that stand now.
    m_wallCluster->clear();
    for (const auto& [index, ref] : m_walls) {
        const KXiVec2 anchor = ref.unit->getAnchorTile();
        m_wallCluster->addWall(anchor.x, anchor.y);
    }
    m_wallCluster->makeCluster();
}

KXBattleBuilding* KXBattleUnitManager::getClosestWall(const KXiVec2& tile) const {
    KXiVec2 wall;
    // The cluster answers with a tile only; the wall map turns it into a unit, or into null if no
    // wall is indexed there.
    if (!m_wallCluster->getClosestWall(tile, wall)) {
        return nullptr;
    }
    return getWall(wall.x, wall.y);
}

KXBattleUnit* KXBattleUnitManager::getClosestUnitWithChecker(const Checker& checker, KXBattleUnit& self, unsigned mask,
                                                             unsigned exclusion, float minDistance,
                                                             float maxDistance) const {
    const KXVec2 centre = self.getCenterPositioin();
    ClosestSearch search{lowerBound(minDistance), maxDistance * maxDistance};
    // The second mask test skips the whole walk when no building has ever had a wanted kind.
    if (!m_buildings.empty() && (mask & kBuildingSearchMask) != 0 && (mask & m_buildingKinds) != 0) {
        // Each tile is measured by itself, so a large building counts by its nearest tile and may
        // be taken several times as nearer tiles turn up. On equal distance the lowest tile index
        // wins.
        for (const auto& [index, ref] : m_buildings) {
            const float d = ref.position.distanceSq(centre);
            // The distance test comes first because it rejects most entries for the price of a
            // comparison; the checker runs last, as its contract demands.
            if (search.improves(d) && meetsFilter(*ref.unit, self, mask, exclusion) && checker(*ref.unit)) {
                search.take(ref.unit, d);
            }
        }
    }
    // Walls are never excluded nor hidden: a wall in the way is always a target.
    if (!m_walls.empty() && (mask & KXBattleUnit::kKindWall) != 0) {
        for (const auto& [index, ref] : m_walls) {
            const float d = ref.position.distanceSq(centre);
            if (search.improves(d) && ref.unit->isAlive() && checker(*ref.unit)) {
                search.take(ref.unit, d);
            }
        }
    }
    // The grid visits the units in no particular order: on an equal distance the unit earlier in the lists wins,
    // and one of them never displaces a building or wall found first.
    const bool characters = (mask & kCharacterSearchMask) != 0;
    const bool heroes = (mask & kHeroSearchMask) != 0;
    if (characters || heroes) {
        // Grid orders start at 1, so while this is 0 an equal distance never wins, whether the
        // best came from a building or wall or is still the squared maximum. Once a character of
        // order 5 is taken, one of order 3 at the same distance replaces it, but a hero does not.
        uint32_t takenOrder = 0;
        // The reach is the best distance found so far: a building 100 pixels away limits the grid
        // walk to the squares within 100 pixels. It is fixed at the call and does not shrink
        // during the walk.
        m_grid.forEachWithin(centre, search.best, [&](const KXBattleUnitGrid::Entry& entry) {
            if (entry.hero ? !heroes : !characters) {
                return;
            }
            KXBattleUnit& unit = *entry.unit;
            const float d = entry.position.distanceSq(centre);
            if (search.lower < d && (d < search.best || (d == search.best && entry.order < takenOrder)) &&
                meetsFilter(unit, self, mask, exclusion) && checker(unit)) {
                search.take(&unit, d);
                takenOrder = entry.order;
            }
        });
    }
    return search.unit;
}

KXBattleUnit* KXBattleUnitManager::getClosestUnitWithChecker(const Checker& checker, KXBattleUnit& self, unsigned mask,
                                                             unsigned exclusion) const {
    // The map's diagonal is 6000 pixels, so the default maximum reaches from any spot on it to any
    // other.
    return getClosestUnitWithChecker(checker, self, mask, exclusion, 0.0f, kDefaultMaxDistance);
}

KXBattleUnit* KXBattleUnitManager::getClosestUnit(KXBattleUnit& self, unsigned mask, unsigned exclusion,
                                                  float minDistance, float maxDistance) const {
    return getClosestUnitWithChecker(kAcceptAll, self, mask, exclusion, minDistance, maxDistance);
}

KXBattleUnit* KXBattleUnitManager::getClosestUnit(KXBattleUnit& self, unsigned mask, unsigned exclusion) const {
    return getClosestUnitWithChecker(kAcceptAll, self, mask, exclusion);
}

void KXBattleUnitManager::beginScratch() {
    // A new stamp makes every earlier mark stale at once. When the counter wraps to 0, marks from
    // long ago could match again, so the array is wiped and counting restarts at 1, with 0 meaning
    // never entered.
    if (++m_scratchStamp == 0) {
        m_scratch.fill(0);
        m_scratchStamp = 1;
    }
}

// Distances are taken from the point; self serves only to be left out. The result lists buildings
// by their lowest tile, then walls, characters and heroes. The checker must not start another band
// search on this manager: that would move the stamp on, and buildings could be dropped or listed
// twice.
void KXBattleUnitManager::getKNearestNeighborWithChecker(const Checker& checker, KXBattleUnit& self,
                                                         const KXVec2& point, unsigned mask, unsigned exclusion,
                                                         float minDistance, float maxDistance,
                                                         std::vector<KXBattleUnit*>& out) {
    const float lower = lowerBound(minDistance);
    const float upper = maxDistance * maxDistance;
    // Both ends are open: with a maximum of 100, a squared distance of 10000 is already outside.
    const auto inBand = [&](float d) { return lower < d && d < upper; };
    out.clear();
    beginScratch();
    if (!m_buildings.empty() && (mask & kBuildingSearchMask) != 0) {
        for (const auto& [index, ref] : m_buildings) {
            KXBattleBuilding& building = *ref.unit;
            const KXiVec2 anchor = building.getAnchorTile();
            const bool anchorInGrid = insideGrid(anchor.x, anchor.y);
            const int anchorIndex = anchorInGrid ? tileIndex(anchor.x, anchor.y) : 0;
            if (anchorInGrid && isInScratch(anchorIndex)) {
                continue;
            }
            // Every test answers the same for each tile of a footprint, so a building is decided once.
            if (anchorInGrid) {
                // Marked before the tests, so a refused building is not tested again at its other
                // tiles.
                enterScratch(anchorIndex);
            }
            if (meetsFilter(building, self, mask, exclusion) &&
                inBand(building.getClosestTilePos(point).distanceSq(point)) && checker(building)) {
                out.push_back(&building);
            }
        }
    }
    if (!m_walls.empty() && (mask & KXBattleUnit::kKindWall) != 0) {
        for (const auto& [index, ref] : m_walls) {
            if (inBand(ref.position.distanceSq(point)) && ref.unit->isAlive() && checker(*ref.unit)) {
                out.push_back(ref.unit);
            }
        }
    }
    // Walks the lists rather than the grid, which keeps the result in order of entry.
    const auto searchList = [&](const std::vector<KXBattleMoveUnit*>& list) {
        for (KXBattleMoveUnit* unit : list) {
            if (inBand(unit->getPosition().distanceSq(point)) && meetsFilter(*unit, self, mask, exclusion) &&
                checker(*unit)) {
                out.push_back(unit);
            }
        }
    };
    if ((mask & kCharacterSearchMask) != 0) {
        searchList(m_characters);
    }
    if ((mask & kHeroSearchMask) != 0) {
        searchList(m_heroes);
    }
}

void KXBattleUnitManager::getKNearestNeighbor(KXBattleUnit& self, const KXVec2& point, unsigned mask,
                                              unsigned exclusion, float minDistance, float maxDistance,
                                              std::vector<KXBattleUnit*>& out) {
    getKNearestNeighborWithChecker(kAcceptAll, self, point, mask, exclusion, minDistance, maxDistance, out);
}

void KXBattleUnitManager::collectMoving(const std::vector<KXBattleMoveUnit*>& list, int type,
                                        std::vector<KXBattleUnit*>& out, unsigned mask, unsigned exclusion,
                                        bool aliveOnly) {
    // Appends without clearing, unlike the building look-up by type, so a caller can gather
    // several types in one list.
    for (KXBattleMoveUnit* unit : list) {
        if (unit->getUnitType() == type && (unit->getKind() & mask) != 0 && (unit->getKind() & exclusion) == 0 &&
            (!aliveOnly || unit->isAlive())) {
            out.push_back(unit);
        }
    }
}

void KXBattleUnitManager::getCharacter(int type, std::vector<KXBattleUnit*>& out, unsigned mask, unsigned exclusion,
                                       bool aliveOnly) const {
    collectMoving(m_characters, type, out, mask, exclusion, aliveOnly);
}

void KXBattleUnitManager::getHero(int type, std::vector<KXBattleUnit*>& out, unsigned mask, unsigned exclusion,
                                  bool aliveOnly) const {
    collectMoving(m_heroes, type, out, mask, exclusion, aliveOnly);
}

void KXBattleUnitManager::getBuilding(int type, std::vector<KXBattleBuilding*>& out, unsigned, bool aliveOnly) const {
    out.clear();
    // For walls the map alone decides and the type id of each entry is not compared. Traps are in
    // neither map and are never answered.
    const TileMap& map = type == KXBuildingType::kWall ? m_walls : m_buildings;
    for (const auto& [index, ref] : map) {
        KXBattleBuilding* building = ref.unit;
        if ((type != KXBuildingType::kWall && building->getUnitType() != type) || (aliveOnly && !building->isAlive()) ||
            std::find(out.begin(), out.end(), building) != out.end()) {
            continue;
        }
        out.push_back(building);
    }
}
