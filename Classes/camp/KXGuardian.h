#pragma once

#include <string>

#include "camp/KXStaticObject.h"

// A defence that attacks raiders within its range.
class KXGuardian : public KXStaticObject {
public:
    static constexpr int kDescriptionTag = 1000;
    // The longest value text a row of the information block shows, in bytes.
    static constexpr std::size_t kMaxValueBytes = 63;

    static KXGuardian* create(const KXTileData& tile) { return createKind<KXGuardian>(tile); }
    explicit KXGuardian(const KXTileData& tile) : KXStaticObject(tile) {}

    std::string getSpriteName(int grade) override;
    std::string getSpriteName() override { return getSpriteName(getGrade()); }
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
    engine::Node* createInfoWindowNode(bool forNextGrade) override;
    engine::Node* setStatusLabel(const char* left, const char* right, int width);

    // The four rows' values for a record: favourite target, target type, damage type, range.
    static std::string targetTypeText(const KXGameParameter::BuildingData& record);
    static std::string damageTypeText(const KXGameParameter::BuildingData& record);
    static std::string rangeText(const KXGameParameter::BuildingData& record);
    // At most kMaxValueBytes, never cutting a character of several bytes in two.
    static std::string cutText(const std::string& text);

    // The picture of a record with the given variant, its sheets loaded; sets animationFrame when frame 2 exists.
    static std::string spriteNameOf(const KXGameParameter::BuildingData* record, int variant, bool& animationFrame);

protected:
    void addDamageAndHitpoints(KXBuildingStatus& status, bool forNextGrade) const;
};
