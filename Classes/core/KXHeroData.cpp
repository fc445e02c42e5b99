/*
 * Turns rows of the hero master table into records, looks a record up by its TypeId and computes
 * the stats that depend on level. A table must go through sort before search, since the binary
 * search relies on ascending TypeId. The three stat getters pass their own Min and Max pair into
 * one shared interpolation, so they agree on the level range and on the curve.
 */
#include "core/KXHeroData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/KXGameParameter.h"
#include "core/KXMasterField.h"
#include "core/KXSaturated.h"

namespace {

constexpr int kSquareRootCurve = 2;
constexpr int kSquareCurve = 3;

// Compares the same key as the lambda in search; if one changes without the other, the binary
// search misses records that are in the table.
bool typeLess(const KXHeroData& a, const KXHeroData& b) {
    return a.TypeId < b.TypeId;
}

}  // namespace

void KXHeroData::readFromJson(const rapidjson::Value& row) {
    using KXMasterField::read;
    using KXMasterField::readText;
    read(row, "ExperienceSpeed", ExperienceSpeed);
    read(row, "MoveSpeedMin", MoveSpeedMin);
    read(row, "MoveSpeedMax", MoveSpeedMax);
    read(row, "AttackRange", AttackRange);
    read(row, "AttackValueMin", AttackValueMin);
    read(row, "AttackValueMax", AttackValueMax);
    read(row, "TypeId", TypeId);
    read(row, "AttackInterval", AttackInterval);
    read(row, "HpMin", HpMin);
    read(row, "HpMax", HpMax);
    read(row, "AttackBonusEffect", AttackBonusEffect);
    read(row, "AttackRadius", AttackRadius);
    // Column names count from 1 while the array counts from 0 and interleaves X and Y: i = 1 reads
    // MissileOffset2X into slot 2 and MissileOffset2Y into slot 3.
    for (int i = 0; i < 3; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "MissileOffset%dX", i + 1);
        read(row, key, MissileOffset[2 * i]);
        std::snprintf(key, sizeof key, "MissileOffset%dY", i + 1);
        read(row, key, MissileOffset[2 * i + 1]);
    }
    read(row, "MissileSpeed", MissileSpeed);
    readText(row, "Name", Name);
    readText(row, "Bullet", Bullet);
    readText(row, "Effect", Effect);
    read(row, "Image", Image);
    read(row, "AttackType", AttackType);
    read(row, "ExperienceType", ExperienceType);
    read(row, "SkillTargetDistance", SkillTargetDistance);
    read(row, "RarityId", RarityId);
    read(row, "MoveType", MoveType);
    read(row, "GradeLimitUpSpeed", GradeLimitUpSpeed);
    read(row, "AttackAngle", AttackAngle);
    read(row, "HeroCampId", HeroCampId);
    read(row, "AttackSoundFrame", AttackSoundFrame);
    read(row, "AnimationInterval", AnimationInterval);
    read(row, "AttackBonusTarget", AttackBonusTarget);
    read(row, "SkillId", SkillId);
    read(row, "SkillCombo", SkillCombo);
    read(row, "SkillGaugeSpeed", SkillGaugeSpeed);
    read(row, "SkillGauge", SkillGauge);
    read(row, "SkillWait", SkillWait);
    read(row, "SkillInvokeTurn", SkillInvokeTurn);
    read(row, "ScoutRange", ScoutRange);
    read(row, "GradeLimit", GradeLimit);
    read(row, "GradeLimitMax", GradeLimitMax);
    read(row, "HitPos", HitPos);
    read(row, "ViewScale", ViewScale);
    IsGroundTarget = KXMasterField::readBool(row, "IsGroundTarget");
    IsAirTarget = KXMasterField::readBool(row, "IsAirTarget");
}

int KXHeroData::getAttackValue(int level) const {
    return interpolateParameter(level, GradeLimitMax, AttackValueMin, AttackValueMax, ExperienceType);
}

int KXHeroData::getMoveSpeed(int level) const {
    return interpolateParameter(level, GradeLimitMax, MoveSpeedMin, MoveSpeedMax, ExperienceType);
}

int KXHeroData::getHP(int level) const {
    return interpolateParameter(level, GradeLimitMax, HpMin, HpMax, ExperienceType);
}

std::string KXHeroData::getAuraEffectName() const {
    switch (RarityId) {
        case 4:
            return "Hero_aura_yellow";
        case 5:
        case 6:
            return "Hero_aura_blue";
        case 7:
        case 8:
            return "Hero_aura_super";
        default:
            return std::string();
    }
}

int KXHeroData::interpolateParameter(int level, int maxLevel, int min, int max, int experienceType) {
    // Returns before the division below, whose divisor maxLevel - 1 would be zero here.
    if (maxLevel == 1) return min;
    // The 64-bit widening keeps the subtraction from overflowing at the lowest int. The level is
    // not clamped, so one above maxLevel gives t above 1 and a result beyond max.
    float t =
        static_cast<float>(static_cast<int64_t>(level) - 1) / static_cast<float>(static_cast<int64_t>(maxLevel) - 1);
    // The curves meet at t = 0 and t = 1 and differ only between them. For level 26 of 101, t is
    // 0.25; with min 100 and max 500 the linear curve gives 200, the square root 300 and the
    // square 125.
    if (experienceType == kSquareRootCurve) {
        t = std::sqrt(t);
    } else if (experienceType == kSquareCurve) {
        t = t * t;
    }
    const float low = static_cast<float>(min);
    // Far extrapolation or a level below 1 on the square-root curve must not turn into undefined behaviour.
    return KXSaturated::toInt(static_cast<double>(low + t * (static_cast<float>(max) - low)));
}

void KXHeroData::sort(std::vector<KXHeroData>& table) {
    std::sort(table.begin(), table.end(), typeLess);
}

// Finds the first hero not below the key, then demands equality: with types 10, 20 and 30, asking
// for 15 lands on 20 and returns null. The pointer refers into the table, so it lasts only until
// the vector reallocates or is reordered.
const KXHeroData* KXHeroData::search(const std::vector<KXHeroData>& table, int typeId) {
    auto it = std::lower_bound(table.begin(), table.end(), typeId,
                               [](const KXHeroData& hero, int key) { return hero.TypeId < key; });
    return it != table.end() && it->TypeId == typeId ? &*it : nullptr;
}

const KXHeroData* KXHeroData::getData(int typeId) {
    return KXGameParameter::sharedParameter()->getHeroData(typeId);
}
