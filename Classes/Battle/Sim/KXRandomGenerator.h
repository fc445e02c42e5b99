#pragma once

#include <cstdint>

// The battle's xorshift128 generator. Every random choice of the simulation is drawn from one seeded with a
// turn number, so a replay draws the same numbers on every device.
class KXRandomGenerator {
public:
    explicit KXRandomGenerator(unsigned seed);

    // Advances the generator once and returns low <= n < high. An empty range (high == low) still advances
    // the generator and answers low rather than dividing by zero.
    int getNext(int low, int high);
    // The last word produced.
    uint32_t getWord() const { return m_w; }

private:
    uint32_t m_x;
    uint32_t m_y;
    uint32_t m_z;
    uint32_t m_w;
};
