#include "camp/KXBaseCampMap.h"

#include "camp/KXStaticObject.h"
#include "camp/KXTileEventScheduler.h"

KXBaseCampMap* KXBaseCampMap::create() {
    auto* map = new KXBaseCampMap();
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

KXBaseCampMap::~KXBaseCampMap() {
    for (auto& [index, building] : m_buildings) building->release();
}

bool KXBaseCampMap::init() {
    if (!engine::Node::init()) return false;
    m_tileMap = KXTileMap::create();
    m_scheduler = KXTileEventScheduler::create(KXTileEventScheduler::kCampInterval);
    if (!m_tileMap || !m_scheduler) return false;
    addChild(m_tileMap);
    m_scheduler->setVisible(false);
    addChild(m_scheduler);
    m_scheduler->startSchedule();
    return true;
}

bool KXBaseCampMap::isEmptyForStaticObject(int w, int h, KXTileCoord tile, int ignoreIndex) const {
    return m_tileMap->isEmptyFootprint(w, h, tile.x, tile.y, ignoreIndex);
}

namespace {

// A defence that stands among walls and so claims no territory.
constexpr int kCrossbowType = 20;

}  // namespace

bool KXBaseCampMap::hasTerritory(const KXStaticObject* building) {
    const KXGameParameter::BuildingData* record = building->getBuildingData(building->getGrade());
    const int type = building->getType();
    return !(record && (record->IsTrap || record->IsDecoration)) && type != KXStaticObject::kWeedsType &&
           type != kCrossbowType;
}

int KXBaseCampMap::addStaticObject(KXStaticObject* building, int x, int y) {
    const int w = building->getWidth();
    const int h = building->getHeight();
    if (!isEmptyForStaticObject(w, h, KXTileCoord{static_cast<int16_t>(x), static_cast<int16_t>(y)}, 0)) return 0;
    const int index = KXTileMap::tileIndex(x, y);
    m_tileMap->setFootprint(w, h, x, y, index);
    building->setTilePosition(x, y);
    building->setPosition(m_tileMap->getPositionAt(x, y) - engine::Point(0.0f, 36.0f));
    m_tileMap->addBuilding(building, {static_cast<int16_t>(x), static_cast<int16_t>(y)},
                           {static_cast<int16_t>(w), static_cast<int16_t>(h)}, hasTerritory(building));
    building->retain();
    m_buildings[index] = building;
    if (building->isScheduledObject()) m_scheduler->addTile(building);
    return index;
}

void KXBaseCampMap::removeStaticObject(int anchorIndex) {
    auto found = m_buildings.find(anchorIndex);
    if (found == m_buildings.end()) return;
    KXStaticObject* building = found->second;
    const int x = anchorIndex % KXTileMap::kColumns;
    const int y = anchorIndex / KXTileMap::kColumns;
    m_tileMap->setFootprint(building->getWidth(), building->getHeight(), x, y, 0);
    m_scheduler->removeTile(building);
    m_tileMap->removeBuilding(building, {static_cast<int16_t>(x), static_cast<int16_t>(y)},
                              {building->getWidth(), building->getHeight()}, hasTerritory(building));
    m_buildings.erase(found);
    building->release();
}

KXStaticObject* KXBaseCampMap::getStaticObjectFromTileCoordinate(int x, int y, int* anchorIndex) const {
    const int index = m_tileMap->getTileGID(x, y);
    if (index == 0) return nullptr;
    auto found = m_buildings.find(index);
    if (found == m_buildings.end()) return nullptr;
    if (anchorIndex) *anchorIndex = index;
    return found->second;
}

void KXBaseCampMap::addMovingObject(KXMapObject* object, int x, int y) {
    object->setPosition(m_tileMap->getPositionAt(x, y));
    m_tileMap->addChild(object, 1);
}
