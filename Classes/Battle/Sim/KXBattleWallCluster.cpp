/*
 * Labels the free cells of a wall grid by flood fill and keeps, for each enclosed region, the
 * walls around it and those that have fallen. The expected order is clear, addWall for each wall,
 * then makeCluster; after that removeWall records losses and the queries pick a wall to break. A
 * fallen wall stays kWallCell in the grid, so regions never merge during a battle: a breach exists
 * only in the destroyedWalls lists that isValidCluster reads.
 */
#include "Battle/Sim/KXBattleWallCluster.h"

#include <algorithm>
#include <vector>

void KXBattleWallCluster::addWall(int x, int y) {
    if (insideGrid(x, y)) {
        m_cells[cellIndex(x, y)] = kWallCell;
    }
}

// Resets the cells only; the clusters of the last makeCluster stay until the next one.
void KXBattleWallCluster::clear() {
    m_cells.fill(0);
}

int KXBattleWallCluster::getLabel(int x, int y) const {
    return insideGrid(x, y) ? m_cells[cellIndex(x, y)] : 0;
}

// Only cells still 0 start a region, so labels left by an earlier run would yield no clusters:
// call clear and add the walls again first.
void KXBattleWallCluster::makeCluster() {
    m_clusters.clear();
    int16_t next = 1;
    for (int i = 0; i < kGridSize * kGridSize; ++i) {
        if (m_cells[i] == 0) {
            fillRegion(i % kGridSize, i / kGridSize, next++);
        }
    }
    // Region 1 holds the first free cell: the open ground around the camp, which encloses nothing.
    for (int label = 2; label < next; ++label) {
        auto cluster = std::make_unique<Cluster>();
        collectBorder(label, *cluster);
        m_clusters.emplace(label, std::move(cluster));
    }
}

// Scan-line fill: each run is labelled at once, and the rows above and below are scanned over the run
// widened by one cell on each side, which is what joins diagonal neighbours.
void KXBattleWallCluster::fillRegion(int seedX, int seedY, int16_t label) {
    std::vector<KXiVec2> seeds{KXiVec2(seedX, seedY)};
    while (!seeds.empty()) {
        const KXiVec2 seed = seeds.back();
        seeds.pop_back();
        // Runs above and below can queue the same run twice; the second seed finds it labelled.
        if (m_cells[cellIndex(seed.x, seed.y)] != 0) {
            continue;
        }
        int left = seed.x;
        while (left > 0 && m_cells[cellIndex(left - 1, seed.y)] == 0) {
            --left;
        }
        int right = seed.x;
        while (right < kGridSize - 1 && m_cells[cellIndex(right + 1, seed.y)] == 0) {
            ++right;
        }
        for (int x = left; x <= right; ++x) {
            m_cells[cellIndex(x, seed.y)] = label;
        }
        for (const int y : {seed.y - 1, seed.y + 1}) {
            if (y < 0 || y >= kGridSize) {
                continue;
            }
            const int last = std::min(right + 1, kGridSize - 1);
            for (int x = std::max(left - 1, 0); x <= last; ++x) {
                // Queues only the last free cell of each stretch, since the fill widens it both
                // ways. A run over x 3 to 5 scans 2 to 6; with a wall at 4, it queues 3 and 6.
                if (m_cells[cellIndex(x, y)] == 0 && (x == last || m_cells[cellIndex(x + 1, y)] != 0)) {
                    seeds.emplace_back(x, y);
                }
            }
        }
    }
}

void KXBattleWallCluster::collectBorder(int label, Cluster& cluster) const {
    for (int i = 0; i < kGridSize * kGridSize; ++i) {
        if (m_cells[i] != label) {
            continue;
        }
        const int x = i % kGridSize;
        const int y = i / kGridSize;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                // Corner neighbours count too, and a wall between two enclosures enters the border
                // of both. The map drops repeats.
                if (insideGrid(nx, ny) && m_cells[cellIndex(nx, ny)] == kWallCell) {
                    cluster.borderWalls.emplace(cellIndex(nx, ny), KXiVec2(nx, ny));
                }
            }
        }
    }
    cluster.destroyedWalls.reserve(cluster.borderWalls.size());
}

bool KXBattleWallCluster::Cluster::isDestroyed(int index) const {
    return std::any_of(destroyedWalls.begin(), destroyedWalls.end(),
                       [index](const std::pair<int, KXiVec2>& wall) { return wall.first == index; });
}

// Every cluster is checked because neighbouring enclosures can share the wall. Removing it twice
// records it once, which keeps the list within its reserved room.
void KXBattleWallCluster::removeWall(int x, int y) {
    if (!insideGrid(x, y)) {
        return;
    }
    const int index = cellIndex(x, y);
    for (auto& [label, cluster] : m_clusters) {
        if (cluster->borderWalls.count(index) != 0 && !cluster->isDestroyed(index)) {
            cluster->destroyedWalls.emplace_back(index, KXiVec2(x, y));
        }
    }
}

bool KXBattleWallCluster::isValidCluster(const KXiVec2& tile, const Cluster& cluster) const {
    for (const auto& [index, wall] : cluster.destroyedWalls) {
        // The radius itself is outside: a breach 6 and 8 cells away gives 100 and leaves the
        // cluster valid, while 6 and 7 gives 85 and rules it out.
        if (wall.distanceSq(tile) < kBreachRadius * kBreachRadius) {
            return false;
        }
    }
    return true;
}

// Returns the tile itself when no border wall stands. On equal distances the lowest cell index
// wins, as the map is walked in that order.
KXiVec2 KXBattleWallCluster::getClosestWallInCluster(const KXiVec2& tile, const Cluster& cluster) const {
    KXiVec2 best = tile;
    int bestDistance = 100000;
    for (const auto& [index, wall] : cluster.borderWalls) {
        if (cluster.isDestroyed(index)) {
            continue;
        }
        const int d = wall.distanceSq(tile);
        if (d < bestDistance) {
            bestDistance = d;
            best = wall;
        }
    }
    return best;
}

// Null when there are no clusters or each has a breach near the tile. Ties go to the lower label.
const KXBattleWallCluster::Cluster* KXBattleWallCluster::getClosestCluster(const KXiVec2& tile) const {
    const Cluster* best = nullptr;
    int bestDistance = 2000000000;
    for (const auto& [label, cluster] : m_clusters) {
        if (!isValidCluster(tile, *cluster)) {
            continue;
        }
        const int d = getClosestWallInCluster(tile, *cluster).distanceSq(tile);
        if (d < bestDistance) {
            bestDistance = d;
            best = cluster.get();
        }
    }
    return best;
}

// On false, out is left as it was.
bool KXBattleWallCluster::getClosestWall(const KXiVec2& tile, KXiVec2& out) const {
    const Cluster* cluster = getClosestCluster(tile);
    if (cluster == nullptr || cluster->borderWalls.empty()) {
        return false;
    }
    int bestDistance = 0;
    bool first = true;
    for (const auto& [index, wall] : cluster->borderWalls) {
        const int d = wall.distanceSq(tile);
        if (first || d < bestDistance) {
            first = false;
            bestDistance = d;
            out = wall;
        }
    }
    return true;
}

bool KXBattleWallCluster::getClosestWallInClusterByTileCoord(const KXiVec2& tile, const KXiVec2& buildingTile,
                                                             KXiVec2& out, bool differentRegionOnly) const {
    const int label = getLabel(buildingTile.x, buildingTile.y);
    // Attacker and building share a region, so no wall has to be broken between them.
    if (differentRegionOnly && label == getLabel(tile.x, tile.y)) {
        return false;
    }
    const auto it = m_clusters.find(label);
    // Open ground (label 1), a wall cell and a tile outside the grid have no cluster, so a
    // building there gives false.
    if (it == m_clusters.end() || !isValidCluster(tile, *it->second)) {
        return false;
    }
    out = getClosestWallInCluster(tile, *it->second);
    return true;
}
