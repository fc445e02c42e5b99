#pragma once

#include "core/KXApi.h"

// The timed event running now and the home screen's banners.
class KXApiEvent {
public:
    static void getCurrentEvent(engine::Ref* target, KXApi::SEL_ApiResponse callback);
    static void getBanners(engine::Ref* target, KXApi::SEL_ApiResponse callback);
};
