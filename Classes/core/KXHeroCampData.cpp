/*
 * Fills hero camp records from rows and finds them by type, then grade. sort and search share
 * compute, and search is a binary search, so it needs a table already in that order.
 */
#include "core/KXHeroCampData.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "core/KXGameParameter.h"
#include "core/KXMasterField.h"

void KXHeroCampData::readFromJson(const rapidjson::Value& row) {
    using KXMasterField::read;
    read(row, "TypeId", TypeId);
    read(row, "Grade", Grade);
    read(row, "RecoverySpeed", RecoverySpeed);
    read(row, "HpBonus", HpBonus);
    read(row, "AttackValueBonus", AttackValueBonus);
    read(row, "MoveSpeedBonus", MoveSpeedBonus);
    read(row, "GradeLimitUpSpeed", GradeLimitUpSpeed);
    read(row, "GradeLimit", GradeLimit);
}

bool KXHeroCampData::compute(const KXHeroCampData& a, const KXHeroCampData& b) {
    if (a.TypeId != b.TypeId) return a.TypeId < b.TypeId;
    return a.Grade < b.Grade;
}

void KXHeroCampData::sort(std::vector<KXHeroCampData>& table) {
    std::sort(table.begin(), table.end(), compute);
}

const KXHeroCampData* KXHeroCampData::search(const std::vector<KXHeroCampData>& table, int type, int grade) {
    KXHeroCampData key;
    key.TypeId = type;
    key.Grade = grade;
    auto it = std::lower_bound(table.begin(), table.end(), key, compute);
    // With (10001, 1), (10001, 3) and (10002, 1) in the table, (10001, 2) finds grade 3 and
    // (10001, 4) finds type 10002, so the result can be of another type.
    return it == table.end() ? nullptr : &*it;
}

const KXHeroCampData* KXHeroCampData::getData(int type, int grade) {
    // Without this, type 0 would land on the first record of a table of positive types.
    if (type == 0) return nullptr;
    return search(KXGameParameter::sharedParameter()->getHeroCampTable(), type, grade);
}
