#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

class KXMessageLayer;

namespace Tovin {

class HeroData;

// Hero image names, the experience table, the points a capped duplicate turns into, lottery prices and two
// ready-made messages.
class HeroUtil {
public:
    static int requiredXpForLv(int rarity, int level);

    // The frame of the hero's full figure "FS_<Name>.webp"; an empty sprite's frame for an unknown hero. The
    // rectangle is not used.
    static engine::SpriteFrame* heroSpriteFrame(int typeId, const engine::Rect& rect = engine::Rect());
    static engine::SpriteFrame* heroRectangle(int typeId);
    static engine::SpriteFrame* heroIcon(int typeId);
    // Frames and backs come in one picture for each pair of rarities.
    static engine::SpriteFrame* heroListFrame(int rarity);
    static engine::SpriteFrame* heroListBack(int rarity);
    static engine::SpriteFrame* heroListRarity(int rarity);
    // "loading_h_Name_<id>.png" from the download directory; null when it has not been downloaded.
    static engine::Sprite* heroNameImage(int typeId);

    // The points a duplicate of this hero turns into once the hero cannot grow any more.
    static int getImportanceOfHeroLife(const HeroData* hero);
    // For a gift hero merged into the one the player owns.
    static KXMessageLayer* createAutoCompositeMessage(const HeroData* hero);
    // For a gift hero turned into points.
    static KXMessageLayer* createAutoConvertMessage(const HeroData* hero);

    static int getLotteryCost(int kind);
    static bool checkLotteryCost(int kind);

    // An image name of at most 31 bytes, cut on a character boundary.
    static std::string imageName(const std::string& name);
};

}  // namespace Tovin
