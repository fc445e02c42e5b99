/*
 * Holds three text nodes that differ in how they get their size. The TTF label lays its text out
 * with the text metric and makes a texture to match, the bitmap font label adds up advances, and
 * the atlas label multiplies fixed cells. Setting the text recomputes the size at once, so callers
 * can read it straight away. The text itself goes into the draw record as a "text" entry.
 */
#include "engine/ui/Label.h"

#include <cmath>

#include "engine/node/DrawLog.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"

namespace engine {

// --- LabelTTF ---

LabelTTF* LabelTTF::create() {
    return createWithInit<LabelTTF>();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size::ZERO, TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment hAlignment, VerticalTextAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::init() {
    return initWithString("", "TBUDGothic-B.ttf", 12.0f);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // Fields are written directly and the texture is made once at the end; going through the
    // setters could make one per value.
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // Unlike the setters below, this has no check for an equal value, so setting the same text
    // still makes a new texture.
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    // An unchanged value returns early to spare a new layout and texture.
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

void LabelTTF::enableShadow(const Size& offset, float opacity, float blur) {
    // Shadow and stroke values are just stored; the texture and the content size stay as they are.
    m_shadowEnabled = true;
    m_shadowOffset = offset;
    m_shadowOpacity = opacity;
    m_shadowBlur = blur;
}

void LabelTTF::enableStroke(const Color3B& color, float width) {
    m_strokeEnabled = true;
    m_strokeColor = color;
    m_strokeWidth = width;
}

void LabelTTF::updateTexture() {
    m_layout = TextMetric::layout(m_text, m_fontSize, m_dimensions);
    const Size size = m_layout.contentSize;
    const float scale = Texture2D::contentScaleFactor();
    // Pixels are rounded up so that a fraction does not cut the text: a width of 50.3 at scale 2
    // is 100.6 and becomes 101 pixels. The texture rect below keeps the unrounded size.
    const int wide = static_cast<int>(std::ceil(size.width * scale));
    const int high = static_cast<int>(std::ceil(size.height * scale));
    auto* texture = new Texture2D();
    if (wide > 0 && high > 0 && texture->initWithSize(wide, high, PixelFormat::RGBA8888)) {
        setTexture(texture);
        setTextureRect(Rect(Point::ZERO, size));
    } else {
        // A size without pixels or a failed texture clears the sprite, so the previous text does
        // not remain visible.
        setTexture(nullptr);
        setTextureRect(Rect(Point::ZERO, Size::ZERO));
    }
    // Drops the reference that new gave, on both paths. After a failure nothing else was handed
    // the texture, so it ends here.
    texture->release();
}

void LabelTTF::fillDrawRecord(DrawRecord& record) const {
    Sprite::fillDrawRecord(record);
    record.calls.push_back("text " + m_text);
}

// --- LabelBMFont ---

LabelBMFont* LabelBMFont::create() {
    return createWithInit<LabelBMFont>();
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    // The text goes in first because setFntFile() measures it. A font that does not load does not
    // fail the init.
    m_text = text;
    setFntFile(fntFile);
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    m_text = text;
    updateContentSize();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    m_fntFile = fntFile;
    // m_hasFont decides which measure is used, since a failed load can leave old or partial values
    // in m_font. An empty name skips the load.
    m_hasFont = !fntFile.empty() && m_font.load(fntFile);
    updateContentSize();
}

void LabelBMFont::updateContentSize() {
    setContentSize(m_hasFont ? m_font.measure(m_text) : TextMetric::measure(m_text, kFallbackFontSize));
}

void LabelBMFont::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    record.calls.push_back("text " + m_text);
}

// --- LabelAtlas ---

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                               unsigned int itemHeight, unsigned int startCharMap) {
    auto* label = new LabelAtlas();
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelAtlas::~LabelAtlas() {
    safeRelease(m_texture);
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap) {
    // Zero cell sizes are refused because hasCell() divides by them.
    if (!Node::init() || itemWidth == 0 || itemHeight == 0) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) return false;
    // Holds a reference of its own, which the destructor gives back.
    assignRetained(m_texture, texture);
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startChar = startCharMap;
    // Called after the cell size is set, since the content size is worked out from it.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    // Counts bytes, not code points: "123" with 16 x 24 cells is 48 x 24, and a character of two
    // UTF-8 bytes takes two places.
    setContentSize(Size(static_cast<float>(text.size() * m_itemWidth), static_cast<float>(m_itemHeight)));
}

bool LabelAtlas::hasCell(unsigned char character) const {
    // Must come before the subtraction below, which is unsigned and would wrap for a character
    // before the start.
    if (!m_texture || character < m_startChar) return false;
    // Whole cells count, and a partial one at the edge does not. An image of 165 x 48 with 16 x 24
    // cells has 10 columns and 2 rows, so 20 cells. With start character 48, 'A' (65) is cell 17
    // and is drawn, while 'D' (68) would be cell 20 and is not.
    const unsigned int columns = static_cast<unsigned int>(m_texture->getPixelsWide()) / m_itemWidth;
    const unsigned int rows = static_cast<unsigned int>(m_texture->getPixelsHigh()) / m_itemHeight;
    return character - m_startChar < columns * rows;
}

unsigned int LabelAtlas::drawnCellCount() const {
    unsigned int count = 0;
    // The cast keeps bytes above 127 from turning negative where char is signed.
    for (char c : m_text) count += hasCell(static_cast<unsigned char>(c)) ? 1 : 0;
    return count;
}

void LabelAtlas::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    // Without a texture the record keeps the id it already has.
    if (m_texture) record.textureId = m_texture->getName();
    record.calls.push_back("text " + m_text);
    record.calls.push_back("cells " + std::to_string(drawnCellCount()));
}

}  // namespace engine
