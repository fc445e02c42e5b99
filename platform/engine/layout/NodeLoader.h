#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/ui/ControlEvents.h"

namespace engine {

class LayoutReader;
class Node;

// An image a layout names: a frame, and optionally the sheet that holds it.
struct LayoutImage {
    std::string frame;
    std::string sheet;
};

// Creates the nodes of one class and applies their properties. Every property reaches the handler of its kind
// in file order; the handlers set the engine property of that name on the node and ignore other names with a
// debug note. A loader of a derived class overrides the handlers of the names it adds and passes the rest on
// to its base, so a game loader can intercept any property.
class NodeLoader : public Ref {
public:
    static NodeLoader* create() { return createWithInit<NodeLoader>(); }
    bool init() { return true; }

    // The loader's own behaviour: its class's create().
    virtual Node* createNode(Node* parent, LayoutReader* reader);
    // Where the children read from the file go (a scroll view puts them into its container).
    virtual void addChildFromLayout(Node* node, Node* child);

    void applyProperty(Node* node, Node* parent, const LayoutProperty& property, LayoutReader* reader);

protected:
    virtual void onHandlePropTypePosition(Node* node, Node* parent, const std::string& name, const Point& value,
                                          LayoutReader* reader);
    virtual void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeScale(Node* node, Node* parent, const std::string& name, float scaleX, float scaleY,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeDegrees(Node* node, Node* parent, const std::string& name, float degrees,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, uint8_t value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name, const Color3B& value,
                                        LayoutReader* reader);
    virtual void onHandlePropTypeRect(Node* node, Node* parent, const std::string& name, const Rect& value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontName,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeFontSize(Node* node, Node* parent, const std::string& name, float size,
                                          LayoutReader* reader);
    virtual void onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeBlendFunc(Node* node, Node* parent, const std::string& name, const BlendFunc& value,
                                           LayoutReader* reader);
    // target and selector are null when the name did not resolve.
    virtual void onHandlePropTypeSelector(Node* node, Node* parent, const std::string& name, Ref* target,
                                          SEL_MenuHandler selector, LayoutReader* reader);
    virtual void onHandlePropTypeControl(Node* node, Node* parent, const std::string& name, Ref* target,
                                         SEL_ControlHandler selector, unsigned int events, LayoutReader* reader);

    // The debug note for a property this loader's class does not have.
    void ignoreProperty(Node* node, const std::string& name);
};

}  // namespace engine

// Declares the loader class's create().
#define ENGINE_LAYOUT_LOADER_CREATE(LOADER)        \
    static LOADER* create() {                      \
        return ::engine::createWithInit<LOADER>(); \
    }
