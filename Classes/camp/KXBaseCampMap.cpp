/*
 * Runs the home camp: it keeps the buildings on the tile map, routes touches according to the
 * current mode, and rebuilds the camp from the server's user-data answer. A building is known by
 * its anchor index, which is written into the cells of its footprint and is its key in
 * m_buildings; 0 means an empty cell. Touches go to m_responder, which is either the default
 * responder for taps and scrolling or the overlay of the building being moved, placed or selected.
 * loadSaveData depends on its order: clock and unit grades first, then buildings, then units and
 * builders.
 */
#include "camp/KXBaseCampMap.h"

#include <algorithm>

#include "camp/KXCampAnswer.h"
#include "camp/KXEditedTile.h"
#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXResourceGenerator.h"
#include "camp/KXSelectedTile.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXWall.h"
#include "camp/KXWallEditedTile.h"
#include "core/KXApiGuild.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/gl/GL.h"
#include "engine/node/Layer.h"
#include "engine/touch/Touch.h"
#include "shell/NotificationManager.h"
#include "shell/SpriteBatchLayerManager.h"

using engine::Point;
using KXCampAnswer::arrayOf;
using KXCampAnswer::boolOf;
using KXCampAnswer::dictionaryOf;
using KXCampAnswer::entryOf;
using KXCampAnswer::intOf;
using KXCampAnswer::textOf;

namespace {

constexpr int kFirstUnitType = 1;
constexpr int kLastUnitType = 13;

// How many of the answer's units the army camps still have room for: the count is the server's word, and a
// hostile one must cost no more than the camps can hold.
int housableCount(const KXUserStatus* status, int type, int count) {
    // The army camps count every unit at its first grade's housing cost.
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type, 1);
    // An unknown type or a count of zero or less adds nobody.
    if (!record || count <= 0) return 0;
    // An overfull camp counts as no room, not as negative room. With 50 places, 38 taken and a
    // cost of 5, the 12 free places take 2 units. A cost of zero is treated as 1, which avoids a
    // division by zero and still bounds the count.
    const int room = std::max(0, status->getHousingSizeMAX() - status->getHousingSize());
    return std::min(count, room / std::max(record->HousingCost, 1));
}

KXTileCoord coordOf(int x, int y) {
    // Points far off the map still name tiles off the grid, never wrap onto it.
    const auto clamp = [](int value) { return static_cast<int16_t>(std::min(std::max(value, -1), 50)); };
    // The clamp comes before the narrowing cast: 65540 cast straight to 16 bits would become 4, a
    // plausible tile, whereas here it becomes 50.
    return KXTileCoord{clamp(x), clamp(y)};
}

}  // namespace

KXBaseCampMap* KXBaseCampMap::create() {
    auto* map = new KXBaseCampMap();
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

KXBaseCampMap::KXBaseCampMap() : KXScrollableLayer(kMenuZOrder) {}

KXBaseCampMap::~KXBaseCampMap() {
    // Gives back the reference that addStaticObject took for each building still on the map.
    for (auto& [index, building] : m_buildings) building->release();
    delete m_defaultResponder;
}

bool KXBaseCampMap::init() {
    if (!KXScrollableLayer::init()) return false;
    m_defaultResponder = new KXBaseCampTouchResponder(this);
    // m_responder only borrows what it points at; the map owns the default responder and deletes
    // it in the destructor.
    m_responder = m_defaultResponder;
    m_editedTile = KXEditedTile::create(this);
    m_settingTile = createSettingTile();
    m_selectedTile = KXSelectedTile::create(this);
    m_wallEditedTile = KXWallEditedTile::create(this);
    if (!m_editedTile || !m_settingTile || !m_selectedTile || !m_wallEditedTile) return false;

    engine::LayerColor* grass = engine::LayerColor::create(engine::Color4B(107, 191, 63, 255));
    grass->setScale(10.0f);
    addChild(grass, -1);

    setMaxScale(2.0f);
    setMinScale(calcMapMinScale());
    setBounds(engine::Rect(0.0f, 0.0f, kMapWidth, kMapHeight));
    setPosition(Point(640.0f - kMapWidth / 2.0f, 360.0f - kMapHeight / 2.0f));

    m_tileMap = KXTileMap::create();
    m_scheduler = KXTileEventScheduler::create(kSchedulerInterval);
    if (!m_tileMap || !m_scheduler) return false;
    addChild(m_tileMap, 1);
    // The overlays are children of the tile map, so their positions are in its space, as
    // moveToTargetTile expects.
    for (engine::Node* overlay :
         std::initializer_list<engine::Node*>{m_editedTile, m_settingTile, m_selectedTile, m_wallEditedTile})
        m_tileMap->addChild(overlay, kOverlayZOrder);
    m_scheduler->startSchedule();
    m_scheduler->setVisible(false);
    // The scheduler draws nothing; as a child it stays alive and part of the scene for as long as
    // the map does.
    addChild(m_scheduler, -1);
    return true;
}

KXSettingTile* KXBaseCampMap::createSettingTile() {
    return KXSettingTile::create(this);
}

void KXBaseCampMap::onEnter() {
    KXScrollableLayer::onEnter();
    Tovin::SpriteBatchLayerManager::Instance()->setupBatchLayer(this);
}

void KXBaseCampMap::onExit() {
    engine::gl::clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Tovin::SpriteBatchLayerManager::Instance()->clearBatchLayer(this);
    KXScrollableLayer::onExit();
}

void KXBaseCampMap::enableLayer() {
    KXScrollableLayer::enableLayer();
}

void KXBaseCampMap::disableLayer() {
    KXScrollableLayer::disableLayer();
    // A tap begun before the layer was disabled must not open a building's menu when its finger
    // lifts later.
    m_defaultResponder->forgetTap();
}

// --- Touches

void KXBaseCampMap::onTouchesBegan(engine::Set* touches) {
    // With the menu alone open for a picked building, the camp stays still under it.
    if (m_mode == kModeMoving && m_menuOnly) return;
    m_responder->touchesBegan(touches);
}

void KXBaseCampMap::onTouchesMoved(engine::Set* touches) {
    m_responder->touchesMoved(touches);
}
void KXBaseCampMap::onTouchesEnded(engine::Set* touches) {
    m_responder->touchesEnded(touches);
}
void KXBaseCampMap::onTouchesCancelled(engine::Set* touches) {
    m_responder->touchesCancelled(touches);
}

// --- Modes

void KXBaseCampMap::setDefaultMode() {
    m_menuOnly = false;
    m_mode = kModeDefault;
    // Every overlay is reset, whichever was in use, so callers need not know the mode they are
    // leaving.
    m_editedTile->resetTarget();
    m_settingTile->resetTarget();
    m_selectedTile->resetTarget();
    m_wallEditedTile->resetTarget();
    m_responder = m_defaultResponder;
    // The finger that ended the former mode must not count as held down, or the default responder
    // would take the next touch for a second finger and record no tap.
    resetTrackedTouches();
}

// Picks up the building that covers the tile, whichever of its cells was hit. A nonzero menuEntry
// opens the menu at that entry and leaves the building in place. If there is no building, or its
// menu may not open, mode and responder stay as they were.
void KXBaseCampMap::setMovingMode(int x, int y, int menuEntry) {
    const bool menuOnly = menuEntry != 0;
    int index = 0;
    KXStaticObject* building = getStaticObjectFromTileCoordinate(x, y, &index);
    if (!building || !building->enableToOpenMenu()) return;
    m_menuOnly = menuOnly;
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->openMenu(building, menuEntry);
    const bool weeds = building->getType() == KXStaticObject::kWeedsType;
    KXEditedTile* overlay = weeds ? m_selectedTile : m_editedTile;
    // An anchor index is row * kColumns + column, so remainder and quotient give back the
    // building's own tile, which may differ from the tile that was hit.
    overlay->setTarget(building, static_cast<unsigned int>(index), index % KXTileMap::kColumns,
                       index / KXTileMap::kColumns);
    m_mode = weeds ? kModeSelected : kModeMoving;
    m_responder = overlay;
    overlay->pickUpEffect();
    // The overlay still shows the building as picked, but touches stay with the default responder,
    // so a drag cannot move it.
    if (menuOnly) m_responder = m_defaultResponder;
}

void KXBaseCampMap::setSettingMode(int type, KXTileCoord tile) {
    m_editedTile->resetTarget();
    // Mode and responder change only if the overlay accepts the item, so a refused one never
    // receives touches.
    if (m_settingTile->setItem(type, tile.x, tile.y)) {
        m_mode = kModeSetting;
        m_responder = m_settingTile;
        engine::Log::info("camp: placing building %d at %d,%d", type, tile.x, tile.y);
    }
    resetTrackedTouches();
    moveToTargetTile();
}

void KXBaseCampMap::setHeroSettingMode(int type, KXTileCoord tile, const std::string& heroId) {
    m_editedTile->resetTarget();
    if (m_settingTile->setHeroItem(type, tile.x, tile.y, heroId)) {
        m_mode = kModeSetting;
        m_responder = m_settingTile;
    }
    resetTrackedTouches();
    moveToTargetTile();
}

// Wall rows share kModeMoving with single buildings; what sets them apart is the responder, here
// the wall overlay.
void KXBaseCampMap::setWallEditMode(KXStaticObject* endPlus, KXStaticObject* endMinus, KXStaticObject* wall) {
    m_wallEditedTile->setTarget(endPlus, endMinus, wall);
    m_responder = m_wallEditedTile;
    m_mode = kModeMoving;
}

void KXBaseCampMap::rotateWall() {
    m_wallEditedTile->rotate();
}

// Scrolls the map so that the building under the active overlay comes to (640, 360), the middle of
// a 1280 by 720 view.
void KXBaseCampMap::moveToTargetTile() {
    const KXEditedTile* overlay = nullptr;
    if (m_mode == kModeMoving) overlay = m_editedTile;
    if (m_mode == kModeSetting) overlay = m_settingTile;
    if (m_mode == kModeSelected) overlay = m_selectedTile;
    const Point target = overlay ? overlay->getPosition() : Point(0.0f, 0.0f);
    const float footprint = overlay ? static_cast<float>(overlay->getWidth()) : 0.0f;
    const float s = getScale();
    const Point anchor = getAnchorPointInPoints();
    // A point p of a layer with anchor a and scale s appears at position + a + (p - a) * s; solved
    // for the position this gives the formula below. With s 2, a (640, 360) and p (1000, 500) the
    // position is (-720, -280), and p lands on (640, 360). Half the footprint's height is added to
    // aim at the building's middle instead of its anchor.
    const Point destination = (target + Point(0.0f, KXTileMap::kTileHeight * footprint / 2.0f)) * -s +
                              anchor * (s - 1.0f) + Point(640.0f, 360.0f);
    // A second request during the 0.6 seconds replaces the first; two moves at once would fight
    // over the position.
    stopActionByTag(kMoveActionTag);
    engine::Action* move = engine::EaseIn::create(engine::MoveTo::create(0.6f, destination), 0.4f);
    move->setTag(kMoveActionTag);
    runAction(move);
}

// --- Free space

bool KXBaseCampMap::isEmptyForStaticObject(int w, int h, KXTileCoord tile, int ignoreIndex) const {
    return m_tileMap->isEmptyFootprint(w, h, tile.x, tile.y, ignoreIndex);
}

bool KXBaseCampMap::isEmptyForStaticObject(const KXStaticObject* building, KXTileCoord tile, int ignoreIndex) const {
    return isEmptyForStaticObject(building, tile.x, tile.y, ignoreIndex);
}

bool KXBaseCampMap::isEmptyForStaticObject(const KXStaticObject* building, int x, int y, int ignoreIndex) const {
    // Without a building a single cell is tested.
    const int w = building ? building->getWidth() : 1;
    const int h = building ? building->getHeight() : 1;
    return m_tileMap->isEmptyFootprint(w, h, x, y, ignoreIndex);
}

bool KXBaseCampMap::isAbleBuildStaticObject(int type, int grade, int x, int y) const {
    const KXGameParameter::BuildingData* record = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    // A footprint of no cells would be free anywhere, so a record without one builds nothing.
    if (!record || record->Width < 1 || record->Height < 1) return false;
    return m_tileMap->isEmptyFootprint(record->Width, record->Height, x, y, 0);
}

// Looks for a free place near the middle of the window, where the player is looking. Square rings
// of growing radius are walked, and the first free anchor found is taken, so a nearer ring wins
// over a farther one. If nothing is free within kSearchRadius, the occupied centre is answered, so
// a caller still has to test the result.
KXTileCoord KXBaseCampMap::findClosestEmptyTile(int w, int h) const {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const KXTileCoord centre = convertToTileCoordinate(Point(window.width / 2.0f, window.height / 2.0f));
    if (isEmptyForStaticObject(w, h, centre, 0)) return centre;
    const int c = centre.x;
    const int d = centre.y;
    struct Side {
        int startX, startY, stepX, stepY;
    };
    for (int r = 1; r <= kSearchRadius; ++r) {
        const Side sides[4] = {{c - r, d - r, 1, 0}, {c - r, d + r, 1, 0}, {c - r, d - r, 0, 1}, {c + r, d - r, 0, 1}};
        for (const Side& side : sides) {
            for (int step = 0; step < 2 * r; ++step) {
                const int x = side.startX + step * side.stepX;
                const int y = side.startY + step * side.stepY;
                // The walk never steps past a tile off the valid range.
                if (!m_tileMap->isValidTileCoord(x, y)) break;
                if (m_tileMap->isEmptyFootprint(w, h, x, y, 0)) return coordOf(x, y);
            }
        }
    }
    return centre;
}

// --- Placement

// Traps, decorations, weeds and the golem, which stands among walls, claim no territory.
bool KXBaseCampMap::hasTerritory(const KXStaticObject* building) {
    const KXGameParameter::BuildingData* record = building->getBuildingData(building->getGrade());
    const int type = building->getType();
    return !(record && (record->IsTrap || record->IsDecoration)) && type != KXStaticObject::kWeedsType &&
           type != KXBuildingType::kGolem;
}

int KXBaseCampMap::addStaticObject(KXStaticObject* building, int x, int y) {
    const int w = building->getWidth();
    const int h = building->getHeight();
    // The answer 0 means that nothing was placed and nothing changed. No reference has been taken
    // at that point.
    if (!m_tileMap->isEmptyFootprint(w, h, x, y, 0)) return 0;
    const int index = KXTileMap::tileIndex(x, y);
    // The anchor index goes into each cell of the footprint, which is how a touch on any part of a
    // large building finds it.
    m_tileMap->setFootprint(w, h, x, y, index);
    building->setTilePosition(x, y);
    building->setPosition(m_tileMap->getPositionAt(x, y) - Point(0.0f, 36.0f));
    m_tileMap->addBuilding(building, coordOf(x, y), {static_cast<int16_t>(w), static_cast<int16_t>(h)},
                           hasTerritory(building));
    // The table holds its own reference, besides the one the tile map takes. removeStaticObject or
    // the destructor gives it back.
    building->retain();
    m_buildings[index] = building;
    if (building->isScheduledObject()) m_scheduler->addTile(building);
    return index;
}

// Undoes addStaticObject. The index must be the anchor, not just some cell of the footprint; an
// index that is not in the table is ignored.
void KXBaseCampMap::removeStaticObject(int anchorIndex) {
    auto found = m_buildings.find(anchorIndex);
    if (found == m_buildings.end()) return;
    KXStaticObject* building = found->second;
    const int x = anchorIndex % KXTileMap::kColumns;
    const int y = anchorIndex / KXTileMap::kColumns;
    // Emptying the cells needs the building's size, so it happens while the building is surely
    // alive.
    m_tileMap->setFootprint(building->getWidth(), building->getHeight(), x, y, 0);
    m_scheduler->removeTile(building);
    m_tileMap->removeBuilding(building, coordOf(x, y), {building->getWidth(), building->getHeight()},
                              hasTerritory(building));
    m_buildings.erase(found);
    // This comes last because it may free the building, which the scheduler and the tile map must
    // have let go of by then.
    building->release();
}

void KXBaseCampMap::removeStaticObjectFromMap(int anchorIndex) {
    removeStaticObject(anchorIndex);
}

// Moving objects are drawn on the tile map but enter neither the cells nor m_buildings, so they
// block no building place and look-ups do not find them.
void KXBaseCampMap::addMovingObject(KXMapObject* object, int x, int y) {
    object->setPosition(m_tileMap->getPositionAt(x, y - 1));
    m_tileMap->addChild(object, 1);
}

// --- Look-ups

KXStaticObject* KXBaseCampMap::getStaticObjectFromTileCoordinate(int x, int y, int* anchorIndex) const {
    // A cell holds the anchor index of whatever covers it, so one table look-up is enough.
    // anchorIndex may be null and is written only when a building is found.
    const int index = m_tileMap->getTileGID(x, y);
    if (index == 0) return nullptr;
    auto found = m_buildings.find(index);
    if (found == m_buildings.end()) return nullptr;
    if (anchorIndex) *anchorIndex = index;
    return found->second;
}

// With several buildings of the type, the first in the order of m_buildings is answered.
KXStaticObject* KXBaseCampMap::getObjectByBuildingType(int type) const {
    for (const auto& [index, building] : m_buildings)
        if (building->getType() == type) return building;
    return nullptr;
}

Point KXBaseCampMap::convertToTileMapSpace(const Point& point) const {
    return m_tileMap->convertToNodeSpace(point);
}

Point KXBaseCampMap::convertToTileMapSpace(engine::Touch* touch) const {
    return convertToTileMapSpace(convertTouchToGL(touch));
}

KXTileCoord KXBaseCampMap::convertToTileCoordinate(const Point& point) const {
    const Point tile = KXTileMap::convertToTileCoordinate(convertToTileMapSpace(point));
    // Casting a float beyond the range of int is undefined in C++, so the values are cut to 1000
    // either way first. coordOf then narrows them to -1 through 50.
    return coordOf(static_cast<int>(std::max(std::min(tile.x, 1000.0f), -1000.0f)),
                   static_cast<int>(std::max(std::min(tile.y, 1000.0f), -1000.0f)));
}

KXTileCoord KXBaseCampMap::convertToTileCoordinate(engine::Touch* touch) const {
    return convertToTileCoordinate(convertTouchToGL(touch));
}

void KXBaseCampMap::hideGrass(int x, int y) {
    m_tileMap->setVisibleGrass(coordOf(x, y), false);
}
void KXBaseCampMap::showGrass(int x, int y) {
    m_tileMap->setVisibleGrass(coordOf(x, y), true);
}

// Puts the building's place in the scheduler in line with its present state, and answers whether
// it is now scheduled. Call it after a change that may start or end the need for updates.
bool KXBaseCampMap::reRegisterEventScheduler(KXStaticObject* building) {
    // The scheduler keeps each building once, however often it is registered.
    m_scheduler->removeTile(building);
    if (!building->isScheduledObject()) return false;
    m_scheduler->addTile(building);
    return true;
}

void KXBaseCampMap::removeFromEventScheduler(KXStaticObject* building) {
    m_scheduler->removeTile(building);
}

void KXBaseCampMap::territoryFadeout() {
    m_tileMap->territoryFadeout();
}

// --- The user-data answer

bool KXBaseCampMap::loadSaveData(engine::Dictionary* answer) {
    if (!answer) return false;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    Tovin::NotificationManager::instance()->clearBuildingNotification();
    // Grade 1 is the starting point until a castle among the buildings loads the data of its real
    // grade.
    parameter->loadCastleData(1);
    // The clock is corrected before the time stamps of buildings and shields are made from server
    // times.
    KXTimeStamp::setCorrectTime(intOf(answer, "time"));

    KXApiGuild::GuildData guild;
    guild.id = textOf(answer, "guildId");
    guild.iconId = static_cast<uint16_t>(intOf(answer, "guildIconId"));
    guild.name = textOf(answer, "guildName");
    guild.role = intOf(answer, "guildRole");
    status->setGuildData(guild);
    KXNetwork::sharedNetrork()->setGuildID(guild.id);

    status->setNameChanged(intOf(answer, "nameChanged"));
    status->setHasCoupon(boolOf(answer, "hasCoupon"));

    if (engine::Dictionary* lab = dictionaryOf(answer, "lab")) {
        for (int type = kFirstUnitType; type <= kLastUnitType; ++type) {
            engine::Dictionary* unit = dictionaryOf(lab, std::to_string(type).c_str());
            if (!unit) continue;
            // Grades have to be known before the buildings, since resuming research looks up the
            // record one grade above the current one. The count is zeroed so that the units list
            // further down fills it afresh.
            status->setCharacterGrade(type, intOf(unit, "grade"));
            status->setCharacter(type, 0);
        }
    }

    std::vector<std::string> destroyed;
    // The ids must be collected before the buildings are placed, because each entry is checked
    // against them on the way in.
    applyDestroyedList(answer, destroyed);
    m_underConstruction.clear();
    applyBuildings(arrayOf(answer, "buildings"), destroyed, false);
    applyBuildings(arrayOf(answer, "walls"), destroyed, true);
    applyWeeds(arrayOf(answer, "weeds"));

    if (engine::Array* units = arrayOf(answer, "units")) {
        for (engine::Ref* object : units->items()) {
            engine::Dictionary* unit = entryOf(object);
            if (!unit) continue;
            const int type = intOf(unit, "type_id");
            if (type < kFirstUnitType || type > kLastUnitType) continue;
            const int count = intOf(unit, "count");
            // Units follow the buildings because room is measured against the player's housing,
            // and it is measured again for each entry. The loop below runs over the housed number,
            // so a huge count costs no more than the free places.
            const int housed = housableCount(status, type, count);
            if (housed < count) engine::Log::info("camp: no room for %d units of type %d", count - housed, type);
            for (int i = housed; i > 0; --i) status->addCharacter(type);
        }
    }
    if (engine::Array* fortress = arrayOf(answer, "fortress")) {
        for (engine::Ref* object : fortress->items())
            if (engine::Dictionary* unit = entryOf(object))
                status->setUnitToFortress(intOf(unit, "type_id"), intOf(unit, "grade"), intOf(unit, "count"));
    }

    const int shield = intOf(answer, "shield");
    if (engine::Dictionary* coolTimes = dictionaryOf(answer, "canNotBuyShieldTimes")) {
        for (int id = 1; id <= 3; ++id) {
            const int serverTime = intOf(coolTimes, std::to_string(id).c_str());
            // Only a time above zero sets a cool time. The stamp is turned from microseconds into
            // whole seconds.
            if (serverTime > 0) status->setShieldCoolTime(KXTimeStamp(serverTime).microseconds() / 1000000, id);
        }
    }
    status->setShieldFinishTime(shield);
    parameter->setLockedUnitsAndBuildingsInfo(arrayOf(answer, "lockedUnits"), arrayOf(answer, "lockedBuildings"));

    // Builders are assigned after all placement is done, from the list that resumeBuildingTime
    // gathered. It is emptied at once, so no pointer remains to a building that may be removed
    // later.
    for (KXStaticObject* building : m_underConstruction) status->submitConstructor(building, false);
    m_underConstruction.clear();

    // The limits go in ahead of the amounts they bound.
    status->setResourceLimit(intOf(answer, "maxCoin"), KXResourceData::kCoin);
    status->setResourceLimit(intOf(answer, "maxPan"), KXResourceData::kPan);
    status->setResourceLimit(intOf(answer, "maxElixir"), KXResourceData::kElixir);
    status->setResource(intOf(answer, "coin"), KXResourceData::kCoin);
    status->setResource(intOf(answer, "pan"), KXResourceData::kPan);
    status->setResource(intOf(answer, "elixir"), KXResourceData::kElixir);
    status->setGem(intOf(answer, "gem"));
    status->setMaxConstructor(intOf(answer, "maxConstructor"));
    status->setTrophy(intOf(answer, "cup"));
    status->setLevel(intOf(answer, "level"));
    status->setXp(intOf(answer, "xp"));
    status->setLotteryPoint(intOf(answer, "soul"));
    return true;
}

// Gathers the destroyed ids of all alerts into one sorted list without repeats: b7, a2, b7 becomes
// a2, b7. isBuildingDestroyed needs the sorting for its binary search, and it removes an id once
// matched, so a repeat would be left behind.
void KXBaseCampMap::applyDestroyedList(engine::Dictionary* answer, std::vector<std::string>& destroyed) const {
    engine::Array* alerts = arrayOf(answer, "alert");
    if (!alerts) return;
    for (engine::Ref* object : alerts->items()) {
        engine::Dictionary* alert = entryOf(object);
        engine::Array* ids = arrayOf(alert, "destroyedBuildings");
        if (!ids) continue;
        for (engine::Ref* id : ids->items())
            if (auto* text = dynamic_cast<engine::String*>(id)) destroyed.push_back(text->text());
    }
    std::sort(destroyed.begin(), destroyed.end());
    destroyed.erase(std::unique(destroyed.begin(), destroyed.end()), destroyed.end());
}

void KXBaseCampMap::applyBuildings(engine::Array* entries, std::vector<std::string>& destroyed, bool walls) {
    if (!entries) return;
    const std::vector<engine::Ref*>& items = entries->items();
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Walls go from the last entry to the first.
        engine::Dictionary* entry = entryOf(items[walls ? count - 1 - i : i]);
        if (!entry) continue;
        // Wall entries get their type written in here, so that the common set-up can read it like
        // that of other buildings. This changes the answer's own dictionary.
        if (walls) entry->setObject(engine::String::create(std::to_string(KXBuildingType::kWall)), "typeId");
        // The id is looked up, and used up, before placement is tried, so it leaves the list even
        // if the building finds no place.
        setupTileWithTileDictionary(entry, isBuildingDestroyed(destroyed, entry));
    }
}

void KXBaseCampMap::applyWeeds(engine::Array* entries) {
    if (!entries) return;
    for (engine::Ref* object : entries->items()) {
        engine::Dictionary* weed = entryOf(object);
        if (!weed) continue;
        const int x = intOf(weed, "x");
        const int y = intOf(weed, "y");
        KXStaticObject* building = KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(x, y, KXStaticObject::kWeedsType, intOf(weed, "typeId"), textOf(weed, "id")));
        if (building) addStaticObject(building, x, y);
    }
}

// Expects the list sorted. A match is erased, which keeps the order and makes later searches
// shorter, so asking twice for the same id answers true only once.
bool KXBaseCampMap::isBuildingDestroyed(std::vector<std::string>& destroyedIds, engine::Dictionary* entry) {
    const std::string id = textOf(entry, "id");
    auto found = std::lower_bound(destroyedIds.begin(), destroyedIds.end(), id);
    if (found == destroyedIds.end() || *found != id) return false;
    destroyedIds.erase(found);
    return true;
}

// Creates one building from its entry and puts it on the map. False means it is not there, because
// the record, the free cells or the creation failed; one bad entry therefore does not stop the
// rest.
bool KXBaseCampMap::setupTileWithTileDictionary(engine::Dictionary* entry, bool broken) {
    const int type = intOf(entry, "typeId");
    const int x = intOf(entry, "x");
    const int y = intOf(entry, "y");
    const int grade = intOf(entry, "grade");
    if (!isAbleBuildStaticObject(type, grade, x, y)) return false;
    KXStaticObject* building =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, textOf(entry, "id")));
    if (!building) return false;
    if (broken) building->setBrokenStatus();
    // The footprint of the built object may differ from the record's; the cells decide.
    if (addStaticObject(building, x, y) == 0) return false;
    // A building at grade 0 is not registered for observation, though it is counted below.
    if (grade > 0) KXUserStatus::sharedStatus()->registerObservedTile(building);
    KXGameParameter::sharedParameter()->plusDoneBuild(type);

    if (type == KXBuildingType::kWall) {
        // The wall is already on the map here, so its direction is worked out with its own cell
        // filled. Walls return before the timers, which they do not use.
        if (auto* wall = dynamic_cast<KXWall*>(building)) wall->setProperDirection(this);
        return true;
    }
    resumeBuildingTime(building, entry);
    // Replaces the grade 1 data that loadSaveData started with.
    if (type == KXBuildingType::kCastle) KXGameParameter::sharedParameter()->loadCastleData(grade);
    return true;
}

// Restores what the building was busy with: research, training, construction or gathering.
// Research and training note the start of the work as the up-time event, counted back from the
// finishing time the server sends. Construction is checked afterwards and overrides their stamp
// and flag.
void KXBaseCampMap::resumeBuildingTime(KXStaticObject* building, engine::Dictionary* entry) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    const int type = building->getType();
    building->setCharged(intOf(entry, "chargedResource"));
    const int category = KXGameParameter::getBuildingCategory(type);
    KXTimeStamp stamp;
    int flag = 0;
    engine::Array* training = arrayOf(entry, "training");
    if (boolOf(entry, "isResearching")) {
        stamp = KXTimeStamp(intOf(entry, "researchCompleteTime"));
        const int unit = intOf(entry, "researchUnitType");
        if (auto* lab = dynamic_cast<KXLab*>(building)) lab->beginResearch(unit);
        const KXGameParameter::CharacterData* record =
            parameter->getCharacterData(unit, status->getCharacterGrade(unit) + 1);
        // The start is the finish less the duration, with LabTime in hours: 5 hours take off 18000
        // seconds. Without a record the start equals the finish.
        building->setUpTimeEvent(stamp - (record ? record->LabTime * 3600 : 0));
        flag = KXStaticObject::kFlagTraining;
    } else if (training && training->count() > 0 && category == 3) {
        auto* centre = dynamic_cast<KXMercenaryCenter*>(building);
        // Remembers the first unit the centre accepted, as the completion time belongs to the head
        // of the queue. If every unit was refused it stays 0 and no training is resumed.
        int firstQueued = 0;
        for (engine::Ref* object : training->items()) {
            engine::Dictionary* queued = entryOf(object);
            if (!queued || !centre) continue;
            const int unit = intOf(queued, "type_id");
            // A unit refused once is refused for the rest of its count.
            for (int i = intOf(queued, "count"); i > 0 && centre->submitTraining(unit); --i)
                if (firstQueued == 0) firstQueued = unit;
        }
        if (firstQueued != 0) {
            stamp = KXTimeStamp(intOf(entry, "firstTrainingUnitCompleteTime"));
            const KXGameParameter::CharacterData* record = parameter->getCharacterData(firstQueued);
            // A unit that finishes at 1000 and trains for 20 seconds started at 980.
            building->setUpTimeEvent(stamp - (record ? record->TrainingTime : 0));
            flag = KXStaticObject::kFlagTraining;
        }
    }
    if (boolOf(entry, "isConstructing")) {
        stamp = KXTimeStamp(intOf(entry, "constructionCompleteTime"));
        // Builders cannot be assigned yet; loadSaveData does that once everything is placed.
        m_underConstruction.push_back(building);
        flag = KXStaticObject::kFlagBuilding;
    } else if (category == 2) {
        if (auto* generator = dynamic_cast<KXResourceGenerator*>(building)) {
            // The amount already gathered is turned into the time it took, and the stamp is moved
            // back by it, so gathering continues from there. The time is capped because the
            // parameter is an int: INT32_MAX milliseconds are about 24.8 days.
            const int64_t millis = generator->calcTimeDiffByCurrentResource(intOf(entry, "currentResource"));
            stamp.sub(0, 0, 0, 0, static_cast<int>(std::min<int64_t>(millis, INT32_MAX)), 0);
        }
    }
    building->resumeTimeEvent(flag, stamp);
    // Placement registered the building before its timers were known, so the question is asked
    // again now.
    reRegisterEventScheduler(building);
}

// --- The default responder

void KXBaseCampTouchResponder::touchesBegan(engine::Set* touches) {
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    if (!touch) return;
    const Point location = KXUILayer::convertTouchToGL(touch);
    m_threshold.reset(location);
    if (m_map->getTrackedTouchCount() > 0 || touches->count() > 1) {
        forgetTap();
    } else {
        m_tapX = static_cast<int16_t>(location.x);
        m_tapY = static_cast<int16_t>(location.y);
    }
    m_map->scrollBegan(touches);
}

void KXBaseCampTouchResponder::touchesMoved(engine::Set* touches) {
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    if (!touch) return;
    const Point location = KXUILayer::convertTouchToGL(touch);
    // A finger trembles a little even when tapping. Movement below the threshold is swallowed, so
    // the tap survives and the map stays still.
    if (!m_threshold.isOverTouchThreshold(location)) return;
    if (static_cast<int16_t>(location.x) == m_tapX && static_cast<int16_t>(location.y) == m_tapY) return;
    // Once the finger has really moved, the gesture is a scroll for good; lifting it opens no
    // menu.
    forgetTap();
    m_map->scrollMoved(touches);
}

void KXBaseCampTouchResponder::touchesEnded(engine::Set* touches) {
    if (hasTap() && touches->count() == 1) {
        const KXTileCoord tile = m_map->convertToTileCoordinate(static_cast<engine::Touch*>(touches->anyObject()));
        // The false becomes a menuEntry of 0, so the building is picked up for moving and not just
        // shown with its menu.
        m_map->setMovingMode(tile.x, tile.y, false);
    }
    // The map hears of the end after a tap too, even though setMovingMode may have handed later
    // touches to an overlay. Without it the finger would stay tracked.
    m_map->scrollEnded(touches);
}

// A cancelled touch never counts as a tap, but the map must still stop following it.
void KXBaseCampTouchResponder::touchesCancelled(engine::Set* touches) {
    forgetTap();
    m_map->scrollCancelled(touches);
}
