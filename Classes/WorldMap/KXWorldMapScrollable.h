#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "WorldMap/KXStageData.h"
#include "WorldMap/KXWorldMapStage.h"
#include "camp/KXScrollableLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

class KXWorldMap;
class KXWorldMapAirShip;
namespace engine {
class Layer;
class MenuItem;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

// The drawn world of one island group: a layout of three screens' width that scrolls sideways, with the stage
// markers, the dotted paths between them, the unlock bubbles, the airship and the arrows to the other world.
class KXWorldMapScrollable : public KXScrollableLayer,
                             public engine::LayoutNodeLoadedListener,
                             public engine::LayoutSelectorResolver,
                             public engine::LayoutMemberAssigner {
public:
    static constexpr int kMaxMarkers = 100;
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kWorldScreens = 3.0f;
    static constexpr int kDotCapacity = 29;
    static constexpr int kScrollLookAhead = 10;
    static constexpr int kAirShipZOrder = 6;
    static constexpr int kStarredShipStage = 14;
    static constexpr int kMarkerMenuZOrder = 5;

    // Process-wide: the stage a won battle opened (-1 for none) and the map the player last looked at. The
    // story battle writes both; the next world map reads them.
    static inline int nextUnlockedStage = -1;
    static inline int lastTouchedMapId = 1;
    static constexpr float pvpButtonHeight = 47.0f;

    // The world's layout ("WorldMap" for world 1, "WorldMap_2" otherwise) for the world map; null when the
    // layout cannot be read.
    static KXWorldMapScrollable* createWithIndex(KXWorldMap* worldMap, int world);
    // The layout's own class: what the layout reader makes.
    static KXWorldMapScrollable* create();
    static KXWorldMapScrollable* create(KXWorldMap* worldMap);

    KXWorldMapScrollable();
    ~KXWorldMapScrollable() override;

    void onExit() override;

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    void setWorldIndex(int world);
    void setStageInfo(const KXStageSet& stages, const KXUnlockMap& unitUnlocks, const KXUnlockMap& buildingUnlocks);
    void selectStage(int stageId);
    void scrollToStage(int stageId);
    // The marker index of the stage, -1 for an id that is not positive or has no marker.
    int convertMapIDToIndex(int stageId) const;
    void setAirShipStage(int markerIndex);
    // The path is of marker numbers, from the airship's marker to the target.
    void setAirShipStage(const std::vector<int>& path, bool animate);
    // Marker numbers from the airship's marker to the target's, over the links; empty when none joins them.
    std::vector<int> searchPath(int targetNumber) const;

    // The unlock animation exists but no caller starts it yet.
    void lockStage(int /*stageId*/) {}
    void unlockStage(int /*stageId*/) {}
    void finishUnlockAnimation() {}

    void tapNextWorld(engine::Ref* sender);
    void tapPreviousWorld(engine::Ref* sender);

    int getWorldIndex() const { return m_world; }
    int getMarkerCount() const { return m_markerCount; }
    const KXWorldMapStage& getMarker(int index) const { return m_markers[index]; }
    KXWorldMapAirShip* getAirShip() const { return m_airShip; }
    int getStarsWon() const { return m_starsWon; }
    int getStarsPossible() const { return m_starsPossible; }
    bool hasPreviousWorld() const { return m_previousWorldExists; }
    bool isNextWorldOpen() const { return m_nextWorldOpen; }
    engine::MenuItem* getNextWorldMenu() const { return m_nextWorldMenu; }
    engine::MenuItem* getPreviousWorldMenu() const { return m_previousWorldMenu; }
    int getLargestUnlockedNumber() const { return m_largestUnlocked; }

private:
    using Layering = std::vector<std::vector<const KXStageData*>>;
    void setWorldMap(KXWorldMap* worldMap) { m_worldMap = worldMap; }
    void addEffects();
    void readMarkers();
    void mapMapIDtoIndex(const KXStageSet& stages);
    void linkMarkers(const KXStageSet& stages);
    void readStages(const KXStageSet& stages);
    void setupArrows();
    void setupBounds();
    void createButtons(const KXStageSet& stages);
    void createUnlockPopup(const KXStageSet& stages, const KXUnlockMap& unitUnlocks,
                           const KXUnlockMap& buildingUnlocks);
    KXWorldMapStage* markerOf(int stageId);
    void freeWorldTextures();

    KXWorldMap* m_worldMap = nullptr;  // the owner
    int m_world = 0;
    int m_lowerBound = 0;
    int m_upperBound = 30;
    float m_widthScreens = kWorldScreens;

    engine::Layer* m_effectLayer = nullptr;
    engine::Layer* m_buttonsLayer = nullptr;
    engine::Layer* m_namesLayer = nullptr;
    engine::Layer* m_dotsLayer = nullptr;
    engine::Layer* m_popupLayer = nullptr;
    std::array<engine::Sprite*, 6> m_backgrounds{};
    std::array<engine::Sprite*, 6> m_islands{};
    engine::MenuItem* m_nextWorldMenu = nullptr;
    engine::MenuItem* m_previousWorldMenu = nullptr;
    engine::SpriteBatchNode* m_dotBatch = nullptr;

    std::array<KXWorldMapStage, kMaxMarkers> m_markers;
    int m_markerCount = 0;
    // Stage id to marker index, only for the stages that have a marker.
    std::map<int, int> m_markerIndex;
    bool m_previousWorldExists = false;
    bool m_nextWorldOpen = false;
    int m_largestUnlocked = 0;
    int m_largestUnlockedNormal = 0;
    int m_scrollLimitMarker = 0;
    int m_starsWon = 0;
    int m_starsPossible = 0;
    KXWorldMapAirShip* m_airShip = nullptr;
};

KX_LAYOUT_LOADER(KXWorldMapScrollableLoader, KXWorldMapScrollable, engine::LayerLoader)
