#include "Battle/Sim/KXPathFinder.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct Step {
    int dx;
    int dy;
    int weight;
};
constexpr Step kSteps[8] = {{-1, 0, 21}, {-1, -1, 30}, {0, -1, 21}, {1, -1, 30},
                            {1, 0, 21},  {1, 1, 30},   {0, 1, 21},  {-1, 1, 30}};

bool insideGrid(int x, int y) {
    return x >= 0 && x < KXPathFinder::kGridSize && y >= 0 && y < KXPathFinder::kGridSize;
}

}  // namespace

// The usable range lies inside the grid: the search reads and writes the cells of every tile it reaches.
KXPathFinder::KXPathFinder(int lowest, int highest)
    : m_lowest(std::max(lowest, 0)), m_highest(std::min(highest, kGridSize - 1)) {
    m_touched.reserve(kGridSize * kGridSize);
    for (CacheEntry& entry : m_cache) {
        entry.path.reserve(kPathRoom);
    }
}

void KXPathFinder::setCost(int cost, int x, int y) {
    if (!insideGrid(x, y)) {
        return;
    }
    m_cells[cellIndex(x, y)].cost = cost;
    m_cacheFilled = 0;
    m_failuresFilled = 0;
}

int KXPathFinder::getCost(int x, int y) const {
    return insideGrid(x, y) ? m_cells[cellIndex(x, y)].cost : kOutsideCost;
}

void KXPathFinder::clearCost() {
    m_cells.fill(Cell{});
    emptyCache();
}

void KXPathFinder::emptyCache() {
    m_cacheFilled = 0;
    m_failuresFilled = 0;
    m_cacheOrder.fill(0);
    for (CacheEntry& entry : m_cache) {
        entry.path.clear();
    }
}

bool KXPathFinder::findPath(int fromX, int fromY, int toX, int toY, std::vector<KXiVec2>& path, int threshold) {
    const KXiVec2 start(fromX, fromY);
    const KXiVec2 goal(toX, toY);
    path.clear();
    bool found = false;
    const bool cachedResult = lookUpCache(threshold, start, goal, path, found);
    if (found) {
        return cachedResult;
    }
    if (isKnownFailure(threshold, start, goal)) {
        ++m_stats.hits;
        return false;
    }
    if (!search(start, goal)) {
        resetTouched();
        rememberFailure(threshold, start, goal);
        return false;
    }
    const bool whole = collectPath(start, goal, threshold, path);
    resetTouched();
    return whole;
}

// A hit moves one place forward in the order list, so the requests made most often are found first. A hit
// whose path is empty (start equal to goal, or nothing walkable) is searched again.
bool KXPathFinder::lookUpCache(int threshold, const KXiVec2& start, const KXiVec2& goal, std::vector<KXiVec2>& path,
                               bool& found) {
    ++m_stats.lookups;
    for (int i = 0; i < m_cacheFilled; ++i) {
        const CacheEntry& entry = m_cache[m_cacheOrder[i]];
        if (entry.threshold != threshold || entry.start != start || entry.goal != goal) {
            continue;
        }
        path = entry.path;
        if (i > 0) {
            std::swap(m_cacheOrder[i], m_cacheOrder[i - 1]);
        }
        if (path.empty()) {
            return false;
        }
        ++m_stats.hits;
        found = true;
        return path.front() == goal;
    }
    return false;
}

bool KXPathFinder::isKnownFailure(int threshold, const KXiVec2& start, const KXiVec2& goal) const {
    for (int i = 0; i < m_failuresFilled; ++i) {
        const FailedSearch& failure = m_failures[i];
        if (failure.threshold == threshold && failure.start == start && failure.goal == goal) {
            return true;
        }
    }
    return false;
}

// A full list gives up its oldest failure.
void KXPathFinder::rememberFailure(int threshold, const KXiVec2& start, const KXiVec2& goal) {
    if (m_failuresFilled < kCacheSize) {
        m_nextFailure = m_failuresFilled++;
    } else {
        m_nextFailure = (m_nextFailure + 1) % kCacheSize;
    }
    m_failures[m_nextFailure] = {threshold, start, goal};
}

// A full cache gives up the entry at the last order position, the one asked for least recently moved up.
KXPathFinder::CacheEntry& KXPathFinder::takeCacheEntry() {
    int number = 0;
    if (m_cacheFilled < kCacheSize) {
        number = m_cacheFilled;
        m_cacheOrder[m_cacheFilled] = number;
        ++m_cacheFilled;
    } else {
        number = m_cacheOrder[kCacheSize - 1];
    }
    CacheEntry& entry = m_cache[number];
    entry.path.clear();
    return entry;
}

bool KXPathFinder::search(const KXiVec2& start, const KXiVec2& goal) {
    m_open.clear();
    m_open.push({start.x, start.y, 0});
    while (!m_open.empty()) {
        const PathNode node = m_open.pop();
        if (node.x == goal.x && node.y == goal.y) {
            return true;
        }
        // A node improved after it was queued was already expanded with its better score; expanding the
        // stale entry could set nothing, so it is skipped.
        if (!(node.x == start.x && node.y == start.y) && node.score > m_cells[cellIndex(node.x, node.y)].bestScore) {
            continue;
        }
        expand(node, goal);
    }
    return false;
}

// The distance term is added at every step, so it accumulates along the path; this steers the search
// strongly toward the goal at the price of slightly longer paths, which is how units are meant to walk.
void KXPathFinder::expand(const PathNode& node, const KXiVec2& goal) {
    const int nodeX = node.x;
    const int nodeY = node.y;
    const int nodeScore = node.score;
    // Most nodes lie inside the usable range with all their neighbours.
    const bool inside = nodeX > m_lowest && nodeX < m_highest && nodeY > m_lowest && nodeY < m_highest;
    // The distance of each neighbouring column and row to the goal's.
    const int across[3] = {std::abs(nodeX - 1 - goal.x), std::abs(nodeX - goal.x), std::abs(nodeX + 1 - goal.x)};
    const int along[3] = {std::abs(nodeY - 1 - goal.y), std::abs(nodeY - goal.y), std::abs(nodeY + 1 - goal.y)};
    for (const Step& step : kSteps) {
        const int x = nodeX + step.dx;
        const int y = nodeY + step.dy;
        if (!inside && (x < m_lowest || x > m_highest || y < m_lowest || y > m_highest)) {
            continue;
        }
        Cell& cell = m_cells[cellIndex(x, y)];
        const int score = nodeScore + cell.cost + (across[step.dx + 1] + along[step.dy + 1]) * step.weight;
        const int best = cell.bestScore;
        if (best == 0 || score < best) {
            if (best == 0) {
                m_touched.emplace_back(x, y);
            }
            cell.bestScore = score;
            cell.parentX = static_cast<int16_t>(nodeX);
            cell.parentY = static_cast<int16_t>(nodeY);
            m_open.push({static_cast<int16_t>(x), static_cast<int16_t>(y), score});
        }
    }
}

bool KXPathFinder::collectPath(const KXiVec2& start, const KXiVec2& goal, int threshold, std::vector<KXiVec2>& path) {
    CacheEntry& entry = takeCacheEntry();
    entry.threshold = threshold;
    entry.start = start;
    entry.goal = goal;
    bool cut = false;
    KXiVec2 tile = goal;
    // Parents always lead back to the start; the bound only guards against a grid changed mid-search.
    for (int steps = 0; tile != start && steps < kGridSize * kGridSize; ++steps) {
        const int cost = costAt(tile.x, tile.y);
        if (cost < threshold || (tile == goal && cost == threshold)) {
            path.push_back(tile);
            entry.path.push_back(tile);
        } else if (!path.empty()) {
            path.assign(1, tile);
            entry.path.assign(1, tile);
            cut = true;
        }
        const Cell& cell = m_cells[cellIndex(tile.x, tile.y)];
        tile = KXiVec2(cell.parentX, cell.parentY);
    }
    return !cut;
}

void KXPathFinder::resetTouched() {
    for (const KXiVec2& tile : m_touched) {
        Cell& cell = m_cells[cellIndex(tile.x, tile.y)];
        cell.parentX = 0;
        cell.parentY = 0;
        cell.bestScore = 0;
    }
    m_touched.clear();
}

// Every node expands once but the start, which may come back once: that bounds what one search queues.
KXPathFinder::OpenList::OpenList() {
    m_nodes.reserve((kGridSize * kGridSize + 1) * 8 + 1);
    m_heap.reserve(kGridSize * kGridSize);
    m_buckets.fill(kEnd);
}

uint64_t KXPathFinder::OpenList::keyOf(const PathNode& node) {
    const uint64_t score = static_cast<uint64_t>(static_cast<int64_t>(node.score) - INT32_MIN);
    return score << 12 | static_cast<uint64_t>(node.x) << 6 | static_cast<uint64_t>(node.y);
}

KXPathFinder::PathNode KXPathFinder::OpenList::nodeOf(uint64_t key) {
    PathNode node;
    node.x = static_cast<int16_t>(key >> 6 & 63);
    node.y = static_cast<int16_t>(key & 63);
    node.score = static_cast<int32_t>(static_cast<int64_t>(key >> 12) + INT32_MIN);
    return node;
}

void KXPathFinder::OpenList::clear() {
    for (std::size_t word = 0; word < m_filled.size(); ++word) {
        for (uint64_t bits = m_filled[word]; bits != 0; bits &= bits - 1) {
            m_buckets[word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))] = kEnd;
        }
        m_filled[word] = 0;
    }
    m_nodes.clear();
    m_heap.clear();
    m_base = 0;
    m_queued = 0;
}

void KXPathFinder::OpenList::push(const PathNode& node) {
    if (node.score < m_base || static_cast<int64_t>(node.score) - m_base >= kWindow) {
        pushToHeap(keyOf(node));
        return;
    }
    const int bucket = node.score & (kWindow - 1);
    m_nodes.push_back({node.x, node.y, m_buckets[bucket]});
    m_buckets[bucket] = static_cast<int>(m_nodes.size()) - 1;
    m_filled[bucket / 64] |= uint64_t{1} << (bucket % 64);
    ++m_queued;
}

// The buckets hold the scores m_base .. m_base + kWindow - 1 only, so the first filled one from m_base's on holds
// the lowest.
int KXPathFinder::OpenList::firstFilledBucket() const {
    const int start = m_base & (kWindow - 1);
    const int words = static_cast<int>(m_filled.size());
    int word = start / 64;
    uint64_t bits = m_filled[word] & (~uint64_t{0} << (start % 64));
    for (int scanned = 0; bits == 0 && scanned < words; ++scanned) {
        word = (word + 1) % words;
        bits = m_filled[word];
    }
    return word * 64 + __builtin_ctzll(bits);
}

KXPathFinder::PathNode KXPathFinder::OpenList::pop() {
    if (m_queued == 0) {
        return nodeOf(popFromHeap());
    }
    const int bucket = firstFilledBucket();
    int lowest = m_buckets[bucket];
    int beforeLowest = kEnd;
    for (int previous = lowest, at = m_nodes[lowest].next; at != kEnd; previous = at, at = m_nodes[at].next) {
        const Queued& node = m_nodes[at];
        if (node.x < m_nodes[lowest].x || (node.x == m_nodes[lowest].x && node.y < m_nodes[lowest].y)) {
            lowest = at;
            beforeLowest = previous;
        }
    }
    const int score = m_base + ((bucket - (m_base & (kWindow - 1))) & (kWindow - 1));
    const PathNode found{m_nodes[lowest].x, m_nodes[lowest].y, score};
    if (!m_heap.empty() && m_heap.front() < keyOf(found)) {
        return nodeOf(popFromHeap());
    }
    (beforeLowest == kEnd ? m_buckets[bucket] : m_nodes[beforeLowest].next) = m_nodes[lowest].next;
    if (m_buckets[bucket] == kEnd) {
        m_filled[bucket / 64] &= ~(uint64_t{1} << (bucket % 64));
    }
    --m_queued;
    m_base = score;
    return found;
}

void KXPathFinder::OpenList::pushToHeap(uint64_t key) {
    std::size_t at = m_heap.size();
    m_heap.push_back(key);
    while (at > 0) {
        const std::size_t parent = (at - 1) / 4;
        if (m_heap[parent] <= key) {
            break;
        }
        m_heap[at] = m_heap[parent];
        at = parent;
    }
    m_heap[at] = key;
}

uint64_t KXPathFinder::OpenList::popFromHeap() {
    const uint64_t top = m_heap.front();
    const uint64_t last = m_heap.back();
    m_heap.pop_back();
    const std::size_t size = m_heap.size();
    if (size == 0) {
        return top;
    }
    std::size_t at = 0;
    for (std::size_t child = 1; child < size; child = 4 * at + 1) {
        std::size_t lowest = child;
        const std::size_t end = std::min(child + 4, size);
        for (std::size_t other = child + 1; other < end; ++other) {
            if (m_heap[other] < m_heap[lowest]) {
                lowest = other;
            }
        }
        if (m_heap[lowest] >= last) {
            break;
        }
        m_heap[at] = m_heap[lowest];
        at = lowest;
    }
    m_heap[at] = last;
    return top;
}
