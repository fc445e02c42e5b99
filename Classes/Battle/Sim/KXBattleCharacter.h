#pragma once

#include "Battle/Sim/KXBattleMoveUnit.h"
#include "core/KXCharacterType.h"
#include "core/KXGameParameter.h"

// A trained unit on the battle field: an attacker dropped by the player, a guild unit released for either side,
// or a defender. It chooses a target by its favourite-target code, finds a path through the walls, walks it,
// winds up and strikes.
class KXBattleCharacter : public KXBattleMoveUnit {
public:
    static constexpr int kWallCost = 1800;
    static constexpr float kDefenderPriorityRange = 288.0f;

    // Null without a full battle context, without the master record of the type and grade, or when it cannot
    // initialise; the caller (the battle field) owns what it gets.
    static KXBattleCharacter* create(KXCharacterType::Type type, int grade, bool defender, const BattleUtil& util);
    static FilterInfo filterFor(const KXGameParameter::CharacterData& master, bool defender);

    KXBattleCharacter(const KXGameParameter::CharacterData& master, const FilterInfo& filter, const BattleUtil& util);

    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    int getUnitType() const override;
    void flyingEffect(bool on) override;
    void jumpEffect(bool on) override;
    std::string getName() const override;
    KXBattleUnitViewProtocol* createView() override;
    int getBaseAttackValue() const override;
    int getBaseAttackRange() const override;
    int getBaseAttackRadius() const override;
    int getBaseMaxHP() const override;
    int getBaseMoveSpeed() const override;
    int getBaseAttackInterval() const override;

    virtual void onMove();
    virtual void findPath();
    virtual void closestSearch();

    void checkAttack();
    // True when the blow hit at least one unit inside radius around the centre.
    bool rangeAttack(const KXVec2& centre, float radius);
    // The view spreads a crowd by its deployment order.
    void setGenerateIndex(int index);
    int getGenerateIndex() const { return m_generateIndex; }
    KXBattleUnitViewProtocol* getCharacterView() const { return m_view; }
    const KXGameParameter::CharacterData& getMaster() const { return m_master; }
    bool isDefender() const { return (m_filter.kind & kKindDefender) != 0; }

protected:
    static KXBattleCharacter* makeKind(const KXGameParameter::CharacterData& master, const FilterInfo& filter,
                                       const BattleUtil& util);
    KXiVec2 tileOf(const KXVec2& point) const;
    KXBattleUnit* closest(unsigned mask);

private:
    void approachDirectly();
    void stepTowards(const KXVec2& point);

    const KXGameParameter::CharacterData& m_master;
    int m_generateIndex = 0;
};
