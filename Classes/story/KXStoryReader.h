#pragma once

#include <string>
#include <vector>

#include "story/KXStoryTag.h"

// A story script: gzip-compressed UTF-8 text, one page per line. The reader hands out a page's characters one
// at a time and runs the handler of every tag it meets on the way, so tags take no place in the text.
class KXStoryReader {
public:
    struct Result {
        int bytes[6] = {0, 0, 0, 0, 0, 0};
        int position = 0;  // after what was read
        int length = 0;    // bytes of the character, 1..6
    };
    enum NextResult : int { kNoPage = 0, kEndOfPage = 1, kCharacter = 2 };

    // Clears the tags and pages, so tags are registered after loading. False when the file cannot be read; a
    // damaged stream keeps the pages read before the damage.
    bool loadStory(const std::string& fileName);
    // The same from bytes already in memory.
    bool loadStoryData(const std::string& compressed);

    void registerTag(const std::string& name, KXStoryTag::Handler handler);

    bool hasLine(int page) const;
    // The page counts as fully revealed: its last byte (the carriage return) is never shown.
    bool isLastChar(int page, int position) const;
    int next(int page, int position, Result& result);

    int getPageCount() const { return static_cast<int>(m_pages.size()); }
    const std::string& getPage(int page) const { return m_pages[static_cast<std::size_t>(page)]; }

    // Calls the table's handler of each `name(value)` in a tag text with its value.
    static void parseAttribute(const std::string& tagText, const KXStoryTagTable& attributes);
    // Copies from position up to the separator, whitespace dropped; answers the position after the separator,
    // or the text's length when there is none.
    static std::size_t parseValue(const std::string& text, std::size_t position, char separator, std::string& out);

    // The comma-separated parameters of a value, whitespace dropped.
    static std::vector<std::string> parameters(const std::string& value);
    // A parameter that is missing or not wholly a number keeps the fallback; integers saturate at 32 bits.
    static int integerParameter(const std::vector<std::string>& params, std::size_t index, int fallback);
    static float decimalParameter(const std::vector<std::string>& params, std::size_t index, float fallback);

private:
    // Reads the tag at position, runs its handler; answers the position after it.
    int parseTag(const std::string& page, int position);

    KXStoryTagTable m_tags;
    std::vector<std::string> m_pages;
    std::string m_tagText;
};
