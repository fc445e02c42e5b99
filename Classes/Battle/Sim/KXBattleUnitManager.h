#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Battle/Sim/KXBattleUnitGrid.h"
#include "Battle/Sim/KXBattleWallCluster.h"
#include "core/KXVec2.h"

class KXBattleBuilding;
class KXBattleMoveUnit;
class KXBattleUnit;

// The registry in which units look each other up. The battle field owns every unit; this only indexes them.
// Its searches decide which unit a building shoots or a character walks to, so their order and tie-breaks
// are part of the simulation: the first candidate found wins on equal distance.
class KXBattleUnitManager {
public:
    struct BuildingRef {
        KXBattleBuilding* unit = nullptr;
        KXVec2 position;  // of the one footprint tile the entry stands for
    };
    // Tile index (y x 50 + x) to entry, kept sorted: the searches walk it in ascending tile order many times
    // a turn, and a contiguous array walks fastest.
    using TileMap = std::vector<std::pair<int, BuildingRef>>;

    // Searches call the checker only for units that passed every other test. It is borrowed for the call,
    // never stored, so a lambda on the stack costs no allocation.
    class Checker {
    public:
        template <class F>
        Checker(const F& f)  // NOLINT: converts from any callable on purpose
            : m_object(&f), m_call([](const void* o, KXBattleUnit& u) { return (*static_cast<const F*>(o))(u); }) {}
        bool operator()(KXBattleUnit& unit) const { return m_call(m_object, unit); }

    private:
        const void* m_object;
        bool (*m_call)(const void*, KXBattleUnit&);
    };

    // A list lent by the manager for one look-up and the use of its result. Lent lists come back with their room,
    // so look-ups in a steady turn allocate nothing; a look-up made while a list is out (a hit that sets off
    // another) gets a list of its own.
    class ScratchList {
    public:
        explicit ScratchList(KXBattleUnitManager& manager);
        ~ScratchList();
        ScratchList(const ScratchList&) = delete;
        ScratchList& operator=(const ScratchList&) = delete;
        std::vector<KXBattleUnit*>& units() { return *m_units; }

    private:
        KXBattleUnitManager& m_manager;
        std::vector<KXBattleUnit*>* m_units;
    };

    static constexpr float kDefaultMaxDistance = 10000.0f;

    KXBattleUnitManager();
    ~KXBattleUnitManager();

    void addBuilding(KXBattleBuilding* building);
    void removeBuilding(KXBattleBuilding* building);
    KXBattleBuilding* getBuilding(int x, int y) const;
    KXBattleBuilding* getWall(int x, int y) const;
    KXBattleBuilding* getTrap(int x, int y) const;
    int getBuildingCount() const { return m_countedBuildings; }
    bool isEmptyBuilding() const { return m_buildings.empty(); }
    bool isExistOnlyHiddenBuildings() const;

    void addHiddenBuilding(KXBattleBuilding* building);
    void removeHiddenBuilding(KXBattleBuilding* building);
    void removeHideEffectForAllBuildings();

    void addCharacterUnit(KXBattleMoveUnit* unit);
    void removeCharacterUnit(KXBattleMoveUnit* unit);

    void createWallCluster();
    KXBattleBuilding* getClosestWall(const KXiVec2& tile) const;
    KXBattleWallCluster& getWallCluster() { return *m_wallCluster; }

    KXBattleUnit* getClosestUnitWithChecker(const Checker& checker, KXBattleUnit& self, unsigned mask,
                                            unsigned exclusion, float minDistance, float maxDistance) const;
    KXBattleUnit* getClosestUnitWithChecker(const Checker& checker, KXBattleUnit& self, unsigned mask,
                                            unsigned exclusion) const;
    KXBattleUnit* getClosestUnit(KXBattleUnit& self, unsigned mask, unsigned exclusion, float minDistance,
                                 float maxDistance) const;
    KXBattleUnit* getClosestUnit(KXBattleUnit& self, unsigned mask, unsigned exclusion) const;

    // Every unit in the band minDistance < d < maxDistance around the point, unsorted; a building once.
    void getKNearestNeighborWithChecker(const Checker& checker, KXBattleUnit& self, const KXVec2& point, unsigned mask,
                                        unsigned exclusion, float minDistance, float maxDistance,
                                        std::vector<KXBattleUnit*>& out);
    void getKNearestNeighbor(KXBattleUnit& self, const KXVec2& point, unsigned mask, unsigned exclusion,
                             float minDistance, float maxDistance, std::vector<KXBattleUnit*>& out);

    void getCharacter(int type, std::vector<KXBattleUnit*>& out, unsigned mask, unsigned exclusion,
                      bool aliveOnly) const;
    void getHero(int type, std::vector<KXBattleUnit*>& out, unsigned mask, unsigned exclusion, bool aliveOnly) const;
    // Type 11 answers every wall; the mask word is not read.
    void getBuilding(int type, std::vector<KXBattleBuilding*>& out, unsigned mask, bool aliveOnly) const;

    const TileMap& getBuildingMap() const { return m_buildings; }
    const TileMap& getWallMap() const { return m_walls; }
    const TileMap& getTrapMap() const { return m_traps; }
    const std::vector<KXBattleMoveUnit*>& getCharacterList() const { return m_characters; }
    const std::vector<KXBattleMoveUnit*>& getHeroList() const { return m_heroes; }

private:
    struct SerialOrder {
        bool operator()(const KXBattleBuilding* a, const KXBattleBuilding* b) const;
    };

    TileMap* mapOf(const KXBattleBuilding& building);
    static KXBattleBuilding* findIn(const TileMap& map, int x, int y);
    static void collectMoving(const std::vector<KXBattleMoveUnit*>& list, int type, std::vector<KXBattleUnit*>& out,
                              unsigned mask, unsigned exclusion, bool aliveOnly);
    void beginScratch();
    bool isInScratch(int anchor) const { return m_scratch[anchor] == m_scratchStamp; }
    void enterScratch(int anchor) { m_scratch[anchor] = m_scratchStamp; }

    // The anchors already decided by the current band search, stamped with the search's number so that
    // emptying it costs nothing.
    std::array<uint32_t, KXBattleWallCluster::kGridSize * KXBattleWallCluster::kGridSize> m_scratch{};
    uint32_t m_scratchStamp = 0;
    TileMap m_buildings;
    TileMap m_walls;
    TileMap m_traps;
    std::vector<KXBattleMoveUnit*> m_characters;
    std::vector<KXBattleMoveUnit*> m_heroes;
    // The units of both lists by where they stand, for the closest look-ups.
    KXBattleUnitGrid m_grid;
    // Ordered by serial, so that revealing every hidden building runs in creation order on every device.
    std::set<KXBattleBuilding*, SerialOrder> m_hidden;
    int m_countedBuildings = 0;
    // Every kind bit an indexed building has or may take on (a building only ever trades its ground bit for the
    // flying one and back): a look-up for none of them need not walk the buildings.
    unsigned m_buildingKinds = 0x040 | 0x080;
    std::unique_ptr<KXBattleWallCluster> m_wallCluster;
    std::vector<std::unique_ptr<std::vector<KXBattleUnit*>>> m_scratchLists;
    std::size_t m_scratchListsLent = 0;
};
