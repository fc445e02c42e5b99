#include "engine/layout/EngineLoaders.h"

#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"

namespace engine {

SpriteFrame* frameForLayoutImage(const LayoutImage& image) {
    if (image.frame.empty()) return nullptr;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!image.sheet.empty()) frames->addSpriteFramesWithFile(image.sheet);
    if (SpriteFrame* frame = frames->spriteFrameByName(image.frame)) return frame;
    if (Texture2D* texture = TextureCache::getInstance()->addImage(image.frame)) {
        return SpriteFrame::create(texture, Rect(Point::ZERO, texture->getContentSize()));
    }
    Log::debug("layout: image \"%s\" is neither a frame nor a file; left empty", image.frame.c_str());
    return nullptr;
}

// --- layers ---

Node* LayerLoader::createNode(Node*, LayoutReader*) {
    return Layer::create();
}

void LayerLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                       LayoutReader* reader) {
    if (name == "touchEnabled") {
        static_cast<Layer*>(node)->setTouchEnabled(value);
    } else {
        NodeLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

void LayerLoader::onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                          LayoutReader* reader) {
    if (name == "touchPriority") {
        static_cast<Layer*>(node)->setTouchPriority(value);
    } else {
        NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    }
}

Node* LayerColorLoader::createNode(Node*, LayoutReader*) {
    return LayerColor::create();
}

void LayerColorLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const std::string& name,
                                                 const BlendFunc& value, LayoutReader* reader) {
    if (name == "blendFunc") {
        static_cast<LayerColor*>(node)->setBlendFunc(value);
    } else {
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
    }
}

Node* LayerGradientLoader::createNode(Node*, LayoutReader*) {
    return LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                                 const Color3B& value, LayoutReader* reader) {
    auto* layer = static_cast<LayerGradient*>(node);
    if (name == "startColor") {
        layer->setStartColor(value);
    } else if (name == "endColor") {
        layer->setEndColor(value);
    } else {
        LayerColorLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
    }
}

void LayerGradientLoader::onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, uint8_t value,
                                               LayoutReader* reader) {
    auto* layer = static_cast<LayerGradient*>(node);
    if (name == "startOpacity") {
        layer->setStartOpacity(value);
    } else if (name == "endOpacity") {
        layer->setEndOpacity(value);
    } else {
        LayerColorLoader::onHandlePropTypeByte(node, parent, name, value, reader);
    }
}

void LayerGradientLoader::onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                                                LayoutReader* reader) {
    if (name == "vector") {
        static_cast<LayerGradient*>(node)->setVector(value);
    } else {
        LayerColorLoader::onHandlePropTypePoint(node, parent, name, value, reader);
    }
}

// --- sprites ---

Node* SpriteLoader::createNode(Node*, LayoutReader*) {
    return Sprite::create();
}

void SpriteLoader::onHandlePropTypeImage(Node* node, Node* parent, const std::string& name, const LayoutImage& image,
                                         LayoutReader* reader) {
    if (name != "displayFrame") {
        NodeLoader::onHandlePropTypeImage(node, parent, name, image, reader);
        return;
    }
    if (SpriteFrame* frame = frameForLayoutImage(image)) static_cast<Sprite*>(node)->setDisplayFrame(frame);
}

void SpriteLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                        LayoutReader* reader) {
    auto* sprite = static_cast<Sprite*>(node);
    if (name == "flipX") {
        sprite->setFlipX(value);
    } else if (name == "flipY") {
        sprite->setFlipY(value);
    } else {
        NodeLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

void SpriteLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const std::string& name, const BlendFunc& value,
                                             LayoutReader* reader) {
    if (name == "blendFunc") {
        static_cast<Sprite*>(node)->setBlendFunc(value);
    } else {
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
    }
}

// --- labels ---

Node* LabelTTFLoader::createNode(Node*, LayoutReader*) {
    return LabelTTF::create();
}

void LabelTTFLoader::onHandlePropTypeText(Node* node, Node* parent, const std::string& name, const std::string& value,
                                          LayoutReader* reader) {
    if (name == "string") {
        static_cast<LabelTTF*>(node)->setString(value);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                             const std::string& fontName, LayoutReader* reader) {
    if (name == "fontName") {
        static_cast<LabelTTF*>(node)->setFontName(fontName);
    } else {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, fontName, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFontSize(Node* node, Node* parent, const std::string& name, float size,
                                              LayoutReader* reader) {
    if (name == "fontSize") {
        static_cast<LabelTTF*>(node)->setFontSize(size);
    } else {
        NodeLoader::onHandlePropTypeFontSize(node, parent, name, size, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                          LayoutReader* reader) {
    if (name == "dimensions") {
        static_cast<LabelTTF*>(node)->setDimensions(value);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                             LayoutReader* reader) {
    auto* label = static_cast<LabelTTF*>(node);
    if (name == "horizontalAlignment" && value >= 0 && value <= 2) {
        label->setHorizontalAlignment(static_cast<TextAlignment>(value));
    } else if (name == "verticalAlignment" && value >= 0 && value <= 2) {
        label->setVerticalAlignment(static_cast<VerticalTextAlignment>(value));
    } else {
        NodeLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    }
}

Node* LabelBMFontLoader::createNode(Node*, LayoutReader*) {
    return LabelBMFont::create();
}

void LabelBMFontLoader::onHandlePropTypeText(Node* node, Node* parent, const std::string& name,
                                             const std::string& value, LayoutReader* reader) {
    auto* label = static_cast<LabelBMFont*>(node);
    if (name == "string") {
        label->setString(value);
    } else if (name == "fntFile") {
        label->setFntFile(value);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

// --- menus ---

Node* MenuLoader::createNode(Node*, LayoutReader*) {
    return Menu::create();
}

void MenuLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                      LayoutReader* reader) {
    if (name == "enabled") {
        static_cast<Menu*>(node)->setEnabled(value);
    } else {
        LayerLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

Node* MenuItemImageLoader::createNode(Node*, LayoutReader*) {
    return MenuItemImage::create();
}

void MenuItemImageLoader::onHandlePropTypeImage(Node* node, Node* parent, const std::string& name,
                                                const LayoutImage& image, LayoutReader* reader) {
    auto* item = static_cast<MenuItemImage*>(node);
    if (name == "normalImage") {
        item->setNormalSpriteFrame(frameForLayoutImage(image));
    } else if (name == "selectedImage") {
        item->setSelectedSpriteFrame(frameForLayoutImage(image));
    } else if (name == "disabledImage") {
        item->setDisabledSpriteFrame(frameForLayoutImage(image));
    } else {
        NodeLoader::onHandlePropTypeImage(node, parent, name, image, reader);
    }
}

void MenuItemImageLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                               LayoutReader* reader) {
    if (name == "enabled") {
        static_cast<MenuItem*>(node)->setEnabled(value);
    } else {
        NodeLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

void MenuItemImageLoader::onHandlePropTypeSelector(Node* node, Node* parent, const std::string& name, Ref* target,
                                                   SEL_MenuHandler selector, LayoutReader* reader) {
    if (name == "selector") {
        static_cast<MenuItem*>(node)->setTarget(target, selector);
    } else {
        NodeLoader::onHandlePropTypeSelector(node, parent, name, target, selector, reader);
    }
}

// --- nine-slice ---

Node* Scale9SpriteLoader::createNode(Node*, LayoutReader*) {
    return Scale9Sprite::create();
}

void Scale9SpriteLoader::onHandlePropTypeImage(Node* node, Node* parent, const std::string& name,
                                               const LayoutImage& image, LayoutReader* reader) {
    if (name == "spriteFrame") {
        static_cast<Scale9Sprite*>(node)->setSpriteFrame(frameForLayoutImage(image));
    } else {
        NodeLoader::onHandlePropTypeImage(node, parent, name, image, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeRect(Node* node, Node* parent, const std::string& name, const Rect& value,
                                              LayoutReader* reader) {
    if (name == "centerRect") {
        static_cast<Scale9Sprite*>(node)->setCenterRect(value);
    } else {
        NodeLoader::onHandlePropTypeRect(node, parent, name, value, reader);
    }
}

void Scale9SpriteLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                              LayoutReader* reader) {
    if (name == "preferredSize") {
        static_cast<Scale9Sprite*>(node)->setPreferredSize(value);
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

// --- scroll view ---

Node* ScrollViewLoader::createNode(Node*, LayoutReader*) {
    return ScrollView::create(Size(200, 200));
}

void ScrollViewLoader::addChildFromLayout(Node* node, Node* child) {
    static_cast<ScrollView*>(node)->getContainer()->addChild(child, child->getZOrder(), child->getTag());
}

void ScrollViewLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                            LayoutReader* reader) {
    if (name == "viewSize") {
        static_cast<ScrollView*>(node)->setViewSize(value);
    } else {
        LayerLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                               LayoutReader* reader) {
    if (name == "direction" && value >= 0 && value <= 2) {
        static_cast<ScrollView*>(node)->setDirection(static_cast<ScrollView::Direction>(value));
    } else {
        LayerLoader::onHandlePropTypeInteger(node, parent, name, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                            LayoutReader* reader) {
    if (name == "bounce") {
        static_cast<ScrollView*>(node)->setBounceable(value);
    } else {
        LayerLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

// --- control button ---

namespace {
// "titleColorHighlighted" with prefix "titleColor" -> Highlighted; false when the rest is no state name.
bool stateOf(const std::string& name, const std::string& prefix, ControlState& state) {
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    if (rest.empty()) {
        state = ControlState::Normal;
    } else if (rest == "Highlighted") {
        state = ControlState::Highlighted;
    } else if (rest == "Disabled") {
        state = ControlState::Disabled;
    } else if (rest == "Selected") {
        state = ControlState::Selected;
    } else {
        return false;
    }
    return true;
}
}  // namespace

Node* ControlButtonLoader::createNode(Node*, LayoutReader*) {
    return ControlButton::create();
}

void ControlButtonLoader::onHandlePropTypeText(Node* node, Node* parent, const std::string& name,
                                               const std::string& value, LayoutReader* reader) {
    ControlState state;
    if (stateOf(name, "title", state)) {
        static_cast<ControlButton*>(node)->setTitleForState(value, state);
    } else {
        LayerLoader::onHandlePropTypeText(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                                 const Color3B& value, LayoutReader* reader) {
    ControlState state;
    if (stateOf(name, "titleColor", state)) {
        static_cast<ControlButton*>(node)->setTitleColorForState(value, state);
    } else {
        LayerLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                                  const std::string& fontName, LayoutReader* reader) {
    ControlState state;
    if (stateOf(name, "titleFont", state)) {
        static_cast<ControlButton*>(node)->setTitleTTFForState(fontName, state);
    } else {
        LayerLoader::onHandlePropTypeFontTTF(node, parent, name, fontName, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFontSize(Node* node, Node* parent, const std::string& name, float size,
                                                   LayoutReader* reader) {
    ControlState state;
    if (stateOf(name, "titleFontSize", state)) {
        static_cast<ControlButton*>(node)->setTitleTTFSizeForState(size, state);
    } else {
        LayerLoader::onHandlePropTypeFontSize(node, parent, name, size, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeImage(Node* node, Node* parent, const std::string& name,
                                                const LayoutImage& image, LayoutReader* reader) {
    ControlState state;
    if (!stateOf(name, "background", state)) {
        LayerLoader::onHandlePropTypeImage(node, parent, name, image, reader);
        return;
    }
    SpriteFrame* frame = frameForLayoutImage(image);
    if (Scale9Sprite* background = frame ? Scale9Sprite::createWithSpriteFrame(frame, Rect()) : nullptr) {
        static_cast<ControlButton*>(node)->setBackgroundSpriteForState(background, state);
    }
}

void ControlButtonLoader::onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                               LayoutReader* reader) {
    if (name == "preferredSize") {
        static_cast<ControlButton*>(node)->setPreferredSize(value);
    } else {
        LayerLoader::onHandlePropTypeSize(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeBool(Node* node, Node* parent, const std::string& name, bool value,
                                               LayoutReader* reader) {
    if (name == "enabled") {
        static_cast<ControlButton*>(node)->setEnabled(value);
    } else {
        LayerLoader::onHandlePropTypeBool(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeControl(Node* node, Node* parent, const std::string& name, Ref* target,
                                                  SEL_ControlHandler selector, unsigned int events,
                                                  LayoutReader* reader) {
    if (name != "control") {
        LayerLoader::onHandlePropTypeControl(node, parent, name, target, selector, events, reader);
        return;
    }
    if (target && selector)
        static_cast<ControlButton*>(node)->addTargetWithActionForControlEvents(target, selector, events);
}

const std::vector<std::pair<std::string, std::function<NodeLoader*()>>>& engineLoaderFactories() {
    static const std::vector<std::pair<std::string, std::function<NodeLoader*()>>> factories = {
        {"Node", [] { return NodeLoader::create(); }},
        {"Layer", [] { return LayerLoader::create(); }},
        {"LayerColor", [] { return LayerColorLoader::create(); }},
        {"LayerGradient", [] { return LayerGradientLoader::create(); }},
        {"Sprite", [] { return SpriteLoader::create(); }},
        {"LabelTTF", [] { return LabelTTFLoader::create(); }},
        {"LabelBMFont", [] { return LabelBMFontLoader::create(); }},
        {"Menu", [] { return MenuLoader::create(); }},
        {"MenuItemImage", [] { return MenuItemImageLoader::create(); }},
        {"Scale9Sprite", [] { return Scale9SpriteLoader::create(); }},
        {"ScrollView", [] { return ScrollViewLoader::create(); }},
        {"ControlButton", [] { return ControlButtonLoader::create(); }},
    };
    return factories;
}

}  // namespace engine
