/*
 * Loads hero skills, finds them by id and copies a skill's casting data onto a card. Sorting and
 * the binary search both compare getId(), so a table must be sorted before it is searched.
 */
#include "core/KXHeroSkillData.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMasterField.h"

namespace {

bool idLess(const KXHeroSkillData& a, const KXHeroSkillData& b) {
    return a.getId() < b.getId();
}

}  // namespace

void KXHeroSkillData::readFromJson(const rapidjson::Value& row) {
    using KXMasterField::read;
    using KXMasterField::readText;
    read(row, "TargetBuildingType", TargetBuildingType);
    read(row, "TargetCharacterType", TargetCharacterType);
    readText(row, "Img", Img);
    readText(row, "Hit", Hit);
    readText(row, "Bullet", Bullet);
    read(row, "MaxLevel", MaxLevel);
    magic.readFromJson(row, false);
}

void KXHeroSkillData::convertToCardData(KXCardListData* card) const {
    if (!card) return;
    // Both card ids receive the skill's own id. Bullet and MaxLevel are not carried over, and the
    // card's other fields are not assigned here.
    card->TypeId = getId();
    card->MagicTypeId = getId();
    card->TargetBuildingType = TargetBuildingType;
    card->TargetCharacterType = TargetCharacterType;
    card->Img = Img;
    card->Hit = Hit;
}

void KXHeroSkillData::sort(std::vector<KXHeroSkillData>& table) {
    std::sort(table.begin(), table.end(), idLess);
}

// The equality test after the binary search turns a gap in the ids into null instead of the next
// skill.
const KXHeroSkillData* KXHeroSkillData::search(const std::vector<KXHeroSkillData>& table, int id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const KXHeroSkillData& skill, int key) { return skill.getId() < key; });
    return it != table.end() && it->getId() == id ? &*it : nullptr;
}

const KXHeroSkillData* KXHeroSkillData::getData(int id) {
    return KXGameParameter::sharedParameter()->getHeroSkillData(id);
}
