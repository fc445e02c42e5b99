#pragma once

#include "camp/KXMapObject.h"
#include "core/KXFigureFacing.h"
#include "core/KXGameParameter.h"
#include "core/KXVec2.h"

namespace engine {
class Animation;
}  // namespace engine

// A small animated figure of a camp map (a trained unit around its army camp; the hero and the builder derive
// from it). It faces one of 16 sectors of 22.5 degrees, counted counter-clockwise from +x, and draws each sector
// as one of three pictures, mirrored for the sectors that face right. Moving the node is its owner's business:
// the figure only turns and animates.
class KXCharacterUnit : public KXMapObject {
public:
    enum AnimationKind {
        kAnimationWalk = 0,
        kAnimationAttack = 1,
        kAnimationSkill = 2,
        kAnimationDie = 3,
        kAnimationIdle = 4
    };
    static constexpr int kWalkTag = 780;
    static constexpr int kOneShotTag = 800;
    static constexpr int kFrameTag = 770;
    static constexpr int kSectors = KXFigureFacing::kSectors;

    // Null when the unit has no walk animation.
    static KXCharacterUnit* create(int type, int grade);
    KXCharacterUnit();

    virtual void prepareAnimationCache();
    // False without a record or an animation.
    virtual bool beginAnimationWalk();
    // Plays the attack once, then walks again.
    virtual bool beginAnimationAttack();
    // The still picture of a standing figure.
    virtual void setStopFrame();

    const KXGameParameter::CharacterData* getCharacterData(int grade) const;
    void changeDirection(const KXVec2& v);
    void incrementDirection();
    // Turns towards the offset; the walk loop restarts only when the sector changed or no loop runs.
    void moveBy(const engine::Point& offset);
    void moveTo(const engine::Point& point);
    // 800 while a one-shot runs, else 780 while the walk loop runs, else 0.
    int getAnimationTag() const;
    void stopAllFrameAnimation();

    int getDirection() const { return m_direction; }
    int getDrawnDirection() const { return drawnDirection(m_direction); }
    bool isFlipped() const { return flipped(m_direction); }
    static int drawnDirection(int sector);
    // "walk", "attack", "skill", "die", "idle" by kind number.
    static const char* animationKindName(int kind);
    static bool flipped(int sector);

protected:
    // Runs the type's initialisation after construction, so that the kinds' own animation steps are the ones used.
    virtual bool initWithType(int type, int grade);
    template <typename Kind, typename... Args>
    static Kind* createFigure(int type, int grade, Args... args) {
        auto* figure = new Kind(args...);
        if (!static_cast<KXCharacterUnit*>(figure)->initWithType(type, grade)) {
            delete figure;
            return nullptr;
        }
        figure->autorelease();
        return figure;
    }
    // Loops the animation as the walk (tag 780) or plays it once (tag 800) and walks again afterwards.
    bool runWalkLoop(engine::Animation* animation);
    bool runOneShot(engine::Animation* animation);
    // Shows one frame of the sprite-frame cache; false when it is missing.
    bool showFrame(const char* name);

    int m_direction = 0;
};
