/*
 * Fills a magic effect record from one JSON row through the shared master-data field readers.
 */
#include "core/KXMagicCardData.h"

#include <rapidjson/document.h>

#include "core/KXMasterField.h"

void KXMagicCardData::readFromJson(const rapidjson::Value& row, bool readName) {
    using KXMasterField::read;
    // Each numeric read overwrites the default from the header: a missing key stores -1, not the
    // initial value.
    read(row, "MagicTypeId", MagicTypeId);
    read(row, "CardType", CardType);
    read(row, "Triger", Triger);
    read(row, "IconType", IconType);
    read(row, "Orders", Orders);
    read(row, "GrowType", GrowType);
    read(row, "TargetType", TargetType);
    read(row, "TargetValue1", TargetValue1);
    read(row, "TargetValue2", TargetValue2);
    read(row, "DurationType", DurationType);
    read(row, "DurationValue1Base", DurationValue1Base);
    read(row, "DurationValue1Max", DurationValue1Max);
    read(row, "DurationValue2", DurationValue2);
    read(row, "EffectType", EffectType);
    read(row, "EffectValue1Base", EffectValue1Base);
    read(row, "EffectValue1Max", EffectValue1Max);
    // Unlike the numbers, a missing text leaves the field alone, so a reused record keeps its old
    // MagicType.
    if (readName) KXMasterField::readText(row, "MagicType", MagicType);
}
