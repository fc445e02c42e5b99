#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleUnit.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXPathFinder.h"

class KXBattleBuilding;
class KXBattleEventScheduler;
class KXBattleState;

// What the battle screens do with a drop on the field: a point on the map in map pixels.
class KXBattleMapTouchProtocol {
public:
    virtual ~KXBattleMapTouchProtocol() = default;
    virtual void onBattleMapTouchEnd(int x, int y) = 0;
};

// The battle field's logic: the factory and owner of every battle unit and bullet, the camp's placement, its
// tile geometry and path costs, and the turn engine that steps them. It is a plain class so that the simulator
// runs it alone; the drawn field (the scroll layer with the tile map) owns one and forwards to it.
class KXBattleMap : public KXBattleFieldProtocol {
public:
    // The drawn field: the map under a building follows its view hiding and showing.
    class DrawingProtocol {
    public:
        virtual ~DrawingProtocol() = default;
        virtual void drawBuildingHidden(KXBattleBuilding* building, bool hidden) = 0;
    };

    static constexpr int kWallCost = 1800;
    static constexpr int kValidLowest = 3;
    static constexpr int kValidHighest = 47;
    static constexpr int kMaxHiddenTypes = 3;

    explicit KXBattleMap(KXBattleState& state);
    ~KXBattleMap() override;
    KXBattleMap(const KXBattleMap&) = delete;
    KXBattleMap& operator=(const KXBattleMap&) = delete;

    // Places the battle state's camp: buildings, walls, wall clusters and defending heroes.
    bool init();

    bool addStaticObject(KXBattleBuilding* building, int x, int y);
    void addMovingObject(KXBattleMoveUnit* unit, const KXVec2& point);
    KXBattleMoveUnit* addCharacterUnit(int type, int grade, bool defender, const KXVec2& position) override;
    KXBattleMoveUnit* addHeroUnit(int typeId, int level, int skillLevel, int campLevel, bool defender,
                                  const KXVec2& position) override;
    KXBattleMagic* addCardUnit(int typeId, int level, int x, int y) override;
    void addHeroSkill(KXBattleMagic* magic, const KXVec2& position) override;
    void addAttackObject(KXBattleBullet* bullet) override;
    void clearAttackShot(bool all) override;
    KXBattleUnitViewProtocol* createBulletView(KXBattleBullet& bullet) override;
    KXBattleUnitViewProtocol* createUnitView(KXBattleUnit& unit) override;

    KXVec2 getPositionAt(int x, int y) const override;
    KXVec2 getPositionAt(const KXiVec2& tile) const { return getPositionAt(tile.x, tile.y); }
    KXVec2 convertToTileCoordinate(const KXVec2& point) const override;
    bool isValidTileCoord(int x, int y) const override;
    KXPathFinder& getPathFinder() override { return m_paths; }

    // Records the cards that cast themselves at the start as card inputs at turn 0 and tile (0, 0); an attack
    // card counts one use. The type ids go to cast for the decks asked for.
    void invokeAutomaticMagicCard(std::vector<int>& cast, bool listDefence, bool listAttack);

    // The logic only keeps which buildings are hidden; the drawn field, when there is one, shows it.
    void hideBuilding(KXBattleBuilding* building) override;
    void showBuilding(KXBattleBuilding* building) override;
    void setDrawing(DrawingProtocol* drawing) { m_drawing = drawing; }
    const std::vector<KXBattleBuilding*>& getHiddenBuildings() const { return m_hiddenBuildings; }
    const std::vector<int>& getHiddenTypes() const { return m_hiddenTypes; }

    void setTouchReceiver(KXBattleMapTouchProtocol* receiver) { m_receiver = receiver; }
    void generateCharacterUnit(float x, float y);

    KXBattleState& getState() { return m_state; }
    KXBattleUnitManager& getUnitManager() { return m_manager; }
    KXBattleEventScheduler& getScheduler() { return *m_scheduler; }
    const KXBattleUnit::BattleUtil& getBattleUtil() const { return m_util; }
    const std::vector<std::unique_ptr<KXBattleUnit>>& getUnits() const { return m_units; }
    const std::vector<KXBattleBullet*>& getCurrentBullets() const { return m_bullets[m_bulletIndex]; }
    const std::vector<KXBattleBullet*>& getOtherBullets() const { return m_bullets[1 - m_bulletIndex]; }
    int getDeploymentCount() const { return m_deploymentCount; }

private:
    // The guild-unit object of a guild drop; the engine steps it apart from the units.
    void addClanUnit(const KXVec2& position);
    void collectHiddenTypes();
    void placeBuildings();
    void placeDefendingHeroes();
    bool insideValidRange(const KXBattleBuilding& building, int x, int y) const;
    void own(KXBattleUnit* unit);

    KXBattleMapTouchProtocol* m_receiver = nullptr;
    DrawingProtocol* m_drawing = nullptr;
    KXBattleState& m_state;
    int m_deploymentCount = 0;
    KXBattleUnitManager m_manager;
    std::unique_ptr<KXBattleEventScheduler> m_scheduler;
    KXPathFinder m_paths{2, 47};
    KXBattleUnit::BattleUtil m_util;
    std::vector<std::unique_ptr<KXBattleUnit>> m_units;
    std::array<std::vector<KXBattleBullet*>, 2> m_bullets;
    int m_bulletIndex = 0;
    std::vector<int> m_hiddenTypes;
    std::vector<KXBattleBuilding*> m_hiddenBuildings;
};
