/*
 * Runs the battle in whole turns: the inputs stored for the current turn are applied, the counter
 * goes up, the objects advance kind by kind, and the end is tested. Each kind has two lists, and
 * m_bufferIndex names the current one for all kinds; a run drains it and fills the other with the
 * survivors, and the index flips after the last run. New objects go into both lists, so they
 * outlast the flip whether they come before, during or after their own kind's run.
 */
#include "Battle/Sim/KXBattleEventScheduler.h"

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleMoveUnit.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTrap.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXPathFinder.h"

namespace {

constexpr int kFinishedPhase = KXBattleState::kPhaseFinished;
constexpr int kLoadedCode = KXBattleState::kLoaded;

template <class T>
void appendToBoth(std::array<std::vector<T*>, 2>& lists, T* object) {
    if (object != nullptr) {
        lists[0].push_back(object);
        lists[1].push_back(object);
    }
}

}  // namespace

// The loop goes by index up to a count taken beforehand, because onAdvanceTurn may append to this
// very list and move its storage. Such a late entry is not advanced now; it lives on through the
// copy that appendToBoth put in next, which is why next is cleared before the loop.
template <class T>
void KXBattleUnitAdcanceTurn<T>::operator()(std::vector<T*>& current, std::vector<T*>& next) const {
    next.clear();
    const size_t count = current.size();
    for (size_t i = 0; i < count; ++i) {
        T* object = current[i];
        if (!object->isAlive()) {
            continue;
        }
        // A held or stopped object misses its turn but stays in the lists.
        if (!object->hasState(KXBattleUnit::kStateHeld | KXBattleUnit::kStateStopped)) {
            object->onAdvanceTurn();
        }
        if (object->isAlive()) {
            next.push_back(object);
        }
    }
    current.clear();
}

template struct KXBattleUnitAdcanceTurn<KXBattleBuilding>;
template struct KXBattleUnitAdcanceTurn<KXBattleMoveUnit>;
template struct KXBattleUnitAdcanceTurn<KXBattleBullet>;
template struct KXBattleUnitAdcanceTurn<KXBattleTrap>;
template struct KXBattleUnitAdcanceTurn<KXBattleMagic>;

KXBattleEventScheduler::KXBattleEventScheduler(KXBattleFieldProtocol* field, KXBattleUnitManager* manager,
                                               KXBattleState* state)
    : m_state(state), m_field(field), m_manager(manager) {}

void KXBattleEventScheduler::setEndTurn(int turns) {
    m_endTurn = turns;
    // Rounds up to whole seconds at 30 turns a second: 5400 turns give 180.99 and so 180, 5401
    // give 181.03 and so 181.
    m_shownSeconds = static_cast<int>(turns * 0.03333333333333333 + 0.9999899864196777);
}

int KXBattleEventScheduler::getCurrentTurn() const {
    return m_state->getCurrentTurn();
}

bool KXBattleEventScheduler::isLoaded() const {
    return m_state->getLoadCode() == kLoadedCode;
}

bool KXBattleEventScheduler::hasTurnLeft() const {
    return m_state->getCurrentTurn() >= 0 && m_state->getCurrentTurn() <= m_endTurn &&
           m_state->getPhase() != kFinishedPhase;
}

void KXBattleEventScheduler::endStep() {
    if (m_state->getPhase() != kFinishedPhase && m_field != nullptr) {
        m_field->clearAttackShot(false);
    }
}

void KXBattleEventScheduler::applyInputs(int turn) {
    for (const auto& input : m_state->getCardInputs()) {
        if (input.turn == turn) {
            m_field->addCardUnit(input.typeId, input.level, input.x, input.y);
        }
    }
    m_state->getHeroManager().checkSkillInvocation(turn);
    // This turn's cards were placed above, so their magics already advance here. The index has not
    // flipped yet, so the survivors land in the list that becomes current at the end of the turn.
    KXBattleUnitAdcanceTurn<KXBattleMagic>()(m_magics[m_bufferIndex], m_magics[1 - m_bufferIndex]);
    // A replay takes its drops from a recording, so they are written to the result only in a live
    // battle.
    const bool record = !m_state->isReplay();
    for (const auto& input : m_state->getUnitInputs()) {
        if (input.turn != turn) {
            continue;
        }
        m_field->addCharacterUnit(input.typeId, m_state->getUnitGrade(input.typeId), false,
                                  KXVec2(static_cast<float>(input.x), static_cast<float>(input.y)));
        if (record) {
            m_state->updateResultJson(input.typeId, input.x, input.y);
        }
    }
    if (const auto* hero = m_state->getHeroManager().getAttackerDataByTurn(turn)) {
        m_field->addHeroUnit(hero->typeId(), hero->level, hero->skillLevel, hero->campLevel, false,
                             KXVec2(static_cast<float>(hero->x), static_cast<float>(hero->y)));
        if (record) {
            m_state->updateResultJson(hero->typeId(), hero->x, hero->y);
        }
    }
}

void KXBattleEventScheduler::advanceTurn() {
    for (int repetition = 0; repetition < m_speed; ++repetition) {
        const int turn = m_state->getCurrentTurn();
        applyInputs(turn);
        // The inputs were matched against the old number; the objects below already see turn + 1.
        m_state->setCurrentTurn(turn + 1);
        if (m_manager->isExistOnlyHiddenBuildings()) {
            m_manager->removeHideEffectForAllBuildings();
        }
        const int next = 1 - m_bufferIndex;
        // The order matters: a shot added by a unit, trap or building is in time for the bullets'
        // run and moves in the same turn, while a unit added by a building waits for the next one.
        KXBattleUnitAdcanceTurn<KXBattleMoveUnit>()(m_movingUnits[m_bufferIndex], m_movingUnits[next]);
        KXBattleUnitAdcanceTurn<KXBattleTrap>()(m_traps[m_bufferIndex], m_traps[next]);
        KXBattleUnitAdcanceTurn<KXBattleBuilding>()(m_buildings[m_bufferIndex], m_buildings[next]);
        KXBattleUnitAdcanceTurn<KXBattleBullet>()(m_bullets[m_bufferIndex], m_bullets[next]);
        if (m_clanUnit != nullptr) {
            if (m_clanUnit->isAlive()) {
                m_clanUnit->onAdvanceTurn();
            } else {
                m_clanUnit = nullptr;
            }
        }
        // Flipped only after the last run, since all kinds share the index.
        m_bufferIndex = next;
        testEnd();
        if (m_state->getPhase() == kFinishedPhase) {
            for (KXBattleBullet* bullet : m_bullets[m_bufferIndex]) {
                bullet->onDestroy();
            }
            return;
        }
        // The flag outlives the turn that raised it: raised while the counter is 41, it holds
        // through the next turn and is cleared when the counter reaches 42, so objects that had
        // already run get to see it too.
        if (m_state->getCurrentTurn() > m_retargetTurn) {
            m_state->setRetarget(false);
        }
    }
}

// A guild-unit object still releasing units counts as an attacker: a guild drop made as the last move must
// not end the battle before its first unit appears.
bool KXBattleEventScheduler::isAttackerLeft() const {
    for (const auto& list : m_movingUnits) {
        for (const KXBattleMoveUnit* unit : list) {
            if ((unit->getKind() & KXBattleUnit::kKindDefender) == 0) {
                return true;
            }
        }
    }
    return m_clanUnit != nullptr && m_clanUnit->isAlive();
}

void KXBattleEventScheduler::testEnd() {
    if (m_state->getDestroyPercentage() > 99 || m_manager->isEmptyBuilding() ||
        m_state->getCurrentTurn() >= m_endTurn) {
        m_state->finishBattle();
    }
    // The phase is read again so that a battle finished just above is not finished twice.
    if (m_state->getPhase() != kFinishedPhase && m_state->isEmptyUnitArray() &&
        !m_state->getHeroManager().hasAttackableHero() && !m_manager->isEmptyBuilding() && !isAttackerLeft()) {
        m_state->finishBattle();
    }
}

void KXBattleEventScheduler::addBuilding(KXBattleBuilding* building) {
    appendToBoth(m_buildings, building);
}

void KXBattleEventScheduler::addCharacterUnit(KXBattleMoveUnit* unit) {
    appendToBoth(m_movingUnits, unit);
}

void KXBattleEventScheduler::addAttackObject(KXBattleBullet* bullet) {
    appendToBoth(m_bullets, bullet);
}

void KXBattleEventScheduler::addTrap(KXBattleTrap* trap) {
    appendToBoth(m_traps, trap);
}

void KXBattleEventScheduler::addCardUnit(KXBattleMagic* magic) {
    appendToBoth(m_magics, magic);
}

bool KXBattleEventScheduler::isExistCharacterUnit() const {
    return !m_movingUnits[0].empty() || !m_movingUnits[1].empty();
}

void KXBattleEventScheduler::enableRetargetttingFlag() {
    m_state->setRetarget(true);
    m_retargetTurn = m_state->getCurrentTurn();
}

void KXBattleEventScheduler::receiveNotificationWallDestroyed(KXBattleBuilding* building) {
    if (building == nullptr || (building->getKind() & KXBattleUnit::kKindWall) == 0) {
        return;
    }
    enableRetargetttingFlag();
    if (m_field == nullptr) {
        return;
    }
    KXPathFinder& paths = m_field->getPathFinder();
    const KXiVec2 anchor = building->getAnchorTile();
    // The anchor is the corner with the highest coordinates, so the footprint runs downwards: a 2
    // by 2 wall at (20, 20) clears 19 to 20 on both axes.
    for (int i = 0; i < building->getFootprintHeight(); ++i) {
        for (int j = 0; j < building->getFootprintWidth(); ++j) {
            paths.setCost(0, anchor.x - j, anchor.y - i);
        }
    }
}
