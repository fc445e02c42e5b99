/*
 * Gives the raid bosses their damage filter and their two ways of striking. A dragon attack spans
 * several calls: onAttack fixes a direction and starts the wind-up, and onAdvanceTurn lands the
 * breath once the wind-up is done. Both halves work through m_candidates and m_fan, so
 * collectCandidates must run before fillFan. Amon does without a wind-up and strikes whenever its
 * interval has passed, at a point drawn from m_words. Its draws depend on the ones before, so
 * adding, dropping or reordering one changes the later strikes of that battle.
 */
#include "Battle/Sim/KXBattleRaidBoss.h"

#include <algorithm>

#include "Battle/Sim/KXBattleUnitManager.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaturated.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"

namespace {

// The bit of attackerMask by which KXBattleRaidBoss::onDamage recognises damage it must refuse.
constexpr unsigned kCardDamage = 0x10000;

// Unit vectors 30 degrees apart, counter-clockwise from +x, so index 3 points along +y. They must
// keep length one: their dot products are compared as cosines.
const std::array<KXVec2, KXBattleRaid_Dragon::kDirections> kDirectionTable{{
    {1.0f, 0.0f},
    {0.8660254f, 0.5f},
    {0.5f, 0.8660254f},
    {0.0f, 1.0f},
    {-0.5f, 0.8660254f},
    {-0.8660254f, 0.5f},
    {-1.0f, 0.0f},
    {-0.8660254f, -0.5f},
    {-0.5f, -0.8660254f},
    {-0.0f, -1.0f},
    {0.5f, -0.8660254f},
    {0.8660254f, -0.5f},
}};

// One facing's height and offset, in two variants; the low pair is answered when the caller passes
// lowGrade.
struct MissileRow {
    int lowHeight;
    int lowOffset;
    int height;
    int offset;
};

// By direction index: the breath leaves the head, which the art draws at a different place for each facing.
const std::array<MissileRow, KXBattleRaid_Dragon::kDirections> kMissileTable{{
    {260, 260, 410, 400},
    {380, 200, 570, 300},
    {400, 270, 460, 420},
    {400, 320, 500, 450},
    {400, 270, 460, 420},
    {380, 200, 570, 300},
    {260, 260, 410, 400},
    {110, 210, 220, 330},
    {230, 330, 490, 600},
    {230, 380, 460, 620},
    {230, 330, 490, 600},
    {110, 210, 220, 330},
}};

// Worth of one unit when fans are compared. Type 2 at 80 outweighs seven ordinary units at 10
// each, and eight of them tie with it.
unsigned unitWeight(int type) {
    switch (type) {
        case 2:
            return 80;
        case 7:
            return 60;
        case 9:
        case 10:
            return 50;
        default:
            return 10;
    }
}

}  // namespace

int KXBattleRaidBoss::onDamage(int damage, unsigned attackerMask, int multiplier) {
    // Only positive damage is refused; a zero or negative amount carrying the card bit goes on to
    // the scaling below.
    if (damage > 0 && (attackerMask & kCardDamage) != 0) {
        alertRefusedCard();
        return 0;
    }
    // The bonus counts in thousandths: 1500 turns 200 damage into 300. Zero means no scaling
    // rather than no damage, and a result outside the int range is saturated.
    const int bonus = m_util.state != nullptr ? m_util.state->getBossBonus() : 0;
    if (bonus != 0) {
        damage =
            KXSaturated::toInt(static_cast<double>(static_cast<float>(damage) * (static_cast<float>(bonus) * 0.001f)));
    }
    return KXBattleBuilding::onDamage(damage, attackerMask, multiplier);
}

void KXBattleRaidBoss::alertRefusedCard() {
    std::string name;
    KXLocalizedString::getRaidBossName(getUnitType(), name);
    m_lastAlert = KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_RAID_ANTI_CARD"), name);
    ++m_refusedCards;
    // Released here rather than autoreleased: the simulator has no frame to drain the pool.
    auto* alert = new engine::String(m_lastAlert);
    engine::NotificationCenter::getInstance()->postNotification(kRefusedCardNotification, alert);
    alert->release();
}

KXBattleRaid_Dragon::KXBattleRaid_Dragon(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                                         const BattleUtil& util)
    : KXBattleRaidBoss(record, filter, util) {
    // Grade 1 gives t = 0 and a half angle of 15 degrees, grade 6 gives 30 and grade 11 gives 45.
    // The interpolated vector is shorter than one in between, so it is normalized to keep x the
    // cosine that getTargetInFan compares with. Without a master the narrowest fan is used.
    const float t = m_master != nullptr ? static_cast<float>(m_master->Grade - 1) / 10.0f : 0.0f;
    m_halfAngle = KXVec2(0.9659f - 0.2589f * t, 0.2588f + 0.4482f * t).normalized();
}

// The index is not checked and must lie in 0 to kDirections - 1.
const KXVec2& KXBattleRaid_Dragon::getDirection(int index) {
    return kDirectionTable[static_cast<std::size_t>(index)];
}

// The breath keeps the direction chosen when the wind-up began, but its victims are gathered only
// now, so a unit that left the fan in the meantime is spared and one that entered it is hit.
void KXBattleRaid_Dragon::onAdvanceTurn() {
    KXBattleBuilding::onAdvanceTurn();
    if (isWindUpDone()) {
        clearState(kStateWindUp);
        onAttackInFan();
        m_target = nullptr;
    }
}

// The direction is settled before showAttack, so the position and missile getters, which read
// m_directionIndex, already answer for this breath.
void KXBattleRaid_Dragon::onAttack() {
    setState(kStateWindUp);
    calcTargetDirection();
    showAttack();
}

KXVec2 KXBattleRaid_Dragon::getAttackCenter() const {
    const float height = m_master != nullptr ? static_cast<float>(m_master->MissileHeight) : 0.0f;
    return {m_position.x, m_position.y + height};
}

// Fills m_candidates with the units within m_attackRange of the attack centre. Cleared first, so
// without a manager the list is empty instead of left over from the last breath.
void KXBattleRaid_Dragon::collectCandidates() {
    m_candidates.clear();
    if (m_util.manager != nullptr) {
        m_util.manager->getKNearestNeighbor(*this, getAttackCenter(), m_filter.targetMask, m_filter.exclusionMask, 0.0f,
                                            static_cast<float>(m_attackRange), m_candidates);
    }
}

// The apex sits m_apexDistance behind the centre, which gives the fan some width where the breath
// starts: about 27 units to each side at 15 degrees. The price is that the fan also covers ground
// behind the centre, which removeBackward cuts away.
void KXBattleRaid_Dragon::fillFan(int index) {
    const KXVec2 centre = getAttackCenter();
    const KXVec2& direction = getDirection(index);
    const KXVec2 apex = centre - direction * m_apexDistance;
    getTargetInFan(apex, direction, m_candidates, m_fan);
    removeBackward(m_fan, centre, apex);
}

// Ties keep the rule the replays were recorded with: an empty fan always takes the later index, and a
// non-empty one only when its units lie at least as close to the direction as the last tie taken.
void KXBattleRaid_Dragon::calcTargetDirection() {
    const KXVec2 centre = getAttackCenter();
    int chosen = 0;
    // The counter runs 0, 1, 2 and starts at 0, so the first attack aims at the target, then the
    // fourth. If there is no target on such a turn, the fans are scored instead and the counter
    // still moves on.
    if (m_attackCounter % 3 == 0 && m_target != nullptr) {
        const KXVec2 toTarget = (m_target->getPosition() - centre).normalized();
        float best = -1.0f;
        for (int j = 0; j < kDirections; ++j) {
            // The largest cosine is the smallest angle. The strict comparison below keeps the
            // lower index when two directions are equally near.
            const float dot = getDirection(j).dot(toTarget);
            if (dot > best) {
                best = dot;
                chosen = j;
            }
        }
    } else {
        collectCandidates();
        unsigned bestScore = 0;
        // A cosine of 1 is an exact match, so a non-empty tie replaces the choice only if its
        // units' centre lies on the direction itself, up to rounding.
        float mark = 1.0f;
        for (int j = 0; j < kDirections; ++j) {
            fillFan(j);
            const unsigned score = evaluateUnitScore(m_fan);
            if (score > bestScore) {
                bestScore = score;
                chosen = j;
            } else if (score == bestScore) {
                // An empty fan scores 0 and so ties only until some fan has scored. With no
                // candidates at all the choice ends at index 11.
                if (m_fan.empty()) {
                    chosen = j;
                    continue;
                }
                const float alignment = getDirection(j).dot((calcCenter(m_fan) - centre).normalized());
                if (alignment >= mark) {
                    mark = alignment;
                    chosen = j;
                }
            }
        }
    }
    m_directionIndex = chosen;
    m_attackCounter = (m_attackCounter + 1) % 3;
}

// Gathers the candidates afresh, since those from aiming date from before the wind-up. What
// onDamage returns, not m_attackValue, is credited as damage dealt.
void KXBattleRaid_Dragon::onAttackInFan() {
    collectCandidates();
    fillFan(m_directionIndex);
    for (KXBattleUnit* unit : m_fan) {
        addDamageDealt(unit->onDamage(m_attackValue, m_filter.kind, 1));
    }
}

void KXBattleRaid_Dragon::getTargetInFan(const KXVec2& apex, const KXVec2& direction,
                                         const std::vector<KXBattleUnit*>& candidates,
                                         std::vector<KXBattleUnit*>& out) const {
    out.clear();
    // With a direction of length one this is just the cosine of the half angle: at grade 1 a unit
    // must lie less than 15 degrees off the axis as seen from the apex.
    const float threshold = m_halfAngle.x * direction.lengthSq();
    for (KXBattleUnit* unit : candidates) {
        if (direction.dot((unit->getPosition() - apex).normalized()) > threshold) {
            out.push_back(unit);
        }
    }
}

// Drops the units closer to the apex than the centre is. With the apex 100 behind, a unit 60 from
// it goes (3600 < 10000), while one at exactly 100 stays.
void KXBattleRaid_Dragon::removeBackward(std::vector<KXBattleUnit*>& units, const KXVec2& centre, const KXVec2& apex) {
    const float limit = (centre - apex).lengthSq();
    units.erase(
        std::remove_if(units.begin(), units.end(),
                       [&](const KXBattleUnit* unit) { return (unit->getPosition() - apex).lengthSq() < limit; }),
        units.end());
}

unsigned KXBattleRaid_Dragon::evaluateUnitScore(const std::vector<KXBattleUnit*>& units) {
    unsigned score = 0;
    for (const KXBattleUnit* unit : units) {
        score += unitWeight(unit->getUnitType());
    }
    return score;
}

KXVec2 KXBattleRaid_Dragon::calcCenter(const std::vector<KXBattleUnit*>& units) {
    // Guards the division by the count below.
    if (units.empty()) {
        return {};
    }
    KXVec2 sum;
    for (const KXBattleUnit* unit : units) {
        sum += unit->getPosition();
    }
    const float count = static_cast<float>(units.size());
    return {sum.x / count, sum.y / count};
}

KXVec2 KXBattleRaid_Dragon::getTargetPosition() const {
    if (m_master == nullptr) {
        return m_position;
    }
    // Measured with the master's range, not m_attackRange: an offset of 100 and a range of 500 put
    // the point 400 along the direction.
    const double reach =
        static_cast<double>(m_master->MissileOffset) + static_cast<double>(m_master->MaxAttackRange) * 0.6;
    const KXVec2& direction = getDirection(m_directionIndex);
    return {static_cast<float>(m_position.x + direction.x * reach),
            static_cast<float>(m_position.y + m_master->MissileHeight + direction.y * reach)};
}

KXVec2 KXBattleRaid_Dragon::getExplodePosition() const {
    if (m_master == nullptr) {
        return m_position;
    }
    // Unlike getTargetPosition, this leaves the missile offset out: a range of 400 gives 300.
    const double reach = static_cast<double>(m_master->MaxAttackRange) * 0.75;
    const KXVec2& direction = getDirection(m_directionIndex);
    return {static_cast<float>(m_position.x + direction.x * reach),
            static_cast<float>(m_position.y + m_master->MissileHeight + direction.y * reach)};
}

int KXBattleRaid_Dragon::getMissileHeight(bool lowGrade) const {
    const MissileRow& row = kMissileTable[static_cast<std::size_t>(m_directionIndex)];
    return lowGrade ? row.lowHeight : row.height;
}

int KXBattleRaid_Dragon::getMissileOffset(bool lowGrade) const {
    const MissileRow& row = kMissileTable[static_cast<std::size_t>(m_directionIndex)];
    return lowGrade ? row.lowOffset : row.offset;
}

KXBattleRaid_Amon::KXBattleRaid_Amon(const KXBattleState::BuildingData& record, const FilterInfo& filter,
                                     const BattleUtil& util)
    : KXBattleRaidBoss(record, filter, util) {}

void KXBattleRaid_Amon::onAdvanceTurn() {
    // The interval must be exceeded, not just reached: after a strike on turn 20 with an interval
    // of 5, the next comes on turn 26.
    if (m_lastActionTurn + m_interval >= getCurrentTurn()) {
        return;
    }
    onAttack();
    m_lastActionTurn = getCurrentTurn();
    m_target = nullptr;
}

// The master attack value: cards and magic that change the boss's attack never reach its strike.
void KXBattleRaid_Amon::onAttack() {
    if (m_master == nullptr || m_util.manager == nullptr) {
        return;
    }
    // Draws m_aimPoint first, because getTargetPosition answers with it and the search below is
    // centred on it.
    getAttackCenter();
    showAttack();
    m_util.manager->getKNearestNeighbor(*this, m_aimPoint, m_filter.targetMask, m_filter.exclusionMask, 0.0f,
                                        static_cast<float>(m_master->AttackRadius), m_hitUnits);
    for (KXBattleUnit* unit : m_hitUnits) {
        addDamageDealt(unit->onDamage(m_master->AttackValue, m_filter.targetMask, 1));
    }
}

void KXBattleRaid_Amon::getAttackCenter() {
    const int grade = m_master != nullptr ? m_master->Grade : 0;
    // The draw lies in 0 to 499, so grade 10 aims at the closest target in 20 cases of 500. If the
    // search finds none, the strike falls back to a random point.
    if (getPseudoRandomByLCGs(0, 500) < 2 * grade) {
        closestSearch();
        if (m_target != nullptr) {
            m_aimPoint = m_target->getPosition();
            return;
        }
    }
    const int reach = m_master != nullptr ? m_master->MaxAttackRange : 0;
    const int x = static_cast<int>(m_position.x);
    const int y = static_cast<int>(m_position.y);
    // The point comes from a square, not a circle, with the upper edge excluded: x = 300 and reach
    // 200 give 100 to 499. Separate statements fix that x is drawn before y; as arguments of one
    // call their order would be unspecified.
    const int aimX = getPseudoRandomByLCGs(x - reach, x + reach);
    const int aimY = getPseudoRandomByLCGs(y - reach, y + reach);
    m_aimPoint = KXVec2(static_cast<float>(aimX), static_cast<float>(aimY));
}

// A xorshift generator with 128 bits of state: the words move down one place and the new one
// enters at the end. The state must never become all zero, or it would yield zeros for good. From
// the initial words the first result is 3701687786, which getPseudoRandomByLCGs(0, 500) turns into
// 286.
uint32_t KXBattleRaid_Amon::nextWord() {
    const uint32_t t = m_words[0] ^ (m_words[0] << 11);
    m_words[0] = m_words[1];
    m_words[1] = m_words[2];
    m_words[2] = m_words[3];
    m_words[3] = m_words[3] ^ (m_words[3] >> 19) ^ t ^ (t >> 8);
    return m_words[3];
}

int KXBattleRaid_Amon::getPseudoRandomByLCGs(int low, int high) {
    // Avoids a modulo by zero, and consumes no word.
    if (high == low) {
        return low;
    }
    const uint32_t word = nextWord();
    // A negative low wraps around and comes back in the cast: bounds -50 and 50 give -50 to 49.
    return static_cast<int>(static_cast<uint32_t>(low) + word % static_cast<uint32_t>(high - low));
}
