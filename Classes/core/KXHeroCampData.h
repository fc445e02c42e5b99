#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

// One grade of a hero camp building ("hero_camp.json"); the table is kept sorted by (TypeId, Grade).
class KXHeroCampData {
public:
    int32_t TypeId = 0;
    int32_t Grade = 0;
    int32_t RecoverySpeed = 0;
    int32_t HpBonus = 0;
    int32_t AttackValueBonus = 0;
    int32_t MoveSpeedBonus = 0;
    int32_t GradeLimitUpSpeed = 0;
    int32_t GradeLimit = 0;

    void readFromJson(const rapidjson::Value& row);

    // The table's order: TypeId, then Grade.
    static bool compute(const KXHeroCampData& a, const KXHeroCampData& b);
    static void sort(std::vector<KXHeroCampData>& table);
    // The first record at or after (type, grade): a grade the table lacks gives the next record in order, the
    // next grade of the type or the first grade of the next type. Null only past the end.
    static const KXHeroCampData* search(const std::vector<KXHeroCampData>& table, int type, int grade);
    static const KXHeroCampData* getData(int type, int grade);
};
