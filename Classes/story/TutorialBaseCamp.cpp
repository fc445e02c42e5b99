/*
 * Runs the tutorial's camp, where the current step decides which touches and buildings respond.
 * Picking a building goes through setMovingMode, which opens its menu and may send an event.
 * Placing starts in setSettingMode, and its OK button sends another event. constructionBuilding
 * then puts the building on the map, pays for it and starts the work, and finishConstruction
 * completes it by way of the open menu. The mode, the edited tile and the home view's menu are
 * shared by these paths.
 */
#include "story/TutorialBaseCamp.h"

#include "camp/KXEditedTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXTileMenuView.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "story/KXTutorial.h"
#include "story/TutorialView.h"

TutorialBaseCamp* TutorialBaseCamp::create(KXTutorial* tutorial) {
    auto* camp = new TutorialBaseCamp(tutorial);
    if (!camp->init()) {
        delete camp;
        return nullptr;
    }
    camp->autorelease();
    return camp;
}

KXSettingTile* TutorialBaseCamp::createSettingTile() {
    return TutorialSettingTile::create(this);
}

TutorialView* TutorialBaseCamp::view() const {
    // Null when the camp has no parent or one of another class, so callers test the result before
    // using it.
    return dynamic_cast<TutorialView*>(getParent());
}

void TutorialBaseCamp::onEnter() {
    KXBaseCampMap::onEnter();
    getScheduler()->startSchedule();
}

void TutorialBaseCamp::onExit() {
    // Off the scene (the world map in its place) the camp's timers wait for it to come back.
    getScheduler()->stopSchedule();
    KXBaseCampMap::onExit();
}

void TutorialBaseCamp::onTouchesBegan(engine::Set* touches) {
    // While the step keeps its menu open, the touch is dropped here and the base camp does not see
    // it.
    if (!m_tutorial->enableCloseMenu()) return;
    // This touch only ends the pick and closes the menu; picking another building takes a further
    // touch.
    if (m_mode == kModeMoving) {
        setDefaultMode();
        if (TutorialView* home = view()) home->closeMenu();
        return;
    }
    KXBaseCampMap::onTouchesBegan(touches);
}

void TutorialBaseCamp::setMovingMode(int x, int y, int /*menuEntry*/) {
    const bool upgradeStep = m_tutorial->getStep().tutorialType == KXTutorial::kTypeUpgrade;
    // Only an upgrade step may turn from placing to picking, and a building already picked blocks
    // a second pick.
    if (m_mode == kModeMoving || (m_mode == kModeSetting && !upgradeStep)) return;
    int index = 0;
    KXStaticObject* building = getStaticObjectFromTileCoordinate(x, y, &index);
    if (!building || !building->enableToOpenMenu() || !m_tutorial->enableOpenMenu(building->getType())) return;
    if (TutorialView* home = view()) home->openMenu(building, 0);
    // The building is picked but stays put: touches on the camp leave the pick, they never drag it.
    m_editedTile->setTarget(building, static_cast<unsigned int>(index), index % KXTileMap::kColumns,
                            index / KXTileMap::kColumns);
    m_mode = kModeMoving;
    // Sent last, so that the handler finds the menu opened and the mode already changed.
    if (upgradeStep) KXTutorial::notify(KXTutorial::kEventTargetSelected);
}

void TutorialBaseCamp::setSettingMode(int type, KXTileCoord tile) {
    m_editedTile->resetTarget();
    // When setItem refuses, mode and responder stay as they were, but the old pick is gone and the
    // menu still closes.
    if (m_settingTile->setItem(type, tile.x, tile.y)) {
        m_mode = kModeSetting;
        m_responder = m_settingTile;
    }
    resetTrackedTouches();
    if (TutorialView* home = view()) home->closeMenu();
}

KXStaticObject* TutorialBaseCamp::constructionBuilding(int type, KXTileCoord tile) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const KXGameParameter::BuildingData* record = master->getBuildingData(type, 1);
    if (!record) return nullptr;
    // Checked before placing mode is left, so a refusal for want of a builder changes neither the
    // map nor the resources.
    if (!status->hasSleepingConstructor()) {
        if (TutorialView* home = view()) home->openNeedFreeConstructor();
        return nullptr;
    }
    setDefaultMode();
    const bool instant = record->getBuildingTime() == 0;
    KXStaticObject* building =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(tile.x, tile.y, type, instant ? 1 : 0));
    // A result of 0 means the tile was not taken; returning here keeps the cost, the builder count
    // and the build count untouched.
    if (!building || addStaticObject(building, tile) == 0) return nullptr;
    if (type == KXBuildingType::kConstructor) status->setMaxConstructor(status->getMaxConstructor() + 1);
    status->consumeResource(record->BuildingCostType, record->BuildingCost);
    if (instant) {
        status->registerObservedTile(building);
    } else {
        building->beginUpGrade();
    }
    master->plusDoneBuild(type);
    // Its timer would finish it on its own; the tutorial finishes it when the player asks.
    removeFromEventScheduler(building);
    engine::Log::info("tutorial: building %d at %d,%d", type, tile.x, tile.y);
    return building;
}

void TutorialBaseCamp::finishConstruction() {
    TutorialView* home = view();
    KXTileMenuView* menu = home ? home->getTileMenuView() : nullptr;
    KXStaticObject* building = menu ? menu->getBuilding() : nullptr;
    // Nothing happens unless the open menu belongs to a building still under construction.
    if (!building || !building->hasFlag(KXStaticObject::kFlagBuilding)) return;
    building->upGrade();
    menu->closeMenu();
    setDefaultMode();
}

void TutorialSettingTile::pushOKMenu(engine::Ref*) {
    KXTutorial::notify(KXTutorial::kEventPlaced);
}

void TutorialSettingTile::pushCancelMenu(engine::Ref*) {}
