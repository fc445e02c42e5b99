#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

// One hero of "hero.json"; the table is kept sorted by TypeId. Attack, move speed and hit points grow from their
// Min value at level 1 to their Max value at GradeLimitMax along the hero's ExperienceType curve.
class KXHeroData {
public:
    int16_t ExperienceSpeed = 0;
    int16_t MoveSpeedMin = 0;
    int32_t MoveSpeedMax = 0;
    int32_t AttackRange = 0;
    int32_t AttackValueMin = 0;
    int32_t AttackValueMax = 0;
    int32_t TypeId = 0;
    int32_t AttackInterval = 0;
    int32_t HpMin = 0;
    int32_t HpMax = 0;
    int32_t AttackBonusEffect = 0;
    int32_t AttackRadius = 0;
    int16_t MissileOffset[6] = {};  // X1, Y1, X2, Y2, X3, Y3
    int32_t MissileSpeed = 0;
    std::string Name;  // also the stem of the hero's image files
    std::string Bullet;
    std::string Effect;
    int32_t Image = 0;
    int8_t AttackType = 0;
    int8_t ExperienceType = 0;  // 2 square root, 3 square, else linear
    int8_t SkillTargetDistance = 0;
    uint8_t RarityId = 0;
    int8_t MoveType = 0;
    int8_t GradeLimitUpSpeed = 0;
    int16_t AttackAngle = 0;
    int32_t HeroCampId = 0;
    int16_t AttackSoundFrame = 0;
    int16_t AnimationInterval = 0;
    int16_t AttackBonusTarget = 0;
    int16_t SkillId = 0;
    int16_t SkillCombo = 0;
    int16_t SkillGaugeSpeed = 0;
    int32_t SkillGauge = 0;
    int16_t SkillWait = 0;
    int8_t SkillInvokeTurn = 0;
    int8_t ScoutRange = 0;
    int16_t GradeLimit = 0;
    int16_t GradeLimitMax = 0;
    int16_t HitPos = 0;
    int16_t ViewScale = 0;
    bool IsGroundTarget = false;
    bool IsAirTarget = false;

    void readFromJson(const rapidjson::Value& row);

    int getAttackValue(int level) const;
    int getMoveSpeed(int level) const;
    int getHP(int level) const;
    // The aura effect of the hero's rarity; empty for rarities without one.
    std::string getAuraEffectName() const;

    // min + t (max - min) in single precision, t = (level - 1) / (maxLevel - 1) bent by the curve, truncated
    // toward zero. A one-level hero (maxLevel 1) stays at min.
    static int interpolateParameter(int level, int maxLevel, int min, int max, int experienceType);

    static void sort(std::vector<KXHeroData>& table);
    static const KXHeroData* search(const std::vector<KXHeroData>& table, int typeId);
    static const KXHeroData* getData(int typeId);
};
