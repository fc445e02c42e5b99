/*
 * Turns the JSON text of a layout into a LayoutDocument, checking its structure on the way.
 * LayoutParser::parse reads the JSON with rapidjson, then nodeOf descends recursively through the
 * node tree and timelineOf reads each timeline; both end in valueOf, which converts one JSON value
 * according to its PropertyKind. The helpers report a problem by throwing ParseError, and parse
 * alone catches it, so a caller gets either a complete document or null. The "where" strings
 * passed downwards grow with the depth and give each message its location.
 */
#include "engine/layout/LayoutDocument.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace engine {

namespace {
using Json = rapidjson::Value;

// A type of its own, so that parse catches only the structure errors raised here and lets other
// exceptions, such as a failed allocation, pass through.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// This is a plain function, so the message is built even when the condition holds. Its arguments
// must therefore be valid to evaluate in both cases, and a check that guards a later access has to
// stand in an earlier statement or earlier in the same && chain.
void require(bool condition, const std::string& what) {
    if (!condition) throw ParseError(what);
}

// Decides the kind of a property that gives only a name and a value. The kind fixes which JSON
// shape valueOf accepts, so changing an entry here changes which existing layouts still parse. The
// table is built on the first call and shared afterwards.
const std::map<std::string, PropertyKind>& namedKinds() {
    static const std::map<std::string, PropertyKind> kinds = {
        {"position", PropertyKind::Position},
        {"anchorPoint", PropertyKind::Point},
        {"vector", PropertyKind::Point},
        {"contentSize", PropertyKind::Size},
        {"dimensions", PropertyKind::Size},
        {"viewSize", PropertyKind::Size},
        {"preferredSize", PropertyKind::Size},
        {"scale", PropertyKind::Scale},
        {"scaleX", PropertyKind::Float},
        {"scaleY", PropertyKind::Float},
        {"rotation", PropertyKind::Degrees},
        {"visible", PropertyKind::Bool},
        {"ignoreAnchorPointForPosition", PropertyKind::Bool},
        {"touchEnabled", PropertyKind::Bool},
        {"enabled", PropertyKind::Bool},
        {"flipX", PropertyKind::Bool},
        {"flipY", PropertyKind::Bool},
        {"bounce", PropertyKind::Bool},
        {"opacity", PropertyKind::Byte},
        {"startOpacity", PropertyKind::Byte},
        {"endOpacity", PropertyKind::Byte},
        {"tag", PropertyKind::Integer},
        {"z", PropertyKind::Integer},
        {"direction", PropertyKind::Integer},
        {"horizontalAlignment", PropertyKind::Integer},
        {"verticalAlignment", PropertyKind::Integer},
        {"verticalFillOrder", PropertyKind::Integer},
        {"touchPriority", PropertyKind::Integer},
        {"color", PropertyKind::Colour},
        {"startColor", PropertyKind::Colour},
        {"endColor", PropertyKind::Colour},
        {"centerRect", PropertyKind::Rect},
        {"string", PropertyKind::Text},
        {"fontName", PropertyKind::FontName},
        {"fontSize", PropertyKind::FontSize},
        {"fntFile", PropertyKind::Text},
        {"displayFrame", PropertyKind::Image},
        {"normalImage", PropertyKind::Image},
        {"selectedImage", PropertyKind::Image},
        {"disabledImage", PropertyKind::Image},
        {"spriteFrame", PropertyKind::Image},
        {"blendFunc", PropertyKind::Blend},
        {"selector", PropertyKind::Selector},
        {"control", PropertyKind::Control},
        {"file", PropertyKind::File},
        {"title", PropertyKind::Text},
        {"titleColor", PropertyKind::Colour},
        {"titleFont", PropertyKind::FontName},
        {"titleFontSize", PropertyKind::FontSize},
        {"background", PropertyKind::Image},
        {"titleHighlighted", PropertyKind::Text},
        {"titleColorHighlighted", PropertyKind::Colour},
        {"titleFontHighlighted", PropertyKind::FontName},
        {"titleFontSizeHighlighted", PropertyKind::FontSize},
        {"backgroundHighlighted", PropertyKind::Image},
        {"titleDisabled", PropertyKind::Text},
        {"titleColorDisabled", PropertyKind::Colour},
        {"titleFontDisabled", PropertyKind::FontName},
        {"titleFontSizeDisabled", PropertyKind::FontSize},
        {"backgroundDisabled", PropertyKind::Image},
        {"titleSelected", PropertyKind::Text},
        {"titleColorSelected", PropertyKind::Colour},
        {"titleFontSelected", PropertyKind::FontName},
        {"titleFontSizeSelected", PropertyKind::FontSize},
        {"backgroundSelected", PropertyKind::Image},
    };
    return kinds;
}

// The words allowed as the third element of a property, one for each PropertyKind; a new kind
// needs an entry here before a layout can name it. The spelling differs from the property names:
// the kind is "colour", while the property is "color", so "color" as a kind is rejected.
const std::map<std::string, PropertyKind>& textKinds() {
    static const std::map<std::string, PropertyKind> kinds = {
        {"position", PropertyKind::Position}, {"point", PropertyKind::Point},       {"size", PropertyKind::Size},
        {"scale", PropertyKind::Scale},       {"degrees", PropertyKind::Degrees},   {"bool", PropertyKind::Bool},
        {"byte", PropertyKind::Byte},         {"integer", PropertyKind::Integer},   {"float", PropertyKind::Float},
        {"colour", PropertyKind::Colour},     {"rect", PropertyKind::Rect},         {"text", PropertyKind::Text},
        {"fontName", PropertyKind::FontName}, {"fontSize", PropertyKind::FontSize}, {"image", PropertyKind::Image},
        {"blend", PropertyKind::Blend},       {"selector", PropertyKind::Selector}, {"control", PropertyKind::Control},
        {"file", PropertyKind::File},
    };
    return kinds;
}

// Last resort for a property with neither a stated kind nor a known name. It looks only at the
// shape of the value: true gives Bool, 3 gives Integer, 2.5 gives Float, [1, 2] gives Point and
// {"frame": "a"} gives Image. What fits nothing, such as null or an array of five, becomes Text,
// and valueOf then refuses it because it is not a string.
PropertyKind inferKind(const Json& value) {
    if (value.IsBool()) return PropertyKind::Bool;
    // Tested before IsNumber, which is also true for integers. An integer too large for an int
    // falls through to Float.
    if (value.IsInt()) return PropertyKind::Integer;
    if (value.IsNumber()) return PropertyKind::Float;
    if (value.IsArray()) {
        switch (value.Size()) {
            case 2:
                return PropertyKind::Point;
            case 3:
                return PropertyKind::Colour;
            case 4:
                return PropertyKind::Rect;
            default:
                break;
        }
    }
    if (value.IsObject() && value.HasMember("frame")) return PropertyKind::Image;
    return PropertyKind::Text;
}

// The object must already be known to be a JSON object, as FindMember requires one. An optional
// key that is absent yields an empty string, so callers cannot tell it from an empty text. A key
// that is present with another type is an error even when it is optional.
std::string stringMember(const Json& object, const char* key, const std::string& where, bool required = true) {
    auto found = object.FindMember(key);
    if (found == object.MemberEnd()) {
        require(!required, where + ": \"" + key + "\" missing");
        return std::string();
    }
    require(found->value.IsString(), where + ": \"" + key + "\" is not a text");
    return found->value.GetString();
}

float numberOf(const Json& value, const std::string& where) {
    require(value.IsNumber(), where + ": a number expected");
    return value.GetFloat();
}

// Returns either exactly count numbers or, for a bare number, a single one. Callers must handle
// the short result: with count 2, the value 0.5 gives {0.5}, [1, 2] gives {1, 2}, and [1, 2, 3]
// throws.
std::vector<float> numbersOf(const Json& value, std::size_t count, const std::string& where) {
    std::vector<float> numbers;
    if (value.IsNumber()) {
        numbers.push_back(value.GetFloat());
        return numbers;
    }
    require(value.IsArray() && value.Size() == count, where + ": " + std::to_string(count) + " numbers expected");
    for (const Json& element : value.GetArray()) numbers.push_back(numberOf(element, where));
    return numbers;
}

// Never returns BindingTarget::None, so that value in a parsed description means that no binding
// was given.
BindingTarget targetOf(const Json& object, const std::string& where) {
    const std::string target = stringMember(object, "target", where);
    if (target == "root") return BindingTarget::Root;
    if (target == "owner") return BindingTarget::Owner;
    throw ParseError(where + ": target \"" + target + "\" is neither \"root\" nor \"owner\"");
}

// Fills only the fields that belong to the kind and leaves the others at their defaults, so a
// reader of the value has to go by the same kind. Numbers are checked for type and count but not
// for range: a Byte of 300 is stored as 300, and an Integer of 2.5 stays 2.5.
PropertyValue valueOf(PropertyKind kind, const Json& json, const std::string& where) {
    PropertyValue value;
    switch (kind) {
        case PropertyKind::Position:
        case PropertyKind::Point:
        case PropertyKind::Size:
        case PropertyKind::Blend:
            value.numbers = numbersOf(json, 2, where);
            // Refuses the bare number that numbersOf lets through, so code that reads these kinds
            // can rely on both elements.
            require(value.numbers.size() == 2, where + ": 2 numbers expected");
            break;
        case PropertyKind::Scale:
            value.numbers = numbersOf(json, 2, where);
            // A single factor applies to both axes: 2 becomes {2, 2}, while [2, 3] is kept as it
            // is.
            if (value.numbers.size() == 1) value.numbers.push_back(value.numbers[0]);
            break;
        case PropertyKind::Colour:
            value.numbers = numbersOf(json, 3, where);
            require(value.numbers.size() == 3, where + ": 3 numbers expected");
            break;
        case PropertyKind::Rect:
            value.numbers = numbersOf(json, 4, where);
            require(value.numbers.size() == 4, where + ": 4 numbers expected");
            break;
        case PropertyKind::Degrees:
        case PropertyKind::Byte:
        case PropertyKind::Integer:
        case PropertyKind::Float:
        case PropertyKind::FontSize:
            value.numbers.push_back(numberOf(json, where));
            break;
        case PropertyKind::Bool:
            require(json.IsBool(), where + ": true or false expected");
            value.flag = json.GetBool();
            break;
        case PropertyKind::Text:
        case PropertyKind::FontName:
        case PropertyKind::File:
            require(json.IsString(), where + ": a text expected");
            value.text = json.GetString();
            break;
        case PropertyKind::Image:
            // The short form, a plain string, leaves the sheet empty, exactly as an object without
            // "sheet" does.
            if (json.IsString()) {
                value.text = json.GetString();
            } else {
                require(json.IsObject(), where + ": an image name or {\"frame\", \"sheet\"} expected");
                value.text = stringMember(json, "frame", where);
                value.sheet = stringMember(json, "sheet", where, false);
            }
            break;
        case PropertyKind::Selector:
        case PropertyKind::Control:
            require(json.IsObject(), where + ": {\"target\", \"name\"} expected");
            value.target = targetOf(json, where);
            value.text = stringMember(json, "name", where);
            // Both kinds share the target and the name; only a control must also state its events,
            // as an integer.
            if (kind == PropertyKind::Control) {
                auto events = json.FindMember("events");
                require(events != json.MemberEnd() && events->value.IsInt(), where + ": \"events\" expected");
                value.events = events->value.GetInt();
            }
            break;
    }
    return value;
}

// Settles the kind before the value, because valueOf needs it. A stated kind wins over the name,
// and the name wins over the shape of the value. So ["scale", 2] gives {2, 2} through the name
// table, ["scale", 2, "float"] gives {2}, and an unlisted name with the value 2.5 becomes a Float.
LayoutProperty propertyOf(const Json& entry, const std::string& where) {
    require(entry.IsArray() && (entry.Size() == 2 || entry.Size() == 3) && entry[0].IsString(),
            where + ": a property is [name, value] or [name, value, kind]");
    LayoutProperty property;
    property.name = entry[0].GetString();
    const std::string at = where + " property \"" + property.name + "\"";
    if (entry.Size() == 3) {
        // The order inside the condition matters: GetString may run only after IsString has held.
        // kindFromText writes the kind as a side effect of the check.
        require(entry[2].IsString() && LayoutParser::kindFromText(entry[2].GetString(), property.kind),
                at + ": unknown kind");
    } else if (!LayoutParser::kindForName(property.name, property.kind)) {
        property.kind = inferKind(entry[1]);
    }
    property.value = valueOf(property.kind, entry[1], at);
    return property;
}

// Reads one node and, through recursion, everything below it; only "class" is required. Each level
// appends its class and id to the location, so a fault in a Sprite below a Node with the id "menu"
// is reported as "root (Node menu) (Sprite)". A nested "file" is only recorded as a name here, not
// opened.
NodeDescription nodeOf(const Json& json, const std::string& where) {
    require(json.IsObject(), where + ": a node is an object");
    NodeDescription node;
    node.className = stringMember(json, "class", where);
    node.id = stringMember(json, "id", where, false);
    const std::string at = where + " (" + node.className + (node.id.empty() ? "" : " " + node.id) + ")";
    node.file = stringMember(json, "file", at, false);
    if (auto props = json.FindMember("props"); props != json.MemberEnd()) {
        require(props->value.IsArray(), at + ": \"props\" is an array");
        for (const Json& entry : props->value.GetArray()) node.properties.push_back(propertyOf(entry, at));
    }
    if (auto member = json.FindMember("member"); member != json.MemberEnd()) {
        require(member->value.IsObject(), at + ": \"member\" is an object");
        node.member.target = targetOf(member->value, at + " member");
        node.member.name = stringMember(member->value, "name", at + " member");
    }
    // Node-level bindings become ordinary properties, so later code needs no separate path for
    // them. They are appended after "props", the selector before the control, and do not replace
    // an entry of the same name given there.
    for (const char* key : {"selector", "control"}) {
        auto binding = json.FindMember(key);
        if (binding == json.MemberEnd()) continue;
        LayoutProperty property;
        property.name = key;
        // The first letter is enough to tell the two keys of this loop apart; a third key would
        // need a real comparison.
        property.kind = key[0] == 's' ? PropertyKind::Selector : PropertyKind::Control;
        property.value = valueOf(property.kind, binding->value, at + " " + key);
        node.properties.push_back(std::move(property));
    }
    if (auto children = json.FindMember("children"); children != json.MemberEnd()) {
        require(children->value.IsArray(), at + ": \"children\" is an array");
        for (const Json& child : children->value.GetArray()) node.children.push_back(nodeOf(child, at));
    }
    return node;
}

KeyEase easeOf(const std::string& text, const std::string& where) {
    if (text == "linear") return KeyEase::Linear;
    if (text == "in") return KeyEase::In;
    if (text == "out") return KeyEase::Out;
    if (text == "inOut") return KeyEase::InOut;
    throw ParseError(where + ": unknown ease \"" + text + "\"");
}

// Only these properties can be animated. Each has the same kind as in namedKinds, so a key takes
// its value in the same form as a property whose kind is not stated; the two tables should be kept
// in step.
PropertyKind trackKind(const std::string& property, const std::string& where) {
    static const std::map<std::string, PropertyKind> kinds = {
        {"position", PropertyKind::Position},  {"scale", PropertyKind::Scale},  {"rotation", PropertyKind::Degrees},
        {"opacity", PropertyKind::Byte},       {"color", PropertyKind::Colour}, {"visible", PropertyKind::Bool},
        {"displayFrame", PropertyKind::Image},
    };
    auto found = kinds.find(property);
    require(found != kinds.end(), where + ": \"" + property + "\" cannot be animated");
    return found->second;
}

// The result has at least one key, and its keys are in ascending time. The node id is not compared
// with the tree here; LayoutAnimationManager::addTimeline skips a track whose node it cannot find.
TimelineTrack trackOf(const Json& json, const std::string& where) {
    require(json.IsObject(), where + ": a track is an object");
    TimelineTrack track;
    track.nodeId = stringMember(json, "node", where);
    track.property = stringMember(json, "property", where);
    const std::string at = where + " track " + track.nodeId + "." + track.property;
    const PropertyKind kind = trackKind(track.property, at);
    // Applies to the keys that bring no ease of their own, and is linear when the track names
    // none.
    const KeyEase trackEase = easeOf(json.HasMember("ease") ? stringMember(json, "ease", at) : "linear", at);
    auto keys = json.FindMember("keys");
    require(keys != json.MemberEnd() && keys->value.IsArray() && !keys->value.Empty(), at + ": \"keys\" missing");
    for (const Json& entry : keys->value.GetArray()) {
        require(entry.IsArray() && (entry.Size() == 2 || entry.Size() == 3), at + ": a key is [time, value(, ease)]");
        Keyframe key;
        key.time = numberOf(entry[0], at);
        // Equal times are allowed, so 0, 0.5, 0.5, 1 passes while 0, 0.5, 0.3 is refused. Keys are
        // not sorted, unlike the callbacks of a timeline. The emptiness test comes first because
        // back() needs an element.
        require(track.keys.empty() || key.time >= track.keys.back().time, at + ": keys out of time order");
        key.value = valueOf(kind, entry[1], at);
        key.ease = entry.Size() == 3 && entry[2].IsString() ? easeOf(entry[2].GetString(), at) : trackEase;
        track.keys.push_back(std::move(key));
    }
    return track;
}

// Name and duration are required, and a duration of 0 is accepted. Tracks and callbacks may be
// absent, which leaves their lists empty, and autoPlay is then false. Names are not checked for
// duplicates here; the manager keeps the first timeline of a name.
TimelineDescription timelineOf(const Json& json) {
    require(json.IsObject(), "a timeline is an object");
    TimelineDescription timeline;
    timeline.name = stringMember(json, "name", "timeline");
    const std::string at = "timeline \"" + timeline.name + "\"";
    auto duration = json.FindMember("duration");
    require(duration != json.MemberEnd(), at + ": \"duration\" missing");
    timeline.duration = numberOf(duration->value, at);
    require(timeline.duration >= 0.0f, at + ": negative duration");
    if (auto autoPlay = json.FindMember("autoPlay"); autoPlay != json.MemberEnd()) {
        require(autoPlay->value.IsBool(), at + ": \"autoPlay\" is true or false");
        timeline.autoPlay = autoPlay->value.GetBool();
    }
    if (auto tracks = json.FindMember("tracks"); tracks != json.MemberEnd()) {
        require(tracks->value.IsArray(), at + ": \"tracks\" is an array");
        for (const Json& track : tracks->value.GetArray()) timeline.tracks.push_back(trackOf(track, at));
    }
    if (auto callbacks = json.FindMember("callbacks"); callbacks != json.MemberEnd()) {
        require(callbacks->value.IsArray(), at + ": \"callbacks\" is an array");
        for (const Json& entry : callbacks->value.GetArray()) {
            require(entry.IsObject(), at + ": a callback is an object");
            TimelineCallback callback;
            auto time = entry.FindMember("time");
            require(time != entry.MemberEnd(), at + ": callback \"time\" missing");
            callback.time = numberOf(time->value, at);
            callback.target = targetOf(entry, at + " callback");
            callback.selector = stringMember(entry, "selector", at + " callback");
            timeline.callbacks.push_back(std::move(callback));
        }
        // Callbacks may stand in the file in any order. The stable sort keeps the file order among
        // equal times: 1.0, 0.2, 1.0 becomes 0.2 followed by the two at 1.0 as they were written.
        std::stable_sort(timeline.callbacks.begin(), timeline.callbacks.end(),
                         [](const TimelineCallback& a, const TimelineCallback& b) { return a.time < b.time; });
    }
    return timeline;
}
}  // namespace

// Leaves kind unchanged when it returns false; propertyOf then falls back on inferKind.
bool LayoutParser::kindForName(const std::string& name, PropertyKind& kind) {
    auto found = namedKinds().find(name);
    if (found == namedKinds().end()) return false;
    kind = found->second;
    return true;
}

// Also leaves kind unchanged on failure, but here propertyOf treats an unknown word as an error
// and does not guess.
bool LayoutParser::kindFromText(const std::string& text, PropertyKind& kind) {
    auto found = textKinds().find(text);
    if (found == textKinds().end()) return false;
    kind = found->second;
    return true;
}

// Strings are copied out of the rapidjson document, so the result stays valid after that document
// is destroyed on return. The error text is written only on failure, and a caller may pass null
// for it.
std::shared_ptr<const LayoutDocument> LayoutParser::parse(const std::string& json, std::string* error) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    try {
        // Has to come first, so that malformed JSON is reported with its offset and not as a
        // document that is not an object.
        require(!document.HasParseError(), std::string("JSON error at offset ") +
                                               std::to_string(document.GetErrorOffset()) + ": " +
                                               rapidjson::GetParseError_En(document.GetParseError()));
        require(document.IsObject(), "the document is not an object");
        auto format = document.FindMember("format");
        // The number must be written as an integer: 1 passes, while 1.0 and "1" are refused.
        require(format != document.MemberEnd() && format->value.IsInt() && format->value.GetInt() == 1,
                "\"format\" is not 1");
        auto root = document.FindMember("root");
        require(root != document.MemberEnd(), "\"root\" missing");
        // Held locally until everything has been read, so an error thrown halfway discards the
        // partly filled document.
        auto result = std::make_shared<LayoutDocument>();
        result->root = nodeOf(root->value, "root");
        if (auto timelines = document.FindMember("timelines"); timelines != document.MemberEnd()) {
            require(timelines->value.IsArray(), "\"timelines\" is an array");
            for (const Json& timeline : timelines->value.GetArray()) result->timelines.push_back(timelineOf(timeline));
        }
        return result;
    } catch (const ParseError& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
}

}  // namespace engine
