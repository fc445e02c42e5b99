#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/node/Sprite.h"

// Lists of coloured triangles (discs with a soft rim) under a chosen blend mode; the building editor draws its
// range circle with it.
class KXPrimitiveNode : public engine::Sprite {
public:
    struct PrimitiveVertex {
        float x, y;
        float r, g, b, a;
    };

    struct SphereDesc {
        int segments = 0;  // below 3 counts as 3
        float rimRadius = 0.0f;
        engine::Color4F rimColor;
        float bodyRadius = 0.0f;  // not above 0: the rim radius is taken as it stands
        engine::Color4F bodyColor;
        engine::Point center;
        engine::Color4F centerColor;
    };

    static KXPrimitiveNode* create();
    // Also used by owners that hold the node as a member object.
    bool init() override;

    void removeVertices();
    void addSphere(const SphereDesc& desc);
    void addSphere(const engine::Point& center, float radius, int segments, const engine::Color4F& color);
    const std::vector<PrimitiveVertex>& getVertices() const { return m_vertices; }

    void setBlendFuncAlphaBlend();
    void setBlendFuncAdditive();
    void setBlendFuncAdditiveAlpha();
    void setBlendFuncSctreen();
    void setBlendFuncMultiply();

    void draw() override;

private:
    void addVertex(const engine::Point& point, const engine::Color4F& color);

    std::vector<PrimitiveVertex> m_vertices;
};
