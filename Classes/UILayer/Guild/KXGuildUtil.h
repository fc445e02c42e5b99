#pragma once

namespace engine {
class Sprite;
}

// Guild pictures shared by the guild screens and rows.
class KXGuildUtil {
public:
    // "flag_<id>.png"; an empty sprite when the image is missing.
    static engine::Sprite* getFlagSprite(int flagId);
    // The flag of the player's own guild.
    static engine::Sprite* getFlagSprite();
    // "active_1.png" to "active_3.png" for levels 1 to 3; "active_2.png" for any other level.
    static engine::Sprite* getActiveIcon(int level);
};
