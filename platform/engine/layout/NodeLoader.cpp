/*
 * Routes each parsed property to the virtual handler of its kind and, in the base class, sets it
 * on the node. applyProperty() converts the raw numbers and text into engine types first, so
 * handlers receive typed values and only have to compare the name. A name that no override claims
 * ends in ignoreProperty(), which logs it and leaves the node unchanged. The loader keeps no state
 * between calls, so one instance can serve any number of nodes.
 */
#include "engine/layout/NodeLoader.h"

#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Node.h"

namespace engine {

namespace {
// Needs at least three numbers; they are taken in the order red, green, blue.
Color3B colourOf(const PropertyValue& value) {
    return Color3B{clampedByte(value.numbers[0]), clampedByte(value.numbers[1]), clampedByte(value.numbers[2])};
}
}  // namespace

// A derived loader overrides this to create its own class. Returning null makes the reader leave
// out the node and its children.
Node* NodeLoader::createNode(Node*, LayoutReader*) {
    return Node::create();
}

void NodeLoader::addChildFromLayout(Node* node, Node* child) {
    // Hands back the values the child already carries from its "z" and "tag" properties: a child
    // read with z 5 and tag 7 is added with exactly those.
    node->addChild(child, child->getZOrder(), child->getTag());
}

void NodeLoader::applyProperty(Node* node, Node* parent, const LayoutProperty& property, LayoutReader* reader) {
    const std::string& name = property.name;
    const PropertyValue& value = property.value;
    // The cases below index this without a size check, so the document must supply as many numbers
    // as the kind needs: four for a rect, three for a colour, two for a position, point, size,
    // scale or blend, one for the other numeric kinds.
    const std::vector<float>& n = value.numbers;
    switch (property.kind) {
        case PropertyKind::Position:
            onHandlePropTypePosition(node, parent, name, Point(n[0], n[1]), reader);
            break;
        case PropertyKind::Point:
            onHandlePropTypePoint(node, parent, name, Point(n[0], n[1]), reader);
            break;
        case PropertyKind::Size:
            onHandlePropTypeSize(node, parent, name, Size(n[0], n[1]), reader);
            break;
        case PropertyKind::Scale:
            // The two factors are passed separately, so a layout can stretch the axes differently.
            onHandlePropTypeScale(node, parent, name, n[0], n[1], reader);
            break;
        case PropertyKind::Degrees:
            onHandlePropTypeDegrees(node, parent, name, n[0], reader);
            break;
        case PropertyKind::Bool:
            onHandlePropTypeBool(node, parent, name, value.flag, reader);
            break;
        case PropertyKind::Byte:
            // Clamped before the call, so an override receives a value that fits its type and need
            // not check the range again.
            onHandlePropTypeByte(node, parent, name, clampedByte(n[0]), reader);
            break;
        case PropertyKind::Integer:
            onHandlePropTypeInteger(node, parent, name, clampedInteger(n[0]), reader);
            break;
        case PropertyKind::Float:
            onHandlePropTypeFloat(node, parent, name, n[0], reader);
            break;
        case PropertyKind::Colour:
            onHandlePropTypeColor3(node, parent, name, colourOf(value), reader);
            break;
        case PropertyKind::Rect:
            onHandlePropTypeRect(node, parent, name, Rect(n[0], n[1], n[2], n[3]), reader);
            break;
        case PropertyKind::Text:
            onHandlePropTypeText(node, parent, name, value.text, reader);
            break;
        case PropertyKind::FontName:
            // The font name travels in the text field, as plain text does; only the kind tells the
            // two apart.
            onHandlePropTypeFontTTF(node, parent, name, value.text, reader);
            break;
        case PropertyKind::FontSize:
            onHandlePropTypeFontSize(node, parent, name, n[0], reader);
            break;
        case PropertyKind::Image:
            // For this kind the text field holds the frame name.
            onHandlePropTypeImage(node, parent, name, LayoutImage{value.text, value.sheet}, reader);
            break;
        case PropertyKind::Blend:
            // The numbers are stored as floats, and the cast drops any fraction. They must not be
            // negative, since converting a float of -1 or below to an unsigned type is undefined
            // in C++.
            onHandlePropTypeBlendFunc(node, parent, name,
                                      BlendFunc{static_cast<unsigned int>(n[0]), static_cast<unsigned int>(n[1])},
                                      reader);
            break;
        case PropertyKind::Selector: {
            // The reader may be null, in which case the handler gets neither target nor selector.
            Ref* target = reader ? reader->bindingTarget(value.target) : nullptr;
            SEL_MenuHandler selector = reader ? reader->resolveMenuSelector(value.target, value.text) : nullptr;
            // Target and selector arrive as a pair, both set or both null: a selector can only
            // come from a target that exists, and a target without a selector is withheld.
            onHandlePropTypeSelector(node, parent, name, selector ? target : nullptr, selector, reader);
            break;
        }
        case PropertyKind::Control: {
            Ref* target = reader ? reader->bindingTarget(value.target) : nullptr;
            SEL_ControlHandler selector = reader ? reader->resolveControlSelector(value.target, value.text) : nullptr;
            // Follows the same pairing as menu selectors and adds the event mask, which is passed
            // even when the name did not resolve.
            onHandlePropTypeControl(node, parent, name, selector ? target : nullptr, selector,
                                    static_cast<unsigned int>(value.events), reader);
            break;
        }
        case PropertyKind::File:
            ignoreProperty(node, name);
            break;  // the reader handles nested files
    }
}

void NodeLoader::ignoreProperty(Node* node, const std::string& name) {
    // typeid on the dereferenced pointer reports the node's runtime class, so the note names the
    // derived class even when a base handler logs it. The text is implementation-defined and may
    // be mangled. The node must not be null.
    Log::debug("layout: %s has no property \"%s\"; ignored", typeid(*node).name(), name.c_str());
}

void NodeLoader::onHandlePropTypePosition(Node* node, Node*, const std::string& name, const Point& value,
                                          LayoutReader*) {
    // A derived loader that adds a name of this kind should forward the others here, or "position"
    // would stop working for its class.
    if (name == "position") {
        node->setPosition(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const std::string& name, const Point& value, LayoutReader*) {
    if (name == "anchorPoint") {
        node->setAnchorPoint(value);
    } else if (name == "position") {
        // A position is accepted under this kind too, with the same effect as in the position
        // handler.
        node->setPosition(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const std::string& name, const Size& value, LayoutReader*) {
    if (name == "contentSize") {
        node->setContentSize(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeScale(Node* node, Node*, const std::string& name, float scaleX, float scaleY,
                                       LayoutReader*) {
    if (name == "scale") {
        // Properties apply in file order, so a later "scaleX" overrides one axis: scale 2, 2
        // followed by scaleX 3 leaves 3, 2.
        node->setScaleX(scaleX);
        node->setScaleY(scaleY);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeDegrees(Node* node, Node*, const std::string& name, float degrees, LayoutReader*) {
    // Rotation can also arrive as a plain float; both handlers set the same node value.
    if (name == "rotation") {
        node->setRotation(degrees);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeBool(Node* node, Node*, const std::string& name, bool value, LayoutReader*) {
    if (name == "visible") {
        node->setVisible(value);
    } else if (name == "ignoreAnchorPointForPosition") {
        // Affects how the node's position is interpreted, not the anchor point itself.
        node->ignoreAnchorPointForPosition(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeByte(Node* node, Node*, const std::string& name, uint8_t value, LayoutReader*) {
    if (name == "opacity") {
        node->setOpacity(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const std::string& name, int value, LayoutReader*) {
    if (name == "tag") {
        // Tag and z order are only stored on the node here; addChildFromLayout() reads them back
        // when the node is attached to its parent.
        node->setTag(value);
    } else if (name == "z") {
        node->setZOrder(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeFloat(Node* node, Node*, const std::string& name, float value, LayoutReader*) {
    // Changes one axis and leaves the other at its current value.
    if (name == "scaleX") {
        node->setScaleX(value);
    } else if (name == "scaleY") {
        node->setScaleY(value);
    } else if (name == "rotation") {
        node->setRotation(value);
    } else {
        ignoreProperty(node, name);
    }
}

void NodeLoader::onHandlePropTypeColor3(Node* node, Node*, const std::string& name, const Color3B& value,
                                        LayoutReader*) {
    if (name == "color") {
        node->setColor(value);
    } else {
        ignoreProperty(node, name);
    }
}

// A plain node has no property of this kind, so the base only logs the name. The same holds for
// the handlers below, which exist for derived loaders to override.
void NodeLoader::onHandlePropTypeRect(Node* node, Node*, const std::string& name, const Rect&, LayoutReader*) {
    ignoreProperty(node, name);
}

void NodeLoader::onHandlePropTypeText(Node* node, Node*, const std::string& name, const std::string&, LayoutReader*) {
    ignoreProperty(node, name);
}

void NodeLoader::onHandlePropTypeFontTTF(Node* node, Node*, const std::string& name, const std::string&,
                                         LayoutReader*) {
    ignoreProperty(node, name);
}

void NodeLoader::onHandlePropTypeFontSize(Node* node, Node*, const std::string& name, float, LayoutReader*) {
    ignoreProperty(node, name);
}

// An image property on a class without images ends here; the image is not looked up.
void NodeLoader::onHandlePropTypeImage(Node* node, Node*, const std::string& name, const LayoutImage&, LayoutReader*) {
    ignoreProperty(node, name);
}

void NodeLoader::onHandlePropTypeBlendFunc(Node* node, Node*, const std::string& name, const BlendFunc&,
                                           LayoutReader*) {
    ignoreProperty(node, name);
}

// The selector has already been resolved by now, so the target's resolver was asked even though
// the result is dropped.
void NodeLoader::onHandlePropTypeSelector(Node* node, Node*, const std::string& name, Ref*, SEL_MenuHandler,
                                          LayoutReader*) {
    ignoreProperty(node, name);
}

// As with menu selectors, resolution happens before this call, and the event mask is dropped along
// with the target.
void NodeLoader::onHandlePropTypeControl(Node* node, Node*, const std::string& name, Ref*, SEL_ControlHandler,
                                         unsigned int, LayoutReader*) {
    ignoreProperty(node, name);
}

}  // namespace engine
