#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Values.h"

namespace engine {

// Reads the XML property lists of sheets, animations and particle systems: dict, array, key, string, integer,
// real, true and false. Dictionaries and arrays become Dictionary and Array; every scalar becomes a String
// object ("true" and "false" for the booleans), as the value readers of the game expect. Anything else
// (malformed XML, an element outside the subset, a dict key without a value, a bad number) gives null.
class PropertyList {
public:
    // The root object, autoreleased.
    static Ref* parse(const std::string& xml);
    // Through the search path; null when missing or when the root is not of that kind.
    static Dictionary* dictionaryFromFile(const std::string& name);
    static Array* arrayFromFile(const std::string& name);

    // "{x,y}", "{w,h}" and "{{x,y},{w,h}}"; zero for a text of another shape.
    static Point pointFromString(const std::string& text);
    static Size sizeFromString(const std::string& text);
    static Rect rectFromString(const std::string& text);
};

// Readings of a scalar of a property list; the default when the value is absent or not a scalar.
float floatFromValue(const Ref* value, float defaultValue = 0.0f);
int intFromValue(const Ref* value, int defaultValue = 0);
bool boolFromValue(const Ref* value, bool defaultValue = false);

}  // namespace engine
