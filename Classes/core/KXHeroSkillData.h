#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/KXMagicCardData.h"

class KXCardListData;

// One hero skill ("hero_skill.json"): targets, pictures and the magic effect it casts. Its id is the embedded
// effect's MagicTypeId; the table is kept sorted by it.
class KXHeroSkillData {
public:
    int32_t TargetBuildingType = 0;
    int32_t TargetCharacterType = 0;
    std::string Img;
    std::string Hit;
    std::string Bullet;
    int32_t MaxLevel = 0;
    KXMagicCardData magic;

    void readFromJson(const rapidjson::Value& row);
    int getId() const { return magic.MagicTypeId; }

    // Makes the card act as this skill when cast like a magic card; nothing for a null card.
    void convertToCardData(KXCardListData* card) const;

    static void sort(std::vector<KXHeroSkillData>& table);
    // The record whose id equals the argument, else null.
    static const KXHeroSkillData* search(const std::vector<KXHeroSkillData>& table, int id);
    static const KXHeroSkillData* getData(int id);
};
