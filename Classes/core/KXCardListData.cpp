/*
 * Fills a card record from one JSON row through the KXMasterField readers.
 * KXGameParameter::loadCardList runs this on every row first and then looks up DefaultMaxLevel by
 * the Rarity read here.
 */
#include "core/KXCardListData.h"

#include <rapidjson/document.h>

#include "core/KXMasterField.h"

void KXCardListData::readFromJson(const rapidjson::Value& row) {
    using KXMasterField::read;
    using KXMasterField::readText;
    read(row, "TypeId", TypeId);
    read(row, "Orders", Orders);
    read(row, "Rarity", Rarity);
    read(row, "RoleId", RoleId);
    read(row, "Cost", Cost);
    read(row, "XpLvUpType", XpLvUpType);
    read(row, "WheatCost", WheatCost);
    read(row, "MagicTypeId", MagicTypeId);
    read(row, "TargetCharacterType", TargetCharacterType);
    read(row, "TargetBuildingType", TargetBuildingType);
    readText(row, "Img", Img);
    readText(row, "CardType", CardType);
    readText(row, "CardDescription", CardDescription);
}
