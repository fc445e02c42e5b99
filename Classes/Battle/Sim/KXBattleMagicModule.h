#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Battle/Sim/KXRandomGenerator.h"
#include "core/KXVec2.h"

class KXBattleBuilding;
class KXBattleMagic;
class KXBattleUnit;
class KXCardListData;
class KXMagicCardData;

// The three parts a magic is made of, each chosen by a number of its magic record: which units it reaches, when
// and for how long it acts, and what it does to each of them.
namespace KXBattleMagicModule {

class Base {
public:
    Base(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner);
    virtual ~Base() = default;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // The effect value at the card's level, with the special bonuses.
    int getEffectorValue1() const;
    // The duration value at the card's level, with the special bonuses.
    int getDurationValue1() const;
    // The duration value at the card's level without bonuses: counts and encounter ranges.
    int getCountValue() const;
    // base + (level - 1) / (maximum level - 1) x (max - base); a one-level card keeps its base.
    static int interpolate(int level, int maxLevel, int base, int max);

protected:
    int currentTurn() const;

    const KXCardListData& m_card;
    const KXMagicCardData& m_magic;
    KXBattleMagic& m_owner;
};

class TargetFinder : public Base {
public:
    using Base::Base;
    // None for a missing record or an unknown "TargetType".
    static std::unique_ptr<TargetFinder> create(const KXCardListData* card, const KXMagicCardData* magic,
                                                KXBattleMagic& owner);
    virtual bool findTarget() = 0;
    virtual int count() const = 0;
    virtual KXBattleUnit* getTarget(int index) const = 0;
    virtual void applyTypeBits(uint32_t& unitTypes, uint32_t& buildingTypes, uint32_t& heroSelection) const;
};

class TargetFinder_Buffered : public TargetFinder {
public:
    TargetFinder_Buffered(const KXCardListData& card, const KXMagicCardData& magic, KXBattleMagic& owner);
    int count() const override { return static_cast<int>(m_targets.size()); }
    KXBattleUnit* getTarget(int index) const override;

protected:
    void addOnce(KXBattleUnit* unit);
    void addBuildings(int type);

    std::vector<KXBattleUnit*> m_targets;
    std::vector<KXBattleBuilding*> m_buildings;
};

class Duration : public Base {
public:
    using Base::Base;
    static std::unique_ptr<Duration> create(const KXCardListData* card, const KXMagicCardData* magic,
                                            KXBattleMagic& owner);
    // Whether the effect pass runs this turn; a period remembers the pass it allows.
    virtual bool isEnable() = 0;
    virtual void update() = 0;
    virtual bool isFinished() const = 0;
};

class Effector : public Base {
public:
    using Base::Base;
    static std::unique_ptr<Effector> create(const KXCardListData* card, const KXMagicCardData* magic,
                                            KXBattleMagic& owner);
    virtual void apply(KXBattleUnit* unit) = 0;
    virtual void cancel(KXBattleUnit* unit);
    virtual bool isValidTarget(const KXBattleUnit* unit) const;
};

// Remembers when it put its effect on each unit, so that it lifts only an effect no later card has renewed.
class StatusEffector : public Effector {
public:
    using Effector::Effector;
    bool isOwnEffect(const KXBattleUnit* unit, int kind) const;

protected:
    void remember(const KXBattleUnit* unit);
    void forget(const KXBattleUnit* unit);

private:
    std::vector<std::pair<const KXBattleUnit*, int>> m_applied;
};

}  // namespace KXBattleMagicModule
