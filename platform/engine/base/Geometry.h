/*
 * Provides the 2D value types: points, sizes, rectangles kept as origin plus size, and the affine
 * transforms that map them. Equality is exact float comparison, so values that differ only by
 * rounding are unequal. A transform moves a point by matrix and offset, a size by the matrix
 * alone, and a rectangle by way of its corners. Transforms are chained with concat, where the
 * order of the two matters.
 */
#pragma once

#include <cmath>

namespace engine {

// Single precision throughout: battle replays depend on it.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator-() const { return {-x, -y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
    // (3, 4) has length 5 and gives (0.6, 0.8). A zero vector has no direction, so it yields (1,
    // 0) instead of NaN from dividing by zero.
    Point normalize() const {
        float len = length();
        return len == 0.0f ? Point(1.0f, 0.0f) : Point(x / len, y / len);
    }
    static const Point ZERO;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

// The maximum edges are computed, and nothing keeps the size from being negative: a width of -5 at
// x 10 puts getMaxX at 5, and containsPoint then matches nothing.
struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    // Inclusive on all four edges.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching counts as intersecting: (0, 0, 10, 10) and (10, 0, 5, 5) share only an edge, and
    // the test 10 < 10 fails, so the result is true.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    static const Rect ZERO;
};

// | a  c  tx |
// | b  d  ty |
struct AffineTransform {
    // The defaults form the identity. make fills the fields by position, so their order has to
    // stay as it is.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        return AffineTransform{a, b, c, d, tx, ty};
    }
    static const AffineTransform IDENTITY;
    // this applied first, then other. Inline: every visited node concatenates once a frame.
    AffineTransform concat(const AffineTransform& o) const {
        // With a doubling first and a shift by (10, 0) second, (1, 0) goes to (2, 0) and then (12,
        // 0); the other way round it ends at (22, 0).
        return make(a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                    tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty);
    }
    AffineTransform invert() const;
    // This step and the two below act before the current transform: on one that doubles,
    // translate(10, 0) moves points by 20.
    AffineTransform translate(float x, float y) const;
    AffineTransform scale(float sx, float sy) const;
    AffineTransform rotate(float radians) const;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size has no position, so tx and ty are left out. Sides can turn negative: (10, 20) rotated
    // by 90 degrees gives about (-20, 10).
    Size apply(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect apply(const Rect& r) const;
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

inline Point pointApplyAffine(const Point& p, const AffineTransform& t) {
    return t.apply(p);
}
inline Rect rectApplyAffine(const Rect& r, const AffineTransform& t) {
    return t.apply(r);
}

}  // namespace engine
