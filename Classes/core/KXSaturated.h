#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Arithmetic on amounts that come from outside (server answers, logs): results are held at the 32-bit range
// instead of overflowing, and a number that is not one becomes 0.
namespace KXSaturated {

// Truncated toward zero like a cast, but held at the int range.
inline int toInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int toInt(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline int add(int a, int b) {
    return toInt(static_cast<int64_t>(a) + b);
}

}  // namespace KXSaturated
