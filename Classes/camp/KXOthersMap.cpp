/*
 * Shows another player's camp. The visiting screen requests that player's data, and on a good
 * answer the map builds tiles, units and heroes from it while the screen adds the player's plate;
 * a failed or unusable answer leads back home. Buildings are loaded before units and heroes,
 * because loading them collects the army camps and hero camps that the others are put into. A tap
 * goes from the map's touch handlers through openTileMenu to the screen's info view.
 * m_requestSequence is non-zero only while an answer is awaited, and leaving the screen or
 * destroying it discards that request.
 */
#include "camp/KXOthersMap.h"

#include <algorithm>

#include "Hero/HeroData.h"
#include "Hero/View/HeroStatusView.h"
#include "camp/KXArmyCamp.h"
#include "camp/KXCampAnswer.h"
#include "camp/KXCityHero.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileMap.h"
#include "camp/KXTileView.h"
#include "camp/KXUIInfoLayer.h"
#include "camp/KXWall.h"
#include "core/KXApiUser.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"

using engine::Point;
using KXCampAnswer::arrayOf;
using KXCampAnswer::dictionaryOf;
using KXCampAnswer::entryOf;
using KXCampAnswer::intOf;
using KXCampAnswer::textOf;

namespace {

constexpr int kTrapTypes[] = {17, 18, 19};
constexpr int kHeroCampSize = 3;
constexpr float kStrollInterval = 1.0f;

bool isUnitType(int type) {
    return type >= KXCharacterType::kFirstUnit && type <= KXCharacterType::kLastUnit;
}

}  // namespace

// --- The map

KXOthersMap* KXOthersMap::create() {
    auto* map = new KXOthersMap();
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    // The caller gets an autoreleased map and has to add it to a parent or retain it to keep it.
    map->autorelease();
    return map;
}

KXOthersMap::KXOthersMap() : KXScrollableLayer(kDefaultMenuZOrder) {}

KXOthersMap::~KXOthersMap() = default;

bool KXOthersMap::init() {
    if (!KXScrollableLayer::init()) return false;
    engine::LayerColor* lawn = engine::LayerColor::create(engine::Color4B{107, 191, 63, 255});
    lawn->setScale(10.0f);
    addChild(lawn, -1);
    setMaxScale(2.0f);
    setMinScale(calcMapMinScale());
    setBounds(engine::Rect(0.0f, 0.0f, kMapWidth, kMapHeight));
    // Puts the middle of the map at the middle of the 1280 by 720 design area: a map 3000 wide
    // would start at x = -860.
    setPosition(Point(640.0f - kMapWidth / 2, 360.0f - kMapHeight / 2));
    m_tileMap = KXTileMap::create();
    if (!m_tileMap) return false;
    addChild(m_tileMap, 1);
    return true;
}

void KXOthersMap::defferredInit(engine::Dictionary* answer) {
    if (!answer) return;
    KXUserStatus* status = KXUserStatus::sharedStatus();
    KXApiGuild::GuildData guild;
    guild.id = textOf(answer, "guildId");
    guild.iconId = static_cast<uint16_t>(intOf(answer, "guildIconId"));
    guild.name = textOf(answer, "guildName");
    // The visited player's guild, and the grades below, are handed to the shared status and not
    // just kept in this map, so code that asks KXUserStatus is working with the visited player's
    // values.
    status->setGuildData(guild);

    auto* lab = dictionaryOf(answer, "lab");
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        // Reset first, so a unit that the answer does not list reads as grade 0 here.
        m_labGrades[type] = 0;
        auto* entry = dictionaryOf(lab, std::to_string(type).c_str());
        if (!entry) continue;
        m_labGrades[type] = intOf(entry, "grade");
        status->setCharacterGrade(type, m_labGrades[type]);
    }

    // Has to come before units and heroes: loadTile fills m_armyCamps and m_heroCamps, and
    // loadCharacter gives up at once when there is no army camp.
    if (engine::Array* buildings = arrayOf(answer, "buildings"))
        for (engine::Ref* object : buildings->items()) loadTile(entryOf(object));
    if (engine::Array* walls = arrayOf(answer, "walls")) {
        for (engine::Ref* object : walls->items()) loadTile(entryOf(object), kWallType);
        // A second pass, because a wall's joints depend on its neighbours and those may come later
        // in the answer than the wall itself.
        for (const auto& [anchor, building] : m_buildings)
            if (auto* wall = dynamic_cast<KXWall*>(building)) updateWallDirection(wall);
    }
    if (engine::Array* weeds = arrayOf(answer, "weeds")) {
        for (engine::Ref* object : weeds->items()) {
            engine::Dictionary* entry = entryOf(object);
            if (!entry) continue;
            // loadTile reads the grade from the "grade" key, so the weed's own type is passed on
            // as its grade: typeId 3 becomes a tile of kWeedsType with grade 3.
            entry->setObject(engine::String::create(textOf(entry, "typeId")), "grade");
            loadTile(entry, kWeedsType);
        }
    }
    if (engine::Array* units = arrayOf(answer, "units")) {
        KXGameParameter* master = KXGameParameter::sharedParameter();
        for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
            const auto* record = master->getCharacterData(type, 1);
            // Filled before any unit is placed, since loadCharacter compares these costs with the
            // room left in the camps. A type without a record costs 0.
            m_housingCosts[type] = record ? record->HousingCost : 0;
        }
        for (engine::Ref* object : units->items()) {
            engine::Dictionary* entry = entryOf(object);
            const int type = intOf(entry, "type_id");
            if (type != 0) loadCharacter(type, intOf(entry, "count"));
        }
    }
    loadHeroes(arrayOf(answer, "heroes"));
}

void KXOthersMap::loadTile(engine::Dictionary* entry) {
    const int type = intOf(entry, "typeId");
    // Type 0 counts as an entry without a type and is skipped.
    if (type != 0) loadTile(entry, type);
}

void KXOthersMap::loadTile(engine::Dictionary* entry, int type) {
    if (!entry) return;
    const int x = intOf(entry, "x");
    const int y = intOf(entry, "y");
    // Coordinates off the grid are dropped before a building is created, so the anchor index below
    // is always made from a valid tile.
    if (!KXTileMap::isOnGrid(x, y)) return;
    KXStaticObject* building = KXTileCreator::createStaticObject(
        KXUserStatus::createTileData(x, y, type, intOf(entry, "grade"), textOf(entry, "id")));
    if (!building) return;
    const int anchor = KXTileMap::tileIndex(x, y);
    // The first building on an anchor wins; a later entry for the same anchor is left out of the
    // map and of the camp lists.
    if (m_buildings.count(anchor)) return;
    m_buildings[anchor] = building;
    const int w = building->getWidth();
    const int h = building->getHeight();
    // The footprint runs from the anchor towards smaller x and y: a 2 by 2 building at (10, 10)
    // covers 9 to 10 both ways. Each cell stores the anchor's index, not the building, so
    // buildingAt can find it from a tap on any part. Cells beyond the grid's edge are left out.
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            if (KXTileMap::isOnGrid(x - i, y - j)) m_cells[KXTileMap::tileIndex(x - i, y - j)] = anchor;
    building->setPosition(m_tileMap->getPositionAt(x, y) - Point(0.0f, 36.0f));
    // True for every type except the three listed in kTrapTypes.
    const bool territory = std::find(std::begin(kTrapTypes), std::end(kTrapTypes), type) == std::end(kTrapTypes);
    m_tileMap->addBuilding(building, KXTileCoord{static_cast<int16_t>(x), static_cast<int16_t>(y)},
                           KXTileCoord{static_cast<int16_t>(w), static_cast<int16_t>(h)}, territory);
    if (auto* camp = dynamic_cast<KXArmyCamp*>(building)) m_armyCamps.push_back(camp);
    // Whether this is a hero camp is read from its grade 1 record, whatever its present grade;
    // openInfoWindow uses the same test.
    const KXGameParameter::BuildingData* first = building->getBuildingData(1);
    if (first && KXGameParameter::isHeroCamp(*first)) m_heroCamps.push_back(building);
}

void KXOthersMap::loadCharacter(int type, int count) {
    // Answers come from outside: a type that is no unit never reaches the per-type arrays.
    if (!isUnitType(type) || m_armyCamps.empty()) return;
    // Units are housed one at a time, each in the first camp that accepts it, so a group can be
    // spread over several camps.
    for (int n = 0; n < count; ++n) {
        bool housed = false;
        for (KXArmyCamp* camp : m_armyCamps) {
            if (camp->addUnit(type, 1) > 0) {
                housed = true;
                break;
            }
        }
        if (housed) continue;
        // No single camp took the unit, so the room of all camps is added up. Two camps of 50 with
        // 48 used in each have 4 free together: a unit costing 4 is then put into the first camp
        // past its own limit, while one costing 5 is not placed.
        int capacity = 0;
        int used = 0;
        for (const KXArmyCamp* camp : m_armyCamps) {
            capacity += camp->getHousingCountMax();
            used += camp->getHousingCount();
        }
        // Ends the whole group and not just this unit, since the others are of the same type and
        // cost the same.
        if (capacity < used + m_housingCosts[type]) return;
        m_armyCamps.front()->addUnitIgnoreCost(type, 1);
    }
}

void KXOthersMap::loadHeroes(engine::Array* heroes) {
    if (!heroes) return;
    for (engine::Ref* object : heroes->items()) {
        engine::Dictionary* entry = entryOf(object);
        if (!entry) continue;
        auto hero = std::make_unique<Tovin::HeroData>();
        hero->setData(intOf(entry, "typeId"), intOf(entry, "grade"), intOf(entry, "gradeLimit"),
                      intOf(entry, "heroCampGrade"));
        hero->setExtraDataByDictionary(entry);
        hero->setUniqueId(textOf(entry, "id"), 0);
        const std::string campId = textOf(entry, "buildingId");
        const int heroType = intOf(entry, "typeId");
        // Copied before the move below, which leaves the hero pointer null.
        const std::string heroId = hero->id;
        m_heroes.push_back(std::move(hero));
        // A hero without a camp is still kept in m_heroes and can be found by getHero; it just
        // gets no figure on the map.
        if (campId.empty()) continue;
        const auto camp = std::find_if(m_heroCamps.begin(), m_heroCamps.end(),
                                       [&campId](const KXStaticObject* c) { return c->getTileID() == campId; });
        if (camp == m_heroCamps.end()) continue;
        // This id is the link that openHeroStatus follows later, from the tapped camp to the
        // hero's data.
        if (auto* heroCamp = dynamic_cast<KXHeroCamp*>(*camp)) heroCamp->setHeroId(heroId);
        KXCityHero* figure = KXCityHero::create(heroType, 1);
        if (figure) {
            figure->updateDepthOffset();
            // The figure starts one tile beside the camp's anchor, while the home position it is
            // given next is the camp's own.
            figure->setPosition(m_tileMap->getPositionAt((*camp)->getTileX(), (*camp)->getTileY() - 1));
            const Point home = (*camp)->getPosition();
            figure->setDefaultPosition(static_cast<int>(home.x), static_cast<int>(home.y), kHeroCampSize,
                                       kHeroCampSize);
            m_tileMap->addChild(figure);
            m_heroFigures.push_back(figure);
        }
        // A camp takes one hero: once erased, a second hero naming the same building finds
        // nothing. The erase also invalidates the iterator, so it must stay the last use of camp.
        m_heroCamps.erase(camp);
    }
    // One timer moves all the figures; without any figure it is not started.
    if (!m_heroFigures.empty())
        schedule(static_cast<engine::SEL_SCHEDULE>(&KXOthersMap::strollHeroes), kStrollInterval);
}

const Tovin::HeroData* KXOthersMap::getHero(const std::string& heroId) const {
    for (const auto& hero : m_heroes) {
        // An empty id matches no hero, even one whose own id is empty. The map keeps ownership, so
        // the returned pointer must not outlive it.
        if (!heroId.empty() && hero->id == heroId) return hero.get();
    }
    return nullptr;
}

void KXOthersMap::strollHeroes(float /*dt*/) {
    for (KXCityHero* hero : m_heroFigures) hero->updatePosition();
}

void KXOthersMap::updateWallDirection(KXWall* wall) {
    static constexpr int kOffsets[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    // Each neighbouring wall sets one bit in the order of kOffsets: y + 1 is 1, x + 1 is 2, x - 1
    // is 4 and y - 1 is 8. Walls at y + 1 and x - 1 give 5.
    int joint = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = wall->getTileX() + kOffsets[i][0];
        const int y = wall->getTileY() + kOffsets[i][1];
        const auto found = m_buildings.find(KXTileMap::tileIndex(x, y));
        // The grid test is needed beside the lookup, because an index made from coordinates
        // outside the grid proves nothing about a neighbour.
        if (KXTileMap::isOnGrid(x, y) && found != m_buildings.end() && found->second->getType() == kWallType)
            joint |= 1 << i;
    }
    wall->setJoint(joint);
    // Comes after setJoint, so the view chooses its sprite with the new joint.
    if (KXTileView* view = wall->getTileView()) view->setProperSprite();
}

KXStaticObject* KXOthersMap::buildingAt(int x, int y) const {
    if (!KXTileMap::isOnGrid(x, y)) return nullptr;
    // Two steps: the cell gives the index of the anchor, and the anchor gives the building. A free
    // tile has no cell entry and yields null.
    const auto cell = m_cells.find(KXTileMap::tileIndex(x, y));
    if (cell == m_cells.end()) return nullptr;
    const auto building = m_buildings.find(cell->second);
    return building == m_buildings.end() ? nullptr : building->second;
}

void KXOthersMap::openTileMenu(KXStaticObject* building) {
    // Undoes pickUpEffect on the previous building: its blink never ends by itself, and stopping
    // it midway could leave the icon tinted or out of scale.
    if (m_highlighted) {
        engine::Sprite* icon = m_highlighted->getIcon();
        icon->stopAllActions();
        icon->setColor(engine::Color3B::WHITE);
        icon->setScale(1.0f);
        m_highlighted = nullptr;
    }
    // A null building is passed on too, which closes the screen's menu.
    if (auto* parent = dynamic_cast<KXOthersMapLayer*>(getParent())) parent->openMenu(building);
    if (!building) return;
    building->pickUpEffect();
    building->pickUpSound();
    m_highlighted = building;
}

// --- Taps

Point KXOthersMap::touchTile(engine::Touch* touch) const {
    // The touch is turned into GL coordinates, then into the tile map's own space, and only then
    // into a tile, so scrolling and zoom are accounted for.
    return KXTileMap::convertToTileCoordinate(m_tileMap->convertToNodeSpace(KXUILayer::convertTouchToGL(touch)));
}

void KXOthersMap::onTouchesBegan(engine::Set* touches) {
    openTileMenu(nullptr);
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    // Point::ZERO stands for no tap under way. Only a single first finger starts one; a second
    // finger clears it, so a pinch opens no menu. The test runs before the base handler is given
    // the touches.
    if (touch && m_touchTile == Point::ZERO && getTrackedTouchCount() == 0 && touches->count() == 1) {
        m_touchTile = touchTile(touch);
    } else {
        m_touchTile = Point::ZERO;
    }
    KXScrollableLayer::onTouchesBegan(touches);
}

void KXOthersMap::onTouchesEnded(engine::Set* touches) {
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    // A building opens only if the finger lifts over the same map tile on which it came down.
    if (touch && m_touchTile != Point::ZERO && touchTile(touch) == m_touchTile) {
        if (KXStaticObject* building = buildingAt(static_cast<int>(m_touchTile.x), static_cast<int>(m_touchTile.y))) {
            openTileMenu(building);
        }
    }
    m_touchTile = Point::ZERO;
    KXScrollableLayer::onTouchesEnded(touches);
}

void KXOthersMap::onTouchesCancelled(engine::Set* touches) {
    m_touchTile = Point::ZERO;
    KXScrollableLayer::onTouchesCancelled(touches);
}

// --- The visiting screen

KXOthersMapLayer* KXOthersMapLayer::create(const std::string& userId) {
    auto* layer = new KXOthersMapLayer();
    if (!layer->initWithUserId(userId)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXOthersMapLayer::~KXOthersMapLayer() {
    // A layer that never entered the scene has never left it either.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    m_uiManager.setTarget(nullptr);
}

void KXOthersMapLayer::replaceScene(const std::string& userId) {
    KXOthersMapLayer* layer = create(userId);
    // If the layer cannot be made, the current scene simply stays.
    if (!layer) return;
    KXRootScene* scene = KXRootScene::create();
    scene->addChild(layer, 1);
    engine::Director::getInstance()->replaceScene(scene);
}

bool KXOthersMapLayer::initWithUserId(const std::string& userId) {
    if (!KXUILayer::init()) return false;
    m_map = KXOthersMap::create();
    if (!m_map) return false;
    addChild(m_map, -1);
    // The way home exists before the answer does, so no answer can strand the player here.
    addHomeButton();
    KXApiUser::getUserDataAsync(
        userId, this, static_cast<KXApi::SEL_ApiResponse>(&KXOthersMapLayer::receiveSResponseForGetOtherUserData),
        false);
    // Read straight after the call, before another request can be started, so the number belongs
    // to this one.
    m_requestSequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    showNonBlockLoadingLayer(true);
    m_infoView = KXTileMenuInfoView::create();
    // Failing here happens with the request already sent; create then deletes the layer, and the
    // destructor discards the request.
    if (!m_infoView) return false;
    addChild(m_infoView, 10);
    m_uiManager.setTarget(this);
    return true;
}

void KXOthersMapLayer::addHomeButton() {
    // The screen's extra margin beyond the design area, in the root's scale. The button's anchor
    // is its bottom right corner, so a margin of 40 puts its right edge at 1320.
    const float mx = getOffsetX() * getInverseRootScale();
    const float my = getOffsetY() * getInverseRootScale();
    engine::MenuItemSprite* button =
        KXUtil::menuItemImage("button_red_small.png", this, menu_selector(KXOthersMapLayer::backToMainLayer));
    button->setAnchorPoint(Point(1.0f, 0.0f));
    button->setPosition(Point(1280.0f + mx, -my));
    engine::LabelTTF* label = KXUtil::createLabelWithSize(KXLocalizedString::get("UI_OTHERHOME_BUTTON_HOME"), 32.0f,
                                                          engine::Size(300.0f, 64.0f), engine::TextAlignment::Center);
    label->setPosition(KXUtil::calcPositionInNode(button, 0.5f));
    button->addChild(label);
    addItemToDefaultMenu(button, kHomeButtonTag);
}

void KXOthersMapLayer::onEnter() {
    KXUILayer::onEnter();
    KXAudioEngine::sharedEngine()->resumeBGM();
    // Paired with the pop in onExit, so the back key reaches this layer only while it is on stage.
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this,
                                                                  callfuncO_selector(KXOthersMapLayer::onBackKey));
}

void KXOthersMapLayer::onExit() {
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    // The network queue does not retain its targets: an answer still on its way must not reach a layer that left.
    if (m_requestSequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_requestSequence);
    // Cleared so that the destructor does not discard the same request again.
    m_requestSequence = 0;
    KXUILayer::onExit();
}

void KXOthersMapLayer::onBackKey(engine::Ref* /*sender*/) {
    // The back key first closes open panels and leaves the camp only when there are none.
    if (m_uiManager.size() > 0) {
        m_uiManager.clearUI(true);
        return;
    }
    backToMainLayer();
}

void KXOthersMapLayer::backToMainLayer(engine::Ref* /*sender*/) {
    // The button, the back key and a failed answer can all lead here; the flag lets only the first
    // one start the change of scene.
    if (m_leaving) return;
    m_leaving = true;
    if (KXRootScene* scene = KXRootScene::of(this)) {
        // With a root scene the change is handed to its loading layer as a callback; without one
        // it is made at once.
        scene->addLoadingLayer(this, static_cast<engine::SEL_SCHEDULE>(&KXOthersMapLayer::replaceToMain),
                               kLoadingPriority);
    } else {
        replaceToMain(0.0f);
    }
}

void KXOthersMapLayer::replaceToMain(float /*dt*/) {
    engine::Director::getInstance()->replaceScene(KXMainGameLayer::createScene());
}

void KXOthersMapLayer::openMenu(KXStaticObject* building) {
    if (building) {
        m_infoView->openMenu(building, 0);
    } else {
        m_infoView->closeMenu();
    }
}

void KXOthersMapLayer::openInfoWindow(KXStaticObject* building) {
    if (!building) return;
    const KXGameParameter::BuildingData* first = building->getBuildingData(1);
    if (first && KXGameParameter::isHeroCamp(*first)) {
        // The cast gives null for a building that is no KXHeroCamp, and openHeroStatus then opens
        // nothing.
        openHeroStatus(dynamic_cast<KXHeroCamp*>(building));
        return;
    }
    if (KXUIInfoLayer* panel = KXUIInfoLayer::create(KXUIInfoLayer::kPanelPriority, building))
        m_uiManager.pushUILayer(panel, true);
}

// The visited player's hero is the map's copy, which lives as long as this layer and so as its panel stack.
void KXOthersMapLayer::openHeroStatus(KXHeroCamp* camp) {
    // No camp, no map or a camp without a known hero all end in a null hero, and then the view is
    // not even created.
    const Tovin::HeroData* hero = camp && m_map ? m_map->getHero(camp->getHeroId()) : nullptr;
    auto* view =
        hero ? dynamic_cast<HeroStatusView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroStatusView")) : nullptr;
    if (!view) return;
    view->setHeroData(hero);
    view->setViewType(HeroStatusView::kViewHero, 0);
    m_uiManager.pushUILayer(view, true);
}

void KXOthersMapLayer::receiveSResponseForGetOtherUserData(KXNetwork* /*client*/, KXApi::ResponseData* response) {
    // The answer has arrived, so there is nothing left for onExit or the destructor to discard.
    m_requestSequence = 0;
    showNonBlockLoadingLayer(false);
    if (!response || response->status != 200) {
        // The check reports the failure where it can; this screen never stays without a camp.
        if (response) KXApi::isValidSyncResponse(response);
        backToMainLayer();
        return;
    }
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    // A successful status with a body that cannot be read as a dictionary is treated like a failed
    // request.
    if (!answer) {
        backToMainLayer();
        return;
    }
    defferredInit(answer);
}

void KXOthersMapLayer::defferredInit(engine::Dictionary* answer) {
    const std::string name = textOf(answer, "name");
    // An answer without a name is taken as unusable, and this is checked before the map has loaded
    // anything from it.
    if (name.empty()) {
        backToMainLayer();
        return;
    }
    m_map->defferredInit(answer);
    addPlayerPlate(intOf(answer, "level"), name, intOf(answer, "cup"));
    KXAudioEngine::sharedEngine()->playBGM("BGM_CITY", true);
}

void KXOthersMapLayer::addPlayerPlate(int level, const std::string& name, int cup) {
    const float mx = getOffsetX() * getInverseRootScale();
    const float my = getOffsetY() * getInverseRootScale();
    // The 64 pixel image is cut into borders of 24 around a middle of 16, so only the middle
    // stretches both ways and the corners keep their shape. If the image is missing, the plate
    // goes without a background.
    engine::Scale9Sprite* back = engine::Scale9Sprite::create("gray_back.png", engine::Rect(0.0f, 0.0f, 64.0f, 64.0f),
                                                              engine::Rect(24.0f, 24.0f, 16.0f, 16.0f));
    if (back) {
        back->setContentSize(engine::Size(368.0f, 120.0f));
        back->setPosition(Point(196.0f - mx, my + 720.0f - 74.0f));
        addChild(back);
    }

    engine::Sprite* icon = KXUtil::sprite("icon_level.png");
    const engine::Size size = icon->getContentSize();
    // An anchor above 1 lowers the icon: its top ends a quarter of its height below the screen's
    // top edge, 20 for an icon 80 high.
    icon->setAnchorPoint(Point(0.0f, 1.25f));
    icon->setPosition(Point(size.width / 2 - mx - 22.0f, my + 720.0f));
    addChild(icon, 9);
    engine::LabelBMFont* levelLabel = engine::LabelBMFont::create(std::to_string(level), KXUtil::kCounterFont);
    levelLabel->setAnchorPoint(Point(0.5f, 0.15f));
    levelLabel->setPosition(Point(size.width / 2, size.height / 2 - 10.0f));
    // Levels from 10 on have more digits and are drawn smaller to fit the icon.
    levelLabel->setScale(level > 9 ? 0.35f : 0.5f);
    // The level, name and trophy are children of the icon, so their positions are relative to it
    // and they move along with it.
    icon->addChild(levelLabel);
    m_levelLabel = levelLabel;
    engine::LabelTTF* nameLabel =
        KXUtil::createLabelWithSize(name, 30.0f, engine::Size(360.0f, 64.0f), engine::TextAlignment::Left);
    nameLabel->setAnchorPoint(Point(0.0f, 0.5f));
    nameLabel->setPosition(Point(size.width, size.height / 2));
    icon->addChild(nameLabel);
    // Without cups the trophy is left out, so anything every player should see has to be added
    // above this line.
    if (cup == 0) return;
    engine::Sprite* trophy = KXUtil::sprite("karma.png");
    trophy->setAnchorPoint(Point(0.5f, 1.0f));
    // The top centre of the trophy sits on the bottom edge of the icon, so it hangs right below
    // it.
    trophy->setPosition(Point(size.width / 2, 0.0f));
    icon->addChild(trophy);
    engine::LabelTTF* cups = KXUtil::createLabelWithSize(std::to_string(cup), 32.0f, engine::Size(360.0f, 34.0f),
                                                         engine::TextAlignment::Left);
    cups->setAnchorPoint(Point(0.0f, 0.5f));
    cups->setPosition(Point(trophy->getContentSize().width + 10.0f, trophy->getContentSize().height / 2));
    trophy->addChild(cups);
}

void KXOthersMapLayer::enableLayer() {
    KXUILayer::enableLayer();
    // The map and the info menu are switched separately from the base layer, and disableLayer has
    // to mirror each of the three. The info view is created late in initWithUserId, so it may
    // still be null; the map must exist.
    m_map->enableLayer();
    if (KXMenu* menu = m_infoView ? m_infoView->getMenu() : nullptr) menu->setEnabled(true);
}

void KXOthersMapLayer::disableLayer() {
    KXUILayer::disableLayer();
    m_map->disableLayer();
    if (KXMenu* menu = m_infoView ? m_infoView->getMenu() : nullptr) menu->setEnabled(false);
}
