#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

// One magic effect of "magic.json"; a card refers to it by MagicTypeId, and a hero skill embeds one.
class KXMagicCardData {
public:
    int32_t MagicTypeId = 0;
    int8_t CardType = 1;
    int8_t Triger = 2;
    int16_t IconType = 0;
    int32_t Orders = 1;
    int32_t GrowType = 0;
    int32_t TargetType = 1;
    int32_t TargetValue1 = 0;
    int32_t TargetValue2 = 0;
    int32_t DurationType = 1;
    int32_t DurationValue1Base = 0;
    int32_t DurationValue1Max = 0;
    int32_t DurationValue2 = 0;
    int32_t EffectType = 1;
    int32_t EffectValue1Base = 0;
    int32_t EffectValue1Max = 0;
    std::string MagicType;

    // Every numeric field from the row; MagicType only when readName is set (a hero skill leaves it empty).
    void readFromJson(const rapidjson::Value& row, bool readName = true);
};
