#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

// One card of "cards.json". Its effect is the KXMagicCardData of MagicTypeId; a hero skill can stand in for a
// card (KXHeroSkillData::convertToCardData).
class KXCardListData {
public:
    int32_t TypeId = 0;
    int16_t Orders = 0;
    uint8_t Rarity = 0;
    uint8_t RoleId = 0;
    int32_t Cost = 1;
    int32_t XpLvUpType = 1;
    int32_t WheatCost = 1;
    int32_t MagicTypeId = 0;
    int32_t TargetCharacterType = 1;
    int32_t TargetBuildingType = 1;
    std::string Img;
    std::string Hit;
    int32_t DefaultMaxLevel = 0;  // from the "card_rarity" row of Rarity
    std::string CardType;
    std::string CardDescription;

    // Every field of a "cards" row except DefaultMaxLevel, which the loader takes from the rarity table.
    void readFromJson(const rapidjson::Value& row);
};
