/*
 * Runs one unit research at a time on top of the base building's own timing. The training flag
 * marks a running research, the research type names the unit, and the tile's stamp is its start.
 * beginResearch sets these going, fireTimeEvent finishes the research once its time has passed,
 * and finishResearch raises the grade. An upgrade needs the same stamp, so it parks the research:
 * the type stays set, the flag is cleared and the start is saved until endUpGrade restores it.
 */
#include "camp/KXLab.h"

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileWorkViews.h"
#include "camp/KXUIResearchLayer.h"
#include "core/KXUserStatus.h"

namespace {

constexpr int kSecondsPerHour = 3600;

}  // namespace

bool KXLab::beginResearch(int type) {
    if (hasFlag(kFlagBuilding)) return false;
    m_researchType = type;
    setFlag(kFlagTraining);
    setUpTimeEvent();
    updateTimeLabel();
    return true;
}

KXTimeStamp KXLab::calcResearchTime() const {
    const int grade = KXUserStatus::sharedStatus()->getCharacterGrade(m_researchType) + 1;
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(m_researchType, grade);
    // Without a parameter record the duration is 0, so the research counts as due at its start. A
    // LabTime of 2 gives start + 7200 seconds.
    return m_tileData.time + (record ? record->LabTime * kSecondsPerHour : 0);
}

void KXLab::finishResearch() {
    clearFlag(kFlagTraining);
    updateTimeLabel();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Needs the research type, so the reset to 0 comes last.
    status->setCharacterGrade(m_researchType, status->getCharacterGrade(m_researchType) + 1);
    setUpTimeEvent();
    m_researchType = 0;
}

bool KXLab::isSatisfyLabGrade(int type, int labGrade, int unitGrade) {
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type, unitGrade);
    return record && labGrade >= record->LabLevel;
}

bool KXLab::isSatisfyLabGrade(int type, int labGrade) {
    return isSatisfyLabGrade(type, labGrade, KXUserStatus::sharedStatus()->getCharacterGrade(type) + 1);
}

bool KXLab::isAbleReserching(int type) const {
    return KXUserStatus::sharedStatus()->getCharacterGrade(type) != 0 && isSatisfyLabGrade(type);
}

void KXLab::createReserchLayer() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    KXUIResearchLayer* panel = KXUIResearchLayer::create(this);
    if (home && panel) home->getUIManager()->pushUILayer(panel, true);
}

bool KXLab::isScheduledObject() {
    if (hasFlag(kFlagBroken)) return false;
    return hasFlag(kFlagTraining) || KXStaticObject::isScheduledObject();
}

bool KXLab::fireTimeEvent() {
    if (!hasFlag(kFlagTraining)) return KXStaticObject::fireTimeEvent();
    if (KXTimeStamp() >= calcResearchTime()) finishResearch();
    updateTimeLabel();
    return true;
}

void KXLab::beginUpGrade() {
    if (hasFlag(kFlagTraining)) {
        m_savedStamp = m_tileData.time;
        clearFlag(kFlagTraining);
    }
    KXStaticObject::beginUpGrade();
}

void KXLab::endUpGrade() {
    // Read first, because the stamp is overwritten below.
    const KXTimeStamp upgradeStart = m_tileData.time;
    if (m_researchType != 0) setFlag(kFlagTraining);
    KXStaticObject::endUpGrade();
    if (m_researchType == 0) return;
    // Moves the start forward by the length of the upgrade, keeping the progress made. Begun at
    // 100, upgraded from 400 until 1000: 1000 - (400 - 100) = 700, so 300 seconds still count as
    // done.
    m_tileData.time = KXTimeStamp() - (upgradeStart - m_savedStamp);
    registerTimeScheduler();
}

void KXLab::resumeTimeEvent(int flag, const KXTimeStamp& stamp) {
    if (flag == kFlagBuilding && m_researchType != 0) {
        m_savedStamp = m_tileData.time;
        clearFlag(kFlagTraining);
    }
    KXStaticObject::resumeTimeEvent(flag, stamp);
}

void KXLab::menuEventHandler(int menuType) {
    if (menuType == kMenuOwnFirst) createReserchLayer();
    KXStaticObject::menuEventHandler(menuType);
}

KXBuildingStatus KXLab::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus rows;
    KXBuildingStatusRows::addHitpointRow(rows, *this, forNextGrade);
    return rows;
}

void KXLab::setupTileView() {
    m_tileView = KXTileLabView::createWithModel(this);
    if (m_tileView) addChild(m_tileView);
}
