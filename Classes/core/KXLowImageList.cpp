/*
 * Keeps a set of image names, read from a gzip text file, behind a pointer that is null until load
 * runs.
 */
#include "core/KXLowImageList.h"

#include <Poco/InflatingStream.h>

#include <exception>
#include <memory>
#include <sstream>
#include <unordered_set>

#include "engine/file/FileUtils.h"

namespace {

std::unique_ptr<std::unordered_set<std::string>> s_list;

std::unordered_set<std::string> readList(const std::string& compressed) {
    std::unordered_set<std::string> names;
    std::istringstream source(compressed);
    Poco::InflatingInputStream inflater(source, Poco::InflatingStreamBuf::STREAM_GZIP);
    std::string line;
    while (std::getline(inflater, line)) {
        // A carriage return left by Windows line ends would become part of the name and spoil the
        // exact match in contain.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.insert(line);
    }
    return names;
}

}  // namespace

void KXLowImageList::load() {
    s_list = std::make_unique<std::unordered_set<std::string>>();
    std::string compressed;
    if (!engine::FileUtils::getInstance()->readFile(kListFile, compressed)) return;
    try {
        *s_list = readList(compressed);
    } catch (const std::exception&) {
        // A damaged list only means every image loads in its full format.
        s_list->clear();
    }
}

bool KXLowImageList::contain(const std::string& name) {
    // The null test lets callers ask before load and after destroy; the answer is then false.
    return s_list && s_list->count(name) > 0;
}

void KXLowImageList::clearList() {
    // Leaves an empty set in place, whereas destroy goes back to null; contain answers false
    // either way.
    if (s_list) s_list->clear();
}

void KXLowImageList::destroy() {
    s_list.reset();
}
