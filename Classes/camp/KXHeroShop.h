#pragma once

#include "camp/KXStaticObject.h"

// The hero hall: the hero lottery and the hero list, both opened through the home screen's menu.
class KXHeroShop : public KXStaticObject {
public:
    static constexpr int kHeroLotteryMenu = 7796;
    static constexpr int kHeroListMenu = 7797;

    static KXHeroShop* create(const KXTileData& tile) { return createKind<KXHeroShop>(tile); }
    explicit KXHeroShop(const KXTileData& tile) : KXStaticObject(tile) {}

    int getMenuFlag() override { return kMenuInfo | kMenuOwnFirst | kMenuOwnSecond; }
    void menuEventHandler(int menuType) override;
};
