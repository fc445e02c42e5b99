#pragma once

#include <memory>
#include <utility>

#include "Battle/Sim/KXBattleUnit.h"

class KXCardListData;
class KXMagicCardData;

namespace KXBattleMagicModule {
class TargetFinder;
class Duration;
class Effector;
}  // namespace KXBattleMagicModule

// A cast magic card or hero skill: an invisible unit made of a target finder, a duration and an effector. A
// status card instead changes the card bonus table of whole unit and building types for a while.
class KXBattleMagic : public KXBattleUnit {
public:
    enum Flag : int { kStarted = 0x001, kStatusCard = 0x080, kFinished = 0x100, kStatusWaiting = 0x200 };

    // Null without the card's or its magic's record, without a full context, or when a module kind is unknown.
    static KXBattleMagic* create(int cardId, int level, const BattleUtil& util);
    static KXBattleMagic* create(const KXCardListData* card, const KXMagicCardData* magic, int level,
                                 const BattleUtil& util);

    KXBattleMagic(const KXCardListData& card, const KXMagicCardData& magic, int level, const BattleUtil& util);
    ~KXBattleMagic() override;

    bool init() override;
    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    bool isAlive() const override;
    int getUnitType() const override;
    KXBattleUnitViewProtocol* createView() override;

    void applyStatusEffect(bool remove);
    // Whether a raid's special card or a hero skill bonus applies, and its sum in per mille.
    std::pair<bool, int> getSpecialCardEffectBonus() const;
    std::pair<bool, int> getSpecialCardDurationBonus() const;

    int getLevel() const { return m_level; }
    int getFlags() const { return m_flags; }
    const KXCardListData& getCard() const { return m_card; }
    const KXMagicCardData& getMagic() const { return m_magic; }
    const KXVec2& getDirection() const { return m_direction; }
    void setDirection(const KXVec2& direction) { m_direction = direction; }
    KXBattleMagicModule::TargetFinder& getTargetFinder() const { return *m_finder; }
    KXBattleMagicModule::Effector& getEffector() const { return *m_effector; }

private:
    int m_level;
    int m_flags = 0;
    std::unique_ptr<KXBattleMagicModule::TargetFinder> m_finder;
    std::unique_ptr<KXBattleMagicModule::Duration> m_duration;
    std::unique_ptr<KXBattleMagicModule::Effector> m_effector;
    const KXCardListData& m_card;
    const KXMagicCardData& m_magic;
    int m_statusEndTurn = 0;
    KXVec2 m_direction;
};
