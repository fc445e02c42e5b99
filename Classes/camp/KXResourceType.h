#pragma once

#include "core/KXResourceData.h"

// The resource a generator makes or a collector stores.
enum ResourceType {
    kResourcePan = KXResourceData::kPan,
    kResourceCoin = KXResourceData::kCoin,
    kResourceElixir = KXResourceData::kElixir,
};
