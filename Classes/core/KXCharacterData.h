#pragma once

#include <cstdint>

// One owned unit type: its researched grade (0 = not available) and the units owned.
struct KXCharacterData {
    int32_t grade = 0;
    int32_t count = 0;
};
