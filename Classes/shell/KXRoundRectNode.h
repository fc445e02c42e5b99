/*
 * Declares a sprite whose outline or filled shape lives in a fixed member array, computed at init
 * and only read when drawing. Colour may change at any time, whereas a new size needs initWithRect
 * again.
 */
#pragma once

#include <array>

#include "engine/node/Sprite.h"

// A rounded rectangle in one colour, filled or as an outline, drawn without a texture.
class KXRoundRectNode : public engine::Sprite {
public:
    // Exactly what the filled shape needs: 16 x 3 for the corners plus 3 x 6 for the bands. An
    // outline takes 16 x 2 + 1 = 33. Finer arcs need a larger value, as addVertex does not check
    // the bound.
    static constexpr int kMaxVertices = 66;

    static KXRoundRectNode* createFillRect(float width, float height, float radius);
    static KXRoundRectNode* createLineRect(float width, float height, float radius, float lineWidth);

    bool initWithRect(float width, float height, float radius, bool outline, float lineWidth);

    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    // Writes only the colour used by draw; the colour and opacity held by Sprite stay as they
    // were.
    void setColor(float red, float green, float blue, float alpha);
    const engine::Color4F& getColor4F() const { return m_color; }

    bool isOutline() const { return m_outline; }
    int getVertexCount() const { return m_vertexCount; }
    const engine::Point& getVertex(int index) const { return m_vertices[index]; }

    void draw() override;

private:
    void buildFilled(float width, float height, float radius);
    void buildOutline(float width, float height, float radius);
    void addVertex(float x, float y);

    bool m_outline = false;
    float m_lineWidth = 1.0f;
    int m_colorLocation = -1;
    engine::Color4F m_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<engine::Point, kMaxVertices> m_vertices{};
    int m_vertexCount = 0;
};
