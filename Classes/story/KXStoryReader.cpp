/*
 * Inflates a gzip script, cuts it into pages at line feeds and gives a page out one character at a
 * time, running the handlers of the tags it passes. The caller keeps the page number and position
 * and passes them in on each read. Handlers can take their tag apart with parseAttribute and the
 * parameter helpers, which hold no state. Loading clears the tags, so they are registered after
 * it.
 */
#include "story/KXStoryReader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/file/FileUtils.h"

namespace {

constexpr std::size_t kMaxTagName = 32;
constexpr std::size_t kMaxAttributeName = 31;
// Far beyond any script we write; a stream that inflates past it is treated as damaged, so a hostile download
// cannot exhaust memory.
constexpr std::size_t kMaxInflatedBytes = 16u << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the length from a UTF-8 lead byte, such as 3 for 0xE3. Stray continuation bytes and 0xFE
// or 0xFF count as 1, so reading still moves on.
int characterLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    if (lead < 0xFE) return 6;
    return 1;
}

// The text up to the damage, and whether the stream ended properly.
bool inflateGzip(const std::string& compressed, std::string& text) {
    z_stream stream{};
    // The 16 added to the window bits makes zlib expect a gzip header.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char chunk[16384];
    int status = Z_OK;
    // Ends at the end of the stream, on an error, or when the input runs out early. The size is
    // tested between chunks, so the text may pass the limit by less than one chunk.
    while (status == Z_OK && text.size() < kMaxInflatedBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(chunk, sizeof(chunk) - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

}  // namespace

bool KXStoryReader::loadStory(const std::string& fileName) {
    m_tags.clear();
    m_pages.clear();
    std::string compressed;
    if (!engine::FileUtils::getInstance()->readFile(fileName, compressed) || compressed.empty()) return false;
    return loadStoryData(compressed);
}

bool KXStoryReader::loadStoryData(const std::string& compressed) {
    m_tags.clear();
    m_pages.clear();
    m_pages.reserve(16);
    if (compressed.empty()) return false;
    std::string text;
    const bool complete = inflateGzip(compressed, text);
    std::size_t start = 0;
    // Two line feeds in a row give an empty page, and in a whole stream a line feed at the very
    // end leaves an empty last one.
    for (std::size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', start)) {
        m_pages.emplace_back(text, start, feed - start);
        start = feed + 1;
    }
    // A line cut by the damage is not a page the script wrote.
    if (complete) m_pages.emplace_back(text, start, std::string::npos);
    // True even with no page at all, as when the data is not gzip, so the caller has to look at
    // the pages.
    return true;
}

void KXStoryReader::registerTag(const std::string& name, KXStoryTag::Handler handler) {
    m_tags.emplace(name, std::move(handler));
}

bool KXStoryReader::hasLine(int page) const {
    return page >= 0 && page < getPageCount();
}

bool KXStoryReader::isLastChar(int page, int position) const {
    if (!hasLine(page)) return true;
    // The last byte counts as reached: on a page of 10 bytes, position 9 is enough. In a script
    // with CRLF line ends that byte is the carriage return, which so stays unrevealed.
    return static_cast<long long>(position) + 1 >= static_cast<long long>(getPage(page).size());
}

int KXStoryReader::next(int page, int position, Result& result) {
    if (!hasLine(page)) return kNoPage;
    // A handler may register tags or load another script; the page is looked up again after every tag.
    while (true) {
        const std::string& text = getPage(page);
        const int length = static_cast<int>(text.size());
        if (position < 0) position = 0;
        if (position >= length) {
            result.position = length;
            return kEndOfPage;
        }
        if (text[static_cast<std::size_t>(position)] == '<') {
            position = parseTag(text, position);
            if (!hasLine(page)) return kNoPage;
            continue;
        }
        const int size = std::min(characterLength(static_cast<unsigned char>(text[position])), length - position);
        for (int i = 0; i < 6; ++i) {
            result.bytes[i] = i < size ? static_cast<unsigned char>(text[static_cast<std::size_t>(position + i)]) : 0;
        }
        result.length = size;
        result.position = position + size;
        return kCharacter;
    }
}

int KXStoryReader::parseTag(const std::string& page, int position) {
    const std::size_t close = page.find('>', static_cast<std::size_t>(position));
    // Without its '>' the tag runs to the end of the page and fires nothing.
    if (close == std::string::npos) return static_cast<int>(page.size());
    m_tagText.assign(page, static_cast<std::size_t>(position), close - static_cast<std::size_t>(position) + 1);
    // The text keeps both its brackets, so the search finds at least the closing one. A tag
    // reading `bgm file(a)` gives the name bgm.
    const std::size_t nameEnd = m_tagText.find_first_of(" >", 1);
    const std::string name = m_tagText.substr(1, std::min(nameEnd - 1, kMaxTagName));
    // Worked out before the handler runs, as a handler that loads another script destroys the page
    // referred to here.
    const int after = static_cast<int>(close) + 1;
    if (const KXStoryTag::Handler* handler = findStoryTag(m_tags, name)) {
        // The handler gets its own copy: it may read another tag (through this reader) before it returns.
        const std::string tagText = m_tagText;
        (*handler)(tagText);
    }
    return after;
}

// Calls the handlers in the order of the text: `auto next(1.5) block(2)` runs next with 1.5, then
// block with 2. Names missing from the table are passed over.
void KXStoryReader::parseAttribute(const std::string& tagText, const KXStoryTagTable& attributes) {
    std::size_t open = tagText.find('(');
    while (open != std::string::npos) {
        std::size_t blank = open;
        while (blank > 0 && !isBlank(tagText[blank - 1])) --blank;
        // The first closing parenthesis ends the value, so values cannot nest.
        const std::size_t close = tagText.find(')', open + 1);
        if (close == std::string::npos) return;
        if (blank > 0) {
            const std::string name = tagText.substr(blank, std::min(open - blank, kMaxAttributeName));
            if (const KXStoryTag::Handler* handler = findStoryTag(attributes, name)) {
                (*handler)(tagText.substr(open + 1, close - open - 1));
            }
            open = tagText.find('(', close + 1);
        } else {
            // No whitespace before it: no attribute starts here.
            open = tagText.find('(', open + 1);
        }
    }
}

std::size_t KXStoryReader::parseValue(const std::string& text, std::size_t position, char separator, std::string& out) {
    out.clear();
    while (position < text.size() && text[position] != separator) {
        // Blanks inside a value are dropped too: `a b, c` gives ab and returns 4, where the next
        // value starts.
        if (!isBlank(text[position])) out.push_back(text[position]);
        ++position;
    }
    return position < text.size() ? position + 1 : text.size();
}

std::vector<std::string> KXStoryReader::parameters(const std::string& value) {
    std::vector<std::string> params;
    std::string param;
    std::size_t position = 0;
    // `1,,3` gives three parameters with an empty middle one, while `1,` gives just one, since
    // nothing is left after the comma.
    while (position < value.size()) {
        position = parseValue(value, position, ',', param);
        params.push_back(param);
    }
    return params;
}

int KXStoryReader::integerParameter(const std::vector<std::string>& params, std::size_t index, int fallback) {
    if (index >= params.size()) return fallback;
    const std::string& param = params[index];
    std::size_t digit = (!param.empty() && (param[0] == '-' || param[0] == '+')) ? 1 : 0;
    if (digit == param.size()) return fallback;
    long long value = 0;
    for (std::size_t i = digit; i < param.size(); ++i) {
        if (param[i] < '0' || param[i] > '9') return fallback;
        // Stops adding digits once the value is out of int range, so the long long cannot
        // overflow; 99999999999 is then clamped to INT_MAX.
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (param[i] - '0');
    }
    if (param[0] == '-') value = -value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

float KXStoryReader::decimalParameter(const std::vector<std::string>& params, std::size_t index, float fallback) {
    if (index >= params.size()) return fallback;
    const std::string& param = params[index];
    std::size_t i = (!param.empty() && (param[0] == '-' || param[0] == '+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    // Lets through digits and one point after the sign. Forms that strtof would also take, such as
    // 1e3 or inf, give the fallback.
    for (; i < param.size(); ++i) {
        if (param[i] >= '0' && param[i] <= '9') {
            digits = true;
        } else if (param[i] == '.' && !point) {
            point = true;
        } else {
            return fallback;
        }
    }
    if (!digits) return fallback;
    const float value = std::strtof(param.c_str(), nullptr);
    // A very long row of digits can overflow to infinity, which gives the fallback as well.
    return std::isfinite(value) ? value : fallback;
}
