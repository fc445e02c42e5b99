/*
 * Builds the visible battle field and turns touches into drop points. initField creates the tile
 * map, turns the views on, builds the field and only then places the building views. A touch
 * stores its tile when it begins and drops a unit when it ends, unless a move to another tile, a
 * second finger or a cancel has cleared that tile. With held drops on, a finger that stays down
 * also runs a tick counter that repeats the drop. Hide and show requests go to the field, while
 * drawBuildingHidden changes the picture.
 */
#include "Battle/View/KXBattleMapLayer.h"

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/View/KXBattleBuildingView.h"
#include "Battle/View/KXBattleViews.h"
#include "camp/KXTileMap.h"
#include "core/KXGameParameter.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/gl/GL.h"
#include "engine/node/Layer.h"
#include "engine/node/TouchDelegate.h"
#include "engine/touch/Touch.h"
#include "shell/SpriteBatchLayerManager.h"

using engine::Point;

namespace {

constexpr int kWeeds = 1500;
constexpr int kGolem = 20;

// The tile map gets this answer both when a building is added and when it is hidden, so the two
// calls agree on whether the building marks territory.
bool drawsTerritory(const KXBattleBuilding& building) {
    const KXGameParameter::BuildingData& master = *building.getMaster();
    return !building.getRecord().isTrap && master.TypeId != kWeeds && master.TypeId != kGolem && !master.IsDecoration;
}

engine::Touch* firstTouch(engine::Set* touches) {
    return touches->items().empty() ? nullptr : static_cast<engine::Touch*>(touches->items().front());
}

}  // namespace

KXBattleMapLayer* KXBattleMapLayer::create(KXBattleState* state) {
    if (state == nullptr) return nullptr;
    auto* layer = new KXBattleMapLayer(*state);
    if (!layer->init() || !layer->initField()) {
        // This gives up the reference from new; the destructor copes with a field or tile map that
        // was not made yet.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXBattleMapLayer::KXBattleMapLayer(KXBattleState& state) : KXScrollableLayer(0), m_state(state) {}

// The field is reset by hand because, as a member, it would otherwise be destroyed only after this
// body, when the map has already been released.
KXBattleMapLayer::~KXBattleMapLayer() {
    // The units release their views, which the tile map holds as well; the views go with the map.
    m_field.reset();
    if (KXBattleViews::isOn()) KXBattleViews::turnOff();
    if (m_tileMap != nullptr) m_tileMap->release();
}

bool KXBattleMapLayer::initField() {
    engine::LayerColor* ground = engine::LayerColor::create(engine::Color4B(107, 191, 63, 255));
    ground->setScale(10.0f);
    addChild(ground, -2);

    const std::string& groundName = m_state.getGroundMapName();
    // A raid takes its fixed ground even when the state names another one.
    if (m_state.isRaid()) {
        m_tileMap = KXTileMap::createWithGround(kRaidGround);
    } else if (!groundName.empty()) {
        m_tileMap = KXTileMap::createWithGround(groundName);
    } else {
        m_tileMap = KXTileMap::create();
    }
    if (m_tileMap == nullptr) return false;
    // The layer holds its own reference besides the one from addChild, and the destructor gives it
    // back.
    m_tileMap->retain();
    addChild(m_tileMap, 1);

    setMaxScale(kMaxScale);
    setMinScale(calcMapMinScale());
    // The opening zoom lies a quarter of the way from the smallest scale to the largest, 2.0. A
    // minimum of 0.4 gives 0.8. The 0.5 is a quarter of kMaxScale, so the two have to change
    // together.
    const float scale = getMinScale() * 0.75f + 0.5f;
    setScale(scale);
    setBounds(engine::Rect(0.0f, 0.0f, kMapWidth, kMapHeight));
    const Point anchor = getAnchorPointInPoints();
    const Point middle(kMapWidth * 0.5f, kMapHeight * 0.5f);
    // Scaling works around the anchor, so the offset from anchor to map middle is scaled before it
    // is subtracted; this puts the middle of the map at (640, 360).
    setPosition(Point(640.0f, 360.0f) - anchor - (middle - anchor) * scale);

    // The views are turned on before the field is built, because placeBuildingViews skips a
    // building that has no view.
    KXBattleViews::turnOn(m_tileMap);
    m_field = std::make_unique<KXBattleMap>(m_state);
    if (!m_field->init()) return false;
    placeBuildingViews();
    KXBattleViews::connectWalls(*m_field);
    m_tileMap->setValidTileCoord(KXBattleMap::kValidLowest, KXBattleMap::kValidHighest, KXBattleMap::kValidLowest,
                                 KXBattleMap::kValidHighest);
    // The layer becomes the field's drawing interface only on the next line, so buildings that are
    // hidden from the start are drawn as hidden here.
    for (KXBattleBuilding* building : m_field->getHiddenBuildings()) drawBuildingHidden(building, true);
    m_field->setDrawing(this);
    return true;
}

// Only the buildings the field placed stand on the map; one whose footprint leaves the usable range is owned
// and never drawn.
void KXBattleMapLayer::placeBuildingViews() {
    for (const auto& unit : m_field->getUnits()) {
        auto* building = dynamic_cast<KXBattleBuilding*>(unit.get());
        auto* view = building != nullptr ? dynamic_cast<KXBattleBuildingView*>(building->getView()) : nullptr;
        if (view == nullptr) continue;
        const KXiVec2 anchor = building->getAnchorTile();
        const int width = building->getFootprintWidth();
        const int height = building->getFootprintHeight();
        bool inside = true;
        for (int i = 0; i < width && inside; ++i) {
            // The footprint runs from the anchor toward smaller coordinates: anchor (10, 12) with
            // width 3 and height 2 covers x 8 to 10 and y 11 to 12. One tile out of range rejects
            // the whole building.
            for (int j = 0; j < height && inside; ++j) inside = m_field->isValidTileCoord(anchor.x - i, anchor.y - j);
        }
        if (!inside) continue;
        const KXVec2& position = building->getPosition();
        view->setPosition(Point(position.x, position.y));
        view->setAnchorTile(anchor.x, anchor.y);
        view->updateDepth();
        m_tileMap->addBuilding(view, KXTileCoord{anchor.x, anchor.y},
                               KXTileCoord{static_cast<int16_t>(width), static_cast<int16_t>(height)},
                               drawsTerritory(*building));
    }
}

void KXBattleMapLayer::registerWithTouchDispatcher() {
    engine::TouchDelegateRegistry::current()->addStandardDelegate(this, kTouchPriority);
}

Point KXBattleMapLayer::mapPoint(engine::Touch* touch) const {
    return m_tileMap->convertTouchToNodeSpace(touch);
}

KXiVec2 KXBattleMapLayer::tileOf(const Point& point) {
    const Point tile = KXTileMap::convertToTileCoordinate(point);
    return KXiVec2(static_cast<int>(tile.x), static_cast<int>(tile.y));
}

void KXBattleMapLayer::onTouchesBegan(engine::Set* touches) {
    // This is tested before the base class sees the new touches. A second finger means a gesture,
    // so the pending tap and the held drop are dropped.
    if (getTrackedTouchCount() > 0 || touches->count() > 1) {
        resetPreviousTouchTile();
    } else if (engine::Touch* touch = firstTouch(touches)) {
        const Point point = mapPoint(touch);
        if (m_heldDrop) {
            m_heldPoint = point;
            m_ticks = 0;
            m_heldSeconds = 0.0f;
            m_ticksDone = 0;
            m_heldTicking = false;
            schedule(schedule_selector(KXBattleMapLayer::updateHeldDrop));
        }
        m_touchedTile = tileOf(point);
    }
    KXScrollableLayer::onTouchesBegan(touches);
}

// Moves within the first tile are swallowed, so a slightly shaking finger neither pans the map nor
// loses its tap. Once the finger reaches another tile the stored tile becomes (-1, -1), and later
// moves on the map go on to the base class.
void KXBattleMapLayer::onTouchesMoved(engine::Set* touches) {
    engine::Touch* touch = firstTouch(touches);
    if (touch != nullptr && tileOf(mapPoint(touch)) == m_touchedTile) return;
    resetPreviousTouchTile();
    KXScrollableLayer::onTouchesMoved(touches);
}

void KXBattleMapLayer::onTouchesEnded(engine::Set* touches) {
    m_heldPoint = Point(-1.0f, -1.0f);
    stopScheduleToGenerateCharacter();
    engine::Touch* touch = firstTouch(touches);
    // A negative tile means the tap was called off. Held ticks do not clear the tile, so a finger
    // that was held still drops one more unit where it lifts.
    if (m_touchedTile.x >= 0 && touches->count() == 1 && touch != nullptr) {
        const Point point = mapPoint(touch);
        generateCharacterUnit(point.x, point.y);
    }
    m_touchedTile = KXiVec2(-1, -1);
    KXScrollableLayer::onTouchesEnded(touches);
}

void KXBattleMapLayer::onTouchesCancelled(engine::Set* touches) {
    resetPreviousTouchTile();
    KXScrollableLayer::onTouchesCancelled(touches);
}

// The engine's timers fire on frames and drift by a frame against float sums; the held drop keeps its rhythm
// (first drop one tick after the delay, then one every third tick) by counting the ticks owed since the touch.
void KXBattleMapLayer::updateHeldDrop(float dt) {
    m_heldSeconds += dt;
    const float sinceDelay = m_heldSeconds - kHeldDelay;
    if (sinceDelay < -kTimeSlack) return;
    if (!m_heldTicking) beginScheduleToGenerateCharacter();
    // After 0.6 seconds the delay has been over for 0.1, and (0.1 + 0.001) * 30 cuts down to 3
    // ticks owed. The slack keeps a sum such as 0.0999 from losing a tick.
    const int due = static_cast<int>((sinceDelay + kTimeSlack) / kTick);
    // A slow frame makes up several ticks at once. The flag is tested again each round because a
    // tick can stop the held drop.
    while (m_heldTicking && m_ticksDone < due) {
        ++m_ticksDone;
        scheduledGenerateCharacter(kTick);
    }
}

void KXBattleMapLayer::beginScheduleToGenerateCharacter() {
    if (m_heldPoint.x < 0.0f) return;
    // Any value of at least kTicksBetweenDrops makes the first tick drop at once.
    m_ticks = 10;
    m_heldTicking = true;
}

void KXBattleMapLayer::scheduledGenerateCharacter(float) {
    if (m_heldPoint.x < 0.0f) {
        stopScheduleToGenerateCharacter();
        return;
    }
    // After a drop the count goes 0, 1, 2 over two ticks and the third drops again, so units come
    // at ticks 1, 4, 7 and so on, ten a second.
    if (m_ticks < kTicksBetweenDrops) {
        ++m_ticks;
        return;
    }
    generateCharacterUnit(m_heldPoint.x, m_heldPoint.y);
    m_ticks = 0;
}

void KXBattleMapLayer::stopScheduleToGenerateCharacter() {
    m_heldTicking = false;
    unschedule(schedule_selector(KXBattleMapLayer::updateHeldDrop));
}

// Calls off both the tap and the held drop; (-1, -1) stands for no touch in either field.
void KXBattleMapLayer::resetPreviousTouchTile() {
    m_heldPoint = Point(-1.0f, -1.0f);
    m_ticks = 0;
    m_touchedTile = KXiVec2(-1, -1);
    stopScheduleToGenerateCharacter();
}

void KXBattleMapLayer::generateCharacterUnit(float x, float y) {
    m_field->generateCharacterUnit(x, y);
}

void KXBattleMapLayer::hideBuilding(KXBattleBuilding* building) {
    m_field->hideBuilding(building);
}

void KXBattleMapLayer::showBuilding(KXBattleBuilding* building) {
    m_field->showBuilding(building);
}

void KXBattleMapLayer::drawBuildingHidden(KXBattleBuilding* building, bool hidden) {
    auto* view = building != nullptr ? dynamic_cast<KXBattleBuildingView*>(building->getView()) : nullptr;
    if (view == nullptr) return;
    const KXiVec2 anchor = building->getAnchorTile();
    if (!hidden) {
        m_tileMap->showBuilding(view, KXTileCoord{anchor.x, anchor.y},
                                KXTileCoord{static_cast<int16_t>(building->getFootprintWidth()),
                                            static_cast<int16_t>(building->getFootprintHeight())});
        // Undoes the setVisible(false) below, which a building hidden before the first turn has
        // received.
        view->setVisible(true);
        return;
    }
    m_tileMap->hideBuilding(view, KXTileCoord{anchor.x, anchor.y},
                            KXTileCoord{static_cast<int16_t>(building->getFootprintWidth()),
                                        static_cast<int16_t>(building->getFootprintHeight())},
                            drawsTerritory(*building));
    // Before the battle starts the building is simply not there.
    if (m_state.getCurrentTurn() <= 0) view->setVisible(false);
}

void KXBattleMapLayer::beginShake() {
    m_tileMap->beginShake();
}

void KXBattleMapLayer::showTerritory() {
    m_tileMap->showTerritory();
}

void KXBattleMapLayer::territoryFadeout() {
    m_tileMap->territoryFadeout();
}

bool KXBattleMapLayer::isViolateTerritory(int x, int y) const {
    // The tile map takes 16-bit coordinates, so larger values would be cut here. True means that
    // the tile lies inside the territory.
    return m_tileMap->isInsideTerritory(KXTileCoord{static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

void KXBattleMapLayer::enableLayer() {
    KXScrollableLayer::enableLayer();
}

void KXBattleMapLayer::disableLayer() {
    KXScrollableLayer::disableLayer();
    // Without this, a finger still down would keep dropping units on a disabled layer.
    resetPreviousTouchTile();
}

void KXBattleMapLayer::onEnter() {
    KXScrollableLayer::onEnter();
    Tovin::SpriteBatchLayerManager::Instance()->setupBatchLayer(this);
}

void KXBattleMapLayer::onExit() {
    Tovin::SpriteBatchLayerManager::Instance()->clearBatchLayer(this);
    // The clear colour is global GL state, so it goes back to opaque black for whatever is drawn
    // next.
    engine::gl::clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    KXScrollableLayer::onExit();
}
