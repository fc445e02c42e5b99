#pragma once

#include <string>

#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "camp/KXMapObject.h"

class KXBattleUnit;

namespace engine {
class Action;
class ProgressTimer;
}  // namespace engine

// The drawn view of a battle unit on the field's tile map. It shows what the simulation decides and never
// changes it: every answer it gives the unit (initialised, animating) is the same whatever art the device holds.
class KXBattleUnitView : public KXMapObject, public KXBattleUnitViewProtocol {
public:
    static constexpr int kBarHideTag = 111;
    static constexpr int kTargetTag = 53418;
    static constexpr int kBobTag = 2343111;
    static constexpr int kShowTag = 2345686;
    static constexpr int kStopIconTag = 2963789;
    static constexpr int kMarkerTurns = 29;

    KXBattleUnitView(KXBattleUnit& unit, NodeType nodeType);

    void retainView() override { retain(); }
    void releaseView() override { release(); }
    void updateViewPosition(const KXVec2& position) override;
    void setHitFlag(bool hit) override { m_hit = hit; }
    bool isRunningAnimation() const override { return false; }

    // 1..18, in this order.
    bool initView() override = 0;
    void updateDirection() override {}
    bool setProperSprite() override { return true; }
    virtual void getAttackEffectName(char* buffer, int size) const;
    void beginDamageEffect(int damage, unsigned attackerMask, bool flag) override;
    void beginAttack() override {}
    void beginAttackValueChangedEffect(int, int) override {}
    void beginAttackRangeChangedEffect(int, int) override {}
    void beginMaxHPChangedEffect(int, int) override {}
    void beginMoveSpeedChangedEffect(float, float) override {}
    void beginAttackFrequencyChangedEffect(int, int) override {}
    void beginDefenseChangedEffect(float) override {}
    virtual engine::Point getFirePoint(const engine::Point& target) const;
    void beginHideEffect(bool on) override;
    void beginFlyingEffect(bool on) override;
    void beginStopEffect(bool, int) override {}
    void beginGuardEffect(bool on) override;
    void updateView() override {}

    void onEnter() override;

    void hide() override;
    void show() override;
    void beginTargetedEffect() override;
    void beginHealingEffect();
    void beginHealingEffect(const engine::Point& point);
    void beginHealingEffect(const engine::Point& point, int size);
    bool isTargetAlive() const;
    void animationShow(engine::Node* sprite, int times);
    engine::Point getFirePoint(const engine::Point& target, float height, float offset) const;

    KXBattleUnit& getUnit() const { return *m_unit; }
    engine::ProgressTimer* getHitPointBar() const { return m_bar; }
    bool getHitFlag() const { return m_hit; }
    int getLastTargetedTurn() const { return m_lastTargetedTurn; }

    // Names built from master data or answers that hold a path separator or ".." are refused: master data can be
    // downloaded.
    static bool isSafeName(const std::string& name);

protected:
    ~KXBattleUnitView() override;

    // The action, tagged so that it can be found and stopped again.
    static engine::Action* tagged(engine::Action* action, int tag);

    // Shows the named picture; a refused or missing one leaves an empty sprite (false), so that a unit never
    // depends on which asset files a device holds.
    bool showPicture(const std::string& name);
    void restartHideBar();

    KXBattleUnit* m_unit;
    engine::ProgressTimer* m_bar = nullptr;
    int m_lastTargetedTurn = -1000;
    float m_savedY = 0.0f;
    engine::Color3B m_savedColor = engine::Color3B::WHITE;
    uint8_t m_savedOpacity = 255;
    bool m_hit = true;
};
