#pragma once

#include "engine/base/Random.h"

// The camp figures' draws: 31 non-negative bits of the platform's seeded generator, as the C library's lrand48().
namespace KXCampRandom {

inline long draw() {
    return static_cast<long>(engine::Random::next() >> 1);
}

// A draw modulo the modulus; the raw draw when the modulus is 0 (a footprint one tile wide).
inline long drawBelow(long modulus) {
    const long value = draw();
    return modulus == 0 ? value : value % modulus;
}

}  // namespace KXCampRandom
