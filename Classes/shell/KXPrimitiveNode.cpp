/*
 * Collects coloured triangles in a list and draws them all in one call. Both addSphere forms
 * append a disc built from separate triangles, so discs pile up until removeVertices empties the
 * list. Drawing leaves the list as it is and uses the blend mode set last, which therefore applies
 * to all discs of the node.
 */
#include "shell/KXPrimitiveNode.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"

namespace {

constexpr int kMinSegments = 3;
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

KXPrimitiveNode* KXPrimitiveNode::create() {
    return engine::createWithInit<KXPrimitiveNode>();
}

bool KXPrimitiveNode::init() {
    if (!engine::Sprite::init()) {
        return false;
    }
    // The vertices carry a position and a colour but no texture coordinates, so the node needs a
    // shader that samples no texture.
    setShaderProgram(engine::ShaderCache::getInstance()->programForKey(engine::ShaderCache::kPositionColor));
    return true;
}

void KXPrimitiveNode::removeVertices() {
    m_vertices.clear();
}

void KXPrimitiveNode::addVertex(const engine::Point& point, const engine::Color4F& color) {
    m_vertices.push_back(PrimitiveVertex{point.x, point.y, color.r, color.g, color.b, color.a});
}

// Walks once round the circle and adds three triangles per segment: one from the centre to the
// body's edge and two for the ring between body and rim. Four segments give 36 vertices.
void KXPrimitiveNode::addSphere(const SphereDesc& desc) {
    const int segments = std::max(desc.segments, kMinSegments);
    const float step = (360.0f / segments) * kDegreesToRadians;
    // Scaling a body point by this ratio puts it on the rim without a second sine and cosine: with
    // radii 40 and 50 the ratio is 1.25, and (0, 40) becomes (0, 50).
    const float ratio = desc.bodyRadius > 0.0f ? desc.rimRadius / desc.bodyRadius : desc.rimRadius;
    const engine::Point& centre = desc.center;

    // The walk starts at angle 0, where the last segment also ends, and that closes the disc.
    engine::Point previousBody(desc.bodyRadius, 0.0f);
    float angle = 0.0f;
    for (int i = 0; i < segments; ++i) {
        angle += step;
        // The last edge point is exactly the first, so rounding in the sum never leaves a gap.
        const float at = i == segments - 1 ? 0.0f : angle;
        const engine::Point body(std::cos(at) * desc.bodyRadius, std::sin(at) * desc.bodyRadius);
        const engine::Point bodyPoint = body + centre;
        const engine::Point previousBodyPoint = previousBody + centre;
        const engine::Point rimPoint = body * ratio + centre;
        const engine::Point previousRimPoint = previousBody * ratio + centre;

        addVertex(centre, desc.centerColor);
        addVertex(previousBodyPoint, desc.bodyColor);
        addVertex(bodyPoint, desc.bodyColor);

        // The ring piece has four corners; it is split along the line from the previous rim point
        // to the new body point, which both triangles share.
        addVertex(previousBodyPoint, desc.bodyColor);
        addVertex(previousRimPoint, desc.rimColor);
        addVertex(bodyPoint, desc.bodyColor);

        addVertex(previousRimPoint, desc.rimColor);
        addVertex(rimPoint, desc.rimColor);
        addVertex(bodyPoint, desc.bodyColor);

        previousBody = body;
    }
}

// The plain form has one colour and no rim, so a segment costs three vertices; a count of 1 is
// raised to 3 and gives 9.
void KXPrimitiveNode::addSphere(const engine::Point& center, float radius, int segments, const engine::Color4F& color) {
    const int count = std::max(segments, kMinSegments);
    const float step = (360.0f / count) * kDegreesToRadians;
    engine::Point previous(radius, 0.0f);
    float angle = 0.0f;
    for (int i = 0; i < count; ++i) {
        angle += step;
        const float at = i == count - 1 ? 0.0f : angle;
        const engine::Point current(std::cos(at) * radius, std::sin(at) * radius);
        addVertex(center, color);
        addVertex(previous + center, color);
        addVertex(current + center, color);
        previous = current;
    }
}

void KXPrimitiveNode::setBlendFuncAlphaBlend() {
    setBlendFunc({engine::blend::kSrcAlpha, engine::blend::kOneMinusSrcAlpha});
}

void KXPrimitiveNode::setBlendFuncAdditive() {
    setBlendFunc({engine::blend::kSrcAlpha, engine::blend::kOne});
}

void KXPrimitiveNode::setBlendFuncAdditiveAlpha() {
    setBlendFuncAdditive();
}

void KXPrimitiveNode::setBlendFuncSctreen() {
    // Screen blending brightens without passing full intensity: 0.5 over 0.5 gives 0.5 * 0.5 + 0.5
    // = 0.75.
    setBlendFunc({engine::blend::kOneMinusDstColor, engine::blend::kOne});
}

void KXPrimitiveNode::setBlendFuncMultiply() {
    // The result is the product of both colours: white leaves the background unchanged and black
    // turns it black.
    setBlendFunc({engine::blend::kZero, engine::blend::kSrcColor});
}

void KXPrimitiveNode::draw() {
    // Taking front() of an empty vector below would be undefined.
    if (m_vertices.empty()) {
        return;
    }
    namespace gl = engine::gl;
    engine::GLProgram* program = getShaderProgram();
    if (program) {
        program->use();
        program->setUniformsForBuiltins();
    }
    gl::blendFunc(getBlendFunc().src, getBlendFunc().dst);
    gl::bindTexture2D(0);
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosition | gl::kVertexAttribFlagColor);
    constexpr int kStride = sizeof(PrimitiveVertex);
    // Both pointers lead into the vector's own storage, which adding vertices may move, so they
    // are set anew for each draw. The stride steps over a whole vertex, position and colour
    // together.
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 2, gl::kFloat, false, kStride, &m_vertices.front().x);
    gl::vertexAttribPointer(gl::kVertexAttribColor, 4, gl::kFloat, false, kStride, &m_vertices.front().r);
    gl::drawArrays(gl::kTriangles, 0, static_cast<int>(m_vertices.size()));
}
