/*
 * Cuts a texture region into a three-by-three grid of child sprites and stretches them to a
 * requested size. Supplying an image stores the texture, region, turn and original size first,
 * then buildPieces creates the children and setPreferredSize has layoutPieces position and scale
 * them. Both steps derive their cuts from the same effective centre, so a changed centre needs a
 * rebuild followed by a layout. The texture is held by a reference that the destructor gives back,
 * while a slot in the piece table may be null and the loops skip it.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {
// One positive side is enough for the given rect to be used as it stands, even if the other side
// is zero. Otherwise the middle third applies: a 30 x 60 image gives (10, 20, 10, 20).
Rect effectiveCenter(const Rect& centerRect, const Size& original) {
    if (centerRect.size.width > 0.0f || centerRect.size.height > 0.0f) return centerRect;
    return Rect(original.width / 3.0f, original.height / 3.0f, original.width / 3.0f, original.height / 3.0f);
}

// A piece of the image (x, y from its top-left corner) as a texture rect. A turned frame runs its width down
// the texture and its rows from the right edge of its region to the left.
Rect pieceTextureRect(const Rect& frameRect, bool rotated, const Rect& piece) {
    if (!rotated)
        return Rect(frameRect.origin.x + piece.origin.x, frameRect.origin.y + piece.origin.y, piece.size.width,
                    piece.size.height);
    // For a 40 x 20 frame turned at (100, 50), the piece (0, 0, 10, 5) starts at x = 100 + 20 - 5
    // = 115 and y = 50 + 0 = 50. Width and height stay upright, because the turn is handed to the
    // sprite as a separate flag.
    return Rect(frameRect.origin.x + frameRect.size.height - piece.getMaxY(), frameRect.origin.y + piece.origin.x,
                piece.size.width, piece.size.height);
}

Sprite* createPiece(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* piece = new Sprite();
    if (!piece->initWithTexture(texture, rect, rotated)) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createWithInit<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& centerRect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    auto* sprite = new Scale9Sprite();
    // A zero size selects the whole texture, and the origin passed with it is then ignored.
    const Rect whole = rect.size == Size::ZERO ? Rect(Point::ZERO, texture->getContentSize()) : rect;
    if (!sprite->initWithTexture(texture, whole, centerRect)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& centerRect) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), centerRect);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& centerRect) {
    if (!frame || !frame->getTexture()) return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated(), centerRect)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite::~Scale9Sprite() {
    safeRelease(m_texture);
}

bool Scale9Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& centerRect) {
    return initWithTexture(texture, rect, false, centerRect);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& centerRect) {
    if (!init() || !texture) return false;
    assignRetained(m_texture, texture);
    m_rect = rect;
    m_rotated = rotated;
    m_originalSize = rect.size;
    m_centerRect = centerRect;
    buildPieces();
    // Has to follow buildPieces, since setting the size lays out the pieces that exist at that
    // moment.
    setPreferredSize(m_originalSize);
    return true;
}

// A null frame, or one without a texture, is refused before anything changes, so the present image
// stays. The centre rect carries over to the new image.
bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    assignRetained(m_texture, frame->getTexture());
    m_rect = frame->getRect();
    m_rotated = frame->isRotated();
    m_originalSize = m_rect.size;
    buildPieces();
    // A size chosen earlier survives the change of image, including one set while there was no
    // image; only a zero size takes the image's own.
    setPreferredSize(m_preferredSize == Size::ZERO ? m_originalSize : m_preferredSize);
    return true;
}

// Without a texture the rect is merely stored, and the next buildPieces picks it up.
void Scale9Sprite::setCenterRect(const Rect& centerRect) {
    m_centerRect = centerRect;
    if (!m_texture) return;
    buildPieces();
    layoutPieces();
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    // The qualified call matters: this class's setContentSize calls back into setPreferredSize and
    // would recurse without end.
    Node::setContentSize(size);
    layoutPieces();
}

void Scale9Sprite::setContentSize(const Size& size) {
    setPreferredSize(size);
}

void Scale9Sprite::buildPieces() {
    // Slots are cleared as well as removed, because a piece that cannot be created below leaves
    // its slot untouched.
    for (Sprite*& piece : m_pieces) {
        if (piece) removeChild(piece, true);
        piece = nullptr;
    }
    if (!m_texture) return;
    const Rect center = effectiveCenter(m_centerRect, m_originalSize);
    // Image rows run top-down; pieces are numbered bottom-up.
    const float columnX[3] = {0.0f, center.origin.x, center.getMaxX()};
    const float columnW[3] = {center.origin.x, center.size.width, m_originalSize.width - center.getMaxX()};
    // Row 0 is the image's lowest strip. With a 30-pixel-high image and a centre at y 10 of height
    // 5, the rows start at 15, 10 and 0 and are 15, 5 and 10 high.
    const float rowY[3] = {center.getMaxY(), center.origin.y, 0.0f};
    const float rowH[3] = {m_originalSize.height - center.getMaxY(), center.size.height, center.origin.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // A centre rect reaching past the image edge makes the outer strip negative, so it is
            // cut as an empty strip.
            const Rect inImage(columnX[column], rowY[row], std::max(0.0f, columnW[column]), std::max(0.0f, rowH[row]));
            Sprite* piece = createPiece(m_texture, pieceTextureRect(m_rect, m_rotated, inImage), m_rotated);
            if (!piece) continue;
            piece->setAnchorPoint(Point::ZERO);
            // setColor and setOpacity reach only pieces that exist when they are called, so fresh
            // ones copy the node's values here.
            piece->setColor(getColor());
            piece->setOpacity(getOpacity());
            addChild(piece);
            m_pieces[row * 3 + column] = piece;
        }
    }
}

void Scale9Sprite::layoutPieces() {
    if (!m_texture) return;
    const Rect center = effectiveCenter(m_centerRect, m_originalSize);
    const float left = center.origin.x;
    const float right = m_originalSize.width - center.getMaxX();
    const float top = center.origin.y;
    const float bottom = m_originalSize.height - center.getMaxY();
    const Size size = getPreferredSize();
    // With borders of 10 on each side, a width of 100 leaves 80 for the middle. A width of 15
    // leaves 0, and the corners still keep their full 10.
    const float middleW = std::max(0.0f, size.width - left - right);
    const float middleH = std::max(0.0f, size.height - top - bottom);
    const float x[3] = {0.0f, left, left + middleW};
    const float w[3] = {left, middleW, right};
    const float y[3] = {0.0f, bottom, bottom + middleH};
    const float h[3] = {bottom, middleH, top};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Sprite* piece = m_pieces[row * 3 + column];
            if (!piece) continue;
            const Size source = piece->getContentSize();
            piece->setPosition(Point(x[column], y[row]));
            // The scale is relative to the piece's own source size; an empty piece gets 0 instead
            // of a division by zero.
            piece->setScaleX(source.width > 0.0f ? w[column] / source.width : 0.0f);
            piece->setScaleY(source.height > 0.0f ? h[row] / source.height : 0.0f);
        }
    }
}

void Scale9Sprite::setColor(const Color3B& color) {
    Node::setColor(color);
    for (Sprite* piece : m_pieces) {
        if (piece) piece->setColor(color);
    }
}

void Scale9Sprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (Sprite* piece : m_pieces) {
        if (piece) piece->setOpacity(opacity);
    }
}

}  // namespace engine
