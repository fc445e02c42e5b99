#pragma once

#include <memory>

#include "Battle/Sim/KXBattleMoveUnit.h"
#include "core/KXCardListData.h"
#include "core/KXHeroCampData.h"
#include "core/KXHeroData.h"
#include "core/KXHeroSkillData.h"

class KXBattleMagic;

namespace KXBattleHeroState {
class State;
}

// A hero of either side. The attacker drops it like a unit; a defender's hero guards the area around its camp.
// Its behaviour is a state machine of shared, stateless states; it fills a skill gauge from the damage it deals
// and casts its skill as a magic unit. The heroes manager reaches it through the virtual operations it calls
// (type, life, skill start, index, hit points and the magic-card parameter changes).
class KXBattleHero : public KXBattleMoveUnit {
public:
    static constexpr int kNoIndex = -1;
    static constexpr int kNoTurn = -100000;

    // Null without a full battle context or without the hero's record; the caller (the battle field) owns it.
    static KXBattleHero* create(int heroTypeId, int level, int skillLevel, int campGrade, bool defender,
                                const BattleUtil& util);
    static FilterInfo filterFor(const KXHeroData& master, bool defender);

    KXBattleHero(const KXHeroData& master, int level, int skillLevel, int campGrade, const FilterInfo& filter,
                 const BattleUtil& util);
    ~KXBattleHero() override;

    KXVec2 getTargetDirection() const override;
    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    int getUnitType() const override;
    void knockbackEffect(const KXVec2& velocity, int turns) override;
    void flyingEffect(bool on) override;
    void jumpEffect(bool on) override;
    void stopEffect(bool on, StopType type) override;
    std::string getName() const override;
    KXBattleUnitViewProtocol* createView() override;
    int getBaseAttackValue() const override;
    int getBaseAttackRange() const override;
    int getBaseAttackRadius() const override;
    int getBaseMaxHP() const override;
    int getBaseMoveSpeed() const override;
    int getBaseAttackInterval() const override;

    // Called by the heroes manager.
    virtual void prepareSkill();
    virtual void setHeroIndex(int index) { m_heroIndex = index; }
    virtual void setHitPoint(int hitPoint) { m_hitPoint = hitPoint; }

    void changeState(KXBattleHeroState::State* state);
    KXBattleHeroState::State* getTargetFindState() const;
    KXBattleHeroState::State* getPathFindState() const;
    KXBattleHeroState::State* getMoveState() const;
    KXBattleHeroState::State* getAttackState() const;
    // Target finding when no status applies.
    KXBattleHeroState::State* getStatusChangeState() const;
    KXBattleHeroState::State* getState() const { return m_state; }

    void setAttackTarget(KXBattleUnit* unit);
    void setFindTargetFlagToTarget(KXBattleUnit* unit) const;
    void updateDirectionAndWalk();
    void beginAttack();
    void beginHit();
    void beginSkill();
    void beginDying();
    void calcBulletInfo(const KXVec2& target, KXVec2& firePoint, KXVec2& direction) const;
    float getDefenseRadius() const;
    bool isInsideDefenseArea(const KXBattleUnit* unit) const;
    bool isUpdateTargetEveryAttack() const;
    KXBattleUnitViewProtocol* getHeroView() const { return m_view; }

    float getSkillGageRate() const;
    bool enableSkill() const;
    void checkSkillNotification();
    bool isSkillWaiting() const;
    bool isSkillInvokeTurn() const;
    bool isSkillPending() const { return !m_skillCast; }
    void invokeSkill();
    KXVec2 calcSkillTargetPosition() const;
    int getTotalAppliedDamage() const;
    int getTotalReceivedDamage() const;

    const KXHeroData& getMaster() const { return m_master; }
    const KXHeroSkillData* getSkill() const { return m_skill; }
    bool isDefender() const { return (m_filter.kind & kKindDefender) != 0; }
    bool isFlying() const { return (m_filter.kind & kKindFlying) != 0; }
    int getHeroIndex() const { return m_heroIndex; }
    float getDefenseMultiplier() const { return m_defenseMultiplier; }
    void setDefenseCenter(const KXVec2& centre) { m_defenseCenter = centre; }
    void setTargetDirection(const KXVec2& direction) { m_targetDirection = direction; }
    void setTargetPosition(const KXVec2& position) { m_targetPosition = position; }
    std::vector<KXiVec2>& path() { return m_path; }
    int getLastActionTurn() const { return m_lastActionTurn; }
    int getWindUpTurns() const { return m_windUpTurns; }
    int getSkillInvokeTurn() const { return m_skillInvokeTurn; }
    KXiVec2 tileOf(const KXVec2& point) const;

private:
    KXBattleHeroState::State* m_state = nullptr;
    KXVec2 m_targetDirection;
    const KXHeroData& m_master;
    const KXHeroSkillData* m_skill = nullptr;
    [[maybe_unused]] int m_level = 1;  // kept with the record as the hero was entered
    int m_skillLevel = 1;
    KXBattleMagic* m_skillMagic = nullptr;  // owned by the field
    std::unique_ptr<KXCardListData> m_skillCard;
    int m_skillPrepareTurn = kNoTurn;
    int m_skillInvokeTurn = kNoTurn;
    bool m_skillCast = true;  // the prepared skill is cast once, also when the hero reaches it late
    const KXHeroCampData* m_camp = nullptr;
    [[maybe_unused]] int m_campGrade = 1;
    KXVec2 m_defenseCenter;
    int m_heroIndex = kNoIndex;
    int m_baseAttack = 0;
    int m_baseMaxHitPoint = 1;
    int m_baseMoveSpeed = 0;
    int m_skillDamage = 0;
    float m_defenseMultiplier = 1.0f;
};
