#pragma once

#include "Battle/Sim/KXBattleViewSwitch.h"

class KXBattleMap;
class KXBattleUnitView;

namespace engine {
class Node;
}

// The engine views of the battle, chosen by the kind of unit. The battle screens turn them on; everything else
// runs with the null view.
class KXBattleViews : public KXBattleViewFactoryProtocol {
public:
    // Views join `field` (the tile map) when it is given.
    static void turnOn(engine::Node* field);
    static void turnOff();
    static bool isOn();
    // Joins the walls' pictures once the whole camp stands.
    static void connectWalls(KXBattleMap& map);

    KXBattleUnitViewProtocol* createUnitView(KXBattleUnit& unit) override;
    KXBattleUnitViewProtocol* createBulletView(KXBattleBullet& bullet) override;

private:
    // The views of the units that are not buildings: the field adds them itself.
    static KXBattleUnitView* createOtherView(KXBattleUnit& unit);

    engine::Node* m_field = nullptr;
};
