/*
 * Turns UTF-8 bytes into measured lines without any font. The layout first decodes the text to
 * code points, then walks them once, adding each width to the last line and opening a new line at
 * a line feed or where the next code point would not fit. The content size is taken from the
 * finished lines at the end.
 */
#include "engine/ui/TextMetric.h"

#include <algorithm>

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// A continuation byte (0x80 to 0xBF) or a lead from 0xF8 up gives 0, which the decoder treats as
// invalid.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}
}  // namespace

std::u32string TextMetric::decodeUtf8(const std::string& utf8) {
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = sequenceLength(lead);
        bool valid = length > 0 && i + length <= utf8.size();
        // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        char32_t codePoint = length > 1 ? lead & (0x3F >> (length - 1)) : lead;
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (valid) {
            out.push_back(codePoint);
            i += length;
        } else {
            // Skipping one byte, not the whole sequence, gives the next byte its own chance: E3 81
            // 41 decodes to two replacements and then "A".
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

float TextMetric::codePointWidth(char32_t codePoint, float fontSize) {
    if (codePoint == U'\r') return 0.0f;
    if (codePoint >= 0x20 && codePoint <= 0x7E) return fontSize * 0.5f;
    return fontSize;
}

TextLayout TextMetric::layout(const std::string& utf8, float fontSize, const Size& dimensions) {
    TextLayout result;
    if (!utf8.empty()) {
        const bool wraps = dimensions.width > 0.0f;
        result.lines.emplace_back();
        bool wrappedLine = false;
        for (char32_t codePoint : decodeUtf8(utf8)) {
            if (codePoint == U'\n') {
                result.lines.emplace_back();
                wrappedLine = false;
                continue;
            }
            TextLine* line = &result.lines.back();
            float width = codePointWidth(codePoint, fontSize);
            if (wraps && !line->text.empty() && line->width + width > dimensions.width) {
                result.lines.emplace_back();
                line = &result.lines.back();
                wrappedLine = true;
            }
            // The flag stays set, so a run of spaces at the wrap is dropped whole. At font size 10
            // and width 20, "abcd ef" becomes "abcd" and "ef".
            if (wrappedLine && line->text.empty() && codePoint == U' ') continue;
            line->text.push_back(codePoint);
            line->width += width;
        }
    }
    float widest = 0.0f;
    for (const TextLine& line : result.lines) widest = std::max(widest, line.width);
    const float height = static_cast<float>(result.lines.size()) * fontSize;
    result.contentSize = Size(dimensions.width > 0.0f ? dimensions.width : widest,
                              dimensions.height > 0.0f ? dimensions.height : height);
    return result;
}

}  // namespace engine
