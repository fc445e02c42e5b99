#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/node/Node.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class KXMapObject;

// A tile position or a footprint size, in tiles.
struct KXTileCoord {
    int16_t x = 0;
    int16_t y = 0;
};

// Sprites of one batch found by tag (a tile's index) without walking the batch's children, so that a camp's
// territory is built and taken down in time linear in its cells.
class KXTaggedBatch {
public:
    static constexpr int kTags = 2500;

    void attach(engine::SpriteBatchNode* batch) { m_batch = batch; }
    engine::SpriteBatchNode* batch() const { return m_batch; }
    void add(engine::Sprite* sprite, int zOrder, int tag);
    // The oldest sprite with that tag; null when none or the tag is off the grid.
    engine::Sprite* first(int tag) const;
    // Removes the oldest sprite with that tag (with clean-up); answers the next one, now the oldest, or null.
    engine::Sprite* removeFirst(int tag);
    bool empty() const { return m_count == 0; }
    template <typename Fn>
    void forEach(Fn&& fn) const {
        for (const auto& sprites : m_byTag)
            for (engine::Sprite* sprite : sprites) fn(sprite);
    }

private:
    static bool isTag(int tag) { return tag >= 0 && tag < kTags; }

    engine::SpriteBatchNode* m_batch = nullptr;  // a child of the map's layers
    std::array<std::vector<engine::Sprite*>, kTags> m_byTag;
    int m_count = 0;
};

// The isometric ground of a camp or a battle field: 50 x 50 tiles of 96 x 72 points, the occupancy of each
// tile, the building mats and territory cells in two batches, and a drawing order that puts nearer objects over
// farther ones.
class KXTileMap : public engine::Node {
public:
    static constexpr int kColumns = 50;
    static constexpr int kRows = 50;
    static constexpr int kCells = kColumns * kRows;
    static constexpr float kTileWidth = 96.0f;
    static constexpr float kTileHeight = 72.0f;
    static constexpr int kShakeTag = 74388;
    static constexpr float kCullMargin = 192.0f;
    static constexpr unsigned int kMatCapacity = 100;
    static constexpr unsigned int kTerritoryCapacity = 1600;
    static constexpr const char* kCampGround = "back_map_mono";
    static constexpr const char* kLayoutMap = "map_ithimatsu.tmx";

    static KXTileMap* create();
    static KXTileMap* createWithGround(const std::string& groundName);
    ~KXTileMap() override;

    // The map point of tile (a, b); the battle field places its units with the same formula.
    static engine::Point convertTileCoordTo(int a, int b);
    // The tile under a map point, as integral floats. Points off the diamond give tiles outside 0..49.
    static engine::Point convertToTileCoordinate(const engine::Point& point);
    static std::pair<float, float> convertToTileCoordinate(float x, float y);
    static int tileIndex(int x, int y) { return x + kColumns * y; }
    static bool isOnGrid(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }
    engine::Point getPositionAt(int a, int b) const;

    void setValidTileCoord(int minX, int maxX, int minY, int maxY);
    bool isValidTileCoord(int x, int y) const;

    // Occupancy: 0 is empty, otherwise the anchor index of the building covering the cell. A footprint covers the
    // tiles (x - i, y - j) for i < w, j < h.
    void clearTileGID();
    int getTileGID(int x, int y) const { return isOnGrid(x, y) ? m_cells[tileIndex(x, y)] : 0; }
    // Inside the valid range and each cell 0 or ignoreIndex.
    bool isEmptyFootprint(int w, int h, int x, int y, int ignoreIndex) const;
    // Writes value into a footprint; a footprint leaving the grid writes nothing and answers false.
    bool setFootprint(int w, int h, int x, int y, int value);

    void addBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory);
    void removeBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory);
    void hideBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size, bool withTerritory);
    void showBuilding(KXMapObject* object, KXTileCoord anchor, KXTileCoord size);
    void addTerritory(KXTileCoord anchor, KXTileCoord size);
    bool isInsideTerritory(KXTileCoord tile) const;
    void setVisibleGrass(KXTileCoord tile, bool visible);

    void showTerritory();
    void hideTerritory();
    void territoryFadeout();
    void beginShake();

    void sortMapObject();
    void visit() override;

    bool hasMat() const { return m_matFlag; }
    engine::SpriteBatchNode* getMatBatch() const { return m_mats.batch(); }
    engine::SpriteBatchNode* getTerritoryBatch() const { return m_territory.batch(); }
    engine::Sprite* getTerritoryCell(KXTileCoord tile) const { return m_territory.first(tileIndex(tile.x, tile.y)); }
    engine::Node* getGround() const { return m_ground; }

private:
    KXTileMap();
    bool initWithGround(const std::string& groundName);
    bool initLayoutMap();
    engine::Sprite* matOf(KXTileCoord anchor) const { return m_mats.first(tileIndex(anchor.x, anchor.y)); }
    void addMat(KXMapObject* object, KXTileCoord anchor, KXTileCoord size);
    void removeTerritory(KXTileCoord anchor, KXTileCoord size);
    void paintTerritory(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity);
    void endFade();
    void drawObjects();

    int m_minX = 5;
    int m_maxX = 44;
    int m_minY = 5;
    int m_maxY = 44;
    bool m_matFlag = false;
    std::array<int32_t, kCells> m_cells{};
    engine::Node* m_ground = nullptr;
    engine::Sprite* m_territorySprite = nullptr;  // retained for its texture and rect
    KXTaggedBatch m_mats;
    KXTaggedBatch m_territory;
    // The drawing queue: a binary heap on depth whose storage lives as long as the map.
    std::vector<KXMapObject*> m_queue;
};
