/*
 * Runs the placing of a new building, from the overlay picture to a real object on the map.
 * setItem arms the overlay by filling m_itemType, which stays above zero while placing goes on; OK
 * leads through pushOKMenu to tryBuilding. Ordinary buildings are set down at once by
 * startBuilding and their request follows, while a constructor, a hero or a building paid with
 * gems waits for the server's answer, whose handler calls startBuilding. That method can move the
 * overlay to the next wall tile, so callers copy m_tileX and m_tileY first and find the building
 * by the copies.
 */
#include "camp/KXSettingTile.h"

#include <rapidjson/document.h>

#include "Hero/HeroDataManager.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXNormalDecoration.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXWall.h"
#include "core/KXApiBuild.h"
#include "core/KXApiDeco.h"
#include "core/KXApiHero.h"
#include "core/KXApiShop.h"
#include "core/KXBuildingType.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/touch/Touch.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr uint8_t kOverlayOpacity = 220;

// The traps that are laid one after another; the air mine (28) ends placing like a building.
bool isRepeatedTrap(int type) {
    return type >= 17 && type <= 19;
}

// A body that does not parse leaves a document that is not an object, which textOf turns into an
// empty string. The response must not be null.
rapidjson::Document bodyOf(const KXApi::ResponseData* response) {
    rapidjson::Document body;
    body.Parse(response->body.c_str());
    return body;
}

std::string textOf(const rapidjson::Document& body, const char* key) {
    return body.IsObject() ? KXJson::stringFromJson(key, body) : std::string();
}

KXMainGameLayer* home() {
    return KXMainGameLayer::sharedMainGameLayer();
}

void stopConnect() {
    if (KXMainGameLayer* layer = home()) layer->stopConnect();
}

}  // namespace

bool KXSettingTile::initOverlay() {
    if (!KXEditedTile::initOverlay()) return false;
    engine::MenuItemSprite* cancel =
        KXUtil::menuItemImage("button_close.png", this, menu_selector(KXSettingTile::pushCancelMenu));
    engine::MenuItemSprite* ok = KXUtil::menuItemImage("button_ok.png", this, menu_selector(KXSettingTile::pushOKMenu));
    if (!cancel || !ok) return false;
    cancel->setTag(kCancelTag);
    cancel->setPosition(Point(-28.0f, -62.0f));
    ok->setTag(kOKTag);
    ok->setPosition(Point(106.0f, -62.0f));
    m_menu = KXMenu::create(kMenuPriority, cancel, ok, nullptr);
    if (!m_menu) return false;
    m_menu->setPosition(Point(-40.0f, -40.0f));
    m_menu->setAnchorPoint(Point::ZERO);
    addChild(m_menu, 5);
    showMenu(false);
    return true;
}

void KXSettingTile::showMenu(bool shown) {
    m_menu->setVisible(shown);
    m_menu->setEnabled(shown);
}

// An unknown type, or one of zero or less, resets the overlay and answers false. Otherwise the
// hero id and the last wall are forgotten, so nothing from the previous placing affects this one.
bool KXSettingTile::setItem(int type, int x, int y) {
    const KXGameParameter::BuildingData* record =
        type > 0 ? KXGameParameter::sharedParameter()->getBuildingData(type, 1) : nullptr;
    if (!record) {
        resetTarget();
        return false;
    }
    m_heroId.clear();
    setSize(static_cast<int16_t>(record->Width), static_cast<int16_t>(record->Height));
    m_lastWall = KXTileCoord{0, 0};
    KXUtil::loadTextureCache(record, KXBuildingType::hasAttackFrames(type), true);
    char name[128];
    KXUtil::getBuildingSpriteName(record, record->ImageGrade, 1, 1, name, sizeof(name));
    replaceSprite(name);
    m_sprite->setOpacity(kOverlayOpacity);
    m_sprite->setVisible(true);
    m_itemType = type;
    setPosition(m_map->getPositionAt(x, y));
    setAnchorPoint(Point::ZERO);
    ignoreAnchorPointForPosition(false);
    showMenu(true);
    updatePosseionFrame();
    clearTile();
    updateTileCoord(x, y);
    return true;
}

// setItem clears m_heroId, so the id can only be stored after it. tryBuilding later takes the hero
// road just because this id is filled.
bool KXSettingTile::setHeroItem(int type, int x, int y, const std::string& heroId) {
    if (!setItem(type, x, y) || heroId.empty()) return false;
    m_heroId = heroId;
    return true;
}

void KXSettingTile::setEnableCancelMenu(bool enable) {
    auto* cancel = dynamic_cast<engine::MenuItem*>(m_menu->getChildByTag(kCancelTag));
    engine::Node* ok = m_menu->getChildByTag(kOKTag);
    if (!cancel || !ok) return;
    cancel->setEnabled(enable);
    if (enable) {
        ok->removeChildByTag(kTutorialArrowTag);
        return;
    }
    // Repeated calls with false keep the one arrow. For a button 80 by 60 the arrow sits at (40,
    // 120), centred and one button height above the top edge.
    if (ok->getChildByTag(kTutorialArrowTag)) return;
    KXIndicator* arrow = KXIndicator::createWithFileName("tutorial_arrow_1_big.png", KXIndicator::kDown);
    if (!arrow) return;
    const engine::Size size = ok->getContentSize();
    arrow->setPosition(Point(size.width / 2.0f, size.height * 2.0f));
    ok->addChild(arrow, 5, kTutorialArrowTag);
}

void KXSettingTile::resetTarget() {
    setFlag(kFlagSelected | kFlagDragging, false);
    m_itemType = 0;
    m_heroId.clear();
    clearTile();
    forgetTap();
    m_sprite->setVisible(false);
    showMenu(false);
    m_frame->setVisible(false);
}

void KXSettingTile::pushCancelMenu(engine::Ref* /*sender*/) {
    m_map->setDefaultMode();
}

void KXSettingTile::pushOKMenu(engine::Ref* /*sender*/) {
    // A second tap while the first is being handled must not build twice.
    m_menu->setEnabled(false);
    tryBuilding();
    // The type is still set after a refusal, a wall or a repeated trap, so OK works again; once
    // placing is over the menu stays disabled until setItem shows it.
    if (m_itemType > 0) m_menu->setEnabled(true);
}

void KXSettingTile::touchesEnded(engine::Set* touches) {
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    if (touch && !m_threshold.isPassed() && hasTap()) intersectTile(touch);
    m_map->scrollEnded(touches);
    setFlag(kFlagDragging, false);
}

// --- Building

int KXSettingTile::gradeForNewBuilding(const KXGameParameter::BuildingData& record) {
    // With no build time the building starts finished at grade 1; otherwise it starts at grade 0
    // and its first upgrade is the construction.
    return record.getBuildingTime() == 0 ? 1 : 0;
}

KXStaticObject* KXSettingTile::buildingAtOverlay() const {
    return m_map->getStaticObjectFromTileCoordinate(m_tileX, m_tileY, nullptr);
}

void KXSettingTile::tryBuilding() {
    const int type = m_itemType;
    const int x = m_tileX;
    const int y = m_tileY;
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const KXGameParameter::BuildingData* record = parameter->getBuildingData(type, 1);
    if (!record) return;
    // The constructor and hero roads come before the free-builder test, so neither needs a
    // sleeping constructor; both wait for the server before anything is built.
    if (type == KXBuildingType::kConstructor) {
        buyConstructor();
        return;
    }
    if (!m_heroId.empty()) {
        setHero();
        return;
    }
    // A decoration from storage is set down as it is: no builder works on it.
    if (!record->IsDecoration && !status->hasSleepingConstructor()) {
        if (home()) home()->openNeedFreeConstructor();
        return;
    }
    if (!parameter->hasMarginBuildCap(type)) {
        if (home()) home()->alertMessage(KXLocalizedString::get("UI_PURCHASEITEM_CONTENT_UPGRADETH_BUILD"));
        return;
    }
    const KXTileCoord tile{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!m_map->isEmptyForStaticObject(record->Width, record->Height, tile, 0)) return;
    const int price = record->BuildingCost;
    const int resource = record->BuildingCostType;
    int missing = price;
    if (!status->isAbleConsumeResource(resource, missing)) {
        if (home())
            home()->openNeedResourcePopup(resource, missing, true, this,
                                          menu_selector(KXSettingTile::buyResourceUsingGemAndConstruction));
        return;
    }
    startBuilding(type, gradeForNewBuilding(*record));
    // startBuilding reports nothing, so finding an object on the tile is the test that it worked;
    // if there is none, no request goes out and no price is taken.
    KXStaticObject* building = m_map->getStaticObjectFromTileCoordinate(x, y, nullptr);
    if (!building) return;
    if (record->IsDecoration) {
        KXApiDeco::popFromDecoList(
            x, y, type, building,
            static_cast<KXApi::SEL_ApiResponse>(&KXNormalDecoration::receiveResponseForPopFromDecoList));
    } else {
        // The answer goes to the building, not to the overlay, which may already stand on another
        // tile by then.
        KXApiBuild::buildNew(x, y, type, building,
                             static_cast<KXApi::SEL_ApiResponse>(&KXStaticObject::receiveResponseForConstruction));
    }
    status->consumeResource(resource, price);
    m_map->territoryFadeout();
}

// Puts the building on the map at the overlay's tile, or returns early when it can't be made or
// the map answers 0. A positive grade is a finished building; grade 0 begins construction, which
// takes a builder.
void KXSettingTile::startBuilding(int type, int grade) {
    const int x = m_tileX;
    const int y = m_tileY;
    KXStaticObject* building = KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade));
    if (!building || m_map->addStaticObject(building, x, y) == 0) return;
    if (grade > 0) {
        KXUserStatus::sharedStatus()->registerObservedTile(building);
    } else {
        building->beginUpGrade();
    }
    KXGameParameter::sharedParameter()->plusDoneBuild(type);
    engine::NotificationCenter::getInstance()->postNotification(kSetBuildingNotification, building);
    // Walls and repeated traps return before setDefaultMode, so the overlay keeps its type. A wall
    // also moves it on, while a trap leaves it where it is.
    if (auto* wall = dynamic_cast<KXWall*>(building)) {
        wall->setProperDirection(m_map);
        setNextPosition();
        return;
    }
    if (isRepeatedTrap(type)) return;
    m_map->setDefaultMode();
    const KXGameParameter::BuildingData* next = KXGameParameter::sharedParameter()->getBuildingData(type, grade + 1);
    // A building begun at grade 0 by gradeForNewBuilding has a timed grade 1 ahead, so it goes
    // into moving mode, as does a finished one whose next grade takes time. With no next grade, or
    // an instant one, placing just ends.
    if (next && next->getBuildingTime() != 0) {
        m_map->setMovingMode(x, y, false);
    } else {
        showMenu(false);
        m_itemType = 0;
    }
}

// Guesses the tile for the next wall from the last two. A wall at (10, 5) and then one at (10, 6)
// give a step of (0, 1), so the overlay goes to (10, 7).
void KXSettingTile::setNextPosition() {
    const int cx = m_tileX;
    const int cy = m_tileY;
    const int dx = cx - m_lastWall.x;
    const int dy = cy - m_lastWall.y;
    // Only a step of exactly one tile along one axis makes a line: a diagonal gives 1 + 1 = 2. The
    // step must be worked out before m_lastWall is overwritten.
    const bool noLine = (m_lastWall.x == 0 && m_lastWall.y == 0) || dx * dx + dy * dy != 1;
    m_lastWall = KXTileCoord{static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
    if (!noLine) {
        // The tile ahead is not tested here; tryBuilding checks it when OK is tapped.
        updateTileCoord(cx + dx, cy + dy);
        return;
    }
    // Without a line the first free neighbour is taken in this order, and with all four occupied
    // the overlay stays put.
    static constexpr int kDirections[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& direction : kDirections) {
        const KXTileCoord next{static_cast<int16_t>(cx + direction[0]), static_cast<int16_t>(cy + direction[1])};
        if (m_map->isEmptyForStaticObject(1, 1, next, 0)) {
            updateTileCoord(next.x, next.y);
            return;
        }
    }
}

// --- Buildings made on the server's word

void KXSettingTile::buyConstructor() {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // The gem price is only checked here; the balance changes when the answer's body reaches
    // adjustResource.
    int missing = status->calcGemForBuyConstructor();
    if (!status->isAbleConsumeResource(status->getResourceTypeForBuyConstructor(), missing)) {
        if (home()) home()->openNeedGemPopup();
        return;
    }
    if (!m_map->isAbleBuildStaticObject(KXBuildingType::kConstructor, 1, m_tileX, m_tileY)) return;
    if (home()) home()->startConnect();
    KXApiShop::buyConstructer(m_tileX, m_tileY, this,
                              static_cast<KXApi::SEL_ApiResponse>(&KXSettingTile::receiveSResponseForBuyConstructor));
}

void KXSettingTile::receiveSResponseForBuyConstructor(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->adjustResource(response->body);
    status->setMaxConstructor(status->getMaxConstructor() + 1);
    const int x = m_tileX;
    const int y = m_tileY;
    startBuilding(KXBuildingType::kConstructor, 1);
    // This answer and the hero one name the id buildingId, but the answer to a gem purchase names
    // it building_id.
    if (KXStaticObject* hut = m_map->getStaticObjectFromTileCoordinate(x, y, nullptr))
        hut->setTileID(textOf(bodyOf(response), "buildingId"));
    if (home()) home()->updateStatus();
}

void KXSettingTile::setHero() {
    if (!m_map->isAbleBuildStaticObject(m_itemType, 1, m_tileX, m_tileY)) return;
    if (home()) home()->startConnect();
    KXApiHero::setHeroToMap(m_heroId, m_tileX, m_tileY, this,
                            static_cast<KXApi::SEL_ApiResponse>(&KXSettingTile::receiveSResponseForSetHero));
    m_heroId.clear();
}

void KXSettingTile::receiveSResponseForSetHero(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    const rapidjson::Document body = bodyOf(response);
    // setHero cleared m_heroId once the request was sent, so the hero is found by the id in the
    // answer.
    Tovin::HeroData* hero = Tovin::HeroDataManager::Instance()->getHeroByUniqueId(textOf(body, "heroId"));
    const KXHeroData* master = hero ? KXGameParameter::sharedParameter()->getHeroData(hero->typeId) : nullptr;
    if (!master) return;
    const int x = m_tileX;
    const int y = m_tileY;
    startBuilding(master->HeroCampId, hero->heroCampGrade);
    const std::string buildingId = textOf(body, "buildingId");
    if (auto* camp = dynamic_cast<KXHeroCamp*>(m_map->getStaticObjectFromTileCoordinate(x, y, nullptr))) {
        camp->setHero(hero, buildingId);
        camp->setTileID(buildingId);
    }
    if (home()) home()->updateStatus();
}

void KXSettingTile::buyResourceUsingGemAndConstruction(engine::Ref* /*sender*/) {
    if (home()) home()->startConnect();
    // The answer handler reads the type and tile from the overlay again, so they must still be the
    // ones sent here.
    KXApiBuild::buildNewBuyResource(
        m_tileX, m_tileY, m_itemType, this,
        static_cast<KXApi::SEL_ApiResponse>(&KXSettingTile::receiveSResponseForNewUsingGem));
}

void KXSettingTile::receiveSResponseForNewUsingGem(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    stopConnect();
    if (!response || !KXApi::isValidSyncResponse(response)) return;
    const KXGameParameter::BuildingData* record = KXGameParameter::sharedParameter()->getBuildingData(m_itemType, 1);
    if (!record) return;
    KXUserStatus::sharedStatus()->adjustResource(response->body);
    const int x = m_tileX;
    const int y = m_tileY;
    startBuilding(m_itemType, gradeForNewBuilding(*record));
    if (KXStaticObject* building = m_map->getStaticObjectFromTileCoordinate(x, y, nullptr)) {
        building->setTileID(textOf(bodyOf(response), "building_id"));
        // The notification is filed under the tile id, so the id has to be set first.
        building->registerLocalNotification();
    }
    if (home()) home()->getUIManager()->popUILayer(true);
}
