#pragma once

namespace engine {
class Sprite;
}  // namespace engine

namespace Tovin {

// Pictures and numbers the event screens share.
class EventUtil {
public:
    // The boss picture; an empty sprite for a boss type without master data. The level does not change it.
    static engine::Sprite* raidBossSprite(int type, int level);
    static int correctScore(int score) { return score < 0 ? 0 : score; }
};

}  // namespace Tovin
