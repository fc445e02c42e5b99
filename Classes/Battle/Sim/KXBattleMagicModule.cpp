/*
 * Supplies the parts a cast card is put together from: finders fill a list of targets, durations
 * decide on which turns the card acts and when it ends, and effectors change a unit and may take
 * the change back. Each create function picks a class by a type number in the magic record, and
 * null for an unknown number makes the owner's init fail. The parts reach one another through the
 * owner, which lets a duration renew the targets or cancel effects. The durations rely on the
 * owner's order within a turn: isFinished, then update, then isEnable.
 */
#include "Battle/Sim/KXBattleMagicModule.h"

#include <algorithm>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTurns.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "core/KXBuildingType.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "core/KXSaturated.h"
#include "core/KXTileGeometry.h"

namespace KXBattleMagicModule {
namespace {

using KXBattleTurns::turnsOf;

constexpr int kFirstUnitType = 1;
constexpr int kLastUnitType = 13;
// Upper end for the type bits of ground and all-unit cards; the target searches stop at
// kLastUnitType.
constexpr int kLastUnitBit = 29;
constexpr int kFirstBuildingType = 1;
constexpr int kLastBuildingType = KXBuildingType::kLastBuildingType;
constexpr unsigned kBuildingMask = 0x21e;
constexpr unsigned kAttackerMask = 0x401;
constexpr unsigned kDefenderMask = 0x200;
using KXTileGeometry::kIsometric;
constexpr float kDegree = 0.017453292f;
constexpr int kFirstSkillId = 10001;

// The number can come straight from a card record. One outside 0 to 31 is ignored, as shifting by
// it would be undefined.
void setBit(uint32_t& bits, int n) {
    if (n >= 0 && n < 32) {
        bits |= 1u << n;
    }
}

// Looks at the level 1 record. A type without a record counts as not flying, so a ground card
// includes its bit.
bool isFlyingType(int type) {
    const KXGameParameter::CharacterData* master = KXGameParameter::sharedParameter()->getCharacterData(type, 1);
    return master != nullptr && master->IsFlying;
}

const KXBattleUnit::BattleUtil& utilOf(const KXBattleMagic& magic) {
    return magic.getBattleUtil();
}

// ---- target finders

class TapArea : public TargetFinder_Buffered {
public:
    TapArea(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner, bool fan)
        : TargetFinder_Buffered(card, magic, owner), m_fan(fan) {}
    bool findTarget() override {
        m_targets.clear();
        const KXBattleUnit::BattleUtil& util = utilOf(m_owner);
        const int reach = m_magic.TargetValue1;
        const KXVec2 tile = util.field->convertToTileCoordinate(m_owner.getPosition());
        const int tx = static_cast<int>(tile.x);
        const int ty = static_cast<int>(tile.y);
        // Snaps the cast point to its tile, so two taps within one tile search around the same
        // centre.
        const KXVec2 centre = util.field->getPositionAt(tx, ty);
        // The half tile added to the reach makes a reach of 2 search a radius of 150.
        util.manager->getKNearestNeighbor(m_owner, centre, kDefenderMask, 0, 0.0f,
                                          static_cast<float>((reach + 0.5) * 60.0), m_targets);
        for (int dx = -reach; dx <= reach; ++dx) {
            for (int dy = -reach; dy <= reach; ++dy) {
                // Cuts the square down to a circle of tiles: with a reach of 2, offset (1, 1)
                // gives 2 and stays, while (2, 1) gives 5 and is dropped, which leaves 13 tiles.
                if (dx * dx + dy * dy > reach * reach) {
                    continue;
                }
                KXBattleBuilding* building = util.manager->getBuilding(tx + dx, ty + dy);
                // TargetValue2 is a building type for a plain tap, with 0 for any type, but the
                // opening angle for a fan, so a fan must not filter by it.
                const int only = m_fan ? 0 : m_magic.TargetValue2;
                if (building != nullptr && (only == 0 || building->getUnitType() == only)) {
                    // Neighbouring tiles may return the same building, and a second entry would be
                    // hit twice in one attack.
                    addOnce(building);
                }
            }
        }
        if (m_fan) {
            // Half the opening angle goes to each side: 90 degrees become 45, about 0.785 radians.
            // The cut uses the owner's direction, so setDirection has to come before the search.
            KXBattleUnit::removeOutsideOfFanShape(m_owner.getCenterPositioin(), m_owner.getDirection(),
                                                  static_cast<float>(m_magic.TargetValue2 / 2) * kDegree, m_targets);
        }
        return !m_targets.empty();
    }

private:
    bool m_fan;
};

class ParticularBuilding : public TargetFinder_Buffered {
public:
    using TargetFinder_Buffered::TargetFinder_Buffered;
    bool findTarget() override {
        m_targets.clear();
        addBuildings(type());
        return !m_targets.empty();
    }
    void applyTypeBits(uint32_t&, uint32_t& buildingTypes, uint32_t&) const override { setBit(buildingTypes, type()); }

private:
    // The magic record wins and 0 falls back to the card. The search and the type bits both ask
    // here, so a status card and a direct one mean the same building type.
    int type() const { return m_magic.TargetValue1 != 0 ? m_magic.TargetValue1 : m_card.TargetBuildingType; }
};

class AllBuilding : public TargetFinder_Buffered {
public:
    using TargetFinder_Buffered::TargetFinder_Buffered;
    bool findTarget() override {
        m_targets.clear();
        for (int type = kFirstBuildingType; type <= kLastBuildingType; ++type) {
            addBuildings(type);
        }
        return !m_targets.empty();
    }
    void applyTypeBits(uint32_t&, uint32_t& buildingTypes, uint32_t&) const override {
        for (int type = kFirstBuildingType; type <= kLastBuildingType; ++type) {
            setBit(buildingTypes, type);
        }
    }
};

// Measures from the exact cast point, without the snap to a tile that TapArea makes. A
// TargetValue1 of 1 gives a radius of 90.
class CharacterTapArea : public TargetFinder_Buffered {
public:
    using TargetFinder_Buffered::TargetFinder_Buffered;
    bool findTarget() override {
        m_targets.clear();
        utilOf(m_owner).manager->getKNearestNeighbor(m_owner, m_owner.getPosition(), kAttackerMask, kDefenderMask, 0.0f,
                                                     static_cast<float>((m_magic.TargetValue1 + 0.5) * 60.0),
                                                     m_targets);
        return !m_targets.empty();
    }
};

// Characters of the unit types by kind bits; the type bits name the unit types and heroes the card changes.
class Characters : public TargetFinder_Buffered {
public:
    enum Which { kGround, kAll, kParticular, kEnemy, kFlying };
    Characters(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner, Which which)
        : TargetFinder_Buffered(card, magic, owner), m_which(which) {}
    bool findTarget() override {
        m_targets.clear();
        const KXBattleUnitManager& manager = *utilOf(m_owner).manager;
        // A particular type is asked for as the record gives it; it isn't held to the range 1 to
        // 13 that the loop below covers.
        if (m_which == kParticular) {
            manager.getCharacter(particular(), m_targets, kAttackerMask, kDefenderMask, true);
            return !m_targets.empty();
        }
        for (int type = kFirstUnitType; type <= kLastUnitType; ++type) {
            switch (m_which) {
                case kGround:
                    manager.getCharacter(type, m_targets, KXBattleUnit::kKindGround, kDefenderMask, true);
                    break;
                case kFlying:
                    manager.getCharacter(type, m_targets, KXBattleUnit::kKindFlying, kDefenderMask, true);
                    break;
                case kEnemy:
                    manager.getCharacter(type, m_targets, kDefenderMask, 0, true);
                    break;
                default:
                    manager.getCharacter(type, m_targets, kAttackerMask, kDefenderMask, true);
                    break;
            }
        }
        return !m_targets.empty();
    }
    void applyTypeBits(uint32_t& unitTypes, uint32_t&, uint32_t& heroSelection) const override {
        switch (m_which) {
            case kGround:
                for (int type = kFirstUnitType; type <= kLastUnitBit; ++type) {
                    if (!isFlyingType(type)) setBit(unitTypes, type);
                }
                // 0x4 stands for the attacker's heroes and 0x1 for the ground kind; the flying
                // case sets 0x6, with 0x2 for its kind.
                heroSelection |= 0x5;
                break;
            case kAll:
                for (int type = kFirstUnitType; type <= kLastUnitBit; ++type) setBit(unitTypes, type);
                heroSelection |= 0x3;
                break;
            case kParticular:
                setBit(unitTypes, particular());
                break;
            case kFlying:
                for (int type = kFirstUnitType; type <= kLastUnitType; ++type) {
                    if (isFlyingType(type)) setBit(unitTypes, type);
                }
                heroSelection |= 0x6;
                break;
            // No bits are set, so a status card with this target changes no table.
            case kEnemy:
                break;
        }
    }

private:
    // Same rule as type() in ParticularBuilding: 0 in the magic record falls back to the card's
    // own type.
    int particular() const { return m_magic.TargetValue1 != 0 ? m_magic.TargetValue1 : m_card.TargetCharacterType; }
    Which m_which;
};

// Wanders from the cast point by draws of its own generator, seeded with the cast turn, so a replay hits the same.
class Random : public TargetFinder_Buffered {
public:
    Random(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
        : TargetFinder_Buffered(card, magic, owner), m_random(static_cast<unsigned>(owner.getCurrentTurn())) {}
    bool findTarget() override {
        m_targets.clear();
        const int spread = m_magic.TargetValue1;
        // The first search strikes the cast point without a draw. Later ones step on from the last
        // point, so the path drifts instead of circling the start.
        if (!m_started) {
            m_point = m_owner.getPosition();
            m_started = true;
        } else if (spread != 0) {
            // The draws are separate statements because the evaluation order of arguments isn't
            // fixed, and a swapped order would send a replay elsewhere. With a spread of 2, draws
            // of 1 and -2 move the point by (96, -144).
            const int r1 = m_random.getNext(-spread, spread);
            const int r2 = m_random.getNext(-spread, spread);
            m_point = m_point + KXVec2(static_cast<float>(r1 * 96), static_cast<float>(r2 * 72));
        }
        // Moves the owner too, so that its position agrees with the point just searched.
        m_owner.setPosition(m_point);
        utilOf(m_owner).manager->getKNearestNeighbor(m_owner, m_point, kBuildingMask, kAttackerMask, 0.0f,
                                                     static_cast<float>(m_magic.TargetValue2 * 96), m_targets);
        return !m_targets.empty();
    }

private:
    KXRandomGenerator m_random;
    KXVec2 m_point;
    bool m_started = false;
};

class Heroes : public TargetFinder_Buffered {
public:
    Heroes(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner, bool attackers)
        : TargetFinder_Buffered(card, magic, owner), m_attackers(attackers) {}
    bool findTarget() override {
        m_targets.clear();
        const KXBattleHeroManager& heroes = utilOf(m_owner).state->getHeroManager();
        const int wanted = m_card.TargetCharacterType;
        for (const KXBattleHeroManager::Data& data : m_attackers ? heroes.getAttackerData() : heroes.getEnemyData()) {
            // An entry may have no unit and is then passed over. A wanted type of 0 accepts each
            // hero that has one.
            if (data.unit != nullptr && (wanted == 0 || data.typeId() == wanted)) {
                m_targets.push_back(data.unit);
            }
        }
        return !m_targets.empty();
    }
    void applyTypeBits(uint32_t&, uint32_t&, uint32_t& heroSelection) const override {
        // Both kind bits, 0x1 and 0x2, are set in either value; 0x4 adds the attacker's side and
        // 0x8 the enemy's.
        heroSelection |= m_attackers ? 0x7 : 0xb;
    }

private:
    bool m_attackers;
};

// Suits a card whose work is done by its duration, as with Double: with a count of 0, onAttack
// applies nothing.
class Nothing : public TargetFinder {
public:
    using TargetFinder::TargetFinder;
    bool findTarget() override { return false; }
    int count() const override { return 0; }
    KXBattleUnit* getTarget(int) const override { return nullptr; }
};

// ---- durations

class Count : public Duration {
public:
    // Delays a single shot by a number of turns, taken as it stands without turnsOf. A count of 3
    // falls to 2, 1 and 0 and fires on the third turn. A count of 0 is finished before the first
    // turn and doesn't fire.
    Count(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
        : Duration(card, magic, owner), m_left(getCountValue()) {}
    // The same test as isFinished, yet the shot isn't lost: the owner asks isFinished before
    // update and isEnable after it.
    bool isEnable() override { return m_left <= 0; }
    void update() override { --m_left; }
    bool isFinished() const override { return m_left <= 0; }

private:
    int m_left;
};

// Cancels what is in the finder's list now. That fits a duration that searches once; one that
// renews the list has to remember the earlier targets itself.
void cancelAll(KXBattleMagic& owner) {
    TargetFinder& finder = owner.getTargetFinder();
    for (int i = 0; i < finder.count(); ++i) {
        owner.getEffector().cancel(finder.getTarget(i));
    }
}

class Time : public Duration {
public:
    // The end counts from the creation of the card. m_last starts negative so that the first shot
    // needn't wait a whole period.
    Time(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
        : Duration(card, magic, owner),
          m_end(owner.getCurrentTurn() + turnsOf(getDurationValue1())),
          m_period(turnsOf(magic.DurationValue2)),
          m_last(-2 * magic.DurationValue2) {}
    bool isEnable() override {
        const int turn = currentTurn();
        // With a period of 20 and an end at 150, shots on turns 100, 120 and 140 are possible. The
        // end turn is left out because update cancels on it, and a shot after that would never be
        // taken back.
        if (turn < m_end && turn >= m_last + m_period) {
            m_last = turn;
            return true;
        }
        return false;
    }
    void update() override {
        if (currentTurn() == m_end) {
            cancelAll(m_owner);
        }
    }
    // Greater than, not equal: the owner stops calling update once this is true, so the card has
    // to last through the end turn for the cancel to run.
    bool isFinished() const override { return currentTurn() > m_end; }

protected:
    int m_end;
    int m_period;
    int m_last;
};

// Acts once and then holds its effect on each unit until an attacker comes close to that unit or
// it dies. Suited to effects that end on contact.
class Encounter : public Duration {
public:
    using Duration::Duration;
    bool isEnable() override {
        const bool first = !m_enabled;
        m_enabled = true;
        return first;
    }
    void update() override {
        // Takes the targets over once. m_collected keeps the list from being filled again after
        // the last unit has left it.
        if (m_units.empty() && !m_collected) {
            TargetFinder& finder = m_owner.getTargetFinder();
            for (int i = 0; i < finder.count(); ++i) {
                m_units.push_back(finder.getTarget(i));
            }
            m_collected = true;
        }
        // The count value serves as a distance here, so a card with GrowType 2 widens it with the
        // level.
        const float range = static_cast<float>(getCountValue());
        KXBattleUnitManager& manager = *utilOf(m_owner).manager;
        m_units.erase(std::remove_if(m_units.begin(), m_units.end(),
                                     [&](KXBattleUnit* unit) {
                                         // Entries are kept from turn to turn and read here, so a
                                         // dead unit must stay in memory until this pass has
                                         // dropped it.
                                         if (unit == nullptr || !unit->isAlive()) {
                                             return true;
                                         }
                                         KXBattleUnit* near =
                                             manager.getClosestUnit(*unit, kAttackerMask, kDefenderMask, 0.0f, range);
                                         if (near == nullptr) {
                                             return false;
                                         }
                                         const KXVec2 d = near->getPosition() - unit->getCenterPositioin();
                                         // Measures again from the unit's centre, with the y
                                         // distance stretched by kIsometric. If the closest
                                         // attacker fails this test, the unit keeps its effect and
                                         // is tried again next turn.
                                         const float dy = d.y * kIsometric;
                                         if (d.x * d.x + dy * dy > range * range) {
                                             return false;
                                         }
                                         m_owner.getEffector().cancel(unit);
                                         return true;
                                     }),
                      m_units.end());
    }
    // A new card has an empty list as well; the two flags keep it from counting as finished before
    // it has acted.
    bool isFinished() const override { return m_enabled && m_collected && m_units.empty(); }

private:
    bool m_enabled = false;
    bool m_collected = false;
    std::vector<KXBattleUnit*> m_units;
};

// Keeps an effect on units just while they are among the found targets. It applies and cancels
// from update and never asks for an attack, so the owner's onAttack stays out of it.
class InRange : public Duration {
public:
    InRange(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
        : Duration(card, magic, owner), m_end(owner.getCurrentTurn() + turnsOf(getDurationValue1())) {}
    bool isEnable() override { return false; }
    void update() override {
        Effector& effector = m_owner.getEffector();
        // On the end turn there is no new search; those still inside lose the effect, and the card
        // is finished one turn later.
        if (currentTurn() == m_end) {
            for (KXBattleUnit* unit : m_sets[m_current]) effector.cancel(unit);
            return;
        }
        TargetFinder& finder = m_owner.getTargetFinder();
        finder.findTarget();
        // Bound before m_current flips, so it goes on naming last turn's set while the other one
        // is refilled.
        const std::vector<KXBattleUnit*>& previous = m_sets[m_current];
        m_current = 1 - m_current;
        std::vector<KXBattleUnit*>& current = m_sets[m_current];
        current.clear();
        for (int i = 0; i < finder.count(); ++i) {
            KXBattleUnit* unit = finder.getTarget(i);
            if (unit == nullptr || (m_magic.TargetValue2 != 0 && unit->getUnitType() != m_magic.TargetValue2)) {
                continue;
            }
            // If last turn held A and B and this turn finds B and C, C gets the effect, the loop
            // below cancels A, and B is left alone. Without the comparison B would gain the effect
            // again each turn.
            if (std::find(previous.begin(), previous.end(), unit) == previous.end()) {
                effector.apply(unit);
            }
            current.push_back(unit);
        }
        for (KXBattleUnit* unit : previous) {
            if (std::find(current.begin(), current.end(), unit) == current.end()) effector.cancel(unit);
        }
    }
    bool isFinished() const override { return currentTurn() > m_end; }

private:
    int m_end;
    int m_current = 0;
    std::vector<KXBattleUnit*> m_sets[2];
};

class TimeTargetUpdate : public Time {
public:
    using Time::Time;
    void update() override {
        const int turn = currentTurn();
        if (turn == m_end) {
            // The latest targets haven't been kept yet, so they are added before the cancel goes
            // through the list.
            keepCurrent();
            // Reaches units from earlier searches too, which cancelAll would miss because the
            // finder has dropped them.
            for (KXBattleUnit* unit : m_kept) m_owner.getEffector().cancel(unit);
        } else if (turn == m_last + m_period) {
            // This is the turn isEnable fires next: with a shot on 100 and a period of 20, the
            // list is renewed on 120 just before that attack. Keeping comes first, since
            // findTarget clears the list.
            keepCurrent();
            m_owner.getTargetFinder().findTarget();
        }
    }

private:
    void keepCurrent() {
        TargetFinder& finder = m_owner.getTargetFinder();
        for (int i = 0; i < finder.count(); ++i) {
            KXBattleUnit* unit = finder.getTarget(i);
            // One entry for each unit, so the end cancels it once even if several searches found
            // it.
            if (std::find(m_kept.begin(), m_kept.end(), unit) == m_kept.end()) m_kept.push_back(unit);
        }
    }
    std::vector<KXBattleUnit*> m_kept;
};

// Runs two further cards as one. TargetValue1 and TargetValue2 are card ids here, and each part is
// a whole KXBattleMagic with its own finder, duration and effector.
class Double : public Duration {
public:
    Double(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
        : Duration(card, magic, owner) {
        const int ids[] = {magic.TargetValue1, magic.TargetValue2};
        for (int i = 0; i < 2; ++i) {
            // An id that makes no card leaves a null part, which is skipped from then on. The
            // owner's level is held again to the limit of the part's own card.
            m_parts[i].reset(KXBattleMagic::create(ids[i], owner.getLevel(), utilOf(owner)));
        }
    }
    bool isEnable() override { return false; }
    void update() override {
        for (auto& part : m_parts) {
            if (part != nullptr && part->isAlive()) {
                // The part's finder reads the part's own position, so it must be set before the
                // part takes its turn.
                part->setPosition(m_owner.getPosition());
                part->onAdvanceTurn();
            }
        }
    }
    // A null part counts as ended, so the card finishes at once if neither part could be made.
    bool isFinished() const override {
        return std::none_of(std::begin(m_parts), std::end(m_parts),
                            [](const std::unique_ptr<KXBattleMagic>& part) { return part && part->isAlive(); });
    }

private:
    std::unique_ptr<KXBattleMagic> m_parts[2];
};

// ---- effectors

class Damage : public Effector {
public:
    using Effector::Effector;
    void apply(KXBattleUnit* unit) override {
        // The mask tells the unit what struck it: magic ids below 10001 give 0x10000, those from
        // 10001 on give 0x20000.
        const unsigned mask = m_magic.MagicTypeId < kFirstSkillId ? 0x10000u : 0x20000u;
        // Books what onDamage returns rather than the value sent, so the total follows the
        // target's own reckoning.
        m_owner.addDamageDealt(unit->onDamage(getEffectorValue1(), mask, 1));
    }
};

// Changes one parameter by the effect value in per cent and takes it back on cancel; sign -1 reverses both.
class Parameter : public Effector {
public:
    using Setter = void (KXBattleUnit::*)(float);
    Parameter(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner, Setter setter, float sign,
              bool cancels)
        : Effector(card, magic, owner), m_setter(setter), m_sign(sign), m_cancels(cancels) {}
    // A value of 25 adds 0.25 with sign 1 and subtracts 0.25 with sign -1.
    void apply(KXBattleUnit* unit) override { (unit->*m_setter)(share() * m_sign); }
    void cancel(KXBattleUnit* unit) override {
        // Durations call cancel without isValidTarget, so null and dead units are sorted out here.
        if (m_cancels && unit != nullptr && unit->isAlive()) {
            (unit->*m_setter)(-share() * m_sign);
        }
    }

private:
    // Worked out anew for apply and for cancel. The two match as long as the special card and hero
    // bonuses in the battle state don't change in between.
    float share() const { return static_cast<float>(getEffectorValue1() * 0.01); }
    Setter m_setter;
    float m_sign;
    bool m_cancels;
};

// Switches a state on a unit and remembers the turn, so that at its end it can tell its own effect
// from a later one of the same kind.
class Effect : public StatusEffector {
public:
    using Switch = void (*)(KXBattleUnit*, bool);
    Effect(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner, int kind, int stateBit,
           Switch on)
        : StatusEffector(card, magic, owner), m_kind(kind), m_stateBit(stateBit), m_switch(on) {}
    void apply(KXBattleUnit* unit) override {
        m_switch(unit, true);
        remember(unit);
    }
    void cancel(KXBattleUnit* unit) override {
        // If this card acted on turn 100 and the unit's start turn now reads 130, another card has
        // renewed the effect. It is then left on for that card to end.
        if (unit == nullptr || !unit->isAlive() || !unit->hasState(m_stateBit) || !isOwnEffect(unit, m_kind)) {
            return;
        }
        m_switch(unit, false);
        forget(unit);
    }

private:
    // Picks the start turn that isOwnEffect compares, so it must belong to the effect that
    // m_switch turns on.
    int m_kind;
    int m_stateBit;
    Switch m_switch;
};

// The units stay unchanged, but onAttack still shows the effect on each valid target.
class NoEffect : public Effector {
public:
    using Effector::Effector;
    void apply(KXBattleUnit*) override {}
};

}  // namespace

Base::Base(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner)
    : m_card(card), m_magic(magic), m_owner(owner) {}

// Runs in a straight line from base at level 1 to max at maxLevel and drops the fraction: from 100
// to 200, level 4 of 10 gives 133. A single level returns base, which avoids a division by zero.
int Base::interpolate(int level, int maxLevel, int base, int max) {
    if (maxLevel <= 1) {
        return base;
    }
    return static_cast<int>(static_cast<float>(base) + static_cast<float>(level - 1) /
                                                           static_cast<float>(maxLevel - 1) *
                                                           static_cast<float>(max - base));
}

// GrowType 1 grows the effect and 2 grows the duration, so one record can't grow both.
int Base::getEffectorValue1() const {
    int value = m_magic.EffectValue1Base;
    if (m_magic.GrowType == 1) {
        value = interpolate(m_owner.getLevel(), m_card.DefaultMaxLevel, value, m_magic.EffectValue1Max);
    }
    const std::pair<bool, int> bonus = m_owner.getSpecialCardEffectBonus();
    if (bonus.first) {
        // The bonus is a factor in thousandths, not an addition: 200 with a sum of 1500 becomes
        // 300, and with 500 it becomes 100.
        value = KXSaturated::toInt(static_cast<double>(value) * (static_cast<double>(bonus.second) * 0.001));
    }
    return value;
}

int Base::getCountValue() const {
    if (m_magic.GrowType == 2) {
        return interpolate(m_owner.getLevel(), m_card.DefaultMaxLevel, m_magic.DurationValue1Base,
                           m_magic.DurationValue1Max);
    }
    return m_magic.DurationValue1Base;
}

// Adds the special card and hero factor to the count value for durations that are measured in
// time: 10 with a sum of 1500 becomes 15.
int Base::getDurationValue1() const {
    int value = getCountValue();
    const std::pair<bool, int> bonus = m_owner.getSpecialCardDurationBonus();
    if (bonus.first) {
        value = KXSaturated::toInt(static_cast<double>(value) * bonus.second * 0.001);
    }
    return value;
}

int Base::currentTurn() const {
    return m_owner.getCurrentTurn();
}

// Finders without an override, such as TapArea and Random, leave the bits clear, so a status card
// using them changes no table.
void TargetFinder::applyTypeBits(uint32_t&, uint32_t&, uint32_t&) const {}

TargetFinder_Buffered::TargetFinder_Buffered(const KXCardListData& card, const KXMagicCardData& magic,
                                             KXBattleMagic& owner)
    : TargetFinder(card, magic, owner) {
    // Room for the usual case, not a limit; longer lists grow as needed.
    m_targets.reserve(64);
    m_buildings.reserve(64);
}

// Null for an index outside the list, which isValidTarget then refuses.
KXBattleUnit* TargetFinder_Buffered::getTarget(int index) const {
    return index >= 0 && index < count() ? m_targets[static_cast<std::size_t>(index)] : nullptr;
}

void TargetFinder_Buffered::addOnce(KXBattleUnit* unit) {
    if (std::find(m_targets.begin(), m_targets.end(), unit) == m_targets.end()) {
        m_targets.push_back(unit);
    }
}

// Appends without a duplicate test: a building has one type, and the callers ask for a type once
// in a search.
void TargetFinder_Buffered::addBuildings(int type) {
    utilOf(m_owner).manager->getBuilding(type, m_buildings, kBuildingMask, true);
    m_targets.insert(m_targets.end(), m_buildings.begin(), m_buildings.end());
}

std::unique_ptr<TargetFinder> TargetFinder::create(const KXCardListData* card, const KXMagicCardData* magic,
                                                   KXBattleMagic& owner) {
    if (card == nullptr || magic == nullptr) {
        return nullptr;
    }
    const KXCardListData& c = *card;
    const KXMagicCardData& m = *magic;
    // These numbers are stored in the card records, so changing one here changes what existing
    // cards do. 1 and 100 share a class and differ in the fan flag.
    switch (m.TargetType) {
        case 1:
            return std::make_unique<TapArea>(c, m, owner, false);
        case 2:
            return std::make_unique<ParticularBuilding>(c, m, owner);
        case 3:
            return std::make_unique<AllBuilding>(c, m, owner);
        case 4:
            return std::make_unique<CharacterTapArea>(c, m, owner);
        case 5:
            return std::make_unique<Characters>(c, m, owner, Characters::kGround);
        case 6:
            return std::make_unique<Characters>(c, m, owner, Characters::kAll);
        case 7:
            return std::make_unique<Characters>(c, m, owner, Characters::kParticular);
        case 8:
            return std::make_unique<Characters>(c, m, owner, Characters::kEnemy);
        case 9:
            return std::make_unique<Characters>(c, m, owner, Characters::kFlying);
        case 10:
            return std::make_unique<Random>(c, m, owner);
        case 11:
            return std::make_unique<Heroes>(c, m, owner, true);
        case 12:
            return std::make_unique<Heroes>(c, m, owner, false);
        case 100:
            return std::make_unique<TapArea>(c, m, owner, true);
        case 777:
            return std::make_unique<Nothing>(c, m, owner);
        default:
            return nullptr;
    }
}

std::unique_ptr<Duration> Duration::create(const KXCardListData* card, const KXMagicCardData* magic,
                                           KXBattleMagic& owner) {
    if (card == nullptr || magic == nullptr) {
        return nullptr;
    }
    // Time, InRange and TimeTargetUpdate fix their end on being built, so this must run when the
    // card is cast, not in advance.
    switch (magic->DurationType) {
        case 1:
            return std::make_unique<Count>(*card, *magic, owner);
        case 2:
            return std::make_unique<Time>(*card, *magic, owner);
        case 3:
            return std::make_unique<Encounter>(*card, *magic, owner);
        case 4:
            return std::make_unique<InRange>(*card, *magic, owner);
        case 5:
            return std::make_unique<TimeTargetUpdate>(*card, *magic, owner);
        case 777:
            return std::make_unique<Double>(*card, *magic, owner);
        default:
            return nullptr;
    }
}

// By default nothing is taken back, which is why damage stays after the card has ended.
void Effector::cancel(KXBattleUnit*) {}

// Guards apply, as the owner asks it before each one. cancel gets no such check and has to test
// its unit itself.
bool Effector::isValidTarget(const KXBattleUnit* unit) const {
    return unit != nullptr && unit->isAlive();
}

// The unit is read inside the search, so a caller has to rule out null first, as Effect::cancel
// does.
bool StatusEffector::isOwnEffect(const KXBattleUnit* unit, int kind) const {
    return std::any_of(m_applied.begin(), m_applied.end(), [unit, kind](const std::pair<const KXBattleUnit*, int>& e) {
        return e.first == unit && e.second == unit->getEffectStartTurn(kind);
    });
}

void StatusEffector::remember(const KXBattleUnit* unit) {
    // Keeps one entry for each unit. If Time applies the effect on turns 100 and 120, 120 is what
    // remains, and the comparison is made with the latest switch.
    forget(unit);
    m_applied.emplace_back(unit, unit->getCurrentTurn());
}

void StatusEffector::forget(const KXBattleUnit* unit) {
    m_applied.erase(std::remove_if(m_applied.begin(), m_applied.end(),
                                   [unit](const std::pair<const KXBattleUnit*, int>& e) { return e.first == unit; }),
                    m_applied.end());
}

std::unique_ptr<Effector> Effector::create(const KXCardListData* card, const KXMagicCardData* magic,
                                           KXBattleMagic& owner) {
    if (card == nullptr || magic == nullptr) {
        return nullptr;
    }
    const KXCardListData& c = *card;
    const KXMagicCardData& m = *magic;
    // For a Parameter the last two arguments are the sign and whether cancel takes the change
    // back.
    switch (m.EffectType) {
        case 1:
            return std::make_unique<Damage>(c, m, owner);
        case 2:
            return std::make_unique<Parameter>(c, m, owner, &KXBattleUnit::addCurrentAttackValue, 1.0f, true);
        case 3:
            return std::make_unique<Parameter>(c, m, owner, &KXBattleUnit::addCurrentAttackRange, 1.0f, true);
        case 4:
            // Raised maximum hit points stay with the unit after the card ends, hence the false.
            return std::make_unique<Parameter>(c, m, owner, &KXBattleUnit::addMaxHitPoint, 1.0f, false);
        case 5:
            return std::make_unique<Parameter>(c, m, owner, &KXBattleUnit::addMoveSpeed, 1.0f, true);
        case 6:
            return std::make_unique<Parameter>(c, m, owner, &KXBattleUnit::addAttackFrequency, -1.0f, true);
        case 7:
            // The number before the state is the kind passed to getEffectStartTurn. The kind, the
            // state and the switch of each line have to name the same effect, or cancel would test
            // one and turn off another.
            return std::make_unique<Effect>(c, m, owner, 0, KXBattleUnit::kStateHidden,
                                            [](KXBattleUnit* u, bool on) { u->hideEffect(on); });
        case 8:
            return std::make_unique<Effect>(c, m, owner, 2, KXBattleUnit::kStateAirborne,
                                            [](KXBattleUnit* u, bool on) { u->jumpEffect(on); });
        case 9:
            return std::make_unique<Effect>(c, m, owner, 3, KXBattleUnit::kStateStopped, [](KXBattleUnit* u, bool on) {
                // Turning the stop on and off passes the same cause, kStopByCard.
                u->stopEffect(on, KXBattleUnit::kStopByCard);
            });
        case 10:
            return std::make_unique<Effect>(c, m, owner, 4, KXBattleUnit::kStateGuarded,
                                            [](KXBattleUnit* u, bool on) { u->guardEffect(on); });
        case 777:
            return std::make_unique<NoEffect>(c, m, owner);
        default:
            return nullptr;
    }
}

}  // namespace KXBattleMagicModule
