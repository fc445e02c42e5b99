#pragma once

#include <string>

#include "engine/node/Sprite.h"

// A sprite that can keep its quad in a GL vertex buffer of its own instead of handing it over at every draw.
class KXSprite : public engine::Sprite {
public:
    // Null when the image is found nowhere.
    static KXSprite* create(const std::string& name);
    ~KXSprite() override;

    void updateVBO();
    void deleteVBO();
    unsigned int getVBO() const { return m_vertexBuffer; }

    engine::AffineTransform nodeToParentTransform() const override;
    void draw() override;

private:
    void uploadQuad() const;

    unsigned int m_vertexBuffer = 0;
    mutable engine::AffineTransform m_uploadedTransform;
};
