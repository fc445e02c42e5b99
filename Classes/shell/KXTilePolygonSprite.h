#pragma once

#include "engine/node/Sprite.h"

// A batched sprite drawn as the isometric tile diamond inscribed in its rectangle; the tile map's territory
// cells use it. It only shows as a direct child of its batch.
class KXTilePolygonSprite : public engine::Sprite {
public:
    static KXTilePolygonSprite* create(engine::Texture2D* texture, const engine::Rect& rect);
    static KXTilePolygonSprite* create(engine::SpriteFrame* frame);

    void updateTransform() override;

private:
    void cutDiamond();
};
