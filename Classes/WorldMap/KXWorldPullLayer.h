#pragma once

#include "engine/base/Selectors.h"
#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// The player-versus-player panel at the bottom of the world map: a tab that slides out with the attack button,
// the trophy count and the match cost.
class KXWorldPullLayer : public KXUILayer {
public:
    static constexpr float kHeightCut = 55.0f;
    static constexpr float kClosedDepth = 201.0f;
    static constexpr float kSlideSeconds = 0.35f;
    static constexpr int kAttackButtonTag = 1;

    static KXWorldPullLayer* create(int touchPriority, engine::Ref* worldMap, engine::SEL_MenuHandler attackSelector,
                                    engine::SEL_CallFunc openSelector);

    KXWorldPullLayer(int touchPriority, engine::Ref* worldMap, engine::SEL_MenuHandler attackSelector,
                     engine::SEL_CallFunc openSelector);

    bool init() override;

    void slideLayer(bool close, bool animate);
    void enableLayer() override;
    void disableLayer() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    bool isOpen() const { return m_open; }
    engine::LabelTTF* getHeaderLabel() const { return m_header; }
    engine::Node* getAttackButton() const;

private:
    engine::Node* attackImage(float scale) const;
    bool isInside(engine::Touch* touch) const;

    engine::Ref* m_worldMap;  // the owner; not retained
    engine::SEL_MenuHandler m_attackSelector;
    engine::SEL_CallFunc m_openSelector;
    engine::LabelTTF* m_header = nullptr;
    bool m_open = false;
};
