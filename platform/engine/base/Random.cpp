#include "engine/base/Random.h"

namespace engine {

namespace {

// PCG32 (XSH RR): small, fast, and its sequence for a seed is the same with every compiler and library.
struct Pcg32 {
    uint64_t state = 0;
    uint64_t increment = 0;
    bool seeded = false;

    uint32_t next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        auto shifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rotation = static_cast<uint32_t>(old >> 59U);
        return (shifted >> rotation) | (shifted << ((32U - rotation) & 31U));
    }

    void seed(uint64_t value) {
        state = 0;
        increment = (0xda3e39cb94b95bdbULL << 1U) | 1U;
        next();
        state += value;
        next();
        seeded = true;
    }
};

Pcg32 g_generator;

Pcg32& generator() {
    if (!g_generator.seeded) g_generator.seed(Random::kDefaultSeed);
    return g_generator;
}

}  // namespace

uint32_t Random::next() {
    return generator().next();
}

uint32_t Random::uniform(uint32_t bound) {
    if (bound < 2) return 0;
    // Draws below 2^32 mod bound would make the low results likelier.
    uint32_t threshold = (0U - bound) % bound;
    for (;;) {
        uint32_t value = next();
        if (value >= threshold) return value % bound;
    }
}

int Random::intBetween(int low, int high) {
    if (high <= low) return low;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
    // The full int range has a span of 2^32, which wraps to 0.
    uint32_t offset = span == 0 ? next() : uniform(span);
    return static_cast<int>(static_cast<int64_t>(low) + offset);
}

float Random::nextFloat() {
    // The top 24 bits fill a float's mantissa exactly.
    return static_cast<float>(next() >> 8U) * (1.0f / 16777216.0f);
}

float Random::floatBetween(float low, float high) {
    return low + (high - low) * nextFloat();
}

void Random::seed(uint64_t value) {
    g_generator.seed(value);
}

void Random::unseed() {
    g_generator.seeded = false;
}

}  // namespace engine
