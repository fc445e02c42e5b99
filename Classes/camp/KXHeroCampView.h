#pragma once

#include "camp/KXTileView.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin

class KXCityHero;
class KXHeroCamp;

// A hero camp's view: besides the building it keeps the camp's hero on the map, with its hit points and the time
// left until it is healed; a healed hero strolls around the camp.
class KXHeroCampView : public KXTileView {
public:
    static constexpr int kImmobileHeroType = 1005;
    static constexpr float kStateInterval = 1.0f;

    static KXHeroCampView* createWithModel(KXStaticObject* building);
    ~KXHeroCampView() override;

    bool setProperSprite() override;
    void removeView() override;
    void onEnter() override;

    void updateHp();
    void updatePosition();
    void updateState(float dt);
    engine::Point randomPosition() const;
    bool movableHero() const;
    void setHeroDefaultPostion();
    void healAction();
    void boostAction();

    KXCityHero* getHeroFigure() const { return m_hero; }
    engine::ProgressTimer* getHpBar() const { return m_hpBar; }
    engine::LabelTTF* getRecoveryLabel() const { return m_recoveryLabel; }
    // The bar's colour for a share of full hit points in percent.
    static engine::Color3B hpColour(float percent);

private:
    const Tovin::HeroData* hero() const;
    void createFigure(const Tovin::HeroData& hero);
    void forgetFigure();

    KXCityHero* m_hero = nullptr;  // retained; it stands on the camp's tile map
    engine::ProgressTimer* m_hpBar = nullptr;
    engine::LabelTTF* m_recoveryLabel = nullptr;
};
