#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// What the engine needs of a text ".fnt" file: the line height, the page image and each character's advance.
// Only the "common", "page" and "char" lines are read; other lines and unknown fields are skipped.
class BitmapFont {
public:
    // False when the text has no "common lineHeight" above 0.
    bool parse(const std::string& text);
    // Reads the file through the search path; false when it is missing or unusable.
    bool load(const std::string& fntFile);

    float lineHeight() const { return m_lineHeight; }
    const std::string& pageFile() const { return m_pageFile; }
    bool hasCharacter(char32_t codePoint) const { return m_advances.count(codePoint) > 0; }
    // A character the file lacks advances by half the line height.
    float advance(char32_t codePoint) const;
    // Width = the advances of the widest line; height = lines x line height (no line for an empty text).
    Size measure(const std::string& utf8) const;

private:
    float m_lineHeight = 0.0f;
    std::string m_pageFile;
    std::map<char32_t, float> m_advances;
};

}  // namespace engine
