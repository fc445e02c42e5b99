/*
 * Draws a rounded rectangle from plain geometry. initWithRect turns size and radius into vertices
 * once, and draw sends the same array to OpenGL on each call with a single colour. Both shapes
 * walk the same sixteen arc steps: the filled one makes a triangle of each and adds three bands,
 * the outline strings the arc points into one line. The shape chosen at init is kept in m_outline,
 * because draw must use the primitive that fits the stored vertices.
 */
#include "shell/KXRoundRectNode.h"

#include <cmath>

#include "engine/gl/GL.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"

using namespace engine;

namespace {

// Four steps of pi / 8 make a quarter turn, so the sixteen steps of the four corners close the
// full circle.
constexpr float kAngleStep = 0.3926991f;  // pi / 8
constexpr int kStepsPerCorner = 4;
constexpr int kCorners = 4;

KXRoundRectNode* made(float width, float height, float radius, bool outline, float lineWidth) {
    auto* node = new KXRoundRectNode();
    if (node->initWithRect(width, height, radius, outline, lineWidth)) {
        return static_cast<KXRoundRectNode*>(node->autorelease());
    }
    delete node;
    return nullptr;
}

// Corner centres counter-clockwise from the top right, matching the angles running 0 to 2 pi.
std::array<Point, kCorners> cornerCentres(float width, float height, float radius) {
    return {Point(width - radius, height - radius), Point(radius, height - radius), Point(radius, radius),
            Point(width - radius, radius)};
}

Point arcPoint(const Point& centre, float angle, float radius) {
    return Point(centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius);
}

// Every pi / 8 step of the four corner arcs, each point taken from its own corner's centre.
template <typename Visit>
void forEachArcStep(float width, float height, float radius, Visit visit) {
    const auto centres = cornerCentres(width, height, radius);
    for (int step = 0; step < kCorners * kStepsPerCorner; ++step) {
        // Integer division picks the corner: step 5 gives 5 / 4 = 1, the top left, whose arc runs
        // from pi / 2 to pi.
        const Point& centre = centres[step / kStepsPerCorner];
        visit(centre, arcPoint(centre, step * kAngleStep, radius), arcPoint(centre, (step + 1) * kAngleStep, radius));
    }
}

}  // namespace

KXRoundRectNode* KXRoundRectNode::createFillRect(float width, float height, float radius) {
    return made(width, height, radius, false, 1.0f);
}

KXRoundRectNode* KXRoundRectNode::createLineRect(float width, float height, float radius, float lineWidth) {
    return made(width, height, radius, true, lineWidth);
}

bool KXRoundRectNode::initWithRect(float width, float height, float radius, bool outline, float lineWidth) {
    if (!Sprite::init()) return false;
    GLProgram* program = ShaderCache::getInstance()->programForKey(ShaderCache::kPositionUColor);
    if (!program) return false;
    setShaderProgram(program);
    m_colorLocation = program->getUniformLocationForName("u_color");
    m_outline = outline;
    m_lineWidth = lineWidth;
    setContentSize(Size(width, height));
    // Starting from zero lets a repeated init overwrite the old shape instead of writing past the
    // array.
    m_vertexCount = 0;
    if (outline) {
        buildOutline(width, height, radius);
    } else {
        buildFilled(width, height, radius);
    }
    return true;
}

void KXRoundRectNode::addVertex(float x, float y) {
    m_vertices[m_vertexCount++] = Point(x, y);
}

void KXRoundRectNode::buildFilled(float w, float h, float r) {
    // Each step becomes one triangle fanned out from the corner's centre, 16 x 3 = 48 vertices in
    // all.
    forEachArcStep(w, h, r, [this](const Point& centre, const Point& from, const Point& to) {
        addVertex(centre.x, centre.y);
        addVertex(from.x, from.y);
        addVertex(to.x, to.y);
    });
    // Three bands of two triangles fill what the corner fans leave open. With w 100, h 60 and r 10
    // the middle spans x 10 to 90 over the full height, and the side bands cover y 10 to 50 only.
    const float bands[][2] = {
        {r, h},         {r, 0},     {w - r, h}, {r, 0},     {w - r, 0}, {w - r, h},  // middle, full height
        {0, h - r},     {0, r},     {r, h - r}, {0, r},     {r, r},     {r, h - r},  // left
        {w - r, h - r}, {w - r, r}, {w, h - r}, {w - r, r}, {w, r},     {w, h - r},  // right
    };
    for (const auto& vertex : bands) addVertex(vertex[0], vertex[1]);
}

// The arcs joined by the straight edges between them, closed by the right edge back to the start.
void KXRoundRectNode::buildOutline(float w, float h, float r) {
    // The line starts at (w, h - r), angle 0 of the top right arc. Where one arc ends and the next
    // begins, the strip itself draws the straight edge.
    forEachArcStep(w, h, r, [this](const Point&, const Point& from, const Point& to) {
        addVertex(from.x, from.y);
        addVertex(to.x, to.y);
    });
    addVertex(w, h - r);
}

// Alpha is left alone here, so colour and opacity can be set in either order.
void KXRoundRectNode::setColor(const Color3B& color) {
    Sprite::setColor(color);
    m_color.r = color.r / 255.0f;
    m_color.g = color.g / 255.0f;
    m_color.b = color.b / 255.0f;
}

void KXRoundRectNode::setOpacity(uint8_t opacity) {
    Sprite::setOpacity(opacity);
    m_color.a = opacity / 255.0f;
}

void KXRoundRectNode::setColor(float red, float green, float blue, float alpha) {
    m_color = Color4F(red, green, blue, alpha);
}

void KXRoundRectNode::draw() {
    GLProgram* program = getShaderProgram();
    program->use();
    program->setUniformsForBuiltins();
    program->setUniformLocationWith4f(m_colorLocation, m_color.r, m_color.g, m_color.b, m_color.a);
    // The colour is not premultiplied by its alpha, hence source alpha as the source factor.
    gl::blendFunc(blend::kSrcAlpha, blend::kOneMinusSrcAlpha);
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosition);
    // The stride of 0 below means tightly packed data, so a Point with an extra member would shift
    // the positions.
    static_assert(sizeof(Point) == 2 * sizeof(float), "positions are packed float pairs");
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 2, gl::kFloat, false, 0, m_vertices.data());
    if (m_outline) {
        gl::lineWidth(m_lineWidth);
        gl::drawArrays(gl::kLineStrip, 0, m_vertexCount);
        // Line width is global OpenGL state; without the reset later line drawing would inherit
        // it.
        gl::lineWidth(1.0f);
    } else {
        gl::drawArrays(gl::kTriangles, 0, m_vertexCount);
    }
}
