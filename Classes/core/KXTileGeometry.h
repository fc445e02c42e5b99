#pragma once

// The isometric geometry shared by the camp and the battle field: a 50 x 50 grid of diamonds 96 pixels wide and
// 72 high on a 4800 x 3600 map, tile (0, 0) at the bottom. One formula for both, so a building stands on the
// same pixel in the camp and in a battle of that camp.
namespace KXTileGeometry {

constexpr float kHalfTileWidth = 48.0f;
constexpr float kHalfTileHeight = 36.0f;
constexpr int kGridSize = 50;
// A tile's width over its height: distances along the screen's y count this much more than along its x.
constexpr float kIsometric = 1.3333334f;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Pixel position of tile (a, b).
inline Point positionAt(int a, int b) {
    return {static_cast<float>((a - b + kGridSize) * 48), static_cast<float>((99 - a - b) * 36)};
}

// The inverse of positionAt on the plane: fractional tile coordinates of a map point; truncating them gives
// the tile a point lies on.
inline Point tileAt(float x, float y) {
    const float difference = x / kHalfTileWidth - static_cast<float>(kGridSize);
    const float sum = 99.0f - y / kHalfTileHeight;
    return {(sum + difference) * 0.5f, (sum - difference) * 0.5f};
}

}  // namespace KXTileGeometry
