#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/KXVec2.h"

// Divides the camp into the regions enclosed by walls and answers which wall an attacker should break to get
// into an enclosure. Regions are 8-connected: free cells that touch only diagonally between two walls belong
// together, because a walker can slip through there.
class KXBattleWallCluster {
public:
    static constexpr int kGridSize = 50;
    static constexpr int16_t kWallCell = 32767;
    static constexpr int kBreachRadius = 10;

    struct Cluster {
        // The border walls that fell, in the order they fell. Room for every border wall is kept from the start, so
        // that a wall falling during a battle allocates nothing.
        std::vector<std::pair<int, KXiVec2>> destroyedWalls;
        std::map<int, KXiVec2> borderWalls;

        bool isDestroyed(int index) const;
    };

    void addWall(int x, int y);
    void clear();
    void makeCluster();
    void removeWall(int x, int y);

    // An enclosure already broken near the attacker needs no new breach.
    bool isValidCluster(const KXiVec2& tile, const Cluster& cluster) const;
    KXiVec2 getClosestWallInCluster(const KXiVec2& tile, const Cluster& cluster) const;
    const Cluster* getClosestCluster(const KXiVec2& tile) const;
    bool getClosestWall(const KXiVec2& tile, KXiVec2& out) const;
    bool getClosestWallInClusterByTileCoord(const KXiVec2& tile, const KXiVec2& buildingTile, KXiVec2& out,
                                            bool differentRegionOnly) const;

    // The label of a cell: kWallCell, 0 (unlabelled or outside the grid) or the region.
    int getLabel(int x, int y) const;
    const std::map<int, std::unique_ptr<Cluster>>& getClusters() const { return m_clusters; }

private:
    static bool insideGrid(int x, int y) { return x >= 0 && x < kGridSize && y >= 0 && y < kGridSize; }
    static int cellIndex(int x, int y) { return y * kGridSize + x; }
    void fillRegion(int seedX, int seedY, int16_t label);
    void collectBorder(int label, Cluster& cluster) const;

    std::array<int16_t, kGridSize * kGridSize> m_cells{};
    std::map<int, std::unique_ptr<Cluster>> m_clusters;
};
