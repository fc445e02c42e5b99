#pragma once

#include <string>

#include "core/KXApi.h"

// The list of downloadable assets and the download of one of them.
class KXApiAsset {
public:
    // The assets changed since the last update recorded in the save file.
    static void asset(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void download(const std::string& url, engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
