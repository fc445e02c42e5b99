/*
 * Advances a four-word state once per draw, then maps the newest word into the asked range by
 * remainder.
 */
#include "Battle/Sim/KXRandomGenerator.h"

KXRandomGenerator::KXRandomGenerator(unsigned seed)
    : m_x(seed & 123456789u), m_y(362436069u), m_z(521288629u), m_w(88675123u) {}

int KXRandomGenerator::getNext(int low, int high) {
    const uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    // Unsigned subtraction wraps, so a range wider than INT_MAX still works.
    const uint32_t range = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
    if (range == 0) {
        return low;
    }
    return static_cast<int>(static_cast<uint32_t>(low) + m_w % range);
}
