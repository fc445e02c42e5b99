#include "WorldMap/KXWorldMap.h"

KXWorldMap* KXWorldMap::create() {
    auto* map = new KXWorldMap();
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}
