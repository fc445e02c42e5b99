/*
 * Asks for the current event and for the banners, both with an empty body and no parameters.
 */
#include "core/KXApiEvent.h"

#include "core/KXApiFamily.h"

void KXApiEvent::getCurrentEvent(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kCurrentEvent, std::string(), target, callback);
}

void KXApiEvent::getBanners(engine::Ref* target, KXApi::SEL_ApiResponse callback) {
    kxapi::send(KXApi::kBanners, std::string(), target, callback);
}
