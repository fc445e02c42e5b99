#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

namespace Tovin {

// The hero images other screens borrow: the loading screen shows a hero only once its name image has been
// downloaded.
class HeroUtil {
public:
    // "loading_h_Name_<id>.png" from the download directory; null when it has not been downloaded.
    static engine::Sprite* heroNameImage(int heroId);
    // The frame of the hero's full figure "FS_<Name>.webp"; an empty sprite's frame for an unknown hero. The
    // rectangle is not used.
    static engine::SpriteFrame* heroSpriteFrame(int heroId, const engine::Rect& rect = engine::Rect());
};

}  // namespace Tovin
