#pragma once

#include <cstdint>

// Float vector of map pixels. Lengths go through a fixed inverse square root so that every device computes
// the same turns; the platform's sqrt is never used by the simulation.
struct KXVec2 {
    float x = 0.0f;
    float y = 0.0f;

    KXVec2() = default;
    KXVec2(float ax, float ay) : x(ax), y(ay) {}

    KXVec2 operator+(const KXVec2& o) const { return {x + o.x, y + o.y}; }
    KXVec2 operator-(const KXVec2& o) const { return {x - o.x, y - o.y}; }
    KXVec2 operator*(float s) const { return {x * s, y * s}; }
    KXVec2& operator+=(const KXVec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    bool operator==(const KXVec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const KXVec2& o) const { return !(*this == o); }

    float dot(const KXVec2& o) const { return x * o.x + y * o.y; }
    float lengthSq() const { return x * x + y * y; }
    // In the header: the target look-ups of every turn call it for each candidate.
    float distanceSq(const KXVec2& o) const {
        const float dx = x - o.x;
        const float dy = y - o.y;
        return dx * dx + dy * dy;
    }
    // s x r with r the refined inverse square root of s = x^2 + y^2; 0 for the zero vector.
    float length() const;
    void normalize();
    KXVec2 normalized() const;

    // Two Newton steps after the bit-level estimate, in single precision and left to right.
    static float invSqrt(float s);
};

// A tile of the 50 x 50 battle grid.
struct KXiVec2 {
    int16_t x = 0;
    int16_t y = 0;

    KXiVec2() = default;
    KXiVec2(int ax, int ay) : x(static_cast<int16_t>(ax)), y(static_cast<int16_t>(ay)) {}

    bool operator==(const KXiVec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const KXiVec2& o) const { return !(*this == o); }
    int distanceSq(const KXiVec2& o) const {
        const int dx = x - o.x;
        const int dy = y - o.y;
        return dx * dx + dy * dy;
    }
    int index() const { return y * 50 + x; }
};
