/*
 * Builds bounding rectangles and derives new affine transforms from existing ones. The translate,
 * scale and rotate methods return a transform whose added step acts on a point before the existing
 * one does, the opposite of concat's order.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Point Point::ZERO{};
const Size Size::ZERO{};
const Rect Rect::ZERO{};
const AffineTransform AffineTransform::IDENTITY{};

// An empty rectangle still counts through its origin: joining ZERO with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse; it
    // comes back unchanged and the division by zero is avoided.
    if (det == 0.0f) return *this;
    float inv = 1.0f / det;
    return make(inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty));
}

AffineTransform AffineTransform::translate(float x, float y) const {
    return make(a, b, c, d, tx + a * x + c * y, ty + b * x + d * y);
}

AffineTransform AffineTransform::scale(float sx, float sy) const {
    return make(a * sx, b * sx, c * sy, d * sy, tx, ty);
}

AffineTransform AffineTransform::rotate(float radians) const {
    float s = std::sin(radians);
    float co = std::cos(radians);
    return make(a * co + c * s, b * co + d * s, c * co - a * s, d * co - b * s, tx, ty);
}

Rect AffineTransform::apply(const Rect& r) const {
    // After a rotation any corner can be the extreme one, so all four are mapped. A unit square
    // turned 45 degrees about the origin spans about -0.71 to 0.71 in x and 0 to 1.41 in y.
    Point corners[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                        apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
