#pragma once

#include "camp/KXCharacterUnit.h"

namespace engine {
class Action;
class ActionInterval;
}  // namespace engine

// The builder of a builder hut (or a wandering fairy): it flies to a construction, hammers at it and flies home.
// Its animations come from the sheet "fairy.plist" under the stem of its kind.
class KXFairy : public KXCharacterUnit {
public:
    enum FairyType { kBuilder = 0, kFairy = 1 };
    static constexpr int kWorkEffectTag = 100;
    static constexpr float kTileUpdateInterval = 0.05f;

    static KXFairy* create(FairyType kind);
    explicit KXFairy(FairyType kind) : m_kind(kind) {}

    FairyType getKind() const { return m_kind; }
    const char* getStem() const { return m_kind == kBuilder ? "Builder" : "Fairy"; }
    // The kind's animation for the drawn direction, building the kind's animations from the sheet when missing.
    engine::Animation* prepareAnimationCache(const char* kind);
    using KXCharacterUnit::prepareAnimationCache;
    engine::Action* getWalkingAnim();
    engine::ActionInterval* getAttackAnim();
    // Seconds for a flight over delta: slower along the diagonals of the map than along its axes.
    static float calcMovDuration(const engine::Point& delta);

    bool beginAnimationWalk() override;
    // Hammers at the work target: attack, walk, a pause of 2 s, and again.
    bool beginAnimationAttack() override;
    // Flies to from, then works facing to; with back it bobs on the way and leaves the map on arrival.
    void walkTo(const engine::Point& from, const engine::Point& to, bool back);
    void randomWalk();
    void updateTileCoord(float dt = 0.0f);
    const engine::Point& getWorkTarget() const { return m_target; }

protected:
    bool initWithType(int type, int grade) override;

private:
    FairyType m_kind;
    engine::Point m_target;
};
