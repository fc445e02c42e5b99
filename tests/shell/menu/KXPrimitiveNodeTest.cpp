/*
 * Checks the triangle lists a primitive node builds for discs and how it draws them. Adding a disc
 * appends vertices to one list, either a plain fan or a body with a coloured rim, and the node
 * draws that list in one call with the shared position and colour program. Most tests read the
 * vertices directly. The drawing test goes through the scene and the draw log instead, and a
 * parameterised test covers the blend modes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "shell/KXPrimitiveNode.h"

using namespace engine;

namespace {

using Vertex = KXPrimitiveNode::PrimitiveVertex;

class KXPrimitiveNodeTest : public MenuTest {
protected:
    // Centre, body and rim get different colours and radii, and the centre lies off the origin, so
    // a vertex in the wrong role or missing its offset shows up.
    static KXPrimitiveNode::SphereDesc ring(int segments) {
        KXPrimitiveNode::SphereDesc desc;
        desc.segments = segments;
        desc.rimRadius = 120;
        desc.rimColor = Color4F(1, 0, 0, 0);
        desc.bodyRadius = 100;
        desc.bodyColor = Color4F(0, 1, 0, 0.5f);
        desc.center = Point(10, 20);
        desc.centerColor = Color4F(0, 0, 1, 0.25f);
        return desc;
    }
    static float distance(const Vertex& v, const Point& centre) { return std::hypot(v.x - centre.x, v.y - centre.y); }
    // Exact comparison is fine because the colours are expected to arrive in the vertices
    // unchanged.
    static bool sameColour(const Vertex& v, const Color4F& c) {
        return v.r == c.r && v.g == c.g && v.b == c.b && v.a == c.a;
    }
};

TEST_F(KXPrimitiveNodeTest, DiscWithRimIsThreeTrianglesPerSegmentAndCloses) {
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    ASSERT_NE(node, nullptr);
    const KXPrimitiveNode::SphereDesc desc = ring(8);
    node->addSphere(desc);
    const std::vector<Vertex>& v = node->getVertices();
    ASSERT_EQ(v.size(), 8u * 9u);
    for (std::size_t s = 0; s < 8; ++s) {
        // Nine vertices make three triangles: centre, body, body; then body, rim, body; then rim,
        // rim, body. The last two fill the band between the circles.
        const Vertex* seg = &v[s * 9];
        EXPECT_TRUE(sameColour(seg[0], desc.centerColor));
        EXPECT_FLOAT_EQ(seg[0].x, 10);
        EXPECT_FLOAT_EQ(seg[0].y, 20);
        for (int body : {1, 2, 3, 5, 8}) {
            EXPECT_NEAR(distance(seg[body], desc.center), 100, 1e-3f);
            EXPECT_TRUE(sameColour(seg[body], desc.bodyColor));
        }
        for (int rim : {4, 6, 7}) {
            EXPECT_NEAR(distance(seg[rim], desc.center), 120, 1e-3f);
            EXPECT_TRUE(sameColour(seg[rim], desc.rimColor));
        }
    }
    // The circle starts at angle 0 and its last point is exactly the first.
    EXPECT_EQ(v[1].x, 110);
    EXPECT_EQ(v[1].y, 20);
    EXPECT_EQ(v.back().x, 110);
    EXPECT_EQ(v.back().y, 20);
    // With 8 segments the next point is at 45 degrees, about (80.71, 90.71).
    EXPECT_NEAR(v[2].x, 10 + 100 * std::cos(M_PI / 4), 1e-3);
    EXPECT_NEAR(v[2].y, 20 + 100 * std::sin(M_PI / 4), 1e-3);
}

TEST_F(KXPrimitiveNodeTest, FewerThanThreeSegmentsDrawThree) {
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    node->addSphere(ring(2));
    // Two segments are raised to three, giving 3 * 9 = 27 vertices.
    EXPECT_EQ(node->getVertices().size(), 27u);
    node->addSphere(Point(0, 0), 50, 0, Color4F(1, 1, 1, 1));
    // Zero segments are raised to three as well. A plain disc needs 3 vertices per segment, and
    // its 9 are appended to the 27 already there.
    EXPECT_EQ(node->getVertices().size(), 27u + 9u);
    node->removeVertices();
    EXPECT_TRUE(node->getVertices().empty());
}

TEST_F(KXPrimitiveNodeTest, RimBelowTheBodyRadiusLiesInsideTheDisc) {
    KXPrimitiveNode::SphereDesc desc = ring(4);
    // A rim smaller than the body is not corrected or swapped: rim points stay at 50 and body
    // points at 100.
    desc.rimRadius = 50;
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    node->addSphere(desc);
    EXPECT_NEAR(distance(node->getVertices()[4], desc.center), 50, 1e-3f);
    EXPECT_NEAR(distance(node->getVertices()[1], desc.center), 100, 1e-3f);
}

TEST_F(KXPrimitiveNodeTest, PlainDiscIsAFanOfOneColour) {
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    const Color4F colour(0.2f, 0.4f, 0.6f, 0.8f);
    node->addSphere(Point(5, 5), 30, 6, colour);
    const std::vector<Vertex>& v = node->getVertices();
    ASSERT_EQ(v.size(), 18u);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_TRUE(sameColour(v[i], colour));
        // The first vertex of each triple is the centre, at distance 0; the other two lie on the
        // circle.
        EXPECT_NEAR(distance(v[i], Point(5, 5)), i % 3 == 0 ? 0 : 30, 1e-3f);
    }
    // The last point closes the fan at angle 0, 5 + 30 = 35.
    EXPECT_EQ(v.back().x, 35);
}

TEST_F(KXPrimitiveNodeTest, DrawsItsTrianglesWithThePositionColourProgram) {
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    EXPECT_EQ(node->getShaderProgram(), ShaderCache::getInstance()->programForKey(ShaderCache::kPositionColor));
    node->setTag(3);
    m_scene->addChild(node);
    director()->step();
    ASSERT_EQ(DrawLog::screen().withTag(3).size(), 1u);
    // Without vertices the node is still visited and recorded, but it issues no GL calls.
    EXPECT_TRUE(DrawLog::screen().withTag(3).front()->calls.empty());

    node->addSphere(Point(0, 0), 10, 3, Color4F(1, 0, 0, 1));
    node->setBlendFuncAdditive();
    director()->step();
    const std::vector<std::string>& calls = DrawLog::screen().withTag(3).front()->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "blendFunc 770 1"), calls.end());
    // Matched by prefix because the vertex data follows in the same string. Three segments of a
    // plain disc make 9 vertices.
    auto draw = std::find_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("drawArrays TRIANGLES 0 9", 0) == 0; });
    ASSERT_NE(draw, calls.end());
    // The fan starts at the centre, followed by the point at angle 0.
    EXPECT_NE(draw->find("a_position=[(0,0),(10,0)"), std::string::npos);
    EXPECT_NE(draw->find("a_color=[(1,0,0,1)"), std::string::npos);
}

struct BlendCase {
    // A pointer to the setter under test, so that one test body serves all the modes.
    void (KXPrimitiveNode::*choose)();
    BlendFunc expected;
};

class KXPrimitiveNodeBlendTest : public KXPrimitiveNodeTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(KXPrimitiveNodeBlendTest, ChoosesTheFactorsOfTheMode) {
    KXPrimitiveNode* node = KXPrimitiveNode::create();
    // A new node starts out premultiplied, which none of the cases expects, so a setter that did
    // nothing would fail.
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    (node->*GetParam().choose)();
    EXPECT_EQ(node->getBlendFunc(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KXPrimitiveNodeBlendTest,
    ::testing::Values(BlendCase{&KXPrimitiveNode::setBlendFuncAlphaBlend, {blend::kSrcAlpha, blend::kOneMinusSrcAlpha}},
                      BlendCase{&KXPrimitiveNode::setBlendFuncAdditive, {blend::kSrcAlpha, blend::kOne}},
                      BlendCase{&KXPrimitiveNode::setBlendFuncAdditiveAlpha, {blend::kSrcAlpha, blend::kOne}},
                      BlendCase{&KXPrimitiveNode::setBlendFuncSctreen, {blend::kOneMinusDstColor, blend::kOne}},
                      BlendCase{&KXPrimitiveNode::setBlendFuncMultiply, {blend::kZero, blend::kSrcColor}}));

}  // namespace
