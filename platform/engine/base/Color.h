/*
 * Holds colours as bytes or floats, and pairs of GL blend factors, as plain values compared field
 * by field. Byte channels run 0..255 and their float counterparts 0..1: going to float divides by
 * 255, and toColor4B clamps and rounds on the way back. A colour without alpha needs one supplied
 * whenever it is widened.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

// Alpha defaults to 0 as well, so a default-constructed value is fully transparent, unlike BLACK.
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    Color4B() = default;
    Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }
    Color3B rgb() const { return {r, g, b}; }
    static const Color4B WHITE, BLACK;
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    Color4F() = default;
    Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // pa is already on the float scale and is stored as given: a red of 255 with pa 0.5 becomes
    // 1.0 and 0.5.
    Color4F(const Color3B& c, float pa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
    Color4B toColor4B() const;
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// GL blend factors as their GL enum values.
namespace blend {
constexpr unsigned int kZero = 0;
constexpr unsigned int kOne = 1;
constexpr unsigned int kSrcColor = 0x0300;
constexpr unsigned int kOneMinusSrcColor = 0x0301;
constexpr unsigned int kSrcAlpha = 0x0302;
constexpr unsigned int kOneMinusSrcAlpha = 0x0303;
constexpr unsigned int kDstColor = 0x0306;
constexpr unsigned int kOneMinusDstColor = 0x0307;
}  // namespace blend

// GL adds source times src to destination times dst. The default expects colours already
// multiplied by their alpha.
struct BlendFunc {
    unsigned int src = blend::kOne;
    unsigned int dst = blend::kOneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE;
};

}  // namespace engine
