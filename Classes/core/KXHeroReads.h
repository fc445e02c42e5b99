#pragma once

namespace engine {
class Sprite;
class SpriteFrame;
}  // namespace engine

// The few things the services and screens below the hero subsystem read of the player's heroes: the battle entry
// check, the healed-heroes device notification and the loading screen's hero pictures. The hero subsystem installs
// its answers when the library loads; without them no hero stands on the map, none heals and no hero picture has
// been downloaded.
class KXHeroReads {
public:
    struct Hooks {
        // True when a hero placed on the map has finished healing, so it can fight.
        bool (*isAnyHeroReadyOnMap)() = nullptr;
        // Whole seconds until the last hero has healed; 0 when none heals.
        int (*getAllHeroRevivedTime)() = nullptr;
        // The hero's downloaded name image; null when it has not been downloaded.
        engine::Sprite* (*heroNameImage)(int heroId) = nullptr;
        // The frame of the hero's full figure.
        engine::SpriteFrame* (*heroSpriteFrame)(int heroId) = nullptr;
    };

    static void install(const Hooks& hooks);

    static bool isAnyHeroReadyOnMap();
    static int getAllHeroRevivedTime();
    static engine::Sprite* heroNameImage(int heroId);
    static engine::SpriteFrame* heroSpriteFrame(int heroId);
};
