#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The parsed form of a layout file (format described in LayoutFormat.md). Parsing knows nothing of nodes; the
// reader turns a document into a tree through the loader library.

enum class PropertyKind {
    Position,
    Point,
    Size,
    Scale,
    Degrees,
    Bool,
    Byte,
    Integer,
    Float,
    Colour,
    Rect,
    Text,
    FontName,
    FontSize,
    Image,
    Blend,
    Selector,
    Control,
    File,
};

enum class BindingTarget { None, Root, Owner };

struct PropertyValue {
    std::vector<float> numbers;  // point, size, scale (x, y), colour (r, g, b), rect, blend (src, dst), number
    std::string text;            // text, font name, image frame, selector name, file name
    std::string sheet;           // image: a sheet to add to the frame cache first (may be empty)
    bool flag = false;
    BindingTarget target = BindingTarget::None;  // selector and control
    int events = 0;                              // control
    float number() const { return numbers.empty() ? 0.0f : numbers[0]; }
};

// A colour component or an opacity as a byte: a file may hold any number, and a cast of one outside 0-255 is
// undefined; it is clamped and rounded instead.
inline uint8_t clampedByte(float value) {
    if (!(value > 0.0f)) return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value + 0.5f);
}

// An integer property, clamped to the range of int for the same reason.
inline int clampedInteger(float value) {
    constexpr float kTwoToThe31 = 2147483648.0f;
    if (value != value) return 0;
    if (value >= kTwoToThe31) return std::numeric_limits<int>::max();
    if (value <= -kTwoToThe31) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

struct LayoutProperty {
    std::string name;
    PropertyKind kind = PropertyKind::Text;
    PropertyValue value;
};

struct MemberBinding {
    BindingTarget target = BindingTarget::None;
    std::string name;
};

struct NodeDescription {
    std::string className;
    std::string id;
    std::vector<LayoutProperty> properties;  // file order; a node-level selector or control comes last
    MemberBinding member;
    std::string file;  // a nested layout whose root takes this node's place
    std::vector<NodeDescription> children;
};

enum class KeyEase { Linear, In, Out, InOut };

struct Keyframe {
    float time = 0.0f;
    PropertyValue value;
    KeyEase ease = KeyEase::Linear;  // the easing from this key towards the next
};

struct TimelineTrack {
    std::string nodeId;
    std::string property;        // "position", "scale", "rotation", "opacity", "color", "visible", "displayFrame"
    std::vector<Keyframe> keys;  // ascending time
};

struct TimelineCallback {
    float time = 0.0f;
    BindingTarget target = BindingTarget::Root;
    std::string selector;
};

struct TimelineDescription {
    std::string name;
    float duration = 0.0f;
    bool autoPlay = false;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineCallback> callbacks;  // ascending time
};

struct LayoutDocument {
    NodeDescription root;
    std::vector<TimelineDescription> timelines;
};

class LayoutParser {
public:
    // Null on any syntax or structure error; the message says where.
    static std::shared_ptr<const LayoutDocument> parse(const std::string& json, std::string* error = nullptr);
    // The kind a property of this name has when the file does not say; Text when the name is unknown and the
    // value does not suggest another kind.
    static bool kindForName(const std::string& name, PropertyKind& kind);
    static bool kindFromText(const std::string& text, PropertyKind& kind);
};

}  // namespace engine
