#pragma once

#include <deque>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/node/Node.h"

class KXWorldMapStage;
namespace engine {
class Sprite;
}

// The airship over a world: it bobs over the marker it stands on, flies leg by leg along the path dots to the
// selected marker, and blinks into its new look when the player earns a better ship.
class KXWorldMapAirShip : public engine::Node {
public:
    static constexpr int kBobActionTag = 618274;
    static constexpr int kMoveActionTag = 872538;
    static constexpr int kUpgradeActionTag = 872539;
    static constexpr int kMaxGrade = 3;
    static constexpr int kSpriteZOrder = 10;
    static constexpr float kLegStepSeconds = 0.05f;
    static constexpr float kBlinkHalfSeconds = 0.25f;
    static constexpr int kBlinkTimes = 4;

    static KXWorldMapAirShip* create();

    bool init() override;

    void setAirShipStage(const KXWorldMapStage& marker);
    void checkUpgrade(int grade);
    void endUpgrade();
    void pushMovePoint(const KXWorldMapStage& from, const KXWorldMapStage& to);
    void beginMoveAnimation();
    void clearMovePoint();

    int getCurrentStage() const { return m_currentStage; }
    int getGrade() const { return m_grade; }
    bool isMoving() const { return m_moving; }
    bool isUpgrading() const;
    engine::Sprite* getSprite() const { return m_sprite; }
    std::size_t getQueuedLegCount() const { return m_legs.size(); }

private:
    struct Leg {
        int target = 0;
        std::vector<engine::Point> points;
    };
    void startBlink();
    void endLeg();

    int m_currentStage = 0;
    int m_grade = 1;
    engine::Sprite* m_sprite = nullptr;
    std::deque<Leg> m_legs;
    bool m_moving = false;
};
