#pragma once

#include "Hero/HeroDataManager.h"
#include "shell/KXUILayer.h"

namespace Tovin {
class HeroController;
}

// The base of the hero views: a panel that reaches the hero screens' controller and the player's heroes.
class KXUIHeroLayer : public KXUILayer {
public:
    explicit KXUIHeroLayer(int touchPriority) : KXUILayer(touchPriority, kDefaultMenuZOrder) {}

    // Not owned; null until set.
    virtual void setHeroController(Tovin::HeroController* controller) { m_heroController = controller; }
    Tovin::HeroController* getHeroController() const { return m_heroController; }
    static Tovin::HeroDataManager* getHeroManager() { return Tovin::HeroDataManager::Instance(); }

private:
    Tovin::HeroController* m_heroController = nullptr;
};
