#pragma once

#include <map>

#include "camp/KXTileMap.h"
#include "engine/node/Node.h"

class KXMapObject;
class KXStaticObject;
class KXTileEventScheduler;

// The player's camp: the tile map holding every building, the registry of buildings by anchor index and the
// scheduler of their timers. The registry, the occupancy cells and the scheduler always hold the same buildings.
class KXBaseCampMap : public engine::Node {
public:
    static KXBaseCampMap* create();
    ~KXBaseCampMap() override;

    KXTileMap* getTileMap() const { return m_tileMap; }
    KXTileEventScheduler* getScheduler() const { return m_scheduler; }

    bool isEmptyForStaticObject(int w, int h, KXTileCoord tile, int ignoreIndex) const;
    // Answers the anchor index, or 0 when the footprint is not free.
    int addStaticObject(KXStaticObject* building, int x, int y);
    void removeStaticObject(int anchorIndex);
    void removeStaticObjectFromMap(int anchorIndex) { removeStaticObject(anchorIndex); }
    KXStaticObject* getStaticObjectFromTileCoordinate(int x, int y, int* anchorIndex) const;
    void addMovingObject(KXMapObject* object, int x, int y);
    void setDefaultMode() { m_mode = 0; }
    int getMode() const { return m_mode; }

private:
    KXBaseCampMap() = default;
    bool init() override;
    static bool hasTerritory(const KXStaticObject* building);

    KXTileMap* m_tileMap = nullptr;               // a child
    KXTileEventScheduler* m_scheduler = nullptr;  // a hidden child
    std::map<int, KXStaticObject*> m_buildings;   // retained, by anchor index
    int m_mode = 0;
};
