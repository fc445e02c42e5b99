/*
 * Pins KXVec2's normalize() and length() to the bit, including the small error of the approximate
 * inverse square root, and checks their handling of zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/KXVec2.h"

namespace {

// Comparing bits exposes a difference in the last place; memcpy reads them without breaking the
// aliasing rules.
uint32_t bitsOf(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST(Vec2, NormalizeGoesThroughTheRefinedInverseSquareRoot) {
    KXVec2 v(3.0f, 4.0f);
    v.normalize();
    EXPECT_EQ(0x3F199975u, bitsOf(v.x));
    EXPECT_EQ(0x3F4CCC9Cu, bitsOf(v.y));

    KXVec2 zero;
    zero.normalize();
    EXPECT_EQ(KXVec2(), zero);

    // Only the zero vector is left alone: one whose squared length underflows to 0 is still scaled.
    KXVec2 tiny(1e-30f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(bitsOf(1e-30f * KXVec2::invSqrt(0.0f)), bitsOf(tiny.x));
    EXPECT_EQ(0.0f, tiny.y);
}

// The length of (3, 4) is 25 times the approximate 1/5, which lands just below 5.
TEST(Vec2, LengthIsTheSquareTimesTheInverseRoot) {
    EXPECT_EQ(0x409FFFDAu, bitsOf(KXVec2(3.0f, 4.0f).length()));
    EXPECT_EQ(0.0f, KXVec2().length());
    EXPECT_EQ(25.0f, KXVec2(1.0f, 2.0f).distanceSq(KXVec2(4.0f, 6.0f)));
}

}  // namespace
