/*
 * Keeps one row for each hero of either side and ties the rows to the units on the field, the
 * drops, the skill uses and the card bonuses. Rows are added and sorted first; then units bind to
 * them by type and remember their row number, so sorting or adding in front later would leave
 * those numbers wrong. A skill passes from addSkillInput() into a queue, and
 * checkSkillInvocation() starts it in its turn. KXBattleHeroBonus, at the end, reads per-hero
 * bonuses from the battle's answer.
 */
#include "Battle/Sim/KXBattleHeroManager.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "Battle/Sim/KXBattleHero.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"

namespace {

constexpr int kFlyingMoveType = 2;

bool byTypeId(const KXBattleHeroManager::Data& a, const KXBattleHeroManager::Data& b) {
    return a.typeId() < b.typeId();
}

}  // namespace

bool KXBattleHeroManager::Data::isAlive() const {
    // A hero whose unit does not exist yet counts as alive.
    return unit == nullptr || unit->isAlive();
}

// Use counts start afresh whatever the caller passed. Without a master record the limit is 0, so
// addSkillInput() refuses the hero from the start.
void KXBattleHeroManager::addAttackerData(const Data& data) {
    Data copy = data;
    copy.skillUses = 0;
    copy.skillLimit = data.master ? data.master->SkillCombo : 0;
    m_attackers.push_back(copy);
}

void KXBattleHeroManager::addEnemyData(const Data& data) {
    Data copy = data;
    copy.skillUses = 0;
    copy.skillLimit = data.master ? data.master->SkillCombo : 0;
    // Enemies stand on the map from the beginning, while an attacker's row keeps the value it came
    // with.
    copy.placed = 1;
    m_enemies.push_back(copy);
}

// Stable, so rows of equal type keep the order they were added in and the row numbers come out the
// same on each run.
void KXBattleHeroManager::sortData() {
    std::stable_sort(m_attackers.begin(), m_attackers.end(), byTypeId);
    std::stable_sort(m_enemies.begin(), m_enemies.end(), byTypeId);
}

void KXBattleHeroManager::clear() {
    m_attackers.clear();
    m_enemies.clear();
    m_skillInputs.clear();
    m_skillEntries.clear();
}

// Matches by tile, so each row on that tile gets the level. A drop overwrites an attacker's x and
// y, which means that camp levels have to be set before the drops.
void KXBattleHeroManager::setHeroCampLevel(std::vector<Data>& side, int level, int x, int y) {
    for (Data& data : side) {
        if (data.x == x && data.y == y) data.campLevel = level;
    }
}

void KXBattleHeroManager::setEnemyHeroCampLevel(int level, int x, int y) {
    setHeroCampLevel(m_enemies, level, x, y);
}

void KXBattleHeroManager::setAttackerHeroCampLevel(int level, int x, int y) {
    setHeroCampLevel(m_attackers, level, x, y);
}

// The first row of the hero's type is taken, even if it already has a unit, so types are expected
// to be unique within a side.
bool KXBattleHeroManager::bindHero(std::vector<Data>& side, KXBattleHero* hero, bool defender) {
    for (std::size_t i = 0; i < side.size(); ++i) {
        Data& data = side[i];
        if (data.typeId() != hero->getUnitType()) continue;
        data.unit = hero;
        hero->setHeroIndex(static_cast<int>(i));
        // -1 means no saved life, and the hero then keeps the full life from its constructor.
        // Attackers ignore the saved value.
        if (defender && data.hitPoint != -1) hero->setHitPoint(data.hitPoint);
        return true;
    }
    return false;
}

bool KXBattleHeroManager::addAttackerHero(KXBattleHero* hero) {
    return hero && bindHero(m_attackers, hero, false);
}

bool KXBattleHeroManager::addEnemyHero(KXBattleHero* hero) {
    return hero && bindHero(m_enemies, hero, true);
}

bool KXBattleHeroManager::setAttackerInputTurnByIndex(int index, int turn, int x, int y) {
    if (index < 0 || index >= static_cast<int>(m_attackers.size())) return false;
    Data& data = m_attackers[index];
    // An inputTurn of -1 marks a hero not dropped yet. The first drop stands: a second call
    // returns false and changes nothing.
    if (data.inputTurn != -1) return false;
    data.inputTurn = turn;
    data.x = x;
    data.y = y;
    return true;
}

// The pointer leads into the row list and is good until rows are added, sorted or cleared.
KXBattleHeroManager::Data* KXBattleHeroManager::findAttacker(int typeId) {
    auto it = std::find_if(m_attackers.begin(), m_attackers.end(),
                           [typeId](const Data& data) { return data.typeId() == typeId; });
    return it == m_attackers.end() ? nullptr : &*it;
}

// Unlike the call by index, this one replaces an earlier drop.
bool KXBattleHeroManager::setAttackerInputTurnByType(int typeId, int turn, int x, int y) {
    Data* data = findAttacker(typeId);
    if (!data) return false;
    data->inputTurn = turn;
    data->x = x;
    data->y = y;
    return true;
}

// The first row wins when several heroes share a turn; asking for -1 would find a hero that has
// not been dropped.
const KXBattleHeroManager::Data* KXBattleHeroManager::getAttackerDataByTurn(int turn) const {
    auto it = std::find_if(m_attackers.begin(), m_attackers.end(),
                           [turn](const Data& data) { return data.inputTurn == turn; });
    return it == m_attackers.end() ? nullptr : &*it;
}

const KXBattleHeroManager::Data* KXBattleHeroManager::getAttackerDataByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(m_attackers.size()) ? &m_attackers[index] : nullptr;
}

const KXBattleHeroManager::Data* KXBattleHeroManager::getEnemyDataByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(m_enemies.size()) ? &m_enemies[index] : nullptr;
}

// A dropped hero whose unit the field has not built yet still counts: it is about to fight.
bool KXBattleHeroManager::hasAttackableHero() const {
    return std::any_of(m_attackers.begin(), m_attackers.end(), [](const Data& data) {
        // A lost hero does not count even if its unit still lives.
        return data.lost == 0 && (data.inputTurn == -1 || data.unit == nullptr || data.unit->isAlive());
    });
}

void KXBattleHeroManager::markAttackerLost(int typeId) {
    if (Data* data = findAttacker(typeId)) {
        data->lost = 1;
    }
}

void KXBattleHeroManager::setSkillReady(int index, bool ready) {
    if (index >= 0 && index < static_cast<int>(m_attackers.size())) m_attackers[index].skillReady = ready;
}

// Queues a skill and lowers the ready flag, so the hero can announce its next full gauge. With
// checkTurn, one turn takes one skill across all heroes, and queued skills count against the
// limit: with a limit of 2, one use made and one queued, 1 + 1 + 1 is 3 and the input is refused.
// Without it, just the uses already made are checked.
bool KXBattleHeroManager::addSkillInput(int typeId, int turn, bool checkTurn) {
    Data* data = findAttacker(typeId);
    if (!data || data->skillUses >= data->skillLimit) return false;
    if (checkTurn) {
        int queued = 0;
        for (const SkillInput& input : m_skillInputs) {
            if (input.turn == turn) return false;
            if (input.typeId == typeId) ++queued;
        }
        if (data->skillUses + 1 + queued > data->skillLimit) return false;
    }
    data->skillReady = 0;
    m_skillInputs.push_back({typeId, turn});
    return true;
}

// Needs a call in every turn, because an input is matched to its exact turn and one that was
// passed over stays in the queue. Due inputs leave the queue before any is invoked, so none runs
// twice, and they keep the order they were entered in.
void KXBattleHeroManager::checkSkillInvocation(int turn) {
    std::vector<SkillInput> due;
    for (const SkillInput& input : m_skillInputs) {
        if (input.turn == turn) due.push_back(input);
    }
    if (due.empty()) return;
    m_skillInputs.erase(std::remove_if(m_skillInputs.begin(), m_skillInputs.end(),
                                       [turn](const SkillInput& input) { return input.turn == turn; }),
                        m_skillInputs.end());
    for (const SkillInput& input : due) invokeSkill(input);
}

// Inputs are invoked in the turn they carry, so that turn is the unit's current turn.
void KXBattleHeroManager::invokeSkill(const SkillInput& input) {
    Data* data = findAttacker(input.typeId);
    // The limit is tested again because inputs queued without checkTurn may exceed it. An input
    // for a hero without a unit is dropped and costs no use.
    if (!data || !data->unit || data->skillUses >= data->skillLimit) return;
    // Each skill that really starts is recorded with its turn and hero type, so the entries match
    // the uses counted.
    m_skillEntries.push_back(KXJson().pushKV("turn", input.turn).pushKV("typeId", data->typeId()).getJsonString());
    ++data->skillUses;
    data->unit->prepareSkill();
}

// Units shorten their interval for a positive frequency bonus; heroes take the same sign so one card acts the
// same on both.
void KXBattleHeroManager::applyMagicCardBonus(Data& data, const KXBattleCardEffect::Bonus& bonus) {
    // The row gathers the bonus even when there is no unit yet; an attacker built later reads the
    // sum in its constructor.
    data.bonusApplied = 1;
    data.bonus.add(bonus);
    KXBattleHero* unit = data.unit;
    if (!unit) return;
    // A unit already on the field gets just the new bonus and not the row's sum, which would count
    // earlier cards again. Parts that are zero are skipped.
    if (bonus.attack != 0.0f) unit->addCurrentAttackValue(bonus.attack);
    if (bonus.range != 0.0f) unit->addCurrentAttackRange(bonus.range);
    if (bonus.speed != 0.0f) unit->addMoveSpeed(bonus.speed);
    if (bonus.hitPoint != 0.0f) unit->addMaxHitPoint(bonus.hitPoint);
    if (bonus.interval != 0.0f) unit->addAttackFrequency(bonus.interval);
}

// With all set, every row of the side is affected, including one without a master record.
// Otherwise byMoveType picks the flying heroes, and with both flags false nothing changes.
void KXBattleHeroManager::addMagicCardBonus(std::vector<Data>& side, bool byMoveType, bool all,
                                            const KXBattleCardEffect::Bonus& bonus) {
    for (Data& data : side) {
        const bool flying = data.master && data.master->MoveType == kFlyingMoveType;
        if (all || (byMoveType && flying)) applyMagicCardBonus(data, bonus);
    }
}

void KXBattleHeroManager::addMagicCardBonusForAttacker(bool byMoveType, bool all,
                                                       const KXBattleCardEffect::Bonus& bonus) {
    addMagicCardBonus(m_attackers, byMoveType, all, bonus);
}

void KXBattleHeroManager::addMagicCardBonusForEnemy(bool byMoveType, bool all, const KXBattleCardEffect::Bonus& bonus) {
    addMagicCardBonus(m_enemies, byMoveType, all, bonus);
}

const KXBattleCardEffect::Bonus* KXBattleHeroManager::getAttackerMagicCardBonus(int typeId) const {
    for (const Data& data : m_attackers) {
        // Null tells the hero's constructor that no card has acted, so it leaves its values
        // unscaled. The first row of the type decides, as in bindHero().
        if (data.typeId() == typeId) return data.bonusApplied ? &data.bonus : nullptr;
    }
    return nullptr;
}

// Leaves the present bonuses untouched if the answer cannot be parsed or has no filled list;
// otherwise the new list replaces them completely.
void KXBattleHeroBonus::loadFromJson(const std::string& answer, KXBattleHeroBonus& out) {
    rapidjson::Document document;
    if (!KXJson::parseDocument(answer, document) || !document.IsObject()) return;
    auto constants = document.FindMember("const");
    if (constants == document.MemberEnd() || !constants->value.IsObject()) return;
    const rapidjson::Value& holder = constants->value;
    auto list = holder.FindMember("hero");
    // The second key is tried when the first is absent. A "hero" list that is present but empty
    // ends the load without looking further.
    if (list == holder.MemberEnd()) list = holder.FindMember("special_hero");
    if (list == holder.MemberEnd() || !list->value.IsArray() || list->value.Empty()) return;
    out.m_data.clear();
    for (const rapidjson::Value& row : list->value.GetArray()) {
        Data data;
        // A row that is not an object still adds an entry with default values, and a field that is
        // missing or not an integer keeps its default.
        if (row.IsObject()) {
            auto read = [&row](const char* key, int32_t& field) {
                auto member = row.FindMember(key);
                if (member != row.MemberEnd() && member->value.IsInt()) field = member->value.GetInt();
            };
            read("typeId", data.typeId);
            read("attackBonus", data.attackBonus);
            read("defenseBonus", data.defenseBonus);
            read("skillAttackBonus", data.skillAttackBonus);
            read("skillDurationBonus", data.skillDurationBonus);
        }
        // The skill id comes from the hero's master data and not from the answer; it is what
        // getSkillBonus() searches by. Type 0 is not looked up.
        const KXHeroData* hero = data.typeId ? KXGameParameter::sharedParameter()->getHeroData(data.typeId) : nullptr;
        if (hero) data.skillId = hero->SkillId;
        out.m_data.push_back(data);
    }
}

// Null when the hero has no bonus, which the hero's constructor takes as no change. With repeated
// types the first row counts.
const KXBattleHeroBonus::Data* KXBattleHeroBonus::getBonus(int typeId) const {
    auto it = std::find_if(m_data.begin(), m_data.end(), [typeId](const Data& data) { return data.typeId == typeId; });
    return it == m_data.end() ? nullptr : &*it;
}

// Finds the bonus from the skill's side, for callers that know the skill but not its hero; if two
// heroes share a skill, the earlier row is returned.
const KXBattleHeroBonus::Data* KXBattleHeroBonus::getSkillBonus(int skillId) const {
    auto it =
        std::find_if(m_data.begin(), m_data.end(), [skillId](const Data& data) { return data.skillId == skillId; });
    return it == m_data.end() ? nullptr : &*it;
}
