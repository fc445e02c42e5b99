#include "core/KXVec2.h"

#include <cstring>

float KXVec2::invSqrt(float s) {
    uint32_t bits = 0;
    std::memcpy(&bits, &s, sizeof bits);
    bits = 1597463007u - (bits >> 1);
    float r = 0.0f;
    std::memcpy(&r, &bits, sizeof r);
    const float half = 0.5f * s;
    r = r * (1.5f - (half * r) * r);
    r = r * (1.5f - (half * r) * r);
    return r;
}

float KXVec2::length() const {
    const float s = lengthSq();
    if (s == 0.0f) {
        return 0.0f;
    }
    return s * invSqrt(s);
}

// Only the zero vector stays as it is: a tiny vector whose squared length underflows to 0 is still scaled.
void KXVec2::normalize() {
    if (x == 0.0f && y == 0.0f) {
        return;
    }
    const float s = lengthSq();
    const float r = invSqrt(s);
    x *= r;
    y *= r;
}

KXVec2 KXVec2::normalized() const {
    KXVec2 v = *this;
    v.normalize();
    return v;
}
