#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/layout/NodeLoader.h"

namespace engine {

class SpriteFrame;

// The frame a layout image names: from the frame cache (after adding its sheet), else the image file of that
// name; null (with a debug note) when neither exists.
SpriteFrame* frameForLayoutImage(const LayoutImage& image);

// Loaders of the engine classes layouts place; the game's loaders derive from these.

class LayerLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(LayerLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
    void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                 LayoutReader* reader) override;
};

class LayerColorLoader : public LayerLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(LayerColorLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const std::string& name, const BlendFunc& value,
                                   LayoutReader* reader) override;
};

class LayerGradientLoader : public LayerColorLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(LayerGradientLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, uint8_t value,
                              LayoutReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                               LayoutReader* reader) override;
};

class SpriteLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(SpriteLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                               LayoutReader* reader) override;
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const std::string& name, const BlendFunc& value,
                                   LayoutReader* reader) override;
};

class LabelTTFLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(LabelTTFLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontName,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFontSize(Node* node, Node* parent, const std::string& name, float size,
                                  LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                 LayoutReader* reader) override;
};

class LabelBMFontLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(LabelBMFontLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override;
};

class MenuLoader : public LayerLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(MenuLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
};

class MenuItemImageLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(MenuItemImageLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                               LayoutReader* reader) override;
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
    void onHandlePropTypeSelector(Node* node, Node* parent, const std::string& name, Ref* target,
                                  SEL_MenuHandler selector, LayoutReader* reader) override;
};

class Scale9SpriteLoader : public NodeLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(Scale9SpriteLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                               LayoutReader* reader) override;
    void onHandlePropTypeRect(Node* node, Node* parent, const std::string& name, const Rect& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
};

// The children of a scroll view in a file go into its container.
class ScrollViewLoader : public LayerLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(ScrollViewLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;
    void addChildFromLayout(Node* node, Node* child) override;

protected:
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                 LayoutReader* reader) override;
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
};

// Per-state properties end in the state's name: "title", "titleHighlighted", "titleColorDisabled",
// "backgroundSelected", ...
class ControlButtonLoader : public LayerLoader {
public:
    ENGINE_LAYOUT_LOADER_CREATE(ControlButtonLoader)
    Node* createNode(Node* parent, LayoutReader* reader) override;

protected:
    void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                LayoutReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontName,
                                 LayoutReader* reader) override;
    void onHandlePropTypeFontSize(Node* node, Node* parent, const std::string& name, float size,
                                  LayoutReader* reader) override;
    void onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                               LayoutReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                              LayoutReader* reader) override;
    void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                              LayoutReader* reader) override;
    void onHandlePropTypeControl(Node* node, Node* parent, const std::string& name, Ref* target,
                                 SEL_ControlHandler selector, unsigned int events, LayoutReader* reader) override;
};

// The loaders of the engine classes layouts place directly, by registered class name.
const std::vector<std::pair<std::string, std::function<NodeLoader*()>>>& engineLoaderFactories();

}  // namespace engine
