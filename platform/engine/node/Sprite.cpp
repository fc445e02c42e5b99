/*
 * Keeps one textured quad in step with a node's texture, rect, flips, colour and opacity. The
 * initialisers end in resetWith(), and later changes of rect, flip or frame go through
 * setTextureRect(), which rebuilds size, offset, vertices and texture coordinates. Outside a batch
 * the vertices stay in the sprite's own space; inside one, updateTransform() rewrites them in the
 * batch's space and stores the quad in the shared atlas. The child methods pass batch membership
 * down the sprite subtree.
 */
#include "engine/node/Sprite.h"

#include "engine/base/Log.h"
#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {

// Shared by the factories: a sprite whose init fails is deleted at once, so callers get either a
// ready, autoreleased sprite or null.
template <typename Init>
Sprite* made(Init init) {
    auto* sprite = new Sprite();
    if (init(sprite)) return static_cast<Sprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

Rect wholeTexture(const Texture2D* texture) {
    return Rect(Point::ZERO, texture->getContentSize());
}

// Rects are in points but texture coordinates need pixels: a texture 200 pixels wide with a
// content width of 100 points gives 2. A zero width falls back to 1 to avoid dividing by zero.
float pixelsPerPoint(const Texture2D* texture) {
    Size points = texture->getContentSize();
    return points.width > 0 ? texture->getPixelsWide() / points.width : 1.0f;
}

}  // namespace

Sprite* Sprite::create() {
    return made([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return made([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return made([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return made([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return made([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return made([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return made([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

Sprite::~Sprite() {
    safeRelease(m_texture);
}

bool Sprite::init() {
    resetWith(nullptr, Rect::ZERO, false);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return texture && initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    resetWith(texture, rect, rotated);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) Log::debug("Sprite: no image %s", file.c_str());
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) Log::debug("Sprite: no image %s", file.c_str());
    return texture && initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The first step resets flips, colour and offset and fails on a frame without a texture.
    // setDisplayFrame() then adds what a bare rect lacks, the trim offset and the original size.
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

// Returns the sprite to its defaults, so an initialiser can run again on a used sprite. The
// texture comes first because the blend function and the texture coordinates are derived from it.
void Sprite::resetWith(Texture2D* texture, const Rect& rect, bool rotated) {
    assignRetained(m_texture, texture);
    m_flipX = m_flipY = false;
    m_unflippedOffsetPositionFromCenter = Point::ZERO;
    // The base setters are called directly so that the quad is coloured once, by updateColor() at
    // the end.
    Node::setColor(Color3B::WHITE);
    Node::setOpacity(255);
    setAnchorPoint(Point(0.5f, 0.5f));
    setShaderProgram(ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor));
    updateBlendFunc();
    setTextureRect(rect, rotated, rect.size);
    updateColor();
}

void Sprite::updateBlendFunc() {
    // A sprite without a texture gets the premultiplied mode.
    m_blendFunc = !m_texture || m_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                   : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    assignRetained(m_texture, texture);
    updateBlendFunc();
    // The rect is kept, but its normalised coordinates depend on the new texture's pixel size.
    updateTextureCoords();
    m_dirty = true;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // The order matters: the offset is computed from the content size and the rect, and the
    // vertices from the offset.
    setContentSize(untrimmedSize);
    updateOffsetPosition();
    updateQuadVertices();
    updateTextureCoords();
    m_dirty = true;
}

// Finds the lower left corner of the trimmed rect inside the untrimmed size. With a size of 100 x
// 80, a rect of 60 x 40 and an offset of (5, -3), it is (5 + 20, -3 + 20) = (25, 17); flipped in x
// it becomes (-5 + 20, 17) = (15, 17).
void Sprite::updateOffsetPosition() {
    Point relative = m_unflippedOffsetPositionFromCenter;
    if (m_flipX) relative.x = -relative.x;
    if (m_flipY) relative.y = -relative.y;
    const Size& size = getContentSize();
    m_offsetPosition = Point(relative.x + (size.width - m_rect.size.width) / 2.0f,
                             relative.y + (size.height - m_rect.size.height) / 2.0f);
}

void Sprite::updateQuadVertices() {
    float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    m_quad.bl.vertices = {x1, y1, 0};
    m_quad.br.vertices = {x2, y1, 0};
    m_quad.tl.vertices = {x1, y2, 0};
    m_quad.tr.vertices = {x2, y2, 0};
}

// Normalises the rect against the texture's pixel size and applies the flips by swapping edges, so
// the vertices never mirror. A rotated rect keeps its unrotated width and height: origin (10, 20)
// and size 30 x 40 in a 100 x 100 texture at scale 1 span 0.1 to 0.5 across and 0.2 to 0.5 down.
void Sprite::updateTextureCoords() {
    if (!m_texture) return;
    float scale = pixelsPerPoint(m_texture);
    float width = static_cast<float>(m_texture->getPixelsWide());
    float height = static_cast<float>(m_texture->getPixelsHigh());
    float x = m_rect.origin.x * scale, y = m_rect.origin.y * scale;
    float w = m_rect.size.width * scale, h = m_rect.size.height * scale;
    if (m_rectRotated) {
        // The sheet stores the frame turned by 90 degrees: its width runs down the texture.
        float left = x / width, right = (x + h) / width, top = y / height, bottom = (y + w) / height;
        // The sprite's horizontal axis runs along the texture's vertical one here, so flipping x
        // swaps top and bottom.
        if (m_flipX) std::swap(top, bottom);
        if (m_flipY) std::swap(left, right);
        m_quad.bl.texCoords = {left, top};
        m_quad.br.texCoords = {left, bottom};
        m_quad.tl.texCoords = {right, top};
        m_quad.tr.texCoords = {right, bottom};
    } else {
        float left = x / width, right = (x + w) / width, top = y / height, bottom = (y + h) / height;
        if (m_flipX) std::swap(left, right);
        if (m_flipY) std::swap(top, bottom);
        // Rect origins count from the top of the texture while vertices count up from the bottom,
        // so the lower corners take the larger vertical coordinate.
        m_quad.bl.texCoords = {left, bottom};
        m_quad.br.texCoords = {right, bottom};
        m_quad.tl.texCoords = {left, top};
        m_quad.tr.texCoords = {right, top};
    }
}

void Sprite::updateColor() {
    Color4B color(getColor(), getOpacity());
    m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = color;
    m_dirty = true;
}

void Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    updateColor();
}

void Sprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    updateColor();
}

void Sprite::setVisible(bool visible) {
    if (visible != isVisible()) m_dirty = true;
    Node::setVisible(visible);
}

void Sprite::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    m_flipX = flip;
    // Passing the current content size keeps the untrimmed size. The offset is mirrored from its
    // stored unflipped value each time, so flipping twice restores the original placement.
    setTextureRect(m_rect, m_rectRotated, getContentSize());
}

void Sprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    setTextureRect(m_rect, m_rectRotated, getContentSize());
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Must be stored before setTextureRect(), which derives the quad's position from it.
    m_unflippedOffsetPositionFromCenter = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::displayFrame() const {
    if (!m_texture) return nullptr;
    // Builds a new frame on each call, so compare with isFrameDisplayed() rather than by pointer.
    // Flips are not part of it.
    return SpriteFrame::create(m_texture, m_rect, m_rectRotated, m_unflippedOffsetPositionFromCenter, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Rotation and original size are not compared.
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->getOffset() == m_unflippedOffsetPositionFromCenter;
}

// --- Batch ---

TextureAtlas* Sprite::getTextureAtlas() const {
    return m_batchNode ? m_batchNode->getTextureAtlas() : nullptr;
}

// Joins or leaves a batch together with all sprites below. The batch is not retained here.
void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    m_batchNode = batchNode;
    m_dirty = true;
    if (!batchNode) {
        m_atlasIndex = 0;
        m_shouldBeHidden = false;
        // In a batch the vertices were in the batch's space; a sprite drawing itself needs them in
        // its own space again.
        updateQuadVertices();
    }
    for (Node* child : getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(batchNode);
    }
}

void Sprite::updateTransform() {
    if (!m_batchNode) return;
    // Null for a sprite directly under the batch, whose own transform already leads into the
    // batch's space.
    auto* parentSprite = getParent() == m_batchNode ? nullptr : dynamic_cast<Sprite*>(getParent());
    // Reads the parent sprite's result, as does the transform below, so a parent must be updated
    // before its children.
    m_shouldBeHidden = !isVisible() || (parentSprite && parentSprite->m_shouldBeHidden);
    if (m_shouldBeHidden) {
        // Collapsing the quad to a single point hides the sprite while it keeps its slot in the
        // atlas.
        m_quad.bl.vertices = m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices = Vertex3F{};
    } else {
        AffineTransform transform = nodeToParentTransform();
        // Applies the sprite's own transform first, then the parent's accumulated one, which
        // already includes the sprites above it.
        if (parentSprite) transform = transform.concat(parentSprite->m_transformToBatch);
        m_transformToBatch = transform;
        float x1 = m_offsetPosition.x, y1 = m_offsetPosition.y;
        float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
        auto corner = [&](float x, float y) {
            Point p = transform.apply(Point(x, y));
            return Vertex3F{p.x, p.y, 0};
        };
        m_quad.bl.vertices = corner(x1, y1);
        m_quad.br.vertices = corner(x2, y1);
        m_quad.tl.vertices = corner(x1, y2);
        m_quad.tr.vertices = corner(x2, y2);
    }
    getTextureAtlas()->updateQuad(m_quad, m_atlasIndex);
    m_dirty = false;
    clearTransformDirty();
}

void Sprite::markOrderChanged() {
    if (m_batchNode) m_batchNode->markOrderChanged();
}

void Sprite::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (m_batchNode && !sprite) {
        Log::debug("Sprite: only sprites go below a sprite in a batch");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // Checks that the base class really attached the child before it joins the batch.
    if (m_batchNode && child->getParent() == this) {
        sprite->setBatchNode(m_batchNode);
        markOrderChanged();
    }
}

void Sprite::removeChild(Node* child, bool cleanup) {
    if (m_batchNode && child && child->getParent() == this) {
        // Done while the child is still attached, and it takes the child's whole sprite subtree
        // out of the batch.
        if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(nullptr);
        markOrderChanged();
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_batchNode) {
        // The children leave the batch first, because the base call empties the list being walked.
        for (Node* child : getChildren()) {
            if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(nullptr);
        }
        markOrderChanged();
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Sprite::reorderChild(Node* child, int zOrder) {
    Node::reorderChild(child, zOrder);
    // Reported even when the z is unchanged, since a reorder still moves the child behind its
    // equals.
    markOrderChanged();
}

// --- Drawing ---

void Sprite::draw() {
    // A batched sprite counts no draw call of its own, as its quad sits in the batch's atlas.
    if (m_texture && !m_batchNode) gl::countDrawCall();
}

void Sprite::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    if (!m_texture) return;
    record.textureId = m_texture->getName();
    record.textureRect = m_rect;
    record.hasQuad = true;
    record.quad = m_quad;
}

}  // namespace engine
