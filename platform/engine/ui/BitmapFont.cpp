/*
 * Turns the text of a bitmap font description into a line height, a page name and a table of
 * advances, then measures UTF-8 text from them. load() fetches the text and hands it to parse(),
 * which drops earlier results before it reads line by line; advance() and measure() work from what
 * the last parse left behind.
 */
#include "engine/ui/BitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/file/FileUtils.h"
#include "engine/ui/TextMetric.h"

namespace engine {

namespace {
// The value of `key=` in a ".fnt" line, without quotes; empty when absent.
std::string fieldValue(const std::string& line, const std::string& key) {
    const std::string needle = key + "=";
    std::size_t at = 0;
    while ((at = line.find(needle, at)) != std::string::npos) {
        // A hit counts at the line start or after a blank; looking for "advance" thus passes over
        // "xadvance=5" and searches on.
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') break;
        at += needle.size();
    }
    if (at == std::string::npos) return std::string();
    at += needle.size();
    // Quoted values may hold spaces; without a closing quote the rest of the line is taken.
    if (at < line.size() && line[at] == '"') {
        std::size_t close = line.find('"', at + 1);
        return line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
    }
    // Stopping at '\r' keeps a CRLF line ending out of the last value.
    std::size_t end = line.find_first_of(" \t\r", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool startsWithWord(const std::string& line, const std::string& word) {
    // The blank after the word keeps "chars count=95" from being read as a "char" line.
    return line.compare(0, word.size(), word) == 0 && line.size() > word.size() &&
           (line[word.size()] == ' ' || line[word.size()] == '\t');
}
}  // namespace

bool BitmapFont::parse(const std::string& text) {
    m_lineHeight = 0.0f;
    m_pageFile.clear();
    m_advances.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (startsWithWord(line, "common")) {
            m_lineHeight = std::strtof(fieldValue(line, "lineHeight").c_str(), nullptr);
        } else if (startsWithWord(line, "page")) {
            if (m_pageFile.empty()) m_pageFile = fieldValue(line, "file");
        } else if (startsWithWord(line, "char")) {
            const std::string id = fieldValue(line, "id");
            if (id.empty()) continue;
            auto codePoint = static_cast<char32_t>(std::strtoul(id.c_str(), nullptr, 10));
            // A missing xadvance parses as 0, so the character is stored with no width and does
            // not get the half-line fallback.
            m_advances[codePoint] = std::strtof(fieldValue(line, "xadvance").c_str(), nullptr);
        }
    }
    return m_lineHeight > 0.0f;
}

bool BitmapFont::load(const std::string& fntFile) {
    std::string text;
    // A failed read skips parse(), so the values of an earlier load stay.
    return FileUtils::getInstance()->readFile(fntFile, text) && parse(text);
}

float BitmapFont::advance(char32_t codePoint) const {
    auto found = m_advances.find(codePoint);
    return found == m_advances.end() ? m_lineHeight * 0.5f : found->second;
}

Size BitmapFont::measure(const std::string& utf8) const {
    if (utf8.empty()) return Size::ZERO;
    float widest = 0.0f;
    float width = 0.0f;
    int lines = 1;
    // With line height 20 and advances A=10, B=12, "AB\nA" has lines of 22 and 10 and measures 22
    // x 40. A trailing newline adds a line.
    for (char32_t codePoint : TextMetric::decodeUtf8(utf8)) {
        if (codePoint == U'\n') {
            widest = std::max(widest, width);
            width = 0.0f;
            ++lines;
        } else {
            width += advance(codePoint);
        }
    }
    return Size(std::max(widest, width), static_cast<float>(lines) * m_lineHeight);
}

}  // namespace engine
