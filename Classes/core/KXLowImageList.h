#pragma once

#include <string>

// The image files that load in 16-bit format (RGBA4444), listed one name per line in the gzip file "img16.gz".
// Start-up loads the list once; until then no image is in it.
class KXLowImageList {
public:
    static constexpr const char* kListFile = "img16.gz";

    // Replaces the list by the one in "img16.gz" (through the file search path); a missing or damaged file
    // leaves it empty.
    static void load();
    static bool contain(const std::string& name);
    static void clearList();
    static void destroy();
};
