#pragma once

#include "engine/node/Layer.h"

namespace engine {
class Scale9Sprite;
class Sprite;
class Touch;
}  // namespace engine

// The banner of the running campaigns on the home screen of players past the first story stages: the cached
// advertisement banners one after another, the next wiping in from the left every few seconds; a tap opens the
// notice page.
class KXAdvertisementBanner : public engine::Layer {
public:
    static constexpr float kInterval = 5.0f;
    static constexpr float kWipeSeconds = 0.5f;
    static constexpr float kBannerWidth = 350.0f;
    static constexpr float kBannerHeight = 99.0f;
    static constexpr float kFrameMargin = 24.0f;

    static KXAdvertisementBanner* create() { return engine::createWithInit<KXAdvertisementBanner>(); }

    bool init() override;
    // Switching touches on or off forgets a touch under way.
    void setTouchEnabled(bool enabled) override;
    void updateBanner(float dt);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Sprite* getBanner() const { return m_banner; }
    engine::Scale9Sprite* getFrame() const { return m_frame; }
    bool isTouching() const { return m_touching; }

private:
    bool isOnBanner(engine::Touch* touch) const;

    engine::Sprite* m_banner = nullptr;
    engine::Scale9Sprite* m_frame = nullptr;
    bool m_touching = false;
};
