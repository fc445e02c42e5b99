#pragma once

#include <vector>

#include "engine/action/Action.h"
#include "engine/node/Node.h"

namespace engine {

class Sprite;

// Shows part of a sprite by a percentage. Bar type: along each axis the shown fraction is
// (1 - rate) + rate x percentage / 100, spread around the midpoint and pushed back inside the sprite where it
// would stick out; midpoint (0, 0.5) with rate (1, 0) fills from the left. Radial type sweeps clockwise around
// the midpoint from twelve o'clock (counter-clockwise when reversed) by percentage x 360 degrees. Colour and opacity go
// to the sprite; the content size is the sprite's.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setReverseProgress(bool reverse) { m_reverse = reverse; }
    bool isReverseProgress() const { return m_reverse; }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    // The shown part of a bar, in the timer's own space.
    Rect barRect() const;
    // The shown part of a radial sweep, in the timer's own space: the midpoint, the point straight above it on
    // the edge, the corners the sweep has passed and the point on the edge where it ends; empty at 0 percent.
    std::vector<Point> radialPolygon() const;

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Radial;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1.0f, 1.0f};
    float m_percentage = 0.0f;
    bool m_reverse = false;
};

// The percentage of a progress timer from its current value (or a given start) to a target.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    ProgressFromTo* copy() const override { return create(m_duration, m_from, m_to); }
    ProgressFromTo* reverse() const override { return create(m_duration, m_to, m_from); }

protected:
    float m_from = 0.0f;
    float m_to = 100.0f;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percentage);
    void startWithTarget(Node* target) override;
    ProgressTo* copy() const override { return create(m_duration, m_to); }
    ProgressFromTo* reverse() const override { return nullptr; }
};

}  // namespace engine
