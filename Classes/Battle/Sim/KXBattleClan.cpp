#include "Battle/Sim/KXBattleClan.h"

#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"

KXBattleClan* KXBattleClan::create(const BattleUtil& util) {
    if (util.manager == nullptr || util.scheduler == nullptr || util.field == nullptr || util.state == nullptr) {
        return nullptr;
    }
    auto* clan = new KXBattleClan(FilterInfo(), util);
    if (!clan->init()) {
        delete clan;
        return nullptr;
    }
    return clan;
}

// The last-action turn is the release counter: it starts far below zero, so the first release comes on the
// eleventh step; once the units are used up it holds the turn of the last release.
void KXBattleClan::onAdvanceTurn() {
    if (m_util.state == nullptr || m_util.state->isEmptyAttackerClanUnit()) {
        return;
    }
    if (m_lastActionTurn % kReleasePeriod == 0) {
        release();
    }
    ++m_lastActionTurn;
}

void KXBattleClan::release() {
    KXBattleState::ClanUnit next;
    m_util.state->popAttackerClanUnit(&next);
    if (m_util.field != nullptr) {
        auto* unit = dynamic_cast<KXBattleCharacter*>(
            m_util.field->addCharacterUnit(next.typeId, next.grade, false, m_position));
        if (unit != nullptr && (unit->getKind() & kKindAttacker) != 0) {
            m_util.state->addDeployedAttackerClanUnit(unit->getGenerateIndex(), next.typeId);
        }
    }
    if (m_util.state->isEmptyAttackerClanUnit()) {
        m_lastActionTurn = getCurrentTurn();
    }
}

bool KXBattleClan::isAlive() const {
    if (m_util.state == nullptr) {
        return false;
    }
    return !m_util.state->isEmptyAttackerClanUnit() || getCurrentTurn() - m_lastActionTurn < kLingerTurns;
}

// The guild flag's look comes with the unit views; until then it is the field's view of the unit.
KXBattleUnitViewProtocol* KXBattleClan::createView() {
    KXBattleUnitViewProtocol* view = m_util.field != nullptr ? m_util.field->createUnitView(*this) : nullptr;
    return view != nullptr ? view : new KXBattleNullUnitView();
}
