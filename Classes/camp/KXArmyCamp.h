#pragma once

#include <vector>

#include "camp/KXStaticObject.h"
#include "core/KXCharacterType.h"
#include "engine/base/Geometry.h"

namespace engine {
class Sprite;
}

// An army camp: houses trained units up to its grade's "HousingSize" and shows each unit as a small figure
// wandering around the building.
class KXArmyCamp : public KXStaticObject, public KXCampArmyCamp {
public:
    static constexpr int kMaxUnitType = KXCharacterType::kLastUnit;
    static constexpr int kWalkTag = 999;

    static KXArmyCamp* create(const KXTileData& tile) { return createKind<KXArmyCamp>(tile); }
    explicit KXArmyCamp(const KXTileData& tile) : KXStaticObject(tile) {}

    bool init() override;
    using KXStaticObject::init;
    void onEnter() override;
    void update(float dt) override;

    int getHousingCountMax() const override;
    // The housing the units inside take, each at the player's grade of its type.
    int getHousingCount() const override;
    // Adds up to n units while they fit; answers how many were added.
    int addUnit(int type, int n) override;
    void addUnitIgnoreCost(int type, int n) override;
    bool removeUnit(int type) override;
    void removeAllUnit() override;
    int getUnitCount(int type) const { return isUnitType(type) ? m_counts[type] : 0; }
    // The side, in half-tiles, of the block in the middle where the building itself stands.
    int getInvalidSize() const;
    // A point of the camp's node around the building, away from its middle block.
    engine::Point randomPosition() const;
    // A point of the camp's node whose half-tile cell lies outside the rectangle (edges count as inside).
    engine::Point randomPosition(const engine::Rect& excluded) const;
    // Moves a third of the figures; the camp's per-frame update calls it once a second.
    void wanderStep();
    void beginUnitsAnimation();
    const std::vector<engine::Sprite*>& getFigures() const { return m_figures; }

    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    engine::Node* createInfoWindowNode(bool forNextGrade) override;

private:
    static bool isUnitType(int type) { return type >= 1 && type <= kMaxUnitType; }
    engine::Rect avoidedRectangle(const engine::Point& position) const;
    void walk(engine::Sprite* figure);

    int m_counts[kMaxUnitType + 1] = {};
    std::vector<engine::Sprite*> m_figures;  // children of the view
    std::vector<engine::Sprite*> m_wanderList;
    float m_wanderTimer = 0.0f;
};
