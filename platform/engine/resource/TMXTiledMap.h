#pragma once

#include <string>

#include "engine/node/Node.h"

namespace engine {

enum class TMXOrientation { Orthogonal, Isometric, Hexagonal };

// One layer of a tiled map: a node that knows where each tile sits. Tiles themselves are not read.
class TMXLayer : public Node {
public:
    static TMXLayer* create(const std::string& name, const Size& layerSize, const Size& mapTileSize,
                            TMXOrientation orientation);
    bool init(const std::string& name, const Size& layerSize, const Size& mapTileSize, TMXOrientation orientation);
    using Node::init;

    const std::string& getLayerName() const { return m_name; }
    const Size& getLayerSize() const { return m_layerSize; }
    const Size& getMapTileSize() const { return m_mapTileSize; }
    // The tile's corner in the layer's space. Isometric, W x H tiles of tw x th:
    // ((a - b + W) tw / 2, (2H - 1 - a - b) th / 2); orthogonal (and hexagonal): (a tw, (H - 1 - b) th).
    Point positionAt(const Point& tile) const;

private:
    std::string m_name;
    Size m_layerSize;
    Size m_mapTileSize;
    TMXOrientation m_orientation = TMXOrientation::Orthogonal;
};

// A map read from a ".tmx" file: orientation, size in tiles, tile size and its layers, each a child node
// (z and tag = its index in the file). Tile data, tile sets and object groups are not read.
class TMXTiledMap : public Node {
public:
    // Null when the file is missing or is not a map.
    static TMXTiledMap* create(const std::string& file);
    bool initWithTMXFile(const std::string& file);

    TMXOrientation getMapOrientation() const { return m_orientation; }
    const Size& getMapSize() const { return m_mapSize; }
    const Size& getTileSize() const { return m_tileSize; }
    // Null when no child layer has that name.
    TMXLayer* layerNamed(const std::string& name) const;

private:
    TMXOrientation m_orientation = TMXOrientation::Orthogonal;
    Size m_mapSize;
    Size m_tileSize;
};

}  // namespace engine
