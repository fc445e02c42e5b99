/*
 * Exercises the node tree through its public calls: child order, drawing, lifecycle callbacks,
 * transforms and the text views of a scene. Tests about drawing first run an empty scene, hang
 * tagged nodes below it, call step() on the director and compare the tags that the draw log holds,
 * so the log is the witness for order and visibility. Tests about sorting, lookup and coordinates
 * mostly use nodes outside a scene and ask them directly. Lifecycle tests use a node subclass that
 * writes each callback into a journal owned by the test, which must therefore outlive the node's
 * callbacks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/node/DrawLog.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/node/SceneGraph.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class NodeTest : public testsupport::EngineTest {
protected:
    // The scene is already running when a test adds its nodes, so an added child enters at once
    // instead of waiting for the scene to start.
    Scene* runEmptyScene() {
        Scene* scene = Scene::create();
        runScene(scene);
        return scene;
    }
    // The tag is what identifies a node later, because the draw log stores tags and not node
    // pointers.
    static Node* tagged(int tag) {
        Node* node = Node::create();
        node->setTag(tag);
        return node;
    }
    // Returns the tags in drawing order. The log holds one frame, so a test that steps several
    // times can compare the whole list after each step.
    std::vector<int> drawnTags() const {
        std::vector<int> tags;
        for (const DrawRecord& record : director()->getDrawLog().records()) tags.push_back(record.tag);
        return tags;
    }
};

// Read a pair such as {5, 1} as z 5, tag 1: the z comes first.
struct ChildSpec {
    int z;
    int tag;
};

struct DrawOrderCase {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<ChildSpec> children;  // added in this order to a parent tagged 0
    // Tags of the parent and its children, with 0 for the parent itself; the test puts the scene's
    // tag in front.
    std::vector<int> expectedDrawOrder;
};

class DrawOrderTest : public NodeTest, public ::testing::WithParamInterface<DrawOrderCase> {};

TEST_P(DrawOrderTest, DrawsByZOrderWithEqualZInOrderOfArrival) {
    Scene* scene = runEmptyScene();
    // The scene leaves a record too. A tag that no case uses keeps it apart from the parent's 0
    // and the children's tags.
    scene->setTag(-7);
    Node* parent = tagged(0);
    scene->addChild(parent);
    // Tags follow the order of adding in the table, so among children of equal z the smaller tag
    // has to be drawn first.
    for (const ChildSpec& spec : GetParam().children) parent->addChild(tagged(spec.tag), spec.z);
    director()->step();
    std::vector<int> expected{-7};
    expected.insert(expected.end(), GetParam().expectedDrawOrder.begin(), GetParam().expectedDrawOrder.end());
    EXPECT_EQ(drawnTags(), expected);
}

// In MixedTies the children of z -1 (tags 2 and 4) come before the parent, then the parent 0, then
// z 0 (tag 5), then z 2 (tags 1 and 3), which gives 2, 4, 0, 5, 1, 3. Zero counts as in front of
// the parent: in NegativeZBeforeTheParent tag 4 with z 0 follows the 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrderTest,
    ::testing::Values(DrawOrderCase{"EqualZInArrivalOrder", {{0, 1}, {0, 2}, {0, 3}}, {0, 1, 2, 3}},
                      DrawOrderCase{"HigherZLater", {{5, 1}, {1, 2}, {3, 3}}, {0, 2, 3, 1}},
                      DrawOrderCase{"NegativeZBeforeTheParent", {{1, 1}, {-1, 2}, {-5, 3}, {0, 4}}, {3, 2, 0, 4, 1}},
                      DrawOrderCase{"MixedTies", {{2, 1}, {-1, 2}, {2, 3}, {-1, 4}, {0, 5}}, {2, 4, 0, 5, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, ReorderedChildGoesBehindTheOthersOfItsNewZ) {
    Node* parent = Node::create();
    Node* a = tagged(1);
    Node* b = tagged(2);
    Node* c = tagged(3);
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 2);
    // Both ways of changing z must count as a new arrival. Child 1 joins z 2 behind child 3, then
    // child 2 joins behind child 1, although both were added before child 3.
    a->setZOrder(2);
    parent->reorderChild(b, 2);
    std::vector<int> order;
    // No frame is drawn in this test, so the order has to be right as soon as the children are
    // read.
    for (Node* child : parent->getChildren()) order.push_back(child->getTag());
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

// The camp's and the battle's depth re-sort: every child gets a new z each frame, many of them equal.
TEST_F(NodeTest, ADepthReSortOfEveryChildDrawsByNewDepthWithTiesInReorderOrder) {
    Scene* scene = runEmptyScene();
    scene->setTag(-7);
    Node* parent = tagged(-8);
    scene->addChild(parent);
    constexpr int kChildren = 40;
    std::vector<Node*> children;
    for (int i = 0; i < kChildren; ++i) {
        children.push_back(tagged(i));
        // The starting z of 0 to 2 differs from the depth that the first frame gives, so no child
        // keeps its z in any of the frames.
        parent->addChild(children.back(), i % 3);
    }
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<std::pair<int, int>> depthThenTag;  // in reorder order
        // Walking backwards makes the reorder order the opposite of the order of adding. A tie
        // broken by age or by tag would then show up as a wrong list.
        for (int i = kChildren - 1; i >= 0; --i) {
            // The remainder is 0 to 5, so depths run from -2 to 3 and forty children share six
            // values. Child 39 gets 273 % 6 - 2 = 1 in frame 0 and 278 % 6 - 2 = 0 in frame 1.
            const int depth = (i * 7 + frame * 5) % 6 - 2;
            children[static_cast<std::size_t>(i)]->setZOrder(depth);
            depthThenTag.emplace_back(depth, i);
        }
        // The model for the expected order: a stable sort by depth alone leaves equal depths in
        // the order in which they were set.
        std::stable_sort(depthThenTag.begin(), depthThenTag.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> expected{-7};
        // The parent's own record splits the sorted list: negative depths are drawn before it,
        // zero and above after it.
        for (const auto& [depth, tag] : depthThenTag) {
            if (depth < 0) expected.push_back(tag);
        }
        expected.push_back(-8);
        for (const auto& [depth, tag] : depthThenTag) {
            if (depth >= 0) expected.push_back(tag);
        }
        director()->step();
        EXPECT_EQ(drawnTags(), expected) << "frame " << frame;
        // The child list itself has to be sorted as well, not just the drawing. In frame 0 the
        // lowest depth, -2, falls to multiples of 6, and 36 is the first of them in the backward
        // walk.
        EXPECT_EQ(parent->getChildren().front()->getTag(), depthThenTag.front().second);
    }
}

// A re-sort of thousands sorts only the children that moved and merges them back: n log n comparisons for a
// full reversal, a pass for one child; a sort that compares every pair would make millions.
TEST_F(NodeTest, ADepthReSortComparesOnlyWhatTheMovedChildrenNeed) {
    constexpr int kChildren = 2000;
    constexpr unsigned long long kLogChildren = 11;  // ceil(log2(2000))
    Node* parent = Node::create();
    std::vector<Node*> children;
    for (int i = 0; i < kChildren; ++i) {
        children.push_back(tagged(i));
        parent->addChild(children.back(), i);
    }
    // The counter is a running total shared by all nodes, so only the difference between two
    // readings says what one sort cost.
    unsigned long long before = Node::getChildComparisons();
    // Turns the ascending order 0 to 1999 into its reverse. Child 0 keeps z 0 and ends last, child
    // 1999 gets z -1999 and comes first.
    for (int i = 0; i < kChildren; ++i) children[static_cast<std::size_t>(i)]->setZOrder(-i);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren().front()->getTag(), kChildren - 1);
    // The limit is 2 * 2000 * 11 = 44000 comparisons, whereas comparing each pair once would take
    // 1999000.
    EXPECT_LE(Node::getChildComparisons() - before, 2 * kChildren * kLogChildren);

    before = Node::getChildComparisons();
    // After the reversal child i stands at index 1999 - i, so child 1000 with z -1000 is at index
    // 999. Child 0 now takes the same z and, as the later arrival, must land right behind it at
    // index 1000.
    children[0]->setZOrder(-kChildren / 2);
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildren()[kChildren / 2]->getTag(), 0) << "behind the child of the same z";
    // One moved child may cost no more than a single merge pass over the list.
    EXPECT_LE(Node::getChildComparisons() - before, static_cast<unsigned long long>(kChildren));
}

TEST_F(NodeTest, ChildByTagIsTheFirstInChildOrder) {
    Node* parent = Node::create();
    // The names refer to child order, not to the order of adding: this node is added first, but
    // its z of 5 puts it behind the other.
    Node* later = tagged(9);
    Node* earlier = tagged(9);
    parent->addChild(later, 5);
    parent->addChild(earlier, 1);
    // Nothing has been drawn or sorted explicitly yet, so the lookup must take the pending z order
    // into account. A tag that no child has gives null.
    EXPECT_EQ(parent->getChildByTag(9), earlier);
    EXPECT_EQ(parent->getChildByTag(4), nullptr);
}

TEST_F(NodeTest, InvisibleNodeHidesItsWholeSubtree) {
    Scene* scene = runEmptyScene();
    scene->setTag(-7);
    Node* hidden = tagged(1);
    hidden->addChild(tagged(2));
    // Only the parent is switched off. Child 2 stays visible by its own flag and still must leave
    // no record.
    hidden->setVisible(false);
    scene->addChild(hidden);
    scene->addChild(tagged(3));
    director()->step();
    EXPECT_EQ(drawnTags(), (std::vector<int>{-7, 3}));
}

TEST_F(NodeTest, DrawLogCanBeSwitchedOff) {
    runEmptyScene();
    // The switch is static and outlives this test, so it has to be turned on again or later tests
    // would find no records.
    DrawLog::setEnabled(false);
    director()->step();
    DrawLog::setEnabled(true);
    // The frame drawn while the log was off must add nothing, and records of a frame drawn before
    // it must be gone too.
    EXPECT_TRUE(director()->getDrawLog().records().empty());
}

// --- Lifecycle ---

class Watched : public Node {
public:
    // The journal is borrowed and set only after creation. That is early enough, because callbacks
    // start when the node is added to a running parent.
    static Watched* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = createWithInit<Watched>();
        node->m_journal = journal;
        node->m_name = name;
        return node;
    }
    // Notes after the base call, which enters the children, so a child's line comes before its
    // parent's.
    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    // Notes before the base call, so a parent's line comes before its children's. The wording
    // depends on whether the parent link still exists, which shows whether the exit ran before or
    // after the detaching.
    void onExit() override {
        note(getParent() ? "exit attached" : "exit detached");
        Node::onExit();
    }
    // Noted before the base call passes the clean-up on to the children, hence parent first again.
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }

private:
    void note(const std::string& what) { m_journal->push_back(m_name + " " + what); }
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

TEST_F(NodeTest, RemovalRunsExitWhileStillAChildThenCleanupThenDetaches) {
    std::vector<std::string> journal;
    Scene* scene = runEmptyScene();
    Watched* parent = Watched::create(&journal, "parent");
    parent->addChild(Watched::create(&journal, "child"));
    scene->addChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"child enter", "parent enter"}));
    journal.clear();

    // Keeps the node alive after the scene drops it, so that its parent link and running state can
    // be read and it can be added again.
    parent->retain();
    scene->removeChild(parent, true);
    // The whole subtree finishes its exit before any clean-up begins; the two passes are not mixed
    // node by node.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent exit attached", "child exit attached", "parent cleanup",
                                                 "child cleanup"}));
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_FALSE(parent->isRunning());
    journal.clear();

    scene->addChild(parent);
    scene->removeChild(parent, false);  // exit still runs, clean-up does not
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child enter", "parent enter", "parent exit attached", "child exit attached"}));
    journal.clear();
    // Gives back the reference taken above. Draining the pool afterwards makes the destruction
    // happen here, before the journal is checked.
    parent->release();
    m_pool.drain();  // destruction releases the child without another exit
    EXPECT_TRUE(journal.empty());
}

TEST_F(NodeTest, ChildThatDetachesItselfInItsOwnExitIsNotTouchedAfterItGoes) {
    struct SelfDetaching : Node {
        explicit SelfDetaching(bool* gone) : gone(gone) {}
        // The flag lives in the test and not in the node, so it can still be read after the node
        // is deleted.
        ~SelfDetaching() override { *gone = true; }
        void onExit() override {
            Node::onExit();
            removeFromParentAndCleanup(false);  // the parent's reference was the last one
        }
        bool* gone;
    };
    bool gone = false;
    Scene* scene = runEmptyScene();
    // new gives one reference and adding gives a second. The release below leaves only the
    // parent's, so the removal inside onExit drops the last reference owned by the tree.
    auto* child = new SelfDetaching(&gone);
    scene->addChild(child);
    child->release();
    // The outer removal is still at work when the child removes itself. It must cope with a child
    // that has already left and must not use it once it is destroyed.
    scene->removeChild(child, true);  // clean-up would follow the exit
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(gone);
}

TEST_F(NodeTest, ChildAddedToANodeOutsideTheSceneDoesNotEnter) {
    std::vector<std::string> journal;
    Node* detached = Node::create();
    // Entering depends on the parent being in a running scene, not on having a parent at all.
    detached->addChild(Watched::create(&journal, "child"));
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(detached->getChildren()[0]->isRunning());
}

// --- Transforms ---

struct TransformCase {
    const char* name;
    Point position;
    Point anchor;
    Size size;
    // When true, the position places the node's origin instead of its anchor point; the anchor
    // still serves as the centre of scaling and rotation.
    bool ignoreAnchor;
    float scaleX, scaleY, rotation;
    Point local;
    // Given in the parent's space. The test adds the parent's own position before it compares
    // world coordinates.
    Point expectedWorld;
    // Also in the parent's space, and compared without that addition.
    Rect expectedBox;
};

class TransformTest : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(TransformTest, NodeSpaceMapsIntoTheParentThroughAnchorScaleAndRotation) {
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    // A parent away from the origin makes world space and parent space differ, so a result given
    // in the wrong one cannot pass.
    parent->setPosition(Point(1000, 2000));
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);
    node->setPosition(c.position);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    parent->addChild(node);

    Point world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expectedWorld.x + 1000, 1e-3);
    EXPECT_NEAR(world.y, c.expectedWorld.y + 2000, 1e-3);
    // The way back must undo the same matrix, including mirroring and rotation.
    Point back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3);
    EXPECT_NEAR(back.y, c.local.y, 1e-3);
    Rect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, c.expectedBox.origin.x, 1e-3);
    EXPECT_NEAR(box.origin.y, c.expectedBox.origin.y, 1e-3);
    EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3);
}

// ScaleAboutTheAnchor: the anchor of a 100 x 50 node is (50, 25), the local point (100, 50) lies
// (50, 25) from it, and scales 2 and 3 make that (100, 75). RotationIsClockwise: at 90 degrees
// (10, 0) turns to (0, -10), the corner (100, 0) goes to (0, -100) and (0, 50) to (50, 0), so the
// box starts at (0, -100) and measures 50 x 100. In MirroredScale the box keeps a positive width
// and starts at -100 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTest,
    ::testing::Values(
        TransformCase{"PlainNode", {10, 20}, {0, 0}, {100, 50}, false, 1, 1, 0, {5, 5}, {15, 25}, {10, 20, 100, 50}},
        TransformCase{
            "CentredAnchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, false, 1, 1, 0, {0, 0}, {-40, -5}, {-40, -5, 100, 50}},
        TransformCase{"IgnoredAnchorPlacesTheOrigin",
                      {10, 20},
                      {0.5f, 0.5f},
                      {100, 50},
                      true,
                      1,
                      1,
                      0,
                      {0, 0},
                      {10, 20},
                      {10, 20, 100, 50}},
        TransformCase{"ScaleAboutTheAnchor",
                      {0, 0},
                      {0.5f, 0.5f},
                      {100, 50},
                      false,
                      2,
                      3,
                      0,
                      {100, 50},
                      {100, 75},
                      {-100, -75, 200, 150}},
        TransformCase{
            "MirroredScale", {0, 0}, {0, 0}, {100, 50}, false, -1, 1, 0, {10, 0}, {-10, 0}, {-100, 0, 100, 50}},
        TransformCase{
            "RotationIsClockwise", {0, 0}, {0, 0}, {100, 50}, false, 1, 1, 90, {10, 0}, {0, -10}, {0, -100, 50, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, DrawRecordCarriesTheWorldTransformColourAndOpacity) {
    Scene* scene = runEmptyScene();
    Node* parent = tagged(1);
    parent->setPosition(Point(100, 0));
    parent->setScale(2.0f);
    Node* child = tagged(2);
    child->setPosition(Point(10, 10));
    child->setColor(Color3B{1, 2, 3});
    child->setOpacity(77);
    parent->addChild(child);
    scene->addChild(parent);
    director()->step();
    auto records = director()->getDrawLog().withTag(2);
    // Stops the test here if the record is absent, since the next lines index into the list.
    ASSERT_EQ(records.size(), 1u);
    // The child's (10, 10) is doubled by the parent's scale and moved by its position: 100 + 20 =
    // 120 and 0 + 20 = 20.
    EXPECT_EQ(records[0]->worldTransform.apply(Point(0, 0)), Point(120, 20));
    EXPECT_EQ(records[0]->className, "Node");
    EXPECT_EQ(records[0]->color, (Color3B{1, 2, 3}));
    EXPECT_EQ(records[0]->opacity, 77);
    EXPECT_EQ(records[0]->nodeId, child->getNodeId());
}

// --- Scene-graph views ---

TEST_F(NodeTest, SceneGraphDumpAndQueriesWalkTheTreeInChildOrder) {
    Scene* scene = runEmptyScene();
    Node* panel = tagged(637);
    panel->setPosition(Point(640, 360));
    Node* button = tagged(3);
    button->setScale(1.5f);
    panel->addChild(button, 2);
    panel->addChild(tagged(4), -1);
    scene->addChild(panel, 6665);

    // The path starts below the given root: 637 is looked up among the scene's children, then 3
    // among that node's. A step that finds nothing gives null.
    EXPECT_EQ(SceneGraph::findByTagPath(scene, {637, 3}), button);
    EXPECT_EQ(SceneGraph::findByTagPath(scene, {637, 9}), nullptr);
    // Counts the panel and its two children at different depths; the scene has another class name
    // and does not match.
    EXPECT_EQ(SceneGraph::findByClassName(scene, "Node").size(), 3u);
    // Children are listed by z, so tag 4 with z -1 precedes tag 3 although it was added later.
    // Each level indents by two spaces.
    EXPECT_EQ(SceneGraph::dump(panel),
              "Node tag=637 z=6665 pos=(640,360) anchor=(0,0) scale=(1,1) rot=0 visible=1 opacity=255 running=1\n"
              "  Node tag=4 z=-1 pos=(0,0) anchor=(0,0) scale=(1,1) rot=0 visible=1 opacity=255 running=1\n"
              "  Node tag=3 z=2 pos=(0,0) anchor=(0,0) scale=(1.5,1.5) rot=0 visible=1 opacity=255 running=1\n");
}

}  // namespace
