/*
 * Turns a list of donated units into a used-versus-capacity figure, and lets that figure, guild
 * membership and a stored request time decide what the building's menu offers. A tap goes through
 * menuEventHandler to sendDonateRequest, which tests room and waiting time again before it calls
 * the guild API. The answer arrives in receiveSResponseForSendDonateRequest, the one place here
 * that writes the stored time and so starts the next wait. The unit list is filled through
 * resetUnit and setUnit; the status bars and the info window read it as it stands when they are
 * built.
 */
#include "camp/KXFortress.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "UILayer/Guild/KXUIGuildCreateLayer.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileFortressView.h"
#include "core/KXLocalizedString.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXUtil.h"

namespace {

// Handed over as a function to valueAt and addGradeRow, so the capacity check and the next-grade
// bar read the same record field.
int housing(const KXGameParameter::BuildingData& record) {
    return record.HousingSize;
}

}  // namespace

// The counts come from the server: summed wide and clamped, so no answer makes a full fortress look empty.
int KXFortress::getHousingUnitsCount() const {
    int64_t used = 0;
    for (const Character& unit : m_units) {
        // The cost comes from the level 1 record whatever the unit's own grade; a type without a
        // record takes no room.
        const auto* record = KXGameParameter::sharedParameter()->getCharacterData(unit.type, 1);
        // Five units of cost 4 and two of cost 10 give 20 + 20 = 40. Negative counts or costs add
        // 0, and the cast comes before the multiplication so that the product is 64 bits wide.
        if (record) used += static_cast<int64_t>(std::max(unit.count, 0)) * std::max(record->HousingCost, 0);
        // Clamped on every pass, not once at the end: one product of two large ints fits into 64
        // bits, but several added together might not.
        used = std::min<int64_t>(used, std::numeric_limits<int>::max());
    }
    return static_cast<int>(used);
}

int KXFortress::housingSize() const {
    return KXBuildingStatusRows::valueAt(getBuildingData(getGrade()), housing);
}

// Asks only whether any place is free, not whether a certain unit fits: with a capacity of 25, 24
// used gives true and 25 gives false.
bool KXFortress::hasCapacityForUnit() const {
    return getHousingUnitsCount() < housingSize();
}

bool KXFortress::isEnableSendRequest() {
    // A device that has stored no request reads 0, so the first request does not have to wait.
    const int64_t last = engine::UserDefault::getInstance()->getIntegerForKey(kLastRequestTimeKey, 0);
    // With a last request at 1000, time 2200 gives 0 and still waits; 2201 is the first moment
    // that passes.
    return KXTimeStamp().absoluteTime() - (last + kRequestWaitSeconds) > 0;
}

KXApiGuild::GuildData KXFortress::getGuildData() {
    return KXUserStatus::sharedStatus()->getGuildData();
}

bool KXFortress::isJoinedGuild() {
    return !getGuildData().id.empty();
}

// Room and waiting time play no part here: in a guild the request item is offered even while it
// cannot be used, and isEnableMenuItem reports it as disabled.
int KXFortress::getMenuFlag() {
    const int flags = kMenuInfo | kMenuUpgrade | kMenuOwnSecond;
    return isJoinedGuild() ? flags | kMenuOwnFirst : flags;
}

// Items other than the request pass on the first comparison, without a look at the stored time or
// the units.
bool KXFortress::isEnableMenuItem(int menuType) {
    return menuType != kMenuOwnFirst || (isEnableSendRequest() && hasCapacityForUnit());
}

void KXFortress::menuEventHandler(int menuType) {
    if (menuType == kMenuOwnFirst) {
        sendDonateRequest();
    } else if (menuType == kMenuOwnSecond) {
        openGuildScreen();
    } else {
        KXStaticObject::menuEventHandler(menuType);
    }
}

void KXFortress::openGuildScreen() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    KXTabView* tabs = home->createTabView(1);
    if (!tabs) return;
    const std::string guildId = KXUserStatus::getGuildID();
    if (guildId.empty()) {
        tabs->addTab(KXLocalizedString::get("UI_CREATECLAN_TITLE_CREATECLAN").c_str(), KXUIGuildCreateLayer::create());
    } else {
        tabs->addTab(KXLocalizedString::get("UI_MYCLAN_TITLE_MYCLAN").c_str(), KXUIGuildDetailLayer::create(guildId));
    }
    tabs->changeTab(1);
}

void KXFortress::sendDonateRequest() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // Both conditions are tested here again because this method is public and can be reached
    // without the menu. Room comes first, so a fortress that is both full and waiting reports that
    // it is full.
    if (!hasCapacityForUnit()) {
        if (home) home->alertMessage(KXLocalizedString::get("UI_DONATE_CONTENT_CASTLEFULL"));
        return;
    }
    if (!isEnableSendRequest()) {
        if (home) home->alertMessage(KXLocalizedString::get("UI_DONATE_CONTENT_REQUESTWAIT"));
        return;
    }
    KXApiGuild::sendDonateRequest(
        KXLocalizedString::get("UI_STREAM_CONTENT_NEEDS"), this,
        static_cast<KXApi::SEL_ApiResponse>(&KXFortress::receiveSResponseForSendDonateRequest));
    // Paired with stopConnect in the response method; the request time is not stored yet, as the
    // server may still refuse.
    if (home) home->startConnect();
}

void KXFortress::receiveSResponseForSendDonateRequest(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    // The indicator stops on any answer: a refused request must not leave the screen waiting.
    if (home) home->stopConnect();
    // Leaving before the time is stored means that a refused request starts no wait and the player
    // can ask again at once.
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    if (home) home->showMessage(KXLocalizedString::get("UI_DONATE_CONTENT_REQUESTOK"));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Taken when the answer arrives, so the wait counts from there and not from the tap.
    store->setIntegerForKey(kLastRequestTimeKey, static_cast<int>(KXTimeStamp().absoluteTime()));
    store->flush();
}

KXBuildingStatus KXFortress::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus status;
    // The next-grade view compares capacities between grades; the normal view shows the places
    // used out of the current capacity.
    if (forNextGrade) {
        KXBuildingStatusRows::addGradeRow(status, *this, KXBuildingStatus::kTroopsInside, housing);
    } else {
        status.addStatus(KXBuildingStatus::kTroopsInside, getHousingUnitsCount(), housingSize(), 0);
    }
    KXBuildingStatusRows::addHitpointRow(status, *this, forNextGrade);
    return status;
}

engine::Node* KXFortress::createInfoWindowNode(bool forNextGrade) {
    engine::Node* node = KXStaticObject::createInfoWindowNode(forNextGrade);
    engine::LabelTTF* title =
        engine::LabelTTF::create(KXLocalizedString::get("UI_ITEMINFO_CONTENT_TROOPSINSIDE"), "TBUDGothic-B.ttf", 24.0f);
    title->setColor(engine::Color3B::BLACK);
    title->setAnchorPoint(engine::Point::ZERO);
    title->setPosition(engine::Point(15.0f, 250.0f));
    node->addChild(title);
    engine::Node* icons = engine::Node::create();
    float width = 0.0f;
    float height = 0.0f;
    for (const Character& unit : m_units) {
        // A unit with no count gets no icon and adds no width, so the row has no gap.
        if (unit.count <= 0) continue;
        engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(unit.type, unit.count, 1);
        const engine::Size size = icon->getContentSize();
        icon->setAnchorPoint(engine::Point::ZERO);
        icon->setPosition(engine::Point(width, 0.0f));
        icons->addChild(icon);
        // The running width is the next icon's x: two icons 60 wide stand at 0 and 60 and leave
        // 120 as the row's width.
        width += size.width;
        height = std::max(height, size.height);
    }
    // A node does not grow with its children, so the summed size is set by hand for the scroll
    // view to work with.
    icons->setContentSize(engine::Size(width, height));
    // A node 800 wide leaves 470: a row of 300 gets a view of 300 without touch, a row of 500 gets
    // a view of 470 that scrolls. The lower bound keeps a narrow node from giving a negative
    // width.
    const float room = std::max(node->getContentSize().width - 330.0f, 0.0f);
    engine::ScrollView* row = engine::ScrollView::create(engine::Size(std::min(room, width), height), icons);
    row->setDirection(engine::ScrollView::Direction::Horizontal);
    row->setTouchPriority(kUnitRowPriority);
    row->setTouchEnabled(width > room);
    row->setPosition(engine::Point(45.0f, 95.0f));
    node->addChild(row);
    return node;
}

void KXFortress::setupTileView() {
    m_tileView = KXTileFortressView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}

// Does nothing until setupTileView has produced a view.
void KXFortress::refreshTileView() {
    if (m_tileView) m_tileView->setProperSprite();
}
