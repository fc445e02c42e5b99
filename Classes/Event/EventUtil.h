#pragma once

namespace engine {
class Sprite;
}  // namespace engine

namespace Tovin {

// The raid boss's pictures and levels, shared by the raid screens, the forum and the raid battle result.
class EventUtil {
public:
    static constexpr int kLowestBossLevel = 1;
    static constexpr int kHighestBossLevel = 98;

    // The boss pictures; an empty sprite for a boss type without building data. The level does not change them.
    static engine::Sprite* raidBossIcon(int type, int level);
    static engine::Sprite* raidBossSprite(int type, int level);
    // The highest level with building data; 0 when the levels do not end inside 1 .. 98.
    static int getRaidBossMaxLv(int type);
    static int correctScore(int score) { return score < 0 ? 0 : score; }
};

}  // namespace Tovin
