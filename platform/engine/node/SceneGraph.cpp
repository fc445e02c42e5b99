/*
 * Turns a node tree into text and finds nodes in it by tag path, class name or dump text. The dump
 * and the two list searches each rest on one recursive helper that handles a node and then its
 * children, appending to a single output passed down by reference. A null root gives an empty
 * result.
 */
#include "engine/node/SceneGraph.h"

#include <cstdio>
#include <functional>

#include "engine/node/Node.h"

namespace engine {

namespace {

void describe(const Node* node, int depth, std::string& out) {
    char line[320];
    const Point& p = node->getPosition();
    const Point& a = node->getAnchorPoint();
    // The width argument pads an empty string to indent the line: depth 3 gives six spaces. A line
    // longer than the buffer is cut, which is why the dump text is appended separately below.
    std::snprintf(line, sizeof line,
                  "%*s%s tag=%d z=%d pos=(%g,%g) anchor=(%g,%g) scale=(%g,%g) rot=%g visible=%d "
                  "opacity=%d running=%d",
                  depth * 2, "", node->getClassName().c_str(), node->getTag(), node->getZOrder(), p.x, p.y, a.x, a.y,
                  node->getScaleX(), node->getScaleY(), node->getRotation(), node->isVisible() ? 1 : 0,
                  node->getOpacity(), node->isRunning() ? 1 : 0);
    out += line;
    std::string text = node->getDumpText();
    if (!text.empty()) out += " text=\"" + text + "\"";
    out += '\n';
    // getChildren() sorts first when a z changed, so even a dump can settle the child order.
    for (const Node* child : node->getChildren()) describe(child, depth + 1, out);
}

void collect(Node* node, const std::function<bool(const Node*)>& matches, std::vector<Node*>& out) {
    if (matches(node)) out.push_back(node);
    for (Node* child : node->getChildren()) collect(child, matches, out);
}

}  // namespace

std::string SceneGraph::dump(const Node* root) {
    std::string out;
    if (root) describe(root, 0, out);
    return out;
}

Node* SceneGraph::findByTagPath(Node* root, const std::vector<int>& tags) {
    Node* node = root;
    for (int tag : tags) {
        // Catches a step that failed in the previous round; a failed last step leaves the loop as
        // null. An empty path returns root itself.
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

std::vector<Node*> SceneGraph::findByClassName(Node* root, const std::string& className) {
    std::vector<Node*> out;
    if (root)
        collect(
            root, [&](const Node* n) { return n->getClassName() == className; }, out);
    return out;
}

std::vector<Node*> SceneGraph::findByText(Node* root, const std::string& text) {
    std::vector<Node*> out;
    if (root)
        collect(
            root, [&](const Node* n) { return n->getDumpText() == text; }, out);
    return out;
}

}  // namespace engine
