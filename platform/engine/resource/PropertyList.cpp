/*
 * Turns property-list XML into a tree of dictionaries, arrays and strings, and reads typed values
 * back out. valueOf chooses by element name and recurses through dictionaryOf and arrayOf; a null
 * from any level makes the whole parse null, so callers never get a half-read tree. Numbers and
 * booleans stay text in the tree and are converted only when a helper asks for them.
 */
#include "engine/resource/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/file/FileUtils.h"
#include "engine/resource/XmlDocument.h"

namespace engine {

namespace {

using Poco::XML::Element;

// Deeper nesting than any sheet or particle file has is treated as hostile input rather than recursed into.
constexpr int kMaxDepth = 64;

bool isInteger(const std::string& text) {
    // For empty text strtoll would leave end at the terminator, which would look like a complete
    // parse.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number. "12" passes, "12px" does not.
    errno = 0;
    std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool isReal(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

Ref* valueOf(const Element* element, int depth);

Ref* dictionaryOf(const Element* element, int depth) {
    auto* dictionary = Dictionary::create();
    std::vector<Element*> children = childElements(element);
    // Keys and values alternate as siblings, so an odd count means a key without its value.
    if (children.size() % 2 != 0) return nullptr;
    for (std::size_t i = 0; i < children.size(); i += 2) {
        if (children[i]->localName() != "key") return nullptr;
        Ref* value = valueOf(children[i + 1], depth + 1);
        if (!value) return nullptr;
        dictionary->setObject(value, children[i]->innerText());
    }
    return dictionary;
}

Ref* arrayOf(const Element* element, int depth) {
    auto* array = Array::create();
    for (const Element* child : childElements(element)) {
        Ref* value = valueOf(child, depth + 1);
        if (!value) return nullptr;
        array->addObject(value);
    }
    return array;
}

Ref* valueOf(const Element* element, int depth) {
    // The value under the root has depth 0 and each container adds one. Depth 64 is still read; 65
    // gives null and so fails the whole document.
    if (depth > kMaxDepth) return nullptr;
    const std::string& kind = element->localName();
    if (kind == "dict") return dictionaryOf(element, depth);
    if (kind == "array") return arrayOf(element, depth);
    // The element name is the value here, since these elements carry no text.
    if (kind == "true" || kind == "false") return String::create(kind);
    std::string text = element->innerText();
    // Numbers must parse to their last character. Other kinds, such as date or data, fall through
    // to null and are not skipped.
    if (kind == "string" || (kind == "integer" && isInteger(text)) || (kind == "real" && isReal(text))) {
        return String::create(text);
    }
    return nullptr;
}

// The numbers of a "{a,b}" or "{{a,b},{c,d}}" text, braces and spaces ignored.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    std::string current;
    for (char c : text) {
        if (c == '{' || c == '}' || c == ' ') continue;
        if (c == ',') {
            // In "{{1,2},{3,4}}" the braces drop out and the comma between the pairs separates 2
            // from 3, giving 1, 2, 3, 4. The last number has no comma after it and is added after
            // the loop.
            numbers.push_back(String(current).floatValue());
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) numbers.push_back(String(current).floatValue());
    return numbers;
}

}  // namespace

Ref* PropertyList::parse(const std::string& xml) {
    Poco::AutoPtr<Poco::XML::Document> document = parseXmlDocument(xml, "PropertyList");
    const Element* root = document ? document->documentElement() : nullptr;
    if (!root || root->localName() != "plist") return nullptr;
    std::vector<Element*> values = childElements(root);
    // Exactly one value may stand under the root; none or several give null.
    return values.size() == 1 ? valueOf(values[0], 0) : nullptr;
}

Dictionary* PropertyList::dictionaryFromFile(const std::string& name) {
    std::string xml;
    if (!FileUtils::getInstance()->readFile(name, xml)) return nullptr;
    // Null therefore covers an unreadable file, a failed parse and a root value of another type.
    return dynamic_cast<Dictionary*>(parse(xml));
}

Array* PropertyList::arrayFromFile(const std::string& name) {
    std::string xml;
    if (!FileUtils::getInstance()->readFile(name, xml)) return nullptr;
    return dynamic_cast<Array*>(parse(xml));
}

Point PropertyList::pointFromString(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    // Any other count gives the zero point, so "{1,2,3}" is not cut down to its first two numbers.
    return n.size() == 2 ? Point(n[0], n[1]) : Point::ZERO;
}

Size PropertyList::sizeFromString(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    return n.size() == 2 ? Size(n[0], n[1]) : Size::ZERO;
}

Rect PropertyList::rectFromString(const std::string& text) {
    std::vector<float> n = numbersIn(text);
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect::ZERO;
}

// The default stands in for a null value and for one that is not a String, since the cast gives
// null in both cases. A String that is present is converted whatever its text.
float floatFromValue(const Ref* value, float defaultValue) {
    auto* text = dynamic_cast<const String*>(value);
    return text ? text->floatValue() : defaultValue;
}

int intFromValue(const Ref* value, int defaultValue) {
    auto* text = dynamic_cast<const String*>(value);
    return text ? text->intValue() : defaultValue;
}

bool boolFromValue(const Ref* value, bool defaultValue) {
    auto* text = dynamic_cast<const String*>(value);
    return text ? text->boolValue() : defaultValue;
}

}  // namespace engine
