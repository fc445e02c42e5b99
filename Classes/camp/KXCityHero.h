#pragma once

#include "camp/KXCharacterUnit.h"

class KXHeroData;

// A hero standing at its hero camp. Its pictures come from the hero's record; while healed it strolls around
// its camp's footprint, resting at least one step after each move.
class KXCityHero : public KXCharacterUnit {
public:
    static constexpr int kStrollTag = 10001;

    static KXCityHero* create(int heroType, int grade);
    KXCityHero() = default;

    bool isMovableHero() const { return true; }
    const KXHeroData* getHeroData() const;
    // "<Name>_<Image>_<kind>_<drawn direction>".
    std::string heroAnimationName(int kind) const;

    void prepareAnimationCache() override;
    bool beginAnimationWalk() override;
    bool beginAnimationAttack() override;
    void setStopFrame() override;
    // The fallen pose; false when the hero has no such frame.
    bool beginAnimationDie();
    void updateDepthOffset() override;
    // Keeps the tile coordinates the map sorts it by; the figure stands on the tile map, so its position is in
    // the map's space.
    void setPosition(const engine::Point& position) override;
    using engine::Node::setPosition;

    void setDefaultPosition(int x, int y, int width, int height);
    const engine::Point& getDefaultPosition() const { return m_defaultPosition; }
    // One step of the stroll around the camp.
    void updatePosition();
    bool isResting() const { return m_rest; }

protected:
    bool initWithType(int type, int grade) override;

private:
    bool runHeroAnimation(int kind, bool loop);

    engine::Point m_defaultPosition;
    engine::Point m_campSize;
    bool m_rest = true;
};
