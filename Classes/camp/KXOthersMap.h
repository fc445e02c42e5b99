#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "camp/KXScrollableLayer.h"
#include "camp/KXTileMenuView.h"
#include "core/KXApi.h"
#include "core/KXBuildingType.h"
#include "core/KXCharacterType.h"
#include "core/KXTileData.h"
#include "shell/KXUILayerManager.h"

class KXArmyCamp;
class KXCityHero;
class KXHeroCamp;
class KXNetwork;
class KXStaticObject;
class KXTileMap;
class KXWall;
namespace Tovin {
class HeroData;
}
namespace engine {
class Dictionary;
class Sprite;
}  // namespace engine

// Another player's camp, read-only: the same building classes as the home camp on a tile grid of its own, never
// registered with the scheduler, the builders or the server. A tap asks the parent for the building's menu.
class KXOthersMap : public KXScrollableLayer {
public:
    static constexpr int kWallType = KXBuildingType::kWall;
    static constexpr int kWeedsType = KXTileData::kWeedType;

    static KXOthersMap* create();
    ~KXOthersMap() override;

    void defferredInit(engine::Dictionary* answer);
    void loadTile(engine::Dictionary* entry);
    void loadTile(engine::Dictionary* entry, int type);
    void loadCharacter(int type, int count);
    void updateWallDirection(KXWall* wall);
    void openTileMenu(KXStaticObject* building);

    void onTouchesBegan(engine::Set* touches) override;
    void onTouchesEnded(engine::Set* touches) override;
    void onTouchesCancelled(engine::Set* touches) override;

    KXTileMap* getTileMap() const { return m_tileMap; }
    // The building whose footprint covers the cell; null when none.
    KXStaticObject* buildingAt(int x, int y) const;
    const std::vector<KXArmyCamp*>& getArmyCamps() const { return m_armyCamps; }
    std::size_t getHeroCount() const { return m_heroes.size(); }
    // The visited player's hero of that id; null when none.
    const Tovin::HeroData* getHero(const std::string& heroId) const;
    // The hero figures shown, one per camp that got a hero.
    const std::vector<KXCityHero*>& getHeroFigures() const { return m_heroFigures; }
    KXStaticObject* getHighlighted() const { return m_highlighted; }

private:
    KXOthersMap();
    bool init() override;
    void loadHeroes(engine::Array* heroes);
    void strollHeroes(float dt);
    engine::Point touchTile(engine::Touch* touch) const;

    KXTileMap* m_tileMap = nullptr;  // a child
    std::vector<KXArmyCamp*> m_armyCamps;
    std::unordered_map<int, KXStaticObject*> m_buildings;  // by anchor index; children of the grid
    std::unordered_map<int, int> m_cells;                  // footprint cell -> anchor index
    std::vector<KXStaticObject*> m_heroCamps;
    std::vector<KXCityHero*> m_heroFigures;  // children of the grid
    engine::Point m_touchTile;
    KXStaticObject* m_highlighted = nullptr;
    std::vector<std::unique_ptr<Tovin::HeroData>> m_heroes;
    int m_housingCosts[KXCharacterType::kLastUnit + 1] = {};
    int m_labGrades[KXCharacterType::kLastUnit + 1] = {};
};

// The screen of another player's camp: fetches that player's data, shows their name, level and trophies over
// the camp, and always offers the way home.
class KXOthersMapLayer : public KXUILayer, public KXTileInfoWindowOwner {
public:
    static constexpr int kLayerPriority = -100;
    static constexpr int kHomeButtonTag = 100;
    static constexpr int kLoadingPriority = -777;

    static KXOthersMapLayer* create(const std::string& userId);
    static void replaceScene(const std::string& userId);
    ~KXOthersMapLayer() override;

    void backToMainLayer(engine::Ref* sender = nullptr);
    void replaceToMain(float dt);
    void openMenu(KXStaticObject* building);
    void openInfoWindow(KXStaticObject* building) override;
    void receiveSResponseForGetOtherUserData(KXNetwork* client, KXApi::ResponseData* response);
    void defferredInit(engine::Dictionary* answer);

    void onEnter() override;
    void onExit() override;
    void enableLayer() override;
    void disableLayer() override;

    KXOthersMap* getOthersMap() const { return m_map; }
    KXTileMenuInfoView* getInfoView() const { return m_infoView; }
    KXUILayerManager* getUIManager() { return &m_uiManager; }
    bool isLeaving() const { return m_leaving; }
    engine::Node* getLevelLabel() const { return m_levelLabel; }

private:
    KXOthersMapLayer() : KXUILayer(kLayerPriority, kDefaultMenuZOrder) {}
    bool initWithUserId(const std::string& userId);
    void addHomeButton();
    void openHeroStatus(KXHeroCamp* camp);
    void addPlayerPlate(int level, const std::string& name, int cup);
    void onBackKey(engine::Ref* sender);

    KXOthersMap* m_map = nullptr;              // a child
    KXTileMenuInfoView* m_infoView = nullptr;  // a child
    engine::Node* m_levelLabel = nullptr;
    KXUILayerManager m_uiManager;
    int m_requestSequence = 0;
    bool m_leaving = false;
};
