#include "shell/KXTilePolygonSprite.h"

#include "engine/node/SpriteBatchNode.h"
#include "engine/node/TextureAtlas.h"

using namespace engine;

namespace {

template <typename Init>
KXTilePolygonSprite* made(Init init) {
    auto* sprite = new KXTilePolygonSprite();
    if (init(sprite)) return static_cast<KXTilePolygonSprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

// Midpoint of an edge, pushed outward by one point so that neighbouring tiles overlap instead of leaving seams.
Vertex3F edgeMidpoint(const Vertex3F& a, const Vertex3F& b, double dx, double dy) {
    double x = (static_cast<double>(a.x) + b.x) / 2.0 + dx;
    double y = (static_cast<double>(a.y) + b.y) / 2.0 + dy;
    return Vertex3F{static_cast<float>(x), static_cast<float>(y), a.z};
}

Tex2F texMidpoint(const Tex2F& a, const Tex2F& b) {
    return Tex2F{(a.u + b.u) / 2.0f, (a.v + b.v) / 2.0f};
}

}  // namespace

KXTilePolygonSprite* KXTilePolygonSprite::create(Texture2D* texture, const Rect& rect) {
    return made([&](KXTilePolygonSprite* s) { return s->initWithTexture(texture, rect); });
}

KXTilePolygonSprite* KXTilePolygonSprite::create(SpriteFrame* frame) {
    return made([&](KXTilePolygonSprite* s) { return s->initWithSpriteFrame(frame); });
}

void KXTilePolygonSprite::updateTransform() {
    if (!getBatchNode()) return;
    // The diamond overwrote the texture coordinates last time; the engine rewrites only the positions.
    updateTextureCoords();
    // The engine computes the rectangle's corners in the batch's space and clears the dirty flags.
    Sprite::updateTransform();
    if (isVisible() && getParent() == getBatchNode()) {
        cutDiamond();
    } else {
        m_quad.bl.vertices = m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices = Vertex3F{};
    }
    getTextureAtlas()->updateQuad(m_quad, getAtlasIndex());
}

// The strip order tl, bl, tr, br becomes top, left, right, bottom: two triangles sharing the left-right diagonal.
void KXTilePolygonSprite::cutDiamond() {
    const V3F_C4B_T2F_Quad corners = m_quad;
    m_quad.tl.vertices = edgeMidpoint(corners.tl.vertices, corners.tr.vertices, 0.0, 1.0);
    m_quad.bl.vertices = edgeMidpoint(corners.tl.vertices, corners.bl.vertices, -1.0, 0.0);
    m_quad.tr.vertices = edgeMidpoint(corners.tr.vertices, corners.br.vertices, 1.0, 0.0);
    m_quad.br.vertices = edgeMidpoint(corners.bl.vertices, corners.br.vertices, 0.0, -1.0);
    m_quad.tl.texCoords = texMidpoint(corners.tl.texCoords, corners.tr.texCoords);
    m_quad.bl.texCoords = texMidpoint(corners.tl.texCoords, corners.bl.texCoords);
    m_quad.tr.texCoords = texMidpoint(corners.tr.texCoords, corners.br.texCoords);
    m_quad.br.texCoords = texMidpoint(corners.bl.texCoords, corners.br.texCoords);
}
