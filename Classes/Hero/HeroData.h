#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Dictionary;
}  // namespace engine

class KXHeroCampData;
class KXHeroData;
class KXHeroSkillData;

namespace Tovin {

// One owned hero: the server's fields and the stats its master record gives at its grade. A copyable value; the
// three master pointers are shared references into the master data.
class HeroData {
public:
    // A hero with no type at grade 1, created now (server time).
    HeroData();

    // Stores the four values, looks up the master, skill and camp records, derives the camp grade limit and
    // refreshes the stats.
    void setData(int typeId, int grade, int gradeLimit, int heroCampGrade);
    void setExtraDataByDictionary(const engine::Dictionary* dictionary);
    // A createdAt of 0 keeps the current one.
    void setUniqueId(const std::string& uniqueId, int64_t createdAt);
    // Refreshes the stats at the current grade; nothing without a master record.
    void update();

    const KXHeroData* getData() const { return master; }
    const KXHeroSkillData* getSkill() const { return skill; }
    const KXHeroCampData* getCampData() const { return campData; }

    float atkPerSec() const;
    int damage() const;
    int bonusHp() const;
    int bonusAtk() const;
    int bonusMove() const;
    // Climbs linearly to bonusHp() at healingCompleteTime at the camp's recovery speed.
    int currentHp() const;
    bool isHealer() const { return attack < 0; }
    bool isLvMax() const { return grade == gradeLimit; }
    // Whole seconds, negative once past.
    int64_t remainingBoostTime() const;
    int64_t remainingRecoveryTime() const;
    bool isBoost() const { return remainingBoostTime() > 0; }
    bool isRecovered() const { return currentHp() >= bonusHp(); }
    bool canCampUpgrade() const;

    std::string attackTypeString() const;
    std::string targetString() const;
    std::string favoriteString() const;
    std::string moveTypeString() const;

    bool isOnMap() const { return onMap; }
    void setOnMap(bool standsInCamp) { onMap = standsInCamp; }
    // Server Unix seconds; 0 while the hero is not healing.
    void setHealingCompleteTime(int32_t time) { healingCompleteTime = time; }

    // Each answers whether its first hero goes first.
    static bool compCreatedDate(const HeroData* a, const HeroData* b);
    static bool compLv(const HeroData* a, const HeroData* b);
    static bool compIsParty(const HeroData* a, const HeroData* b);
    static bool compRarity(const HeroData* a, const HeroData* b);
    static bool compTypeID(const HeroData* a, const HeroData* b);

    std::string id;
    int32_t grade = 1;
    int32_t gradeLimit = 1;
    int32_t typeId = 0;
    int32_t attackRange = 0;
    int32_t attackInterval = 0;
    int32_t attackRadius = 0;
    int32_t scoutRange = 0;
    int32_t hp = 0;
    int32_t attack = 0;
    int32_t moveSpeed = 0;
    const KXHeroData* master = nullptr;
    const KXHeroSkillData* skill = nullptr;
    const KXHeroCampData* campData = nullptr;
    int32_t heroCampGrade = 1;
    int32_t heroCampGradeLimit = 1;
    int32_t createdAt = 0;
    int32_t xp = 0;
    int32_t skillLevel = 1;
    int32_t healingCompleteTime = 0;
    int32_t boostTime = 0;
    bool onMap = false;

private:
    int derivedCampGradeLimit() const;
};

}  // namespace Tovin
