/*
 * Checks how layout text becomes a LayoutDocument, with no nodes built. One test parses a sample
 * that touches most of the format and walks the result from the root through its children to the
 * timelines. The parameterised suite feeds in malformed texts and expects no document and a filled
 * error string. A parse is therefore all or nothing: one bad entry deep in the tree rejects the
 * whole text.
 */
#include <gtest/gtest.h>

#include "engine/layout/LayoutDocument.h"

using namespace engine;

namespace {

// Mixes the cases the test below looks at: a property name with no known kind, a kind spelled out
// as a third element, a single number for scale, a child that stands for another file, and
// callbacks listed out of time order.
const char* kLoading = R"({
  "format": 1,
  "root": {
    "class": "KXLoadingLayer", "id": "root",
    "props": [ ["position", [640, 360]], ["opacity", 0], ["localizedKey", "LOADING"],
               ["tag", 3], ["scale", 0.5], ["special", [1, 2, 3], "colour"] ],
    "children": [
      { "class": "Sprite", "id": "bg", "member": { "target": "root", "name": "background" },
        "props": [ ["displayFrame", { "frame": "bg.png", "sheet": "loading.plist" }] ] },
      { "class": "MenuItemImage", "selector": { "target": "owner", "name": "openSortList" } },
      { "class": "Node", "file": "CardView" }
    ]
  },
  "timelines": [
    { "name": "SlideInCharacter", "duration": 0.5, "autoPlay": true,
      "tracks": [ { "node": "bg", "property": "opacity", "keys": [ [0.0, 0], [0.5, 255, "out"] ] } ],
      "callbacks": [ { "time": 0.4, "target": "root", "selector": "worningSound" },
                     { "time": 0.1, "target": "owner", "selector": "early" } ] }
  ]
})";

TEST(LayoutParser, ReadsNodesPropertiesInFileOrderBindingsAndTimelines) {
    std::string error;
    auto document = LayoutParser::parse(kLoading, &error);
    ASSERT_TRUE(document) << error;
    const NodeDescription& root = document->root;
    EXPECT_EQ(root.className, "KXLoadingLayer");
    // The count is asserted first because the lines after it index into the list. The order
    // checked is the order in the text.
    ASSERT_EQ(root.properties.size(), 6u);
    EXPECT_EQ(root.properties[0].kind, PropertyKind::Position);
    EXPECT_EQ(root.properties[1].kind, PropertyKind::Byte);
    EXPECT_EQ(root.properties[2].name, "localizedKey");
    EXPECT_EQ(root.properties[2].kind, PropertyKind::Text);  // unknown name, inferred from its value
    EXPECT_EQ(root.properties[4].value.numbers, (std::vector<float>{0.5f, 0.5f}));  // uniform scale
    EXPECT_EQ(root.properties[5].kind, PropertyKind::Colour);                       // kind given by the file

    ASSERT_EQ(root.children.size(), 3u);
    const NodeDescription& bg = root.children[0];
    EXPECT_EQ(bg.member.target, BindingTarget::Root);
    EXPECT_EQ(bg.member.name, "background");
    EXPECT_EQ(bg.properties[0].value.text, "bg.png");
    EXPECT_EQ(bg.properties[0].value.sheet, "loading.plist");
    // This child has no "props" at all, yet its list is not empty: the parser adds the "selector"
    // entry as a property at the end, so it is applied like the others.
    const LayoutProperty& selector = root.children[1].properties.back();
    EXPECT_EQ(selector.kind, PropertyKind::Selector);
    EXPECT_EQ(selector.value.target, BindingTarget::Owner);
    EXPECT_EQ(selector.value.text, "openSortList");
    EXPECT_EQ(root.children[2].file, "CardView");

    ASSERT_EQ(document->timelines.size(), 1u);
    const TimelineDescription& timeline = document->timelines[0];
    EXPECT_TRUE(timeline.autoPlay);
    // The ease is the optional third element of a key, here "out" on the key at 0.5.
    EXPECT_EQ(timeline.tracks[0].keys[1].ease, KeyEase::Out);
    EXPECT_EQ(timeline.tracks[0].keys[1].value.number(), 255.0f);
    ASSERT_EQ(timeline.callbacks.size(), 2u);
    // The text lists the callback at 0.4 before the one at 0.1.
    EXPECT_EQ(timeline.callbacks[0].selector, "early");  // sorted by time
}

class BrokenLayout : public ::testing::TestWithParam<const char*> {};

// Asking for a message as well as a failure keeps a bad layout from being refused without a
// reason.
TEST_P(BrokenLayout, FailsAsAWholeWithAMessage) {
    std::string error;
    EXPECT_FALSE(LayoutParser::parse(GetParam(), &error));
    EXPECT_FALSE(error.empty());
}

// The first five cases fail at the top level: no text, cut-off text, an array as the document,
// format 2 and no root. The rest are well-formed JSON with one bad entry each: a node without a
// class, a position with one number, a number for "visible", the binding target "parent", the kind
// "kind?" inside a child, a track on "skew", and keys whose times run backwards from 1 to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayout,
    ::testing::Values(
        "", "{", "[]", R"({"format": 2, "root": {"class": "Node"}})", R"({"format": 1})",
        R"({"format": 1, "root": {"id": "no class"}})",
        R"({"format": 1, "root": {"class": "Node", "props": [["position", [1]]]}})",
        R"({"format": 1, "root": {"class": "Node", "props": [["visible", 1]]}})",
        R"({"format": 1, "root": {"class": "Node", "member": {"target": "parent", "name": "x"}}})",
        R"({"format": 1, "root": {"class": "Node", "children": [{"class": "Node", "props": [["x", 1, "kind?"]]}]}})",
        R"({"format": 1, "root": {"class": "Node"}, "timelines": [{"name": "t", "duration": 1,
            "tracks": [{"node": "a", "property": "skew", "keys": [[0, 1]]}]}]})",
        R"({"format": 1, "root": {"class": "Node"}, "timelines": [{"name": "t", "duration": 1,
            "tracks": [{"node": "a", "property": "opacity", "keys": [[1, 0], [0.5, 1]]}]}]})"));

}  // namespace
