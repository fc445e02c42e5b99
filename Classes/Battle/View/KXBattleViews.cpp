/*
 * Builds the engine view for each battle unit or shot while the battle screens have it switched
 * on. turnOn installs the one shared instance as the simulation's view factory, and turnOff takes
 * it out again. Buildings are sorted by kind and type and returned without a parent, while other
 * units and shots are added to m_field here if there is one.
 */
#include "Battle/View/KXBattleViews.h"

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleClan.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleMap.h"
#include "Battle/View/KXBattleBuildingView.h"
#include "Battle/View/KXBattleBulletView.h"
#include "Battle/View/KXBattleCharacterView.h"
#include "Battle/View/KXBattleClanView.h"
#include "Battle/View/KXBattleGolemView.h"
#include "Battle/View/KXBattleHeroView.h"
#include "Battle/View/KXBattleMagicView.h"
#include "Battle/View/KXBattleRaid_DragonView.h"
#include "Battle/View/KXBattleStoryDragonView.h"
#include "Battle/View/KXBattleStoryGolemView.h"
#include "Battle/View/KXBattleTrapView.h"
#include "Battle/View/KXBattleWallView.h"
#include "core/KXBuildingType.h"
#include "core/KXTextureCache.h"
#include "engine/node/Node.h"

namespace {

// A high order starts units and shots in front of field children with lower ones.
constexpr int kMovingZOrder = 99999;

KXBattleUnitView* createBuildingView(KXBattleBuilding& building) {
    const int type = building.getMaster()->TypeId;
    // The kind is tested before the type, so a trap gets the trap view whatever its type id.
    // getMaster() is already dereferenced above, so createUnitView must reject a null master
    // first.
    if ((building.getKind() & KXBattleUnit::kKindTrap) != 0) return KXBattleTrapView::create(building);
    if (type == KXBuildingType::kWall) return KXBattleWallView::create(building);
    if (type == KXBuildingType::kGolem) return KXBattleGolemView::create(building);
    if (type == KXBuildingType::kRaidDragon) return KXBattleRaid_DragonView::create(building);
    if (type == KXBuildingType::kStoryDragon) return KXBattleStoryDragonView::create(building);
    if (type >= KXBuildingType::kFirstStoryGolem && type <= KXBuildingType::kLastStoryGolem)
        return KXBattleStoryGolemView::create(building);
    return KXBattleBuildingView::create(building);
}

KXBattleViews& instance() {
    static KXBattleViews views;
    return views;
}

}  // namespace

void KXBattleViews::turnOn(engine::Node* field) {
    // The shots' pictures and the battle marks.
    KXTextureCache::loadCache(KXTextureCache::Bullet);
    KXTextureCache::loadCache(KXTextureCache::Bullet2);
    // The field is set before the factory is installed, so that no view is created against an
    // earlier field.
    instance().m_field = field;
    KXBattleViewSwitch::install(&instance());
}

void KXBattleViews::turnOff() {
    instance().m_field = nullptr;
    KXBattleViewSwitch::install(nullptr);
}

bool KXBattleViews::isOn() {
    // False also when some other factory is installed.
    return KXBattleViewSwitch::getFactory() == &instance();
}

void KXBattleViews::connectWalls(KXBattleMap& map) {
    for (const auto& unit : map.getUnits()) {
        // The cast gives null for other views and for units without one, so only walls are joined.
        if (auto* wall = dynamic_cast<KXBattleWallView*>(unit->getView())) wall->updateWallConnection();
    }
}

KXBattleUnitViewProtocol* KXBattleViews::createUnitView(KXBattleUnit& unit) {
    if (auto* building = dynamic_cast<KXBattleBuilding*>(&unit)) {
        // Without master data there is no type to choose by. Callers must expect null here, and
        // also for a unit kind createOtherView does not know.
        if (building->getMaster() == nullptr) return nullptr;
        // The field places a building's view on its footprint once it has placed the building.
        return createBuildingView(*building);
    }
    KXBattleUnitView* view = createOtherView(unit);
    if (view != nullptr && m_field != nullptr) m_field->addChild(view, kMovingZOrder);
    return view;
}

KXBattleUnitView* KXBattleViews::createOtherView(KXBattleUnit& unit) {
    if (auto* character = dynamic_cast<KXBattleCharacter*>(&unit)) return KXBattleCharacterView::create(*character);
    if (auto* hero = dynamic_cast<KXBattleHero*>(&unit)) return KXBattleHeroView::create(*hero);
    if (auto* magic = dynamic_cast<KXBattleMagic*>(&unit)) return KXBattleMagicView::create(*magic);
    if (dynamic_cast<KXBattleClan*>(&unit) != nullptr) return KXBattleClanView::create(unit);
    return nullptr;
}

KXBattleUnitViewProtocol* KXBattleViews::createBulletView(KXBattleBullet& bullet) {
    KXBattleBulletView* view = KXBattleBulletView::create(bullet);
    if (m_field != nullptr) m_field->addChild(view, kMovingZOrder);
    return view;
}
