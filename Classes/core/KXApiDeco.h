#pragma once

#include <string>

#include "core/KXApi.h"

// The store of decorations taken off the camp.
class KXApiDeco {
public:
    static void getDecoList(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void pushToDecoList(const std::string& buildingId, engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void popFromDecoList(int x, int y, int type, engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
