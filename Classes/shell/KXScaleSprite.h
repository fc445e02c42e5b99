#pragma once

#include "engine/ui/Scale9Sprite.h"

// The stretchable window frame behind popups and panels, and the frame of magic cards.
class KXScaleSprite : public engine::Scale9Sprite {
public:
    // The default window "defaultWindow.png" stretched to size; null when the image is missing.
    static KXScaleSprite* createWithSize(const engine::Size& size);
    // The card frame "magic_frame.png" stretched to size; null when the image is missing.
    static engine::Scale9Sprite* createMagicFrame(const engine::Size& size);
};
