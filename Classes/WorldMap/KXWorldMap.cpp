#include "WorldMap/KXWorldMap.h"

KXWorldMap* KXWorldMap::create() {
    return engine::createWithInit<KXWorldMap>();
}
