/*
 * Keeps typed settings as text in a map and saves them all to one line-based file. Setters format
 * the value and mark the store dirty only on a real change; flush then writes a header, one
 * tab-separated line per key and a trailer with the entry count, and load takes a file only when
 * all of these agree. The single instance is bound to one path, so a pointer from getInstance must
 * not be kept across a change of the writable path.
 */
#include "engine/storage/UserDefault.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"

namespace engine {

namespace {

UserDefault* s_instance = nullptr;

constexpr const char* kHeader = "EMBERFALL-KVS 1";
constexpr const char* kTrailer = "END ";

// Tabs separate the fields and newlines end the lines, so neither may appear raw in a key or
// value. The backslash is doubled so that unescaped can tell a literal one from an escape.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reverses escaped. A backslash at the very end or before an unexpected character gives false,
// which load treats as damage; `out` may then hold a partial result.
bool unescaped(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool isKnownType(const std::string& type) {
    // The length check comes first, so an empty field never reaches type[0] and a longer one such
    // as "bi" is refused.
    return type.size() == 1 && std::string("bifds").find(type[0]) != std::string::npos;
}

std::string formatted(const char* format, double value) {
    // The longest text the setters produce is a double like -1.2345678901234567e-308, 24
    // characters, so 64 bytes leave ample room.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        // write may take fewer bytes than asked, so each round continues at the first unwritten
        // byte.
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file atomically: the new contents go to a temporary file that is synced before the rename,
// so readers see the old file or the new one, never a part of either.
bool replaceFile(const std::string& path, const std::string& data) {
    std::string temporary = path + ".tmp";
    // The temporary file sits beside the target, which keeps the rename within one directory.
    // O_TRUNC discards what an interrupted attempt may have left there.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the expression so the descriptor is closed even after a failed write;
    // its own failure counts as well.
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    // Reached when any step failed. The target has not been touched by then, so only the temporary
    // file has to go.
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

std::string UserDefault::filePathForWritablePath(const std::string& writablePath) {
    return writablePath.empty() ? std::string() : writablePath + kFileName;
}

UserDefault* UserDefault::getInstance() {
    std::string path = filePathForWritablePath(FileUtils::getInstance()->getWritablePath());
    if (s_instance && s_instance->m_filePath != path) destroyInstance();
    if (!s_instance) {
        s_instance = new UserDefault(path);
        s_instance->load();
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    if (!s_instance) return;
    s_instance->flush();
    delete s_instance;
    s_instance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : m_filePath(std::move(filePath)) {}

// Does not create an entry for an unknown key. The pointer stays valid until that key is erased or
// the map is cleared.
const UserDefault::Entry* UserDefault::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Entry* entry = find(key);
    return entry ? String(entry->text).boolValue() : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Entry* entry = find(key);
    return entry ? String(entry->text).intValue() : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const Entry* entry = find(key);
    return entry ? String(entry->text).floatValue() : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Entry* entry = find(key);
    return entry ? String(entry->text).doubleValue() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Entry* entry = find(key);
    return entry ? entry->text : defaultValue;
}

void UserDefault::set(const std::string& key, char type, std::string text) {
    // A new key starts with a zero type, which matches none of the setters' letters, so even an
    // empty string under a new key counts as a change.
    Entry& entry = m_values[key];
    if (entry.type == type && entry.text == text) return;
    entry.type = type;
    entry.text = std::move(text);
    m_dirty = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, 'b', value ? "1" : "0");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, 'i', std::to_string(value));
}

// Nine significant digits are enough to read the same float back: 0.1f is stored as 0.100000001.
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, 'f', formatted("%.9g", value));
}

// A double needs seventeen significant digits for the same guarantee.
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, 'd', formatted("%.17g", value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, 's', value);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (m_values.erase(key)) m_dirty = true;
}

bool UserDefault::flush() {
    // A store without a path also reports success, though nothing is written.
    if (!m_dirty || m_filePath.empty()) return true;
    std::string data = std::string(kHeader) + "\n";
    for (const auto& [key, entry] : m_values) {
        data += entry.type;
        data += '\t' + escaped(key) + '\t' + escaped(entry.text) + '\n';
    }
    // Three entries give "END 3"; the count lets load notice a file that lost lines.
    data += kTrailer + std::to_string(m_values.size()) + "\n";
    if (!replaceFile(m_filePath, data)) {
        Log::debug("UserDefault: cannot write %s", m_filePath.c_str());
        return false;
    }
    // Cleared only after the file was replaced, so a failed flush is tried again by the next one.
    m_dirty = false;
    return true;
}

void UserDefault::reset() {
    m_values.clear();
    // Without this, the flush at teardown could write the deleted file again.
    m_dirty = false;
    if (!m_filePath.empty()) std::remove(m_filePath.c_str());
}

// Anything short of a complete file (header, well-formed lines, trailer with the matching count) loads as an
// empty store: a damaged file must never produce half a set of settings.
void UserDefault::load() {
    std::string contents;
    if (m_filePath.empty() || !FileUtils::getInstance()->readFile(m_filePath, contents)) return;
    std::istringstream in(contents);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        Log::debug("UserDefault: %s is not a store file", m_filePath.c_str());
        return;
    }
    std::map<std::string, Entry> values;
    bool complete = false;
    while (std::getline(in, line)) {
        // An entry line has a tab as its second character, so it cannot be mistaken for the
        // trailer.
        if (line.rfind(kTrailer, 0) == 0) {
            // The size counts distinct keys: two lines for one key followed by "END 2" leave a
            // size of 1, and the file is refused. The peek refuses anything after the trailer.
            complete = line.substr(4) == std::to_string(values.size()) && in.peek() == EOF;
            break;
        }
        std::size_t first = line.find('\t');
        // A missing first tab makes the second npos too, so one check below covers both. In a line
        // s, tab, name, tab, value the tabs are at 1 and 6, and the key is the 6 - 1 - 1 = 4
        // characters between them.
        std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        std::string key, text;
        if (second == std::string::npos || !isKnownType(line.substr(0, first)) ||
            !unescaped(line.substr(first + 1, second - first - 1), key) || !unescaped(line.substr(second + 1), text)) {
            break;
        }
        values[key] = Entry{line[0], text};
    }
    if (!complete) {
        Log::debug("UserDefault: %s is damaged; starting empty", m_filePath.c_str());
        return;
    }
    // Only a complete parse replaces the map. m_dirty stays false either way, so a damaged file
    // remains on disk until a later change is flushed.
    m_values = std::move(values);
}

}  // namespace engine
