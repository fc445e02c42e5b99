#pragma once

#include <string>
#include <vector>

namespace engine {

class Node;

// Test views of a node tree. Searches walk depth first in child order, the node itself first.
class SceneGraph {
public:
    // One line per node, indented two spaces per level:
    // Class tag=T z=Z pos=(x,y) anchor=(x,y) scale=(x,y) rot=R visible=V opacity=O running=R [text="..."]
    static std::string dump(const Node* root);
    // Follows child tags from root (the first child with each tag); null when a step is missing.
    static Node* findByTagPath(Node* root, const std::vector<int>& tags);
    static std::vector<Node*> findByClassName(Node* root, const std::string& className);
    // Nodes whose dump text (a label's string) equals text.
    static std::vector<Node*> findByText(Node* root, const std::string& text);
};

}  // namespace engine
