// The rows of units, buildings and weeds as KXGameParameter's records.
#include <rapidjson/document.h>

#include "core/KXGameParameter.h"
#include "core/KXMasterField.h"
#include "core/KXTimeStamp.h"

using KXMasterField::read;
using KXMasterField::readBool;
using KXMasterField::readInt;
using KXMasterField::readText;

// Columns are looked up by key, so the reads can stand in any order, but a new column needs both a
// field in the struct and a line here. The destination fields differ in width: a value for
// LabCostType must fit in 8 bits, one for TrainingLevel in 16.
void KXGameParameter::CharacterData::readFromJson(const rapidjson::Value& row) {
    read(row, "LabCostType", LabCostType);
    read(row, "TrainingCostType", TrainingCostType);
    read(row, "AttackBonusTarget", AttackBonusTarget);
    read(row, "TrainingLevel", TrainingLevel);
    read(row, "LabLevel", LabLevel);
    read(row, "Grade", Grade);
    read(row, "AttackRange", AttackRange);
    read(row, "AttackValue", AttackValue);
    read(row, "TypeId", TypeId);
    read(row, "AttackInterval", AttackInterval);
    read(row, "Hp", Hp);
    read(row, "TrainingTime", TrainingTime);
    read(row, "LabTime", LabTime);
    read(row, "LabCost", LabCost);
    read(row, "AttackBonusEffect", AttackBonusEffect);
    read(row, "AttackRadius", AttackRadius);
    read(row, "HousingCost", HousingCost);
    read(row, "TrainingCost", TrainingCost);
    read(row, "MoveSpeed", MoveSpeed);
    read(row, "AbilityValue", AbilityValue);
    read(row, "MissileSpeed", MissileSpeed);
    read(row, "MissileHeight", MissileHeight);
    read(row, "MissileOffset", MissileOffset);
    read(row, "AnimationInterval", AnimationInterval);
    read(row, "AttackSoundFrame", AttackSoundFrame);
    readText(row, "Type", Type);
    readText(row, "Bullet", Bullet);
    readText(row, "Effect", Effect);
    // The flags are assigned from the return value instead of being passed in, so the struct's
    // initial true for IsGroundTarget does not survive this call; readBool alone decides it.
    IsGroundTarget = readBool(row, "IsGroundTarget");
    IsFlying = readBool(row, "IsFlying");
    IsAirTarget = readBool(row, "IsAirTarget");
    read(row, "ImageGrade", ImageGrade);
}

void KXGameParameter::BuildingData::readFromJson(const rapidjson::Value& row) {
    // The build time arrives in three parts that getBuildingTime joins later. Minutes and hours
    // are 8-bit fields that end at 127, so longer times belong in the 16-bit day part.
    read(row, "BuildingTimeM", BuildingTimeM);
    read(row, "BuildingTimeH", BuildingTimeH);
    read(row, "BuildingTimeD", BuildingTimeD);
    read(row, "BuildingCost", BuildingCost);
    read(row, "BuildingCostType", BuildingCostType);
    read(row, "ShopId", ShopId);
    read(row, "Orders", Orders);
    read(row, "ProduceResourceType", ProduceResourceType);
    read(row, "BuildingCost2", BuildingCost2);
    read(row, "BuildingCost3", BuildingCost3);
    read(row, "BuildingCostType2", BuildingCostType2);
    read(row, "BuildingCostType3", BuildingCostType3);
    read(row, "Grade", Grade);
    read(row, "ImageGrade", ImageGrade);
    // Together with Grade this picks the record in getBuildingData, and a value above 9999 makes
    // isHeroCamp true.
    read(row, "TypeId", TypeId);
    read(row, "HousingSize", HousingSize);
    read(row, "Width", Width);
    read(row, "Height", Height);
    read(row, "AttackInterval", AttackInterval);
    read(row, "AttackValue", AttackValue);
    read(row, "MinAttackRange", MinAttackRange);
    read(row, "MaxAttackRange", MaxAttackRange);
    read(row, "AttackRadius", AttackRadius);
    read(row, "MaxStoreCoin", MaxStoreCoin);
    read(row, "MaxStorePan", MaxStorePan);
    read(row, "MaxStoreElixir", MaxStoreElixir);
    read(row, "ProduceResourcePerHour", ProduceResourcePerHour);
    read(row, "DisplayInfoStoreProduceResource", DisplayInfoStoreProduceResource);
    read(row, "MaxStoreProduceResource", MaxStoreProduceResource);
    read(row, "MaxCharge", MaxCharge);
    read(row, "ChargeCostType", ChargeCostType);
    read(row, "Hp", Hp);
    read(row, "MissileSpeed", MissileSpeed);
    read(row, "MissileHeight", MissileHeight);
    read(row, "MissileOffset", MissileOffset);
    read(row, "AnimationInterval", AnimationInterval);
    read(row, "AttackSoundFrame", AttackSoundFrame);
    read(row, "CastleLevel", CastleLevel);
    read(row, "AmmoPerAttack", AmmoPerAttack);
    read(row, "ReplaceableTypeId", ReplaceableTypeId);
    read(row, "KnockBackDuration", KnockBackDuration);
    read(row, "KnockBackDistance", KnockBackDistance);
    // Build counts are kept under this name, not under TypeId, so rows that share it share one
    // count.
    readText(row, "Type", Type);
    readText(row, "Bullet", Bullet);
    readText(row, "EffectMotion", EffectMotion);
    readText(row, "EffectHit", EffectHit);
    read(row, "SellingRate", SellingRate);
    IsGroundTarget = readBool(row, "IsGroundTarget");
    IsTrap = readBool(row, "IsTrap");
    IsAirTarget = readBool(row, "IsAirTarget");
    IsSellable = readBool(row, "IsSellable");
    IsDecoration = readBool(row, "IsDecoration");
    HasMat = readBool(row, "HasMat");
}

int KXGameParameter::BuildingData::getBuildingTime() const {
    // The arguments go from days down to minutes: 1, 2 and 30 give 86400 + 7200 + 1800 = 95400
    // seconds.
    return KXTimeStamp::calcTimeWithDate(BuildingTimeD, BuildingTimeH, BuildingTimeM);
}

void KXGameParameter::WeedsData::readFromJson(const rapidjson::Value& row) {
    // The order of the entries is the priority, and the number beside each key is what ends up in
    // CostType.
    static const struct {
        const char* key;
        int resourceType;
    } kCosts[] = {{"CoinCost", 2}, {"PanCost", 1}, {"GemCost", 3}, {"FriendPointCost", 4}};

    read(row, "TypeId", TypeId);
    read(row, "Width", Width);
    read(row, "Height", Height);
    read(row, "WaitTime", WaitTime);
    // Cleared first so that a row whose four prices are all 0 ends with no cost type and no cost,
    // even when the record was filled before.
    CostType = 0;
    Cost = 0;
    for (const auto& cost : kCosts) {
        // A missing column reads as -1, which counts as a price, so a row priced in pans needs an
        // explicit CoinCost of 0. With CoinCost 0 and PanCost 50 the loop stores CostType 1 and
        // Cost 50 and does not look at GemCost.
        const int value = readInt(row, cost.key);
        if (value != 0) {
            CostType = cost.resourceType;
            Cost = value;
            break;
        }
    }
    readText(row, "Type", Type);
}
