/*
 * Repaints the last logged frame in software and writes it as a PNG, without reading pixels back
 * from the graphics card. writePicture builds a FramePainter, which maps node ids to the nodes of
 * the running scene, and feeds it the draw log's records in order, so later records cover earlier
 * ones. For each record the node's type decides whether text, an image file, a labelled box or a
 * plain colour is drawn. FramePainter hands that to Painter, which owns the canvas and the font
 * and turns screen points with y up into pixel rows counted from the top. The scene must still
 * hold its nodes while this runs, because the map keeps plain pointers to them.
 */
#include "RunnerPicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMetric.h"

namespace runner {

namespace {

// Four bytes in the order red, green, blue, alpha, which is the layout of PNG_FORMAT_RGBA. libpng
// reads and writes a vector of these directly, so the order and the size must stay. The default is
// opaque black, which makes a new canvas black.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// An upright rectangle; left and bottom are the smaller values. A turned or mirrored drawing is
// represented by the box around it.
struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;  // screen points, y up
    float width() const { return right - left; }
    float height() const { return top - bottom; }
};

// Straight-alpha RGBA pictures: the canvas, and the decoded image files.
struct Picture {
    int width = 0;
    int height = 0;
    // Row after row from the top without gaps, so pixel (x, y) is at y * width + x. An empty
    // vector marks an image that could not be used.
    std::vector<Pixel> pixels;

    Picture() = default;
    // The width is widened before the multiplication, so the product is not computed in int.
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    // Does no range check; blend tests the position first and image clamps its source coordinates.
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // Blends colour over the pixel at (x, y), y from the top; outside the picture nothing happens.
    void blend(int x, int y, Pixel colour, float coverage = 1.0f) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const float alpha = colour.a / 255.0f * coverage;
        Pixel& under = at(x, y);
        // The usual "over" mix, with 0.5 added so that the cast rounds to the nearest value: white
        // at alpha 128 over black gives 128. The alpha below is left as it was, so the canvas
        // stays opaque whatever is drawn on it.
        under.r = static_cast<uint8_t>(colour.r * alpha + under.r * (1.0f - alpha) + 0.5f);
        under.g = static_cast<uint8_t>(colour.g * alpha + under.g * (1.0f - alpha) + 0.5f);
        under.b = static_cast<uint8_t>(colour.b * alpha + under.b * (1.0f - alpha) + 0.5f);
    }
};

// Picture pixels (rows from the top) that a drawing may touch.
struct PixelClip {
    // Left and top are inside, right and bottom are just outside. The default limits let
    // practically every position through, which is how text without clipping is drawn.
    int left = INT_MIN, top = INT_MIN, right = INT_MAX, bottom = INT_MAX;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The system's Japanese gothic face: it covers the game's texts.
constexpr const char* kFontFiles[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};

// Owns the FreeType library and one face, and sets text in that face. Without a face it still
// works as an object: draw does nothing and measure returns 0, so a picture can be made with its
// texts left out.
class Font {
public:
    Font() {
        if (FT_Init_FreeType(&m_library) != 0) return;
        for (const char* file : kFontFiles) {
            if (FT_New_Face(m_library, file, 0, &m_face) == 0) return;
            // A failed open must leave null here, because draw, measure and the destructor test
            // m_face to learn whether a font is there.
            m_face = nullptr;
        }
        std::fprintf(stderr, "runner: no font for the picture's texts (install fonts-ipafont-gothic)\n");
    }
    ~Font() {
        // The face goes first, since closing the library also releases the faces that belong to
        // it.
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    // A copy would hold the same two handles and release them a second time.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws one line with its baseline's left end at (x, baseline), picture pixels from the top; nothing lands
    // outside clip.
    void draw(Picture& picture, const std::u32string& text, float pixelSize, int x, int baseline, Pixel colour,
              const PixelClip& clip) {
        if (!m_face || pixelSize < 1.0f) return;
        // The width 0 tells FreeType to use the height for both. The size is rounded to whole
        // pixels, so 13.6 becomes 14; measure rounds in the same way, which keeps centred text
        // centred.
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize + 0.5f));
        int penX = x;
        for (char32_t code : text) {
            // A character that fails to load is skipped and does not move the pen; measure leaves
            // it out as well, so the width still fits what is drawn.
            if (FT_Load_Char(m_face, code, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot glyph = m_face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    // Each byte is the glyph's coverage at one pixel, from 0 to 255. A row takes
                    // pitch bytes, which can be more than the bitmap's width.
                    const uint8_t value = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                    const int px = penX + glyph->bitmap_left + static_cast<int>(column);
                    // bitmap_top counts upwards from the baseline and picture rows count
                    // downwards, hence the subtraction: baseline 50 with bitmap_top 12 puts the
                    // glyph's first row at 38.
                    const int py = baseline - glyph->bitmap_top + static_cast<int>(row);
                    if (value && clip.holds(px, py)) picture.blend(px, py, colour, value / 255.0f);
                }
            }
            // FreeType gives the advance in 64ths of a pixel, so 896 moves the pen by 14 pixels.
            penX += static_cast<int>(glyph->advance.x >> 6);
        }
    }

    // Width in pixels of one line at the size.
    int measure(const std::u32string& text, float pixelSize) {
        if (!m_face || pixelSize < 1.0f) return 0;
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize + 0.5f));
        int width = 0;
        for (char32_t code : text) {
            // The metrics are enough here, so the glyph is loaded without being rendered.
            if (FT_Load_Char(m_face, code, FT_LOAD_DEFAULT) == 0)
                width += static_cast<int>(m_face->glyph->advance.x >> 6);
        }
        return width;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// False for a picture without pixels too, since there is nothing to find.
bool anyVisible(const Picture& picture) {
    return std::any_of(picture.pixels.begin(), picture.pixels.end(), [](const Pixel& pixel) { return pixel.a != 0; });
}

// An image file's pixels, or an empty picture when it is no readable PNG (virtual images have no file) or a
// placeholder with no visible pixel: both are drawn as their named box.
Picture readPng(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads the header, which gives the width and height needed to size the buffer below. A
    // missing file ends here.
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    // Set after the header is read, it asks libpng to convert any kind of PNG to the four-byte
    // layout of Pixel.
    image.format = PNG_FORMAT_RGBA;
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    // A row stride of 0 means rows packed without gaps, from the top, as Picture stores them.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return anyVisible(picture) ? picture : Picture();
}

bool writePng(const std::string& file, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 says that the samples are already 8 bits and need no conversion, the second that
    // the rows are packed. libpng returns 0 on failure.
    return png_image_write_to_file(&image, file.c_str(), 0, picture.pixels.data(), 0, nullptr) != 0;
}

// Enters the node and everything below it, parents before children. The map borrows the pointers
// and keeps no node alive.
void collect(engine::Node* node, std::map<unsigned long, engine::Node*>& nodes) {
    nodes[node->getNodeId()] = node;
    for (engine::Node* child : node->getChildren()) collect(child, nodes);
}

Box screenBox(const engine::DrawRecord& record) {
    std::vector<engine::Point> corners;
    // A quad carries its own corner positions; a record without one is taken as its content size
    // from the origin. Both are in the node's own space until the transform below.
    if (record.hasQuad) {
        for (const auto* vertex : {&record.quad.bl, &record.quad.br, &record.quad.tl, &record.quad.tr}) {
            corners.push_back({vertex->vertices.x, vertex->vertices.y});
        }
    } else {
        corners = {{0, 0},
                   {record.contentSize.width, 0},
                   {0, record.contentSize.height},
                   {record.contentSize.width, record.contentSize.height}};
    }
    // Starts inside out, so the first corner replaces all four sides. Taking the extremes of four
    // transformed corners also covers rotation: a square of side 100 turned by 45 degrees gives a
    // box about 141 wide.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const engine::Point& corner : corners) {
        const engine::Point p = record.worldTransform.apply(corner);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

Pixel recordColour(const engine::DrawRecord& record) {
    return {record.color.r, record.color.g, record.color.b, record.opacity};
}

Pixel luminance(Pixel colour) {
    // The weights add up to 1, so white stays 255, and pure red becomes 54. The alpha passes
    // through, so a grey image keeps its transparency.
    const auto grey = static_cast<uint8_t>(0.2125f * colour.r + 0.7154f * colour.g + 0.0721f * colour.b + 0.5f);
    return {grey, grey, grey, colour.a};
}

// The image's own name: a texture key holds the folder the run found it in, which changes from run to run.
std::string imageName(const std::string& key) {
    // For a key without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole
    // key is returned.
    return key.substr(key.find_last_of('/') + 1);
}

// FNV-1a: a colour per image name that is the same on every run and every build.
uint32_t stableHash(const std::string& text) {
    // The start value and the factor are those of 32-bit FNV-1a, and the unsigned product wraps by
    // design. std::hash would not do, since its values may differ between library builds.
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// A stable colour per image name, so the same missing image looks the same in every picture.
Pixel tintFor(const std::string& name) {
    const uint32_t hash = stableHash(name);
    // Light enough that the black texts of popups read on it.
    return {static_cast<uint8_t>(112 + hash % 128), static_cast<uint8_t>(112 + (hash >> 8) % 128),
            static_cast<uint8_t>(112 + (hash >> 16) % 128), 176};
}

// The text's lines at U+000A, as the engine splits them.
std::vector<std::u32string> linesOf(const std::string& text) {
    std::vector<std::u32string> rows;
    for (engine::TextLine& line : engine::TextMetric::layout(text, 1.0f).lines) rows.push_back(std::move(line.text));
    return rows;
}

// The lines a label wrapped its text into.
std::vector<std::u32string> linesOf(const engine::LabelTTF& label) {
    // The rows are copied, since the layout belongs to the label.
    std::vector<std::u32string> rows;
    for (const engine::TextLine& line : label.getTextLayout().lines) rows.push_back(line.text);
    return rows;
}

// Where a line's baseline sits below its top, in font sizes.
constexpr float kAscent = 0.88f;

// Draws boxes, images and text on its canvas. Callers pass boxes in screen points, one point to
// one pixel, and the flip to rows from the top happens in here.
class Painter {
public:
    Painter(int width, int height) : m_canvas(width, height) {}

    void fill(const Box& box, Pixel colour) {
        forEachPixel(box, [&](int x, int y, float, float) { m_canvas.blend(x, y, colour); });
    }

    // gray: drawn through the luminance program.
    void image(const Box& box, const Picture& source, const engine::Rect& rect, const engine::DrawRecord& record,
               bool gray) {
        const Pixel modulate = recordColour(record);
        forEachPixel(box, [&](int x, int y, float u, float v) {
            // Picks the nearest source pixel without smoothing: with a rectangle 20 wide from x =
            // 10, u = 0.5 reads column 20. The clamp keeps a rectangle that runs past the image on
            // its edge pixels; the caller must pass an image with pixels.
            const int sx = std::clamp(static_cast<int>(rect.origin.x + u * rect.size.width), 0, source.width - 1);
            const int sy = std::clamp(static_cast<int>(rect.origin.y + v * rect.size.height), 0, source.height - 1);
            Pixel texel = source.at(sx, sy);
            // Multiplies each channel by the record's colour, where 255 leaves it unchanged: 200
            // with 128 gives 100. Alpha is scaled by the opacity in the same way.
            texel.r = static_cast<uint8_t>(texel.r * modulate.r / 255);
            texel.g = static_cast<uint8_t>(texel.g * modulate.g / 255);
            texel.b = static_cast<uint8_t>(texel.b * modulate.b / 255);
            texel.a = static_cast<uint8_t>(texel.a * modulate.a / 255);
            // Grey is taken after the tint, so the tint affects the brightness but leaves no
            // colour.
            m_canvas.blend(x, y, gray ? luminance(texel) : texel);
        });
    }

    void namedBox(const Box& box, const std::string& name, uint8_t opacity, bool gray) {
        Pixel tint = tintFor(name);
        // Fades the tint with the record: at opacity 128 the 176 becomes 88.
        tint.a = static_cast<uint8_t>(tint.a * opacity / 255);
        if (gray) tint = luminance(tint);
        fill(box, tint);
        const Pixel edge{255, 255, 255, opacity};
        outline(box, edge);
        // A large box names itself at its top, so the names of boxes inside it stay readable.
        const float size = std::min(14.0f, std::max(8.0f, box.height() * 0.5f));
        const bool large = box.height() > size * 4.0f;
        Box named = box;
        if (large) named.top -= size * 0.5f;
        text(named, linesOf(name), size, edge, engine::TextAlignment::Center,
             large ? engine::VerticalTextAlignment::Top : engine::VerticalTextAlignment::Center, false);
    }

    // Lines one font size apart, as the engine's label sets them, aligned in the box; clipped to it when asked.
    void text(const Box& box, const std::vector<std::u32string>& rows, float size, Pixel colour,
              engine::TextAlignment horizontal, engine::VerticalTextAlignment vertical, bool clipped) {
        const float blockHeight = size * static_cast<float>(rows.size());
        float topY = toRow(box.top);
        // The spare height is split evenly above and below: two rows of 20 in a box 100 high start
        // 30 below its top. A block taller than the box gives a negative shift and sticks out
        // equally at both ends.
        if (vertical == engine::VerticalTextAlignment::Center) topY += (box.height() - blockHeight) / 2.0f;
        if (vertical == engine::VerticalTextAlignment::Bottom) topY += box.height() - blockHeight;
        PixelClip clip;
        if (clipped) {
            // Rounded outwards, so a pixel that the box covers partly may still take text.
            clip = {static_cast<int>(std::floor(box.left)), static_cast<int>(std::floor(toRow(box.top))),
                    static_cast<int>(std::ceil(box.right)), static_cast<int>(std::ceil(toRow(box.bottom)))};
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Each row is measured and aligned by itself, so rows of different length are centred
            // or set right one by one.
            const int width = m_font.measure(rows[i], size);
            float x = box.left;
            if (horizontal == engine::TextAlignment::Center) x += (box.width() - static_cast<float>(width)) / 2.0f;
            if (horizontal == engine::TextAlignment::Right) x += box.width() - static_cast<float>(width);
            // At size 20 with topY 30 the first baseline is 30 + 17.6, drawn at row 47, and the
            // next is one font size lower, at 67.
            const float baseline = topY + size * (static_cast<float>(i) + kAscent);
            m_font.draw(m_canvas, rows[i], size, static_cast<int>(x), static_cast<int>(baseline), colour, clip);
        }
    }

    const Picture& canvas() const { return m_canvas; }

private:
    // On a canvas 720 high, y = 720 is row 0 and y = 0 is row 720, the first row below the
    // picture.
    float toRow(float screenY) const { return static_cast<float>(m_canvas.height) - screenY; }

    void outline(const Box& box, Pixel colour) {
        // The right and bottom edges lie just past the box, so the last pixel is one less: from 10
        // to 20 the line runs over columns 10 to 19. Parts outside the canvas are dropped by
        // blend.
        const int left = static_cast<int>(box.left), right = static_cast<int>(box.right) - 1;
        const int top = static_cast<int>(toRow(box.top)), bottom = static_cast<int>(toRow(box.bottom)) - 1;
        for (int x = left; x <= right; ++x) {
            m_canvas.blend(x, top, colour);
            m_canvas.blend(x, bottom, colour);
        }
        for (int y = top; y <= bottom; ++y) {
            m_canvas.blend(left, y, colour);
            m_canvas.blend(right, y, colour);
        }
    }

    // Calls paint(x, y, u, v) for every canvas pixel inside the box; u, v run from 0 to 1 across it, v from the
    // top, as image rows do.
    template <typename Paint>
    void forEachPixel(const Box& box, Paint paint) {
        // Cutting the box to the canvas first keeps the loops short for a box that is mostly or
        // wholly off the picture.
        const int left = std::max(0, static_cast<int>(std::floor(box.left)));
        const int right = std::min(m_canvas.width, static_cast<int>(std::ceil(box.right)));
        const int top = std::max(0, static_cast<int>(std::floor(toRow(box.top))));
        const int bottom = std::min(m_canvas.height, static_cast<int>(std::ceil(toRow(box.bottom))));
        // An empty box would divide by zero below, so it ends here.
        if (box.width() <= 0.0f || box.height() <= 0.0f) return;
        for (int y = top; y < bottom; ++y) {
            // The 0.5 samples at the pixel's centre: a box 4 rows high from row 0 gives v = 0.125,
            // 0.375, 0.625 and 0.875. The value is measured from the uncut box, so an image that
            // is partly off the canvas keeps its proportions.
            const float v = (static_cast<float>(y) + 0.5f - toRow(box.top)) / box.height();
            for (int x = left; x < right; ++x) paint(x, y, (static_cast<float>(x) + 0.5f - box.left) / box.width(), v);
        }
    }

    Picture m_canvas;
    Font m_font;
};

// The length that a horizontal step of 1 has after the transform. Rotation does not change it: a =
// 0 and b = 2, a quarter turn at double size, still gives 2.
float scaleOf(const engine::AffineTransform& transform) {
    return std::sqrt(transform.a * transform.a + transform.b * transform.b);
}

// Chooses how each record is drawn by looking up the node that made it. It serves one picture: the
// node map is taken once at the start and the decoded images go away with the object.
class FramePainter {
public:
    FramePainter(int width, int height) : m_painter(width, height) {
        // Without a running scene the map stays empty, and then untextured quads are all that gets
        // drawn.
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) collect(scene, m_nodes);
    }

    void paint(const engine::DrawRecord& record) {
        if (!record.visible || record.opacity == 0) return;
        auto found = m_nodes.find(record.nodeId);
        // A record whose node is not in the scene gives null. The casts below then give null too,
        // so it can still be filled as a plain quad but not drawn as text or image.
        engine::Node* node = found == m_nodes.end() ? nullptr : found->second;
        const Box box = screenBox(record);
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
            // A label with a box draws into a texture of that box: what runs past it is cut off.
            const engine::Size& dimensions = label->getDimensions();
            m_painter.text(box, linesOf(*label), label->getFontSize() * scaleOf(record.worldTransform),
                           recordColour(record), label->getHorizontalAlignment(), label->getVerticalAlignment(),
                           dimensions.width > 0.0f || dimensions.height > 0.0f);
        } else if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) {
            // The font size is worked out from the box: 60 high with three rows gives 20. The
            // minimum of 1 avoids a division by zero when there are no rows.
            const std::vector<std::u32string> rows = linesOf(label->getString());
            m_painter.text(box, rows, box.height() / static_cast<float>(std::max<std::size_t>(1, rows.size())),
                           recordColour(record), engine::TextAlignment::Center, engine::VerticalTextAlignment::Center,
                           false);
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->getTexture()) {
            paintSprite(*sprite, record, box);
        } else if (record.hasQuad && record.textureId == 0) {
            // The bottom left corner's colour fills the whole box, so a gradient across the quad
            // appears as one flat colour.
            Pixel colour{record.quad.bl.colors.r, record.quad.bl.colors.g, record.quad.bl.colors.b,
                         record.quad.bl.colors.a};
            m_painter.fill(box, colour);
        }
    }

    const Picture& canvas() const { return m_painter.canvas(); }

private:
    void paintSprite(const engine::Sprite& sprite, const engine::DrawRecord& record, const Box& box) {
        const std::string key = engine::TextureCache::getInstance()->keyForTexture(sprite.getTexture());
        auto cached = m_images.find(key);
        // A failed read is stored as an empty picture as well, so a missing file is tried once per
        // picture however many sprites use it. The key serves as the file's path.
        if (cached == m_images.end()) cached = m_images.emplace(key, readPng(key)).first;
        if (cached->second.pixels.empty()) {
            // A texture without a key has no file name to show, so the sprite's class name labels
            // the box and decides its colour.
            m_painter.namedBox(box, key.empty() ? sprite.getClassName() : imageName(key), record.opacity,
                               isGray(sprite));
        } else {
            m_painter.image(box, cached->second, record.textureRect, record, isGray(sprite));
        }
    }

    static bool isGray(const engine::Sprite& sprite) {
        // The null test comes first, so a sprite without a program does not count as grey even if
        // the cache has none under that key.
        return sprite.getShaderProgram() != nullptr &&
               sprite.getShaderProgram() ==
                   engine::ShaderCache::getInstance()->programForKey(engine::ShaderCache::kPositionTextureColorGray);
    }

    Painter m_painter;
    std::map<unsigned long, engine::Node*> m_nodes;
    std::map<std::string, Picture> m_images;
};

}  // namespace

// The boxes are used as pixels without scaling, so width and height should be those of the screen
// the frame was drawn for. On failure it names the file on stderr and returns false.
bool writePicture(const std::string& file, int width, int height) {
    FramePainter painter(width, height);
    for (const engine::DrawRecord& record : engine::DrawLog::screen().records()) painter.paint(record);
    if (!writePng(file, painter.canvas())) {
        std::fprintf(stderr, "runner: cannot write the picture %s\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace runner
