#pragma once

#include <map>
#include <string>
#include <vector>

#include "camp/KXBaseCampTouchResponder.h"
#include "camp/KXScrollableLayer.h"
#include "camp/KXTileMap.h"

namespace engine {
class Array;
class Dictionary;
class Touch;
}  // namespace engine

class KXEditedTile;
class KXMapObject;
class KXSelectedTile;
class KXSettingTile;
class KXStaticObject;
class KXTileEventScheduler;
class KXWallEditedTile;

// The player's camp: the tile map holding every building, the registry of buildings by anchor index, the
// scheduler of their timers, the edit overlays and the responder that turns touches into selection or scrolling.
// The registry, the occupancy cells and the scheduler always hold the same buildings.
class KXBaseCampMap : public KXScrollableLayer {
public:
    enum Mode { kModeDefault = 0, kModeMoving = 1, kModeSetting = 2, kModeSelected = 3 };
    static constexpr int kMenuZOrder = 100;
    static constexpr int kOverlayZOrder = 100;
    static constexpr int kMoveActionTag = 11;
    static constexpr float kSchedulerInterval = 0.05f;
    // How far from the centre tile a free spot is looked for.
    static constexpr int kSearchRadius = 38;

    static KXBaseCampMap* create();
    ~KXBaseCampMap() override;

    KXTileMap* getTileMap() const { return m_tileMap; }
    KXTileEventScheduler* getScheduler() const { return m_scheduler; }
    int getMode() const { return m_mode; }
    bool isMenuOnly() const { return m_menuOnly; }
    KXEditedTile* getEditedTile() const { return m_editedTile; }
    KXSettingTile* getSettingTile() const { return m_settingTile; }
    KXSelectedTile* getSelectedTile() const { return m_selectedTile; }
    KXWallEditedTile* getWallEditedTile() const { return m_wallEditedTile; }
    KXBaseCampTouchResponder* getCurrentResponder() const { return m_responder; }
    KXBaseCampTouchResponder* getDefaultResponder() const { return m_defaultResponder; }
    std::size_t getBuildingCount() const { return m_buildings.size(); }
    const std::map<int, KXStaticObject*>& getBuildings() const { return m_buildings; }

    // Modes.
    void setDefaultMode();
    virtual void setSettingMode(int type, KXTileCoord tile);
    virtual void setHeroSettingMode(int type, KXTileCoord tile, const std::string& heroId);
    // menuEntry 0 picks the building up to move it, with its menu. Any other opens only its menu, pointing the
    // player at that entry (a menu bit) and holding the camp still.
    virtual void setMovingMode(int x, int y, int menuEntry);
    virtual void setWallEditMode(KXStaticObject* endPlus, KXStaticObject* endMinus, KXStaticObject* wall);
    void rotateWall();
    void moveToTargetTile();

    // Placement. addStaticObject answers the anchor index, or 0 when the footprint is not free.
    int addStaticObject(KXStaticObject* building, int x, int y);
    int addStaticObject(KXStaticObject* building, KXTileCoord tile) {
        return addStaticObject(building, tile.x, tile.y);
    }
    void removeStaticObject(int anchorIndex);
    void removeStaticObjectFromMap(int anchorIndex);
    void addMovingObject(KXMapObject* object, int x, int y);
    void addMovingObject(KXMapObject* object, KXTileCoord tile) { addMovingObject(object, tile.x, tile.y); }

    // Queries.
    bool isEmptyForStaticObject(int w, int h, KXTileCoord tile, int ignoreIndex) const;
    bool isEmptyForStaticObject(const KXStaticObject* building, KXTileCoord tile, int ignoreIndex) const;
    bool isEmptyForStaticObject(const KXStaticObject* building, int x, int y, int ignoreIndex) const;
    bool isAbleBuildStaticObject(int type, int grade, int x, int y) const;
    KXTileCoord findClosestEmptyTile(int w, int h) const;
    KXStaticObject* getStaticObjectFromTileCoordinate(int x, int y, int* anchorIndex) const;
    KXStaticObject* getStaticObjectFromTileCoordinate(KXTileCoord tile, int* anchorIndex) const {
        return getStaticObjectFromTileCoordinate(tile.x, tile.y, anchorIndex);
    }
    KXStaticObject* getObjectByBuildingType(int type) const;
    engine::Point getPositionAt(int x, int y) const { return m_tileMap->getPositionAt(x, y); }

    // Conversions from the screen into the tile map.
    engine::Point convertToTileMapSpace(const engine::Point& point) const;
    engine::Point convertToTileMapSpace(engine::Touch* touch) const;
    KXTileCoord convertToTileCoordinate(const engine::Point& point) const;
    KXTileCoord convertToTileCoordinate(engine::Touch* touch) const;

    void hideGrass(int x, int y);
    void showGrass(int x, int y);

    bool reRegisterEventScheduler(KXStaticObject* building);
    void removeFromEventScheduler(KXStaticObject* building);
    void territoryFadeout();

    // The camp part of the user-data answer.
    bool loadSaveData(engine::Dictionary* answer);
    bool setupTileWithTileDictionary(engine::Dictionary* entry, bool broken);
    // True when the entry's id is in the sorted list, which then loses it.
    static bool isBuildingDestroyed(std::vector<std::string>& destroyedIds, engine::Dictionary* entry);

    // The pan-and-zoom behaviour, for the responders.
    void scrollBegan(engine::Set* touches) { KXScrollableLayer::onTouchesBegan(touches); }
    void scrollMoved(engine::Set* touches) { KXScrollableLayer::onTouchesMoved(touches); }
    void scrollCancelled(engine::Set* touches) { KXScrollableLayer::onTouchesCancelled(touches); }
    void scrollEnded(engine::Set* touches) { KXScrollableLayer::onTouchesEnded(touches); }

    void createMainMenu() {}

    void enableLayer() override;
    void disableLayer() override;
    void onTouchesBegan(engine::Set* touches) override;
    void onTouchesMoved(engine::Set* touches) override;
    void onTouchesEnded(engine::Set* touches) override;
    void onTouchesCancelled(engine::Set* touches) override;
    void onEnter() override;
    void onExit() override;

protected:
    KXBaseCampMap();
    bool init() override;
    // The placing overlay; a camp with its own placing rules makes its own.
    virtual KXSettingTile* createSettingTile();

private:
    static bool hasTerritory(const KXStaticObject* building);
    void closeBuildingMenu() const;
    void applyDestroyedList(engine::Dictionary* answer, std::vector<std::string>& destroyed) const;
    void applyBuildings(engine::Array* entries, std::vector<std::string>& destroyed, bool walls);
    void applyWeeds(engine::Array* entries);
    void resumeBuildingTime(KXStaticObject* building, engine::Dictionary* entry);

protected:
    int m_mode = kModeDefault;
    bool m_menuOnly = false;
    KXTileMap* m_tileMap = nullptr;               // a child
    KXTileEventScheduler* m_scheduler = nullptr;  // a hidden child
    std::map<int, KXStaticObject*> m_buildings;   // retained, by anchor index
    std::vector<KXStaticObject*> m_underConstruction;
    KXBaseCampTouchResponder* m_defaultResponder = nullptr;  // owned
    KXBaseCampTouchResponder* m_responder = nullptr;
    KXEditedTile* m_editedTile = nullptr;  // children of the tile map
    KXSettingTile* m_settingTile = nullptr;
    KXSelectedTile* m_selectedTile = nullptr;
    KXWallEditedTile* m_wallEditedTile = nullptr;
};
