#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// The engine draws no glyphs, so every label measures its text with this fixed metric, the same for every TTF
// font name. Screens are laid out from relations between label sizes, never from a real font's numbers.
//
//  - A code point in printable ASCII (U+0020..U+007E) is fontSize x 0.5 wide, U+000D is 0 wide, every other
//    code point is fontSize x 1.0 wide (an invalid UTF-8 byte counts as one such code point).
//  - The text is split into lines at U+000A; a text of zero bytes has no line.
//  - With a dimensions width above 0, a line wraps greedily: a code point that would make the line wider than
//    that width starts a new line, and a space that would start such a wrapped line is dropped. A code point
//    wider than the whole width still takes a line of its own.
//  - Height = number of lines x fontSize.
//  - Content size = (dimensions width, or the widest line when 0; dimensions height, or the height when 0).
struct TextLine {
    std::u32string text;
    float width = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size contentSize;
};

class TextMetric {
public:
    static float codePointWidth(char32_t codePoint, float fontSize);
    static TextLayout layout(const std::string& utf8, float fontSize, const Size& dimensions = Size::ZERO);
    static Size measure(const std::string& utf8, float fontSize, const Size& dimensions = Size::ZERO) {
        return layout(utf8, fontSize, dimensions).contentSize;
    }
    // Invalid bytes decode one by one as U+FFFD.
    static std::u32string decodeUtf8(const std::string& utf8);
};

}  // namespace engine
