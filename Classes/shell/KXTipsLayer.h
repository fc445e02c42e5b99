#pragma once

#include <cstdint>
#include <string>

#include "engine/node/Node.h"

// The speech balloon beside the home screen's tips button: a tip for the player's story progress, a given
// text, or a general hint. It closes when tapped or, once player-versus-player is unlocked, by itself.
class KXTipsLayer : public engine::Node {
public:
    static constexpr int kBalloonTag = 100;
    static constexpr int kTextTag = 105;
    static constexpr int kTouchPriority = -101;
    static constexpr float kAutoCloseSeconds = 16.0f;
    static constexpr int kLastStageWithFixedTips = 4;

    static KXTipsLayer* create();

    // A null text takes the next hint of the tips store, or a random one.
    void showHint(const char* text);
    void hideHint();
    // Chooses the tip of the cleared story stage; false when that stage has none.
    bool checkFixedHint();
    // True while the balloon stands, opening or closing included.
    bool isVisible() const;
    void updateText();
    void finishAction();

    int32_t getShowCount() const { return m_showCount; }
    const std::string& getText() const { return m_text; }

private:
    KXTipsLayer() = default;
    void onBalloonTapped(engine::Ref* sender);
    void onAutoClose(float dt);

    std::string m_text;
    int32_t m_showCount = 0;
};
