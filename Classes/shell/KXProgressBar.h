#pragma once

#include <string>

#include "engine/node/Node.h"

namespace engine {
class LabelBMFont;
class ProgressTimer;
class Sprite;
}  // namespace engine

// A horizontal bar over a background with an optional value label ("12" or "12/40") in the counter font,
// which can count to a new value; the status header shows the resources with it.
class KXProgressBar : public engine::Node {
public:
    enum BarType {
        kBarTypeGray = 0,
        kBarTypeCoin = 1,
        kBarTypeEther = 2,
        kBarTypeElixir = 3,
        kBarTypeEmpty = 4,
    };
    static constexpr int kCountActionTag = 863367;
    static constexpr const char* kGearImage = "gear_black.png";

    static KXProgressBar* create(int type, bool fromLeft);
    bool initWithType(int type, bool fromLeft);

    void setMaxValue(int max);
    int getMaxValue() const { return m_maxValue; }
    // Clamped to the maximum (not at the bottom); the maximum must be above 0.
    void setCurrentValue(int value);
    int getCurrentValue() const { return m_currentValue; }
    float getRatio() const { return m_ratio; }
    void updateValueWithAction(int value, int max);
    // Position is a fraction of the bar's width; above 0.5 the label hangs left of it. Whether the maximum is
    // shown is fixed by the first call (and only right-hung labels show it).
    void setNumber(const std::string& text, float position, float scale, bool showMax);
    // Puts the icon centred in a "gear_black.png" at (x, y); the icon is returned unattached when either image
    // is missing.
    engine::Sprite* addSprite(const std::string& name, float x, float y, int z);
    void setFrontColor(const engine::Color3B& color);
    void setLabelColor(const engine::Color3B& color);
    void hideBar();
    void showBar();
    void setOpacity(uint8_t opacity) override;

    engine::ProgressTimer* getBar() const { return m_bar; }
    engine::Sprite* getBackground() const { return m_background; }
    engine::LabelBMFont* getValueLabel() const { return m_valueLabel; }
    engine::LabelBMFont* getValueShadow() const { return m_valueShadow; }
    engine::LabelBMFont* getMaxLabel() const { return m_maxLabel; }
    engine::LabelBMFont* getMaxShadow() const { return m_maxShadow; }
    bool isShowingMax() const { return m_showMax; }

private:
    void refreshMaxLabel();

    engine::LabelBMFont* m_valueLabel = nullptr;
    engine::LabelBMFont* m_valueShadow = nullptr;
    engine::LabelBMFont* m_maxLabel = nullptr;
    engine::LabelBMFont* m_maxShadow = nullptr;
    engine::ProgressTimer* m_bar = nullptr;
    engine::Sprite* m_background = nullptr;
    int m_maxValue = 10;
    int m_currentValue = -1;
    float m_ratio = 0.0f;
    bool m_showMax = false;
};
