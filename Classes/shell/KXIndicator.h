#pragma once

#include <string>

#include "engine/node/Sprite.h"

// The pointer arrow that nudges back and forth toward something the player should look at.
class KXIndicator : public engine::Sprite {
public:
    enum Direction { kUp = 1, kRight = 2, kLeft = 3, kDown = 4 };

    // `imageDirection` is where the picture itself points. From the sprite-frame cache when it holds the name,
    // else from the file; null when neither has it.
    static KXIndicator* createWithFileName(const std::string& image, int imageDirection);
    // The default left-pointing arrow.
    static KXIndicator* create();

    void setDirection(int direction);
    int getDirection() const { return m_direction; }
    // Restarts the nudge along the arrow's current axis.
    void run();
    // Moves the arrow, already on its parent, next to the target so that it points at the target's middle with
    // its tip at the target's edge. Answers that middle on the screen, where a finger would touch the target.
    engine::Point placeBeside(const engine::Node* target);

private:
    bool initWithImage(const std::string& image, int imageDirection);

    float m_rotationOffset = 0.0f;
    int m_direction = kRight;
};
