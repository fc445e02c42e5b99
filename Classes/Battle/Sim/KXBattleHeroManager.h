#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleCardEffect.h"
#include "core/KXHeroData.h"

class KXBattleHero;

// One record per hero of each side for the whole battle: what the server sent, when and where an attacking hero
// was dropped, its unit once on the field, its skill uses and the magic-card bonuses applied to it. It also
// queues the attacker's skill uses by turn and keeps their entries of the result document.
class KXBattleHeroManager {
public:
    struct Data {
        int32_t skillLevel = 0;
        int32_t skillLimit = 0;  // the hero master "SkillCombo"
        int32_t skillUses = 0;
        const KXHeroData* master = nullptr;
        KXBattleHero* unit = nullptr;  // not owned: the battle field owns every unit
        KXBattleCardEffect::Bonus bonus;
        int32_t inputTurn = -1;  // -1 while an attacking hero is not dropped
        int32_t x = 0;           // attacker: drop point in map pixels; defender: tile of its hero camp
        int32_t y = 0;
        int32_t campLevel = 1;
        uint8_t skillReady = 0;
        uint8_t placed = 0;
        uint8_t bonusApplied = 0;
        int32_t level = 1;
        int32_t hitPoint = -1;  // at the start; -1 means full
        uint8_t lost = 0;       // dropped, but its unit could not be made

        bool isAlive() const;
        int typeId() const { return master ? master->TypeId : 0; }
    };

    struct SkillInput {
        int32_t typeId = 0;
        int32_t turn = 0;
    };

    void addAttackerData(const Data& data);
    void addEnemyData(const Data& data);
    void sortData();
    void clear();

    void setEnemyHeroCampLevel(int level, int x, int y);
    void setAttackerHeroCampLevel(int level, int x, int y);

    // The unit of that side with the hero's type takes its record; false when that side has no such record.
    bool addAttackerHero(KXBattleHero* hero);
    bool addEnemyHero(KXBattleHero* hero);

    bool setAttackerInputTurnByIndex(int index, int turn, int x, int y);
    bool setAttackerInputTurnByType(int typeId, int turn, int x, int y);
    const Data* getAttackerDataByTurn(int turn) const;
    const Data* getAttackerDataByIndex(int index) const;
    const Data* getEnemyDataByIndex(int index) const;
    bool hasAttackableHero() const;
    // The attacking hero of that type was dropped but no unit could be made for it: it can no longer attack.
    void markAttackerLost(int typeId);

    void setSkillReady(int index, bool ready);
    bool addSkillInput(int typeId, int turn, bool checkTurn);
    void checkSkillInvocation(int turn);
    void invokeSkill(const SkillInput& input);

    void applyMagicCardBonus(Data& data, const KXBattleCardEffect::Bonus& bonus);
    void addMagicCardBonusForAttacker(bool byMoveType, bool all, const KXBattleCardEffect::Bonus& bonus);
    void addMagicCardBonusForEnemy(bool byMoveType, bool all, const KXBattleCardEffect::Bonus& bonus);
    const KXBattleCardEffect::Bonus* getAttackerMagicCardBonus(int typeId) const;

    const std::vector<Data>& getAttackerData() const { return m_attackers; }
    const std::vector<Data>& getEnemyData() const { return m_enemies; }
    const std::vector<SkillInput>& getSkillInputs() const { return m_skillInputs; }
    // The "hero_skill_data" entries of the result document, as ready texts.
    const std::vector<std::string>& getSkillEntries() const { return m_skillEntries; }

private:
    static bool bindHero(std::vector<Data>& side, KXBattleHero* hero, bool defender);
    static void setHeroCampLevel(std::vector<Data>& side, int level, int x, int y);
    void addMagicCardBonus(std::vector<Data>& side, bool byMoveType, bool all, const KXBattleCardEffect::Bonus& bonus);
    Data* findAttacker(int typeId);

    std::vector<Data> m_attackers;
    std::vector<Data> m_enemies;
    std::vector<SkillInput> m_skillInputs;
    std::vector<std::string> m_skillEntries;
};

// The per-hero bonuses of an event that a battle answer may carry ("const"."hero" or "const"."special_hero").
// Bonuses are per mille: 1000 leaves a value unchanged.
class KXBattleHeroBonus {
public:
    struct Data {
        int32_t typeId = 0;
        int32_t attackBonus = 1000;
        int32_t defenseBonus = 1000;
        int32_t skillAttackBonus = 1000;
        int32_t skillDurationBonus = 1000;
        int32_t skillId = 0;
    };

    // Replaces the list with the answer's records; an answer without them leaves the list as it was.
    static void loadFromJson(const std::string& answer, KXBattleHeroBonus& out);
    const Data* getBonus(int typeId) const;
    const Data* getSkillBonus(int skillId) const;
    const std::vector<Data>& getData() const { return m_data; }
    void clear() { m_data.clear(); }

private:
    std::vector<Data> m_data;
};
