#pragma once

#include "camp/KXStaticObject.h"

// The witch laboratory, the door to the magic card screens: its own menu entries act as the home screen's
// lottery, deck and composition buttons.
class KXWitchLab : public KXStaticObject {
public:
    static constexpr int kLotteryMenuTag = 7791;
    static constexpr int kDeckMenuTag = 7792;
    static constexpr int kCompositionMenuTag = 7788;

    static KXWitchLab* create(const KXTileData& tile) { return createKind<KXWitchLab>(tile); }
    explicit KXWitchLab(const KXTileData& tile) : KXStaticObject(tile) {}

    bool init() override;
    using KXStaticObject::init;
    int getMenuFlag() override { return kMenuInfo | kMenuUpgrade | kMenuOwnFirst | kMenuOwnSecond; }
    void menuEventHandler(int menuType) override;
    KXBuildingStatus getStatusBarData(bool forNextGrade) override;
};
