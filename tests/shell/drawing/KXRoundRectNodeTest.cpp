/*
 * Checks the geometry and the GL calls of the rounded rectangle node, both filled and as an
 * outline. Geometry is read straight from the node's vertices, with no frame drawn. Calls and
 * uniforms are read after the node has been put in the running scene and one frame has been
 * stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawingTest.h"
#include "engine/gl/GLProgram.h"
#include "engine/node/DrawLog.h"
#include "shell/KXRoundRectNode.h"

using namespace engine;

namespace {

class KXRoundRectNodeTest : public DrawingTest {
protected:
    // Adds the node to the scene, so it is called once per node. The tag singles out the node's
    // record in the screen log, and callers read that record before stepping another frame.
    const DrawRecord& drawn(KXRoundRectNode* node) {
        node->setTag(5);
        m_scene->addChild(node);
        director()->step();
        auto records = DrawLog::screen().withTag(5);
        EXPECT_EQ(records.size(), 1u);
        return *records.front();
    }
};

// With a start position of 0, rfind can match only at the beginning, which makes it a prefix test.
bool hasCall(const DrawRecord& record, const std::string& prefix) {
    for (const std::string& call : record.calls) {
        if (call.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

TEST_F(KXRoundRectNodeTest, FilledCoversTheRoundedRectangleOnceWithoutOverlaps) {
    const float w = 200, h = 100, r = 20;
    KXRoundRectNode* node = KXRoundRectNode::createFillRect(w, h, r);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(w, h));
    // Four corners of four slices make 16 triangles, and six more fill the rest: 22 * 3 = 66
    // vertices.
    ASSERT_EQ(node->getVertexCount(), 66);
    double area = 0;
    for (int t = 0; t < 22; ++t) {
        Point a = node->getVertex(3 * t), b = node->getVertex(3 * t + 1), c = node->getVertex(3 * t + 2);
        for (const Point& p : {a, b, c}) {
            EXPECT_GE(p.x, -1e-3f);
            EXPECT_LE(p.x, w + 1e-3f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_LE(p.y, h + 1e-3f);
        }
        // Half the absolute cross product, so winding does not matter. Overlapping triangles would
        // count twice and push the sum too high, and gaps would leave it too low.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
    }
    // Each corner is a fan of four slices of pi / 8.
    const double expected = w * h - 4 * r * r + 16 * (r * r / 2.0) * std::sin(M_PI / 8);
    // For these sizes that is 20000 - 1600 + 1224.6 = 19624.6. True arcs would give about 19656.6,
    // far outside the tolerance.
    EXPECT_NEAR(area, expected, 0.05);
    EXPECT_TRUE(hasCall(drawn(node), "drawArrays TRIANGLES 0 66"));
}

TEST_F(KXRoundRectNodeTest, OutlineIsOneClosedStripWithStraightEdgesBetweenTheArcs) {
    const float w = 200, h = 100, r = 20;
    KXRoundRectNode* node = KXRoundRectNode::createLineRect(w, h, r, 3.0f);
    ASSERT_NE(node, nullptr);
    // Eight points for each of four corners, plus the first point repeated to close the strip: 4 *
    // 8 + 1 = 33.
    ASSERT_EQ(node->getVertexCount(), 33);
    auto near = [](const Point& p, float x, float y) {
        return std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f;
    };
    EXPECT_TRUE(near(node->getVertex(0), w, h - r));
    EXPECT_TRUE(near(node->getVertex(32), w, h - r));
    // Each corner's last point leads straight to the next corner's first: top, left and bottom edges.
    EXPECT_TRUE(near(node->getVertex(7), w - r, h));
    EXPECT_TRUE(near(node->getVertex(8), r, h));
    EXPECT_TRUE(near(node->getVertex(15), 0, h - r));
    EXPECT_TRUE(near(node->getVertex(16), 0, r));
    EXPECT_TRUE(near(node->getVertex(23), r, 0));
    EXPECT_TRUE(near(node->getVertex(24), w - r, 0));
    EXPECT_TRUE(near(node->getVertex(31), w, r));

    const DrawRecord& record = drawn(node);
    std::vector<std::string> lines;
    for (const std::string& call : record.calls) {
        // Cutting at " a_" drops the vertex data, so only mode, start and count are compared.
        // Calls without it are kept whole.
        if (call.rfind("lineWidth", 0) == 0 || call.rfind("drawArrays", 0) == 0)
            lines.push_back(call.substr(0, call.find(" a_")));
    }
    // The width goes back to 1 after the strip so that later lines are not drawn 3 wide.
    EXPECT_EQ(lines, (std::vector<std::string>{"lineWidth 3", "drawArrays LINE_STRIP 0 33", "lineWidth 1"}));
}

TEST_F(KXRoundRectNodeTest, DrawsInItsColourWithStraightAlphaBlending) {
    KXRoundRectNode* node = KXRoundRectNode::createFillRect(50, 50, 10);
    // Bytes become fractions of 255: 51 gives 0.2 and the opacity 102 gives 0.4. Red stays 1.0, so
    // the colour is not multiplied by alpha.
    node->setColor(Color3B{255, 0, 51});
    node->setOpacity(102);
    const DrawRecord& record = drawn(node);
    std::vector<float> colour = node->getShaderProgram()->uniformValues("u_color");
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);
    EXPECT_TRUE(hasCall(record, "blendFunc 770 771"));

    node->setColor(0.5f, 0.25f, 0.125f, 1.0f);
    director()->step();
    EXPECT_EQ(node->getShaderProgram()->uniformValues("u_color"), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
}

}  // namespace
