/*
 * Works out which part of a sprite a percentage uncovers, either as a bar rectangle or as a
 * polygon swept around the midpoint, and writes the settings and any radial polygon into the draw
 * record. The setters clamp their input, so the geometry can count on fractions in 0..1 and a
 * percentage in 0..100. The sprite is retained rather than added as a child; it supplies texture
 * and size and is passed colour and opacity. The actions at the end animate the percentage through
 * its setter.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/node/DrawLog.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Texture2D.h"

namespace engine {

namespace {
float clamp01(float v) {
    return std::max(0.0f, std::min(1.0f, v));
}

float clampAxis(float v, float high) {
    return std::max(0.0f, std::min(high, v));
}

// The shown span [low, high] of one axis, in 0..1.
std::pair<float, float> barSpan(float midpoint, float rate, float alpha) {
    // Rate 0 keeps the axis full and rate 1 makes its length equal to alpha. A span that overhangs
    // one end is shifted inwards, which keeps its length: midpoint 0, rate 1 and alpha 0.4 give
    // half 0.2 and -0.2..0.2, shifted to 0..0.4.
    const float half = ((1.0f - rate) + alpha * rate) * 0.5f;
    float low = midpoint - half;
    float high = midpoint + half;
    if (low < 0.0f) {
        high -= low;
        low = 0.0f;
    }
    if (high > 1.0f) {
        low -= high - 1.0f;
        high = 1.0f;
    }
    // The length never exceeds 1 for inputs in 0..1, so this clamp only absorbs rounding.
    return {clamp01(low), clamp01(high)};
}

constexpr float kTwoPi = 6.28318530718f;

// Where a ray from a point inside (0, 0, size) leaves it.
Point edgeHit(const Point& from, const Point& direction, const Size& size) {
    constexpr float kFlat = 1e-6f;
    // Finds the smallest multiple of direction that reaches an edge the ray is heading for.
    // Components near zero are skipped to avoid dividing by them, so at least one must exceed
    // kFlat or t stays infinite. From (50, 50) in a 100 by 100 box, direction (0, 1) gives t = 50
    // and the point (50, 100).
    float t = INFINITY;
    if (direction.x > kFlat) t = std::min(t, (size.width - from.x) / direction.x);
    if (direction.x < -kFlat) t = std::min(t, -from.x / direction.x);
    if (direction.y > kFlat) t = std::min(t, (size.height - from.y) / direction.y);
    if (direction.y < -kFlat) t = std::min(t, -from.y / direction.y);
    return Point(clampAxis(from.x + direction.x * t, size.width), clampAxis(from.y + direction.y * t, size.height));
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    safeRelease(m_sprite);
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    assignRetained(m_sprite, sprite);
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_midpoint = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    m_barChangeRate = Point(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::max(0.0f, std::min(100.0f, percentage));
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (m_sprite) m_sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (m_sprite) m_sprite->setOpacity(opacity);
}

Rect ProgressTimer::barRect() const {
    // Reverse turns the fraction round: 30 percent gives alpha 0.7, so the bar shrinks as the
    // percentage grows.
    const float alpha = (m_reverse ? 100.0f - m_percentage : m_percentage) / 100.0f;
    const auto [lowX, highX] = barSpan(m_midpoint.x, m_barChangeRate.x, alpha);
    const auto [lowY, highY] = barSpan(m_midpoint.y, m_barChangeRate.y, alpha);
    const Size& size = getContentSize();
    return Rect(lowX * size.width, lowY * size.height, (highX - lowX) * size.width, (highY - lowY) * size.height);
}

std::vector<Point> ProgressTimer::radialPolygon() const {
    // At zero the sweep has no area, and the start and end points on the edge would coincide.
    if (m_percentage <= 0.0f) return {};
    const Size& size = getContentSize();
    const Point centre(m_midpoint.x * size.width, m_midpoint.y * size.height);
    // Angles run from twelve o'clock in the sweep's sense; `turn` mirrors x for a counter-clockwise sweep.
    const float turn = m_reverse ? -1.0f : 1.0f;
    const float sweep = kTwoPi * m_percentage / 100.0f;
    auto angleOf = [&](const Point& p) {
        // With x as the first argument, zero points straight up and angles grow clockwise, so a
        // point directly to the right is at a quarter turn. Negative results, from the other half,
        // gain a full turn to be comparable with sweep.
        const float angle = std::atan2(turn * (p.x - centre.x), p.y - centre.y);
        return angle < 0.0f ? angle + kTwoPi : angle;
    };
    std::vector<std::pair<float, Point>> corners;
    for (const Point& corner :
         {Point(0, 0), Point(size.width, 0), Point(0, size.height), Point(size.width, size.height)}) {
        // A corner lying exactly on the midpoint has no direction, so it cannot be given an angle.
        if (corner != centre) corners.emplace_back(angleOf(corner), corner);
    }
    // Sorting by angle makes the outline follow the sweep instead of crossing itself.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The outline is the centre, the point above it on the edge, the corners passed, and the point
    // where the sweep stops. For a 100 by 100 size, a central midpoint and 50 percent clockwise:
    // (50, 50), (50, 100), (100, 100), (100, 0), (50, 0).
    std::vector<Point> polygon{centre, edgeHit(centre, Point(0, 1), size)};
    for (const auto& [angle, corner] : corners) {
        // The strict bounds leave out a corner that coincides with the first or last edge point,
        // which would be a duplicate.
        if (angle > 0.0f && angle < sweep) polygon.push_back(corner);
    }
    polygon.push_back(edgeHit(centre, Point(turn * std::sin(sweep), std::cos(sweep)), size));
    return polygon;
}

void ProgressTimer::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    if (m_sprite && m_sprite->getTexture()) {
        record.textureId = m_sprite->getTexture()->getName();
        record.textureRect = m_sprite->getTextureRect();
    }
    char line[160];
    std::snprintf(line, sizeof line, "progress %s midpoint %g %g rate %g %g percentage %g",
                  m_type == Type::Bar ? "bar" : "radial", m_midpoint.x, m_midpoint.y, m_barChangeRate.x,
                  m_barChangeRate.y, m_percentage);
    record.calls.push_back(line);
    if (m_type == Type::Radial) {
        std::string polygon = "radial polygon";
        // The buffer holds one point at a time while the string grows, so its size does not limit
        // the number of points. At zero percent only the heading is recorded.
        for (const Point& p : radialPolygon()) {
            std::snprintf(line, sizeof line, " (%g %g)", p.x, p.y);
            polygon += line;
        }
        record.calls.push_back(polygon);
    }
}

// --- actions ---

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createWithInit<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    m_from = fromPercentage;
    m_to = toPercentage;
    return initWithDuration(duration);
}

void ProgressFromTo::update(float t) {
    // Linear between the two ends: from 20 to 80 at t = 0.5 gives 50. Results outside 0..100 are
    // clamped by setPercentage(), and a target of another type is ignored.
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) timer->setPercentage(m_from + (m_to - m_from) * t);
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    // The starting value is provisional: startWithTarget() replaces it with the timer's percentage
    // at the moment the action starts, not when it is created.
    return createWithInit<ProgressTo>(duration, 0.0f, percentage);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) m_from = timer->getPercentage();
}

}  // namespace engine
