/*
 * Turns the XML of a tile map into a node with one child node for each layer and computes where a
 * tile sits. Loading reads the map's orientation and sizes first, because the layers are created
 * with them. After that a layer answers positionAt from its own copies, without going back to the
 * map.
 */
#include "engine/resource/TMXTiledMap.h"

#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/XmlDocument.h"

namespace engine {

namespace {

float numberAttribute(const Poco::XML::Element* element, const std::string& name) {
    return String(element->getAttribute(name)).floatValue();
}

}  // namespace

TMXLayer* TMXLayer::create(const std::string& name, const Size& layerSize, const Size& mapTileSize,
                           TMXOrientation orientation) {
    return createWithInit<TMXLayer>(name, layerSize, mapTileSize, orientation);
}

bool TMXLayer::init(const std::string& name, const Size& layerSize, const Size& mapTileSize,
                    TMXOrientation orientation) {
    m_name = name;
    m_layerSize = layerSize;
    m_mapTileSize = mapTileSize;
    m_orientation = orientation;
    setContentSize(Size(layerSize.width * mapTileSize.width, layerSize.height * mapTileSize.height));
    return true;
}

// Isometric example, 10 x 10 tiles of 64 x 32: tile (0,0) is at (320, 304) and tile (9,9) at (320,
// 16). A step in either tile axis moves half a tile across and half a tile down.
Point TMXLayer::positionAt(const Point& tile) const {
    float tw = m_mapTileSize.width, th = m_mapTileSize.height;
    float w = m_layerSize.width, h = m_layerSize.height;
    if (m_orientation == TMXOrientation::Isometric) {
        return Point((tile.x - tile.y + w) * tw / 2.0f, (2.0f * h - 1.0f - tile.x - tile.y) * th / 2.0f);
    }
    // Rows count from the top while y grows upwards: with 10 rows of height 32, row 0 is at 288
    // and row 9 at 0.
    return Point(tile.x * tw, (h - 1.0f - tile.y) * th);
}

TMXTiledMap* TMXTiledMap::create(const std::string& file) {
    auto* map = new TMXTiledMap();
    if (map->initWithTMXFile(file)) return static_cast<TMXTiledMap*>(map->autorelease());
    delete map;
    return nullptr;
}

bool TMXTiledMap::initWithTMXFile(const std::string& file) {
    std::string xml;
    if (!FileUtils::getInstance()->readFile(file, xml)) return false;
    // The element pointers below point into this document, so it has to stay in scope until the
    // layers are read.
    Poco::AutoPtr<Poco::XML::Document> document = parseXmlDocument(xml, file);
    const Poco::XML::Element* map = document ? document->documentElement() : nullptr;
    if (!map || map->localName() != "map") return false;
    const std::string& orientation = map->getAttribute("orientation");
    // A missing or unknown orientation counts as orthogonal.
    m_orientation = orientation == "isometric"   ? TMXOrientation::Isometric
                    : orientation == "hexagonal" ? TMXOrientation::Hexagonal
                                                 : TMXOrientation::Orthogonal;
    m_mapSize = Size(numberAttribute(map, "width"), numberAttribute(map, "height"));
    m_tileSize = Size(numberAttribute(map, "tilewidth"), numberAttribute(map, "tileheight"));
    if (m_mapSize.width <= 0 || m_mapSize.height <= 0 || m_tileSize.width <= 0 || m_tileSize.height <= 0) return false;
    setContentSize(Size(m_mapSize.width * m_tileSize.width, m_mapSize.height * m_tileSize.height));
    int index = 0;
    for (const Poco::XML::Element* element : childElements(map)) {
        if (element->localName() != "layer") continue;
        Size layerSize(numberAttribute(element, "width"), numberAttribute(element, "height"));
        // A layer without a usable size of its own covers the whole map.
        if (layerSize.width <= 0 || layerSize.height <= 0) layerSize = m_mapSize;
        // The index advances only for layers: in the sequence tileset, layer, objectgroup, layer
        // the two layers get 0 and 1.
        addChild(TMXLayer::create(element->getAttribute("name"), layerSize, m_tileSize, m_orientation), index, index);
        ++index;
    }
    return true;
}

// Searches direct children only, skipping nodes that are not layers; of two layers with one name
// the first in child order wins.
TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

}  // namespace engine
