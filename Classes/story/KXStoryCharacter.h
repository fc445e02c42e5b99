#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "story/KXStoryTagResponder.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// One side's figure of a story (left, right or centre): a sprite in a container of its own, so a shake of the
// container never disturbs where the sprite was put.
class KXStoryCharacter : public KXStoryTagResponder {
public:
    // Action tags, so a new move, fade or shake replaces the running one.
    static constexpr int kMoveActionTag = 7194329;
    static constexpr int kFadeActionTag = 4973219;
    static constexpr int kShakeActionTag = 3214979;

    KXStoryCharacter(engine::Node* container, const engine::Point& position, const engine::Point& anchor, bool flip);
    ~KXStoryCharacter() override;

    bool isAnimating() const;
    void setDefault();
    void setDefaultColor(const engine::Color3B& colour);

    engine::Sprite* getSprite() const { return m_sprite; }
    engine::Node* getContainer() const { return m_container; }

private:
    void setFile(const std::string& value);
    void setPos(const std::string& value);
    void setAnchor(const std::string& value);
    void setScale(const std::string& value);
    void setFlip(const std::string& value);
    void setColor(const std::string& value);
    void move(const std::string& value);
    void fade(const std::string& value);
    void shake(const std::string& value);

    engine::Node* m_container;
    engine::Sprite* m_sprite;
    engine::Point m_defaultPosition;
    engine::Point m_defaultAnchor;
    bool m_defaultFlip;
    engine::Color3B m_colour = engine::Color3B::WHITE;
};
