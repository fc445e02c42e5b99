/*
 * Trains units from a queue against a single time stamp, the moment the front unit began, from
 * which finish time and progress are worked out. submitTraining fills the queue and a running
 * housing total; fireTimeEvent waits for the front unit's finish and then calls training, which
 * delivers the unit and restarts the clock for the next. When the player has no capacity left, the
 * finished unit stays at the front and the queue is suspended. An upgrade uses the same stamp for
 * itself, so the training stamp is put aside when it begins and rebuilt when it ends.
 */
#include "camp/KXMercenaryCenter.h"

#include <algorithm>

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileWorkViews.h"
#include "camp/KXUITrainingLayer.h"
#include "core/KXBuildingType.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"

namespace {

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

}  // namespace

// --- Master data at the player's grade

int KXMercenaryCenter::trainingSeconds(int type) {
    const auto* record = master()->getCharacterData(type);
    return record ? record->TrainingTime : 0;
}

int KXMercenaryCenter::housingCost(int type) {
    const auto* record = master()->getCharacterData(type);
    return record ? record->HousingCost : 0;
}

int KXMercenaryCenter::getHousingSizeMax() const {
    const auto* record = getBuildingData(getGrade());
    return record ? record->HousingSize : 0;
}

int KXMercenaryCenter::getTrainingCostType() const {
    return getType() == KXBuildingType::kDarkTrainingCenter ? KXResourceData::kElixir : KXResourceData::kPan;
}

// --- What may be trained

bool KXMercenaryCenter::hasEnoughSpaceForUnit(int type) const {
    const auto* record = master()->getCharacterData(type);
    // The queue may be filled exactly to the limit: with 18 of 20 taken, a unit costing 2 fits and
    // one costing 3 does not. A type without a record is refused.
    return record && m_queueHousing + record->HousingCost <= getHousingSizeMax();
}

bool KXMercenaryCenter::isSatisfyTrainingCenterLevel(int type) const {
    const auto* record = master()->getCharacterData(type);
    return record && getGrade() >= record->TrainingLevel;
}

bool KXMercenaryCenter::isAbleTraining(int type) const {
    return hasEnoughSpaceForUnit(type) && KXUserStatus::sharedStatus()->isValidCharacter(type) &&
           isSatisfyTrainingCenterLevel(type);
}

std::vector<int> KXMercenaryCenter::getAvailableTrainingUnits() const {
    std::vector<int> units;
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        // Asks for grade 1 explicitly instead of the player's grade, so the list does not depend
        // on which units the player has.
        const auto* record = master()->getCharacterData(type, 1);
        if (record && record->TrainingCostType == getTrainingCostType()) units.push_back(type);
    }
    return units;
}

int KXMercenaryCenter::getUnlockUnitType(int grade) const {
    for (int type = KXCharacterType::kFirstUnit; type <= KXCharacterType::kLastUnit; ++type) {
        const auto* record = master()->getCharacterData(type, 1);
        // The first match wins, so if two units shared a training level the lower type number
        // would be returned.
        if (record && record->TrainingLevel == grade && record->TrainingCostType == getTrainingCostType()) return type;
    }
    return 0;
}

// --- The queue

bool KXMercenaryCenter::submitTraining(int type) {
    if (!isAbleTraining(type)) return false;
    const int cost = housingCost(type);
    TrainingChara entry{type, 1, getTileID()};
    if (m_queue.empty()) {
        m_queue.push_front(entry);
        // Only the first entry starts the clock; later ones wait for training to reach them. The
        // flag is what isScheduledObject and fireTimeEvent look at to treat the building as
        // training.
        setFlag(kFlagTraining);
        setUpTimeEvent();
        updateTimeLabel();
    } else if (auto found = std::find(m_queue.begin(), m_queue.end(), entry); found != m_queue.end()) {
        // A type already queued grows in place instead of going to the back: submitting A, B, A
        // trains two of A and then one of B.
        ++found->count;
    } else {
        m_queue.push_back(entry);
    }
    m_queueHousing += cost;
    return true;
}

int KXMercenaryCenter::addTraining(int type, int n) {
    int queued = 0;
    while (queued < n && submitTraining(type)) ++queued;
    return queued;
}

bool KXMercenaryCenter::cancelTraining(int type) {
    const int cost = housingCost(type);
    if (m_queue.empty()) return false;
    if (m_queue.front().type == type) {
        // With the count at 0, training() delivers nothing, drops the entry and starts the next
        // one from now. If units of this type remain, the stamp is untouched and the next of them
        // inherits the progress made.
        if (--m_queue.front().count == 0) training();
    } else {
        const auto found = std::find(m_queue.begin(), m_queue.end(), TrainingChara{type, 0, getTileID()});
        if (found == m_queue.end()) return false;
        if (found->count-- <= 1) m_queue.erase(found);
    }
    // Done here for both branches, because training() gives back housing only for units it
    // delivers.
    m_queueHousing -= cost;
    return true;
}

int KXMercenaryCenter::canCancelCount(int type) const {
    const auto found = std::find(m_queue.begin(), m_queue.end(), TrainingChara{type, 0, getTileID()});
    return found == m_queue.end() ? 0 : found->count;
}

KXMercenaryCenter::TrainingChara KXMercenaryCenter::getCharacterFromQueue(int index) const {
    if (index < 0 || index >= getQueueSize()) return TrainingChara{};
    return m_queue[static_cast<std::size_t>(index)];
}

// --- Time

KXTimeStamp KXMercenaryCenter::calcTrainingTime() const {
    if (m_queue.empty()) return m_tileData.time;
    return m_tileData.time + trainingSeconds(m_queue.front().type);
}

float KXMercenaryCenter::getProgressPercentage() const {
    const KXTimeStamp finish = calcTrainingTime();
    const int64_t span = finish.microseconds() - m_tileData.time.microseconds();
    // An empty queue or a unit with no training time has no span; answering 100 here avoids
    // dividing by zero. Otherwise a 60 second unit with 15 seconds left gives 75.
    if (span <= 0) return 100.0f;
    const int64_t left = finish.microseconds() - KXTimeStamp().microseconds();
    return (1.0f - static_cast<float>(left) / static_cast<float>(span)) * 100.0f;
}

int64_t KXMercenaryCenter::getTotalTime() const {
    if (m_queue.empty()) return 0;
    // The time since the front unit's finish is negative while it still trains, so the negated
    // value is what is left of it.
    int64_t total = -calcTrainingTime().elapsedMilliSeconds();
    for (std::size_t i = 0; i < m_queue.size(); ++i) {
        // One front unit is already counted above. Three units of 60 seconds with 20 left on the
        // first, then two of 30, give 20000 + 120000 + 60000 = 200000.
        const int further = i == 0 ? m_queue[i].count - 1 : m_queue[i].count;
        if (further > 0) total += static_cast<int64_t>(further) * trainingSeconds(m_queue[i].type) * 1000;
    }
    return total;
}

// --- Finishing units

bool KXMercenaryCenter::training() {
    if (m_queue.empty()) return false;
    TrainingChara& front = m_queue.front();
    // The next unit starts when this one was due, not when the event is handled, so a late event
    // costs no training time.
    KXTimeStamp next = m_tileData.time + trainingSeconds(front.type);
    if (front.count > 0) {
        KXUserStatus* status = KXUserStatus::sharedStatus();
        // Without capacity the unit stays queued and the stamp is unchanged, so the finish stays
        // in the past and each later call tries again. The suspension is reported once, with the
        // time the unit was due.
        if (!status->hasCapacityForUnit(front.type)) {
            if (!m_suspended) {
                master()->setSuspendedTrainingTime(getTileID(), static_cast<int>(calcTrainingTime().absoluteTime()),
                                                   front.type);
                m_suspended = true;
            }
            updateTimeLabel();
            return true;
        }
        if (m_suspended) {
            if (!master()->isEnableStartProduce(getTileID())) return true;
            m_suspended = false;
            // The time spent suspended must not count as training for the next unit, so its clock
            // starts now.
            next = KXTimeStamp();
        }
        status->addCharacter(front.type);
        --front.count;
        m_queueHousing -= housingCost(front.type);
        if (KXTileTrainView* view = trainView()) view->produce();
    } else {
        next = KXTimeStamp();
    }
    if (front.count <= 0) {
        // front refers into the deque and dangles after this, so nothing below may use it.
        m_queue.pop_front();
        m_suspended = false;
        if (m_queue.empty()) {
            clearFlag(kFlagTraining);
            updateTimeLabel();
            return false;
        }
    }
    setFlag(kFlagTraining);
    setUpTimeEvent(next);
    updateTimeLabel();
    return true;
}

void KXMercenaryCenter::instantTraining() {
    KXTileTrainView* view = trainView();
    if (view) view->setProduceEffect(false);
    // Calls training() without the time check that fireTimeEvent makes. The test on m_suspended is
    // needed to end the loop: with no capacity training() still answers true and would be called
    // forever. The view's effect is off meanwhile and played once at the end.
    while (training() && !m_suspended) {
    }
    if (view) {
        view->setProduceEffect(true);
        view->produce();
    }
}

// --- Base steps

bool KXMercenaryCenter::isScheduledObject() {
    if (hasFlag(kFlagBroken)) return false;
    return hasFlag(kFlagTraining) || KXStaticObject::isScheduledObject();
}

bool KXMercenaryCenter::fireTimeEvent() {
    if (!hasFlag(kFlagTraining)) return KXStaticObject::fireTimeEvent();
    if (KXTimeStamp() >= calcTrainingTime()) return training();
    updateTimeLabel();
    return true;
}

void KXMercenaryCenter::beginUpGrade() {
    if (!m_queue.empty()) {
        // Saved before the base step, after which the tile's stamp belongs to the upgrade. With
        // the flag down, fireTimeEvent goes to the base class instead of finishing units.
        m_savedStamp = m_tileData.time;
        clearFlag(kFlagTraining);
    }
    KXStaticObject::beginUpGrade();
}

void KXMercenaryCenter::endUpGrade() {
    const KXTimeStamp upgradeStart = m_tileData.time;
    if (!m_queue.empty()) setFlag(kFlagTraining);
    KXStaticObject::endUpGrade();
    if (m_queue.empty()) return;
    // Moves the start so that progress made before the upgrade is kept: begun at 100, upgrade at
    // 130, now 1000 gives 970, so 30 seconds still count.
    m_tileData.time = KXTimeStamp() - (upgradeStart - m_savedStamp);
    registerTimeScheduler();
    updateTimeLabel();
}

void KXMercenaryCenter::resumeTimeEvent(int flag, const KXTimeStamp& stamp) {
    if (flag == kFlagBuilding && !m_queue.empty()) {
        // The same step as in beginUpGrade, for an upgrade that is picked up again, so that
        // endUpGrade finds a saved stamp.
        m_savedStamp = m_tileData.time;
        clearFlag(kFlagTraining);
    }
    KXStaticObject::resumeTimeEvent(flag, stamp);
}

void KXMercenaryCenter::upGrade() {
    KXStaticObject::upGrade();
    const int unlocked = getUnlockUnitType(getGrade());
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Only a unit still at grade 0 is raised, so a higher grade is never set back to 1.
    if (unlocked != 0 && status->getCharacterGrade(unlocked) == 0) status->setCharacterGrade(unlocked, 1);
}

void KXMercenaryCenter::menuEventHandler(int menuType) {
    if (menuType == kMenuOwnFirst) pushTraining();
    KXStaticObject::menuEventHandler(menuType);
}

// The training panel is the training screens' own; until they are part of the home screen the entry opens nothing.
void KXMercenaryCenter::pushTraining() {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    KXUITrainingSwitchLayer* panel = KXUITrainingSwitchLayer::create(this);
    if (home && panel) home->getUIManager()->pushUILayer(panel, true);
}

KXBuildingStatus KXMercenaryCenter::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus rows;
    KXBuildingStatusRows::addHitpointRow(rows, *this, forNextGrade);
    return rows;
}

void KXMercenaryCenter::setupTileView() {
    KXTileTrainView* view = KXTileTrainView::createWithModel(this);
    if (!view) return;
    view->setProduceEffect(true);
    m_tileView = view;
    addChild(view);
}

KXTileTrainView* KXMercenaryCenter::trainView() const {
    // The unchecked cast relies on setupTileView being the one that sets m_tileView; a null view
    // stays null, and callers test for it.
    return static_cast<KXTileTrainView*>(m_tileView);
}
