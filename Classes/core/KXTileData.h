#pragma once

#include <cstdint>
#include <string>

#include "core/KXTimeStamp.h"

// The description of one placed camp object, from which the building factory creates it.
struct KXTileData {
    static constexpr int kWeedType = 1500;

    int32_t type = 0;   // building type id; kWeedType for a weed
    int32_t grade = 1;  // building grade; for a weed, the weed type id
    int16_t x = 0;      // tile column
    int16_t y = 0;      // tile row
    KXTimeStamp time;   // when the record was made
    std::string id;     // the server's id of the object
};
