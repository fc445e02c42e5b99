/*
 * Declares the states a hero passes through in battle, grouped in families for target search, path
 * search, movement, attack and status. A family's static getState reads the hero and returns the
 * fitting variant as a plain State pointer, so callers need not know the concrete type. Variants
 * differ in onUpdate, and a few also act on entry or exit.
 */
#pragma once

class KXBattleHero;

// The hero's behaviour, one stateless object per state shared by every hero. A family's selector picks the
// variant that fits the hero; the hero runs its current state once per turn and the state switches it on.
namespace KXBattleHeroState {

// The hooks get the hero as an argument because the object is shared; a member variable here would
// mix up the data of different heroes.
class State {
public:
    virtual ~State() = default;
    virtual void onUpdate(KXBattleHero* hero) = 0;
    virtual void onStateChanged(KXBattleHero* hero);
    virtual void onDispose(KXBattleHero* hero);
    virtual const char* getName() const = 0;
};

// Declares a state that overrides only onUpdate and its name. A state that also needs
// onStateChanged or onDispose has to be written out by hand or inherit it from its base, as the
// blows do from AttackBlow.
#define KX_HERO_STATE(Name, Base, Text)                       \
    class Name : public Base {                                \
    public:                                                   \
        void onUpdate(KXBattleHero* hero) override;           \
        const char* getName() const override { return Text; } \
    }

class TargetFind : public State {
public:
    static State* getState(const KXBattleHero* hero);
};
KX_HERO_STATE(TargetFindDefault, TargetFind, "TargetFind_Default");
KX_HERO_STATE(TargetFindEnemy, TargetFind, "TargetFind_Enemy");
KX_HERO_STATE(TargetFindHealer, TargetFind, "TargetFind_Healer");

class PathFind : public State {
public:
    static State* getState(const KXBattleHero* hero);
};
KX_HERO_STATE(PathFindDefault, PathFind, "PathFind_Default");
KX_HERO_STATE(PathFindEnemy, PathFind, "PathFind_Enemy");
KX_HERO_STATE(PathFindFlying, PathFind, "PathFind_Flying");
KX_HERO_STATE(PathFindLongRange, PathFind, "PathFind_LongRange");

class Move : public State {
public:
    static State* getState(const KXBattleHero* hero);
};
KX_HERO_STATE(MoveDefault, Move, "Move_Default");
KX_HERO_STATE(MoveEnemy, Move, "Move_Enemy");

// Written out because it also sets the hero's course on entry, which MoveFlyingEnemy inherits.
class MoveFlying : public Move {
public:
    void onUpdate(KXBattleHero* hero) override;
    void onStateChanged(KXBattleHero* hero) override;
    const char* getName() const override { return "Move_Flying"; }
};

class MoveFlyingEnemy : public MoveFlying {
public:
    void onUpdate(KXBattleHero* hero) override;
    const char* getName() const override { return "Move_FlyingEnemy"; }
};

class Attack : public State {
public:
    static State* getState(const KXBattleHero* hero);
};

// A blow clears the wind-up bit when the hero leaves it.
class AttackBlow : public Attack {
public:
    void onDispose(KXBattleHero* hero) override;
};

// Derives from Attack and not AttackBlow, so going from the wind-up to the blow does not clear the
// wind-up bit.
class AttackStart : public Attack {
public:
    static State* get();
    void onUpdate(KXBattleHero* hero) override;
    void onStateChanged(KXBattleHero* hero) override;
    const char* getName() const override { return "Attack_Start"; }
};
KX_HERO_STATE(AttackSingle, AttackBlow, "Attack_Single");
KX_HERO_STATE(AttackMulti, AttackBlow, "Attack_Multi");
KX_HERO_STATE(AttackBullet, AttackBlow, "Attack_Bullet");
KX_HERO_STATE(AttackInFan, AttackBlow, "Attack_InFan");

// Like AttackStart it has no variants, so get() needs no hero to choose by.
class AttackWaiting : public Attack {
public:
    static State* get();
    void onUpdate(KXBattleHero* hero) override;
    const char* getName() const override { return "Attack_Waiting"; }
};

class StatusChange : public State {
public:
    // None when no status applies.
    static State* getState(const KXBattleHero* hero);
};
KX_HERO_STATE(Stop, StatusChange, "Stop");
KX_HERO_STATE(KnockBack, StatusChange, "KnockBack");

// Entry calls beginSkill, and this happens again if the hero comes back here after a stop.
class SkillWait : public StatusChange {
public:
    void onUpdate(KXBattleHero* hero) override;
    void onStateChanged(KXBattleHero* hero) override;
    const char* getName() const override { return "SkillWait"; }
};

#undef KX_HERO_STATE

}  // namespace KXBattleHeroState
