#pragma once

#include <cstdint>

namespace engine {

// The platform's random source for the game (hero choice, hints, the loading character, shake and shatter
// jitter), in place of the C library's arc4random(), which cannot be seeded. Unseeded, it runs from
// kDefaultSeed, so two runs that make the same draws get the same numbers on every machine; a test or a
// replay seeds it to start a sequence of its own.
class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

    // 32 random bits (as arc4random()).
    static uint32_t next();
    // Uniform in [0, bound) without modulo bias (as arc4random_uniform()); 0 when bound is 0.
    static uint32_t uniform(uint32_t bound);
    // Uniform in [low, high], both included; low when high < low.
    static int intBetween(int low, int high);
    // Uniform in [0, 1).
    static float nextFloat();
    // Uniform between low and high.
    static float floatBetween(float low, float high);

    // Test hook: restarts the sequence from seed.
    static void seed(uint64_t seed);
    // Forgets any seed: the sequence starts again from kDefaultSeed (the engine's full reset).
    static void unseed();
};

}  // namespace engine
