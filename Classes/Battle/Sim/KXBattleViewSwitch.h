#pragma once

class KXBattleBullet;
class KXBattleUnit;
class KXBattleUnitViewProtocol;

// Makes the drawn views of units and bullets. The battle screens install one; the simulator, the benchmarks and
// the simulation tests install none, so that every unit gets the null view and the simulation runs alone.
class KXBattleViewFactoryProtocol {
public:
    virtual ~KXBattleViewFactoryProtocol() = default;
    virtual KXBattleUnitViewProtocol* createUnitView(KXBattleUnit& unit) = 0;
    virtual KXBattleUnitViewProtocol* createBulletView(KXBattleBullet& bullet) = 0;
};

// The one switch between engine views and the null view.
class KXBattleViewSwitch {
public:
    // Null turns the views off.
    static void install(KXBattleViewFactoryProtocol* factory);
    static KXBattleViewFactoryProtocol* getFactory();
};
