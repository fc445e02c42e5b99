/*
 * Turns a loaded world layout into a playable map and keeps its markers, buttons and airship in
 * step with the stage data. While the layout loads, named nodes are bound to members; then
 * placeholder nodes become marker positions, labels and dots. The world index fixes the range of
 * stages to show, and setStageInfo assigns those stages marker indexes that the later steps look
 * up. Selecting a stage searches the links between markers and hands the path to the airship leg
 * by leg. Marker numbers start at 1 and array indexes at 0, hence the plus and minus ones
 * throughout.
 */
#include "WorldMap/KXWorldMapScrollable.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <queue>
#include <sstream>
#include <unordered_map>

#include "WorldMap/KXStageInfoLayer.h"
#include "WorldMap/KXWMConstants.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldMapAirShip.h"
#include "camp/KXStaticObject.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/EffectManager.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using engine::Size;

namespace {

constexpr const char* kDotImage = "doted_line_dot.png";
constexpr float kDotScale = 0.6f;
constexpr float kButtonImageScale = 0.35f;
constexpr float kButtonScale = 2.0f;
constexpr float kBubbleScale = 0.5f;
// Dot k of the path to marker n has the layout tag n * 100 + k, so marker 5 owns 501, 502 and so
// on.
constexpr int kDotStride = 100;
constexpr int kBatchZOrder = 2;
constexpr int kBubbleZOrder = 7;
constexpr int kArrowIndicatorZOrder = 1;

// Stars the world counts for a stage: a value the answer left out or sent out of range counts none.
int starsOf(const KXStageData& stage) {
    // A value of 4 or -1 gives 0, so such a stage also counts as not yet won for its button image,
    // its bubble and the ship's grade.
    return stage.star >= 0 && stage.star <= 3 ? stage.star : 0;
}

// An extra stage shows whether it is locked, a normal one whether it has stars. A locked normal
// stage needs no case here because its disabled button shows the locked image instead.
const char* buttonImage(const KXWorldMapStage& marker) {
    if (marker.extra) return marker.unlocked ? "map_pointer_extra.png" : "map_pointer_locked.png";
    return marker.stars == 0 ? "map_pointer.png" : "map_pointer_clear.png";
}

// The factor 0.65 is what the 0.35 scale leaves free: an image 100 wide is drawn 35 wide, and half
// of the remaining 65 gives a margin of 32.5 on each side. Changing kButtonImageScale means
// changing both factors too.
engine::Sprite* buttonSprite(const char* image) {
    engine::Sprite* sprite = KXUtil::sprite(image);
    const Size size = sprite->getContentSize();
    sprite->setScale(kButtonImageScale);
    // Centred in the item's box, which keeps the unscaled size.
    sprite->setPosition(Point(0.65f * size.width / 2.0f, 0.65f * size.height / 2.0f));
    return sprite;
}

// Adds the position of the direct parent only; scale, rotation and higher ancestors don't enter
// the sum. The placeholder layers must therefore be unscaled direct children of the world for the
// result to fit.
Point placeInWorld(const engine::Node* child) {
    const engine::Node* layer = child->getParent();
    return layer ? layer->getPosition() + child->getPosition() : child->getPosition();
}

}  // namespace

// ---- creation

KXWorldMapScrollable* KXWorldMapScrollable::create() {
    auto* layer = new KXWorldMapScrollable();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The only factory here that gives the layer an airship and a world index, both of which
// setStageInfo relies on. The markers are already filled when the layout call returns, since
// onNodeLoaded reads them during loading.
KXWorldMapScrollable* KXWorldMapScrollable::createWithIndex(KXWorldMap* worldMap, int world) {
    const char* layout = world == KXWMConstants::kWorld1 ? "WorldMap" : "WorldMap_2";
    auto* layer = dynamic_cast<KXWorldMapScrollable*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
    if (layer == nullptr) {
        engine::Log::info("world map: layout %s cannot be read", layout);
        return nullptr;
    }
    layer->setWorldMap(worldMap);
    layer->m_airShip = KXWorldMapAirShip::create();
    layer->addChild(layer->m_airShip, kAirShipZOrder);
    layer->setWorldIndex(world);
    return layer;
}

// Loads the first world's layout whatever the world, and leaves m_airShip null. Methods that use
// the ship, such as setStageInfo and searchPath, must not be called on this layer.
KXWorldMapScrollable* KXWorldMapScrollable::create(KXWorldMap* worldMap) {
    auto* layer = dynamic_cast<KXWorldMapScrollable*>(Tovin::LayoutLoader::createNodeByLayoutName("WorldMap"));
    if (layer != nullptr) layer->setWorldMap(worldMap);
    return layer;
}

// Each new layer overwrites the shared last touched map with the saved one and drops any pending
// next stage. Equal scale limits leave no room for zooming.
KXWorldMapScrollable::KXWorldMapScrollable() : KXScrollableLayer(kMarkerMenuZOrder) {
    lastTouchedMapId = KXSaveData::sharedData()->getLastTouchMapID();
    nextUnlockedStage = -1;
    setModeFlags(kModeHorizontal);
    m_minScale = 1.0f;
    m_maxScale = 1.0f;
}

// This class saves the last touched map only here, so a selection made on the map reaches the save
// data when the layer is destroyed.
KXWorldMapScrollable::~KXWorldMapScrollable() {
    KXSaveData::sharedData()->setLastTouchMapID(lastTouchedMapId);
}

// The textures go first, while the sprites that name them are still reachable through the bound
// members.
void KXWorldMapScrollable::onExit() {
    freeWorldTextures();
    KXScrollableLayer::onExit();
}

void KXWorldMapScrollable::freeWorldTextures() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const auto* group : {&m_backgrounds, &m_islands}) {
        for (engine::Sprite* sprite : *group) {
            // A layout may bind fewer than six backgrounds or islands, which leaves null entries
            // in the arrays.
            if (sprite == nullptr || sprite->getTexture() == nullptr) continue;
            cache->removeTexture(sprite->getTexture());
            KXUtil::removeTexture(sprite);
        }
    }
}

// ---- layout binding

engine::SEL_MenuHandler KXWorldMapScrollable::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    // Names are resolved only for this layer as target; anything else gets null.
    if (target != this) return nullptr;
    if (name == "tapNextWorld") return menu_selector(KXWorldMapScrollable::tapNextWorld);
    if (name == "tapPreviousWorld") return menu_selector(KXWorldMapScrollable::tapPreviousWorld);
    return nullptr;
}

// Matches the layout's names to members, trying the fixed layer names first and then the numbered
// sprites. Those names count from 1, so "background_1" lands in m_backgrounds[0] and "island_6" in
// m_islands[5]; a seventh would match nothing and return false.
bool KXWorldMapScrollable::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::Layer> layers[] = {{"effect_layer", &m_effectLayer},
                                                    {"buttons_layer", &m_buttonsLayer},
                                                    {"names_layer", &m_namesLayer},
                                                    {"dots_layer", &m_dotsLayer},
                                                    {"popup_layer", &m_popupLayer}};
    if (KX_BIND_LAYOUT_TABLE(layers, name, node)) return true;
    for (std::size_t i = 0; i < m_backgrounds.size(); ++i) {
        if (name == KXStringBuffer<24>("background_%zu", i + 1).c_str())
            return KX_BIND_LAYOUT_MEMBER(m_backgrounds[i], node);
        if (name == KXStringBuffer<24>("island_%zu", i + 1).c_str()) return KX_BIND_LAYOUT_MEMBER(m_islands[i], node);
    }
    if (name == "nextWorldMenu") return KX_BIND_LAYOUT_MEMBER(m_nextWorldMenu, node);
    if (name == "preWorldMenu") return KX_BIND_LAYOUT_MEMBER(m_previousWorldMenu, node);
    return false;
}

void KXWorldMapScrollable::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    setTouchEnabled(true);
    // The batch has to exist before readMarkers, which puts the dots into it.
    m_dotBatch = engine::SpriteBatchNode::create(kDotImage, kDotCapacity);
    if (m_dotBatch != nullptr) addChild(m_dotBatch, kBatchZOrder);
    readMarkers();
    // These two layers served only as coordinates, now copied into the markers. The names layer
    // stays because its labels are shown, and the popup layer because createUnlockPopup still
    // needs its placeholders.
    for (engine::Layer** layer : {&m_dotsLayer, &m_buttonsLayer}) {
        if (*layer != nullptr) (*layer)->removeFromParentAndCleanup(true);
        *layer = nullptr;
    }
}

// A marker counts when it has a name label, not when it has a button place. Stages later take
// indexes 0 to m_markerCount - 1 without gaps, so the labels need tags running from 1 without gaps
// as well.
void KXWorldMapScrollable::readMarkers() {
    m_markerCount = 0;
    for (int n = 1; n <= kMaxMarkers; ++n) {
        KXWorldMapStage& marker = m_markers[n - 1];
        marker.number = n;
        if (m_buttonsLayer != nullptr) {
            if (engine::Node* place = m_buttonsLayer->getChildByTag(n)) marker.position = placeInWorld(place);
        }
        if (m_namesLayer != nullptr) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(m_namesLayer->getChildByTag(n))) {
                marker.setNameLabel(label);
                ++m_markerCount;
            }
        }
        // Dots belong to the marker they lead to, so marker 1 has none.
        if (n < 2 || m_dotsLayer == nullptr) continue;
        for (int k = 1;; ++k) {
            engine::Node* place = m_dotsLayer->getChildByTag(n * kDotStride + k);
            // The first missing tag ends the path: with 501, 502 and 504 in the layout, the last
            // dot is never read.
            if (place == nullptr) break;
            engine::Sprite* dot = m_dotBatch != nullptr ? engine::Sprite::createWithTexture(m_dotBatch->getTexture())
                                                        : KXUtil::sprite(kDotImage);
            dot->setPosition(placeInWorld(place));
            dot->setScale(kDotScale);
            // Dots stay hidden until KXWorldMapStage::setLocked shows them for a playable stage.
            dot->setVisible(false);
            if (m_dotBatch != nullptr) {
                m_dotBatch->addChild(dot);
            } else {
                // Without a batch the dots become children of the world at the batch's own depth,
                // so they are drawn in the same place.
                addChild(dot, kBatchZOrder);
            }
            marker.addDot(dot);
        }
    }
}

void KXWorldMapScrollable::tapNextWorld(engine::Ref* /*sender*/) {
    if (m_worldMap != nullptr) m_worldMap->beginWorldMove(true);
}

void KXWorldMapScrollable::tapPreviousWorld(engine::Ref* /*sender*/) {
    if (m_worldMap != nullptr) m_worldMap->beginWorldMove(false);
}

// ---- the world

void KXWorldMapScrollable::setWorldIndex(int world) {
    // The bounds are stage ids that mapMapIDtoIndex uses to cut this world out of the whole tree,
    // so this call must come before setStageInfo.
    m_world = world;
    const KXWMConstants::MapBound bound = KXWMConstants::getMapBound(world);
    m_lowerBound = bound.lower;
    m_upperBound = bound.upper;
    m_widthScreens = kWorldScreens;
    // Effects load their textures in RGBA8888; the former pixel format is restored right after, so
    // that later loads are unaffected.
    KXTextureCache::saveAndSetCurrentPixelFormat(engine::PixelFormat::RGBA8888);
    addEffects();
    KXTextureCache::restoreCurrentPixelFormat();
}

void KXWorldMapScrollable::addEffects() {
    Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
    const auto place = [effects](const char* name, const Point& at, engine::Node* parent) {
        // A layout without an effect layer just goes without the effects meant for it.
        if (parent == nullptr) return;
        engine::Node* effect = effects->createEffect(name, true);
        effect->setPosition(at);
        parent->addChild(effect);
    };
    if (m_world == KXWMConstants::kWorld1) {
        const char* const clouds[] = {"Story_cloud_1", "Story_cyclone", "Story_cloud_2"};
        // One effect in the middle of each screen: x is 640, 1920 and 3200.
        for (int i = 0; i < 3; ++i) place(clouds[i], Point((i + 0.5f) * kScreenWidth, 360.0f), m_effectLayer);
    } else {
        place("Story_cloud_4_back", Point(640.0f, 360.0f), m_effectLayer);
        place("Story_cloud_4_front", Point(640.0f, 360.0f), this);
        place("Story_effect_5", Point(1920.0f, 360.0f), this);
    }
}

void KXWorldMapScrollable::setStageInfo(const KXStageSet& stages, const KXUnlockMap& unitUnlocks,
                                        const KXUnlockMap& buildingUnlocks) {
    // The order matters. The index map comes first because each later step finds its marker
    // through it, and readStages must fill stars, locks and the scroll limit before arrows,
    // bounds, buttons and bubbles are built from them.
    mapMapIDtoIndex(stages);
    readStages(stages);
    const KXStageData* shipStage = stages.find(kStarredShipStage);
    // The ship has grade 2 once stage 14 has at least one star, in whichever world is shown,
    // because the lookup uses the full set and not the markers.
    m_airShip->checkUpgrade(shipStage == nullptr || starsOf(*shipStage) == 0 ? 1 : 2);
    setupArrows();
    setupBounds();
    createButtons(stages);
    createUnlockPopup(stages, unitUnlocks, buildingUnlocks);
    scrollToStage(lastTouchedMapId);
    const int shipIndex = convertMapIDToIndex(lastTouchedMapId);
    // The last touched stage may lie in the other world and so have no marker here. The ship then
    // stands on the first marker, and scrollToStage has left the position alone.
    if (shipIndex >= 0) {
        setAirShipStage(shipIndex);
    } else if (!m_markerIndex.empty()) {
        setAirShipStage(0);
    }
    engine::Log::info("world map: world %d, %zu markers", m_world, m_markerIndex.size());
}

// The layers of the stage tree, breadth-first from the root: each stage goes into the layer after its parent's,
// an extra stage at the front of it. Of the stages waiting for a place, the first in set order goes next, as a
// scan that restarts after every placement would choose; the heap keeps that choice from costing a scan.
void KXWorldMapScrollable::mapMapIDtoIndex(const KXStageSet& stages) {
    m_markerIndex.clear();
    m_previousWorldExists = m_lowerBound != 0;
    m_nextWorldOpen = false;
    for (KXWorldMapStage& marker : m_markers) marker.clearStage();

    // Positions in this list record set order; the list points into the caller's set and is
    // dropped on return.
    std::vector<const KXStageData*> ordered;
    std::unordered_multimap<int, std::size_t> children;  // parent id -> set position
    const KXStageData* root = nullptr;
    std::size_t rootPosition = 0;
    for (const KXStageData& stage : stages) {
        // The first stage without a parent is the root. A stage whose chain of parents doesn't
        // reach it is never released below and gets no marker.
        if (root == nullptr && stage.parentId == 0) {
            root = &stage;
            rootPosition = ordered.size();
        }
        children.emplace(stage.parentId, ordered.size());
        ordered.push_back(&stage);
    }
    if (root == nullptr) return;

    Layering layers(1, std::vector<const KXStageData*>{root});
    std::unordered_map<int, std::size_t> layerOf{{root->id, 0}};
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> waiting;
    const auto release = [&](int parentId) {
        const auto range = children.equal_range(parentId);
        for (auto child = range.first; child != range.second; ++child) {
            if (child->second != rootPosition) waiting.push(child->second);
        }
    };
    release(root->id);
    // For example, let the set order be 1, 3 (parent 2), 2 and 4 (both parent 1). Releasing 1
    // makes 2 and 4 wait; 2 is taken and releases 3, which precedes 4 in the set and is taken
    // next. The layers still come out as 1, then 2 and 4, then 3, since each layer follows from
    // the parent's.
    while (!waiting.empty()) {
        const KXStageData* stage = ordered[waiting.top()];
        waiting.pop();
        // A second entry with an id already placed is skipped, which also ends any loop in the
        // parent ids.
        if (layerOf.count(stage->id) != 0) continue;
        const std::size_t layer = layerOf.at(stage->parentId) + 1;
        // The parent's layer exists already, so at most one new layer is needed.
        if (layer == layers.size()) layers.emplace_back();
        std::vector<const KXStageData*>& row = layers[layer];
        if (stage->extra) {
            row.insert(row.begin(), stage);
        } else {
            row.push_back(stage);
        }
        layerOf.emplace(stage->id, layer);
        release(stage->id);
    }

    // Walks the layers in order and numbers only this world's stretch. With bounds 0 and 30, the
    // root opens it and the normal stage whose parent is 30 closes it. An extra child of 30 stands
    // in front of that stage in its row, so it still gets a marker here, while the following
    // world, opening at the normal stage, leaves it out.
    bool open = false;
    int next = 0;
    for (const std::vector<const KXStageData*>& row : layers) {
        for (const KXStageData* stage : row) {
            if (!stage->extra && stage->parentId == m_lowerBound) open = true;
            if (!stage->extra && stage->parentId == m_upperBound) {
                open = false;
                // The arrow to the next world depends on the first stage beyond the bound being
                // playable, not on stars in this one.
                if (stage->canPlay) m_nextWorldOpen = true;
            }
            // Stages beyond the number of labelled markers get no index, and the other methods
            // skip them.
            if (open && next < m_markerCount) m_markerIndex.emplace(stage->id, next++);
        }
    }
    linkMarkers(stages);
}

void KXWorldMapScrollable::linkMarkers(const KXStageSet& stages) {
    for (const KXStageData& stage : stages) {
        const int own = convertMapIDToIndex(stage.id);
        const int parent = convertMapIDToIndex(stage.parentId);
        // The first stage of a world has its parent outside the index map, so no link leaves the
        // world. The two calls below store each link in both directions, which lets searchPath run
        // backwards too.
        if (own < 0 || parent < 0) continue;
        m_markers[own].addLink(m_markers[parent].number);
        m_markers[parent].addLink(m_markers[own].number);
    }
}

int KXWorldMapScrollable::convertMapIDToIndex(int stageId) const {
    if (stageId <= 0) return -1;
    const auto found = m_markerIndex.find(stageId);
    return found == m_markerIndex.end() ? -1 : found->second;
}

KXWorldMapStage* KXWorldMapScrollable::markerOf(int stageId) {
    const int index = convertMapIDToIndex(stageId);
    return index < 0 ? nullptr : &m_markers[index];
}

void KXWorldMapScrollable::readStages(const KXStageSet& stages) {
    m_starsWon = 0;
    m_starsPossible = 0;
    m_largestUnlocked = 0;
    m_largestUnlockedNormal = 0;
    m_scrollLimitMarker = 0;
    for (const KXStageData& stage : stages) {
        KXWorldMapStage* marker = markerOf(stage.id);
        if (marker == nullptr) continue;
        marker->setStageInfo(stage);
        // Must follow setStageInfo, which stores the star value as it was sent; this replaces it
        // with the checked one.
        marker->stars = starsOf(stage);
        m_starsPossible += 3;
        m_starsWon += marker->stars;
        if (!marker->unlocked) continue;
        m_largestUnlocked = std::max(m_largestUnlocked, marker->number);
        if (!marker->extra) m_largestUnlockedNormal = std::max(m_largestUnlockedNormal, marker->number);
        // Looks ten markers past each unlocked one, capped at the last: of 30 markers, number 12
        // gives 22 and number 25 gives 30. The candidate furthest right wins by x, because a
        // higher number need not lie further right.
        const int candidate = std::min(m_markerCount, marker->number + kScrollLookAhead);
        if (candidate < 1) continue;
        if (m_scrollLimitMarker == 0 ||
            m_markers[candidate - 1].position.x > m_markers[m_scrollLimitMarker - 1].position.x) {
            m_scrollLimitMarker = candidate;
        }
    }
}

void KXWorldMapScrollable::setupArrows() {
    const struct {
        engine::MenuItem** item;
        bool shown;
        const char* image;
        int direction;
    } arrows[] = {{&m_previousWorldMenu, m_previousWorldExists, "to_previous_stage.png", KXIndicator::kLeft},
                  {&m_nextWorldMenu, m_nextWorldOpen, "to_next_stage.png", KXIndicator::kRight}};
    // The table holds the addresses of the members, so removing an item can also null its member.
    // The getters then return null for a hidden arrow.
    for (const auto& arrow : arrows) {
        engine::MenuItem* item = *arrow.item;
        if (item == nullptr) continue;
        if (!arrow.shown) {
            item->removeFromParentAndCleanup(true);
            *arrow.item = nullptr;
            continue;
        }
        if (KXIndicator* indicator = KXIndicator::createWithFileName(arrow.image, arrow.direction)) {
            indicator->setPosition(KXUtil::calcPositionInNode(item, 0.5f));
            item->addChild(indicator, kArrowIndicatorZOrder);
            indicator->run();
        }
    }
}

void KXWorldMapScrollable::setupBounds() {
    float width = m_widthScreens * kScreenWidth;
    // Full width is 3 * 1280 = 3840. While more than ten markers lie beyond the highest unlocked
    // one, scrolling ends 100 past the limit marker: x = 1500 gives 1600, and x = 900 gives 1280,
    // as one screen is the minimum.
    if (m_largestUnlocked + kScrollLookAhead < m_markerCount && m_scrollLimitMarker > 0) {
        width = std::max(kScreenWidth, m_markers[m_scrollLimitMarker - 1].position.x + 100.0f);
    }
    const float margin = getOffsetY() * getInverseRootScale();
    float y = -pvpButtonHeight;
    float height = 720.0f + pvpButtonHeight;
    // The bounds always reach at least 47 below the 720 high map. With a margin of 40, y is -(47 +
    // 16.5) = -63.5 and the height 800. At 2 * margin = 47 both cases give -47 and 767, so there
    // is no jump between them.
    if (2.0f * margin >= pvpButtonHeight) {
        y = -(pvpButtonHeight + (2.0f * margin - pvpButtonHeight) / 2.0f);
        height = 2.0f * margin + 720.0f;
    }
    setBounds(engine::Rect(0.0f, y, width, height));
}

void KXWorldMapScrollable::createButtons(const KXStageSet& stages) {
    for (const KXStageData& stage : stages) {
        KXWorldMapStage* marker = markerOf(stage.id);
        if (marker == nullptr) continue;
        const char* image = buttonImage(*marker);
        KXMenuItemSpriteWorldStage* button = KXMenuItemSpriteWorldStage::create(
            buttonSprite(image), buttonSprite(image), buttonSprite("map_pointer_locked.png"), m_worldMap,
            menu_selector(KXWorldMap::pushStageIcon));
        if (button == nullptr) continue;
        button->setPosition(marker->position);
        button->setScale(kButtonScale);
        // A locked extra stage stays tappable, unlike a locked normal one.
        button->setEnabled(marker->extra || marker->unlocked);
        // Points into the marker, not to a copy. That holds while this layer lives because
        // m_markers is a fixed array, but clearStage resets the value behind the pointer to 0.
        button->setUserData(&marker->stageId);
        button->setTag(stage.id);
        getDefaultMenu()->addChild(button);
        marker->setButton(button);
    }
}

void KXWorldMapScrollable::createUnlockPopup(const KXStageSet& stages, const KXUnlockMap& unitUnlocks,
                                             const KXUnlockMap& buildingUnlocks) {
    // The layer is removed at the end, so a later call stops here.
    if (m_popupLayer == nullptr) return;
    const bool sheetCached = engine::TextureCache::getInstance()->textureForKey("unit_icons_default.png") != nullptr;
    // The icon sheet must be loaded before the sprites below are made. It is dropped at the end
    // only if this call loaded it, so a sheet that was already cached stays.
    if (!sheetCached) KXTextureCache::loadCache(KXTextureCache::UnitIconsDefault);
    const auto placeBubble = [this](const KXUnlockData& unlock, engine::Sprite* bubble) {
        const int index = convertMapIDToIndex(unlock.stageId);
        // Only a stage on this world that has no stars yet advertises its unlock.
        if (index < 0 || m_markers[index].stars != 0) return false;
        // Popup placeholders are tagged with marker numbers, hence index + 1.
        engine::Node* place = m_popupLayer->getChildByTag(index + 1);
        if (place == nullptr) return false;
        bubble->setScale(kBubbleScale);
        bubble->setPosition(placeInWorld(place));
        addChild(bubble, kBubbleZOrder);
        m_markers[index].setBubble(bubble);
        return true;
    };
    for (const KXStageData& stage : stages) {
        const auto unit = unitUnlocks.find(stage.id);
        if (unit != unitUnlocks.end()) {
            placeBubble(unit->second,
                        KXUtil::sprite(KXStringBuffer<32>("unit_icon_%d.png", unit->second.typeId).c_str()));
        }
        const auto building = buildingUnlocks.find(stage.id);
        if (building == buildingUnlocks.end()) continue;
        engine::Sprite* bubble = KXUtil::sprite("unit_icon_0.png");
        // The preview is built only once its bubble has a place, because the bubble becomes its
        // parent.
        if (!placeBubble(building->second, bubble)) continue;
        if (KXStaticObject* object = KXStageInfoLayer::createBuildingPreview(building->second)) {
            object->setPosition(KXUtil::calcPositionInNode(bubble, 0.5f));
            bubble->addChild(object);
        }
    }
    if (!sheetCached) KXTextureCache::removeCache(KXTextureCache::UnitIconsDefault);
    m_popupLayer->removeFromParentAndCleanup(true);
    m_popupLayer = nullptr;
}

// ---- selection and the airship

void KXWorldMapScrollable::scrollToStage(int stageId) {
    const int index = convertMapIDToIndex(stageId);
    if (index < 0) return;
    // Brings the marker to the middle of the 1280 wide view: a marker at x = 2000 needs the layer
    // at -1360. The height is kept.
    setPosition(Point(640.0f - m_markers[index].position.x, getPositionY()));
}

void KXWorldMapScrollable::setAirShipStage(int markerIndex) {
    if (markerIndex < 0 || markerIndex >= kMaxMarkers) return;
    // Drops queued legs first, so that an earlier flight doesn't go on from the new marker.
    m_airShip->clearMovePoint();
    m_airShip->setAirShipStage(m_markers[markerIndex]);
}

void KXWorldMapScrollable::setAirShipStage(const std::vector<int>& path, bool animate) {
    if (path.empty()) return;
    if (!animate) {
        m_airShip->setAirShipStage(m_markers[path.back() - 1]);
        return;
    }
    m_airShip->clearMovePoint();
    // Each neighbouring pair becomes one leg: the path 3, 4, 7 queues 3 to 4 and 4 to 7. A path of
    // one marker queues none.
    for (std::size_t i = 1; i < path.size(); ++i) {
        m_airShip->pushMovePoint(m_markers[path[i - 1] - 1], m_markers[path[i] - 1]);
    }
    m_airShip->beginMoveAnimation();
}

// Breadth-first search over whole paths, so the first one to reach the target has the fewest legs.
// With links 1-2, 2-3 and 2-4, going from 1 to 4 extends [1] to [1,2], then to [1,2,3] and
// [1,2,4]. A ship already at the target gives a path of one marker.
std::vector<int> KXWorldMapScrollable::searchPath(int targetNumber) const {
    const int start = m_airShip->getCurrentStage();
    if (start < 1 || start > kMaxMarkers || targetNumber < 1 || targetNumber > kMaxMarkers) return {};
    std::array<bool, kMaxMarkers + 1> visited{};
    std::deque<std::vector<int>> paths{{start}};
    while (!paths.empty()) {
        std::vector<int> path = std::move(paths.front());
        paths.pop_front();
        const int end = path.back();
        if (end == targetNumber) return path;
        // Markers are marked when taken out, not when queued, so one can wait at the end of
        // several paths; the later ones are dropped here.
        if (visited[end]) continue;
        visited[end] = true;
        for (int neighbour : m_markers[end - 1].getLinks()) {
            if (visited[neighbour]) continue;
            std::vector<int> longer = path;
            longer.push_back(neighbour);
            paths.push_back(std::move(longer));
        }
    }
    return {};
}

void KXWorldMapScrollable::selectStage(int stageId) {
    const int index = convertMapIDToIndex(stageId);
    if (index < 0) return;
    // Searched from the ship's current marker, so this has to happen before the ship is given its
    // new path.
    const std::vector<int> path = searchPath(m_markers[index].number);
    std::ostringstream shown;
    for (int number : path) shown << (shown.tellp() > 0 ? "," : "") << m_markers[number - 1].stageId;
    engine::Log::info("world map: stage %d, airship path %s", stageId, path.empty() ? "none" : shown.str().c_str());
    setAirShipStage(path, true);
    // The choice is recorded even when no path was found and the ship stays where it is.
    lastTouchedMapId = stageId;
    nextUnlockedStage = -1;
    // Notes the stage at the next marker index, but only if it is still locked and the world map's
    // set contains it. An unused marker has stage id 0 and leaves the value at -1.
    if (index + 1 < m_markerCount) {
        const KXWorldMapStage& following = m_markers[index + 1];
        if (following.stageId != 0 && !following.unlocked && m_worldMap != nullptr &&
            m_worldMap->getStages().contains(following.stageId)) {
            nextUnlockedStage = following.stageId;
        }
    }
}
