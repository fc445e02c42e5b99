#pragma once

#include "engine/base/Geometry.h"
#include "shell/KXUILayer.h"

namespace engine {
class Array;
class Set;
}  // namespace engine

// The panel under every large map: one finger pans (and flings when it lifts), two fingers zoom about the point
// between them, and the bounds keep the map edge off the real screen.
class KXScrollableLayer : public KXUILayer {
public:
    enum Mode { kModePinchZoom = 1, kModeHorizontal = 2, kModeVertical = 4 };
    static constexpr int kTouchPriority = -50;
    static constexpr int kDelegatePriority = -127;
    static constexpr unsigned int kTrackedCapacity = 8;
    static constexpr float kMapWidth = 4800.0f;
    static constexpr float kMapHeight = 3600.0f;
    static constexpr float kFlingDecay = 0.95f;
    static constexpr float kFlingStop = 2.0f;

    static KXScrollableLayer* create();
    explicit KXScrollableLayer(int menuZOrder);
    ~KXScrollableLayer() override;
    bool init() override;

    void setScale(float scale) override;
    void setMinScale(float scale);
    void setMaxScale(float scale);
    float getMinScale() const { return m_minScale; }
    float getMaxScale() const { return m_maxScale; }
    // The smallest scale at which a whole map still covers the window.
    static float calcMapMinScale();
    void setBounds(const engine::Rect& bounds);
    const engine::Rect& getBounds() const { return m_bounds; }
    void setPosition(const engine::Point& position) override;
    using engine::Node::setPosition;
    void setModeFlags(int flags) { m_modeFlags = flags; }
    int getModeFlags() const { return m_modeFlags; }

    void resetLayer();
    void enableLayer() override;
    void disableLayer() override;

    void registerWithTouchDispatcher() override;
    void onTouchesBegan(engine::Set* touches) override;
    void onTouchesMoved(engine::Set* touches) override;
    void onTouchesEnded(engine::Set* touches) override;
    void onTouchesCancelled(engine::Set* touches) override;

    std::size_t getTrackedTouchCount() const;
    float getMovedDistance() const { return m_movedDistance; }
    const engine::Point& getVelocity() const { return m_velocity; }
    bool isFlinging() const { return m_flinging; }

protected:
    // Forgets every tracked touch, as when the layer is disabled or a third finger lands.
    void resetTrackedTouches();
    void startFling();
    void stopFling();
    void updateFling(float dt);

    engine::Array* m_trackedTouches = nullptr;  // retained
    float m_movedDistance = 0.0f;
    engine::Point m_velocity;
    float m_minScale = 0.5f;
    float m_maxScale = 3.0f;
    engine::Rect m_bounds;
    int m_modeFlags = kModePinchZoom | kModeHorizontal | kModeVertical;
    bool m_flinging = false;

private:
    void panBy(engine::Touch* touch);
    void pinch(engine::Touch* first, engine::Touch* second);
};
