#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/KXVec2.h"

// Tile paths over the 50 x 50 battle grid. Walls cost so much that a path through them is cut at the first
// wall the walker meets, which then becomes its target. Results are cached until a cost changes because many
// units ask for the same start and goal in the same turns; so are failed searches, which flood the whole usable
// area, so that a unit that cannot reach its goal does not search again every turn.
class KXPathFinder {
public:
    static constexpr int kGridSize = 50;
    static constexpr int kCacheSize = 64;
    static constexpr int kOutsideCost = 65530;
    // The tiles a path usually holds at most; cached paths are made with that room.
    static constexpr int kPathRoom = 128;

    struct PathNode {
        int16_t x = 0;
        int16_t y = 0;
        int32_t score = 0;
    };
    // Heap order: the lowest score comes out first, then the lowest x, then the lowest y.
    struct CostCompare {
        bool operator()(const PathNode& a, const PathNode& b) const {
            if (a.score != b.score) {
                return a.score > b.score;
            }
            if (a.x != b.x) {
                return a.x > b.x;
            }
            return a.y > b.y;
        }
    };

    struct CacheStats {
        int64_t lookups = 0;
        int64_t hits = 0;
    };

    KXPathFinder(int lowest, int highest);

    void setCost(int cost, int x, int y);
    int getCost(int x, int y) const;
    void clearCost();
    // The path runs from the goal back to the tile next to the start: its last element is the next step.
    // False when the search failed or the path was cut at a tile costing more than the threshold; a cut path
    // holds that tile first.
    bool findPath(int fromX, int fromY, int toX, int toY, std::vector<KXiVec2>& path, int threshold);

    int getLowest() const { return m_lowest; }
    int getHighest() const { return m_highest; }
    const CacheStats& getCacheStats() const { return m_stats; }

private:
    struct Cell {
        int16_t parentX = 0;
        int16_t parentY = 0;
        int32_t cost = 0;
        int32_t bestScore = 0;
    };
    struct CacheEntry {
        int threshold = 0;
        KXiVec2 start;
        KXiVec2 goal;
        std::vector<KXiVec2> path;
    };
    struct FailedSearch {
        int threshold = 0;
        KXiVec2 start;
        KXiVec2 goal;
    };

    // The open list. Scores only grow along a search, and each node queued scores at most a wall's cost and the
    // longest distance term above the node that queued it, so nearly every node waits in a ring of buckets, one
    // per score over the next kWindow scores, found through a bit per bucket; of the nodes of one score the lowest
    // x, then the lowest y, comes out first. A node beyond the window waits in a four-way heap of keys; each pop
    // takes the lower of the two, so the order is CostCompare's whatever the costs.
    class OpenList {
    public:
        OpenList();
        bool empty() const { return m_queued == 0 && m_heap.empty(); }
        void clear();
        void push(const PathNode& node);
        PathNode pop();

    private:
        static constexpr int kWindow = 8192;
        static constexpr int kEnd = -1;
        struct Queued {
            int16_t x;
            int16_t y;
            int next;
        };

        // Ascending keys order nodes as CostCompare does: score, then x, then y.
        static uint64_t keyOf(const PathNode& node);
        static PathNode nodeOf(uint64_t key);
        void pushToHeap(uint64_t key);
        uint64_t popFromHeap();
        int firstFilledBucket() const;

        // The score last taken from the buckets: they hold the scores from it to kWindow - 1 above it.
        int m_base = 0;
        int m_queued = 0;
        // The queued nodes, each bucket a list through them.
        std::vector<Queued> m_nodes;
        std::array<int, kWindow> m_buckets;
        std::array<uint64_t, kWindow / 64> m_filled{};
        std::vector<uint64_t> m_heap;
    };

    static int cellIndex(int x, int y) { return x + kGridSize * y; }
    int costAt(int x, int y) const { return m_cells[cellIndex(x, y)].cost; }
    bool lookUpCache(int threshold, const KXiVec2& start, const KXiVec2& goal, std::vector<KXiVec2>& path, bool& found);
    bool isKnownFailure(int threshold, const KXiVec2& start, const KXiVec2& goal) const;
    void rememberFailure(int threshold, const KXiVec2& start, const KXiVec2& goal);
    CacheEntry& takeCacheEntry();
    bool search(const KXiVec2& start, const KXiVec2& goal);
    void expand(const PathNode& node, const KXiVec2& goal);
    bool collectPath(const KXiVec2& start, const KXiVec2& goal, int threshold, std::vector<KXiVec2>& path);
    void resetTouched();
    void emptyCache();

    int m_lowest;
    int m_highest;
    OpenList m_open;
    std::vector<KXiVec2> m_touched;
    std::array<Cell, kGridSize * kGridSize> m_cells{};
    std::array<CacheEntry, kCacheSize> m_cache;
    int m_cacheFilled = 0;
    std::array<int, kCacheSize> m_cacheOrder{};
    // Apart from the found paths, so that remembering failures never pushes a found path out of its cache.
    std::array<FailedSearch, kCacheSize> m_failures{};
    int m_failuresFilled = 0;
    int m_nextFailure = 0;
    CacheStats m_stats;
};
