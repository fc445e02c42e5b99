#include "camp/KXNormalDecoration.h"

#include <rapidjson/document.h>

#include "camp/KXMainGameLayer.h"
#include "core/KXApiDeco.h"
#include "core/KXJson.h"
#include "core/KXUserStatus.h"

void KXNormalDecoration::menuEventHandler(int menuType) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // Without its server id the decoration is not the server's yet and cannot be stored.
    if (menuType != kMenuOwnFirst || !home || getTileID().empty()) return;
    home->openPushToDecoListPopup(getType(), this, menu_selector(KXNormalDecoration::beginPushToDecoList));
}

void KXNormalDecoration::beginPushToDecoList() {
    KXApiDeco::pushToDecoList(
        getTileID(), this, static_cast<KXApi::SEL_ApiResponse>(&KXNormalDecoration::receiveResponseForPushToDecoList));
    KXUserStatus::sharedStatus()->addDecoratioCount(getType());
    // The answer comes back to this object after it left the camp.
    retain();
    removeSelf();
}

void KXNormalDecoration::receiveResponseForPushToDecoList(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (response) KXApi::isValidSyncResponse(response);
    release();
}

void KXNormalDecoration::receiveResponseForPopFromDecoList(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    if (!response || !KXApi::isValidSyncResponse(response)) {
        removeSelf();
        return;
    }
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    if (body.IsObject()) setTileID(KXJson::stringFromJson("building_id", body));
    KXUserStatus::sharedStatus()->removeDecorationCount(getType());
}
