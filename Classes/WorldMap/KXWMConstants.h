#pragma once

// The two worlds of the map and the stage ids each holds: a stage belongs to the world of its parent's id.
namespace KXWMConstants {

enum WorldIndex : int { kWorldNone = 0, kWorld1 = 1, kWorld2 = 2 };

constexpr int kStagesPerWorld = 30;

struct MapBound {
    int lower;  // inclusive
    int upper;  // exclusive
};

constexpr MapBound getMapBound(int world) {
    return world == kWorld2 ? MapBound{kStagesPerWorld, 2 * kStagesPerWorld} : MapBound{0, kStagesPerWorld};
}

constexpr int getWorldContainsId(int id) {
    if (id < kStagesPerWorld) return kWorld1;
    if (id < 2 * kStagesPerWorld) return kWorld2;
    return kWorldNone;
}

constexpr int incrementIndex(int world) {
    return world == kWorld1 ? kWorld2 : world;
}

constexpr int decrementIndex(int world) {
    return world == kWorld2 ? kWorld1 : world;
}

}  // namespace KXWMConstants
