#pragma once

#include "story/KXStoryTagResponder.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The picture behind a story's figures, in a container that shakes while the picture stays put.
class KXStoryBackGround : public KXStoryTagResponder {
public:
    explicit KXStoryBackGround(engine::Node* container);
    ~KXStoryBackGround() override;

    engine::Sprite* getSprite() const { return m_sprite; }
    engine::Node* getContainer() const { return m_container; }

private:
    void setFile(const std::string& value);
    void shake(const std::string& value);

    engine::Node* m_container;
    engine::Sprite* m_sprite;
};
