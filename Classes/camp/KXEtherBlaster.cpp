/*
 * Runs a defence that holds a charge up to a limit set by its grade and can switch between two
 * building types. Menu choices lead to a request to the server, and the charge or type changes
 * only when a valid answer arrives. Each request starts the connection display on the main layer
 * and the matching answer stops it. The picture depends on the charge and the type, so it is
 * refreshed after either changes.
 */
#include "camp/KXEtherBlaster.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "camp/KXBaseCampMap.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileView.h"
#include "core/KXApiBuild.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "shell/KXMessageLayer.h"

namespace {

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

}  // namespace

// Without a record for the grade the limit is 0, so setCharged then cannot store a positive
// charge.
int KXEtherBlaster::getMaxCharge() const {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    return record ? record->MaxCharge : 0;
}

void KXEtherBlaster::setCharged(int amount) {
    m_charged = std::min(amount, getMaxCharge());
    refreshSprite();
}

void KXEtherBlaster::refreshSprite() {
    if (m_tileView) m_tileView->setProperSprite();
}

std::string KXEtherBlaster::getSpriteName() {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    // Picture 2 is used only at exactly full charge, and picture 1 for anything less or when there
    // is no record.
    return spriteNameOf(record, record && m_charged == record->MaxCharge ? 2 : 1, m_animationFrame);
}

KXBuildingStatus KXEtherBlaster::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    addDamageAndHitpoints(status, forNextGrade);
    const KXGameParameter::BuildingData* max = getBuildingDataMax();
    const KXGameParameter::BuildingData* next = forNextGrade ? getBuildingData(getGrade() + 1) : nullptr;
    // The upgrade view compares the present limit with the next grade's, while the plain view
    // shows the charge actually held. Both are measured against the highest grade's limit, and a
    // missing record counts as 0.
    status.addStatus(KXBuildingStatus::kCharge, forNextGrade ? getMaxCharge() : m_charged, max ? max->MaxCharge : 0,
                     next ? next->MaxCharge : 0);
    return status;
}

void KXEtherBlaster::menuEventHandler(int menuType) {
    // Charging ends here, while switching the mode also goes on to the base class's handling.
    if (menuType == kMenuOwnFirst) {
        charge();
        return;
    }
    if (menuType == kMenuOwnSecond) switchMode();
    KXGuardian::menuEventHandler(menuType);
}

// Decides between three outcomes: a notice when nothing is missing, an offer to buy the whole
// missing amount when the player holds none of the resource, and otherwise a question before
// charging.
void KXEtherBlaster::charge() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!home || !record) return;
    const int missing = record->MaxCharge - m_charged;
    if (missing < 1) {
        home->showMessage(text("UI_BUILDING_CHARGE_ALERT_FULL"));
        return;
    }
    const int held = KXUserStatus::sharedStatus()->getResource(record->ChargeCostType);
    if (held == 0) {
        home->openNeedResourcePopup(record->ChargeCostType, missing, true, this,
                                    menu_selector(KXEtherBlaster::beginChargeBuyResource));
        return;
    }
    // The question names what can really be added. With a limit of 1000, a charge of 700 and 200
    // held, 300 are missing but the text says 200.
    const std::string body = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithCount(text("UI_BUILDING_CHARGE_CONTENT_CHARGE"), std::min(missing, held)),
        KXLocalizedString::getBuildingNameByID(getType()));
    KXMessageLayer* popup =
        KXMessageLayer::create(text("UI_BUILDING_CHARGE_TITLE_CHARGE").c_str(), body.c_str(), "message_base.png");
    if (!popup) return;
    popup->setOKCancelCallback(this, callfuncN_selector(KXEtherBlaster::beginCharge), nullptr);
    home->getUIManager()->pushUILayerRemainParent(popup, true);
}

void KXEtherBlaster::beginCharge() {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    // Only the tile id is sent, not an amount; how much was added comes back in the answer.
    KXApiBuild::charge(getTileID(), this,
                       static_cast<KXApi::SEL_ApiResponse>(&KXEtherBlaster::receiveSResponseForCharge));
}

void KXEtherBlaster::beginChargeBuyResource() {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    KXApiBuild::buyResourceAndCharge(getTileID(), this,
                                     static_cast<KXApi::SEL_ApiResponse>(&KXEtherBlaster::receiveSResponseForCharge));
}

void KXEtherBlaster::switchMode() {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!record) return;
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->startConnect();
    // The type to change into comes from the current grade's record, and the blaster keeps its
    // present type until the answer arrives.
    KXApiBuild::replaceBuildingType(getTileID(), record->ReplaceableTypeId, this,
                                    static_cast<KXApi::SEL_ApiResponse>(&KXEtherBlaster::receiveSResponseForMode));
}

void KXEtherBlaster::receiveSResponseForCharge(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // Stopped before the answer is checked, so that a failed request also ends the connection
    // display.
    if (home) home->stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    // This is the amount added, not the new total: 200 on top of 700 gives 900, and setCharged
    // caps the sum at the limit. A body that is not an object counts as 0.
    const int charged = body.IsObject() ? KXJson::intFromJson("charged", body) : 0;
    // The same answer carries the player's new resource amounts, so what was spent and what was
    // charged are updated together.
    KXUserStatus::sharedStatus()->adjustResource(response->body);
    setCharged(charged + m_charged);
    if (home) {
        home->showMessage(
            KXLocalizedString::replaceWithCount(text("UI_BUILDING_CHARGE_NOTICE_CHARGE_RESULT"), charged));
        if (KXBaseCampMap* camp = home->getBaseCampMap()) camp->setDefaultMode();
    }
    refreshSprite();
}

void KXEtherBlaster::receiveSResponseForMode(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (home) home->stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    // An unreadable body gives 0, which matches neither mode below, so the type stays as it was.
    const int type = body.IsObject() ? KXJson::intFromJson("typeId", body) : 0;
    // Only the blaster's two modes are types it can become.
    if (type == KXBuildingType::kEtherBlaster || type == KXBuildingType::kEtherCannon) m_tileData.type = type;
    if (home && home->getBaseCampMap()) home->getBaseCampMap()->setDefaultMode();
    // Comes after the type change so that the picture is chosen for the new mode.
    refreshSprite();
}
