/*
 * Keeps the list of pending downloads and carries it over restarts as a small JSON file.
 * readAssetData parses both the list answer and that file, since save writes the same shape, and
 * it lets through just those entries that pass isSafeName. resume consumes the file, so the list
 * then lives in memory until save is called again. The update time goes to the save data through
 * saveUpdateTime, and a new object starts from it.
 */
#include "core/KXAssetURLList.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/KXJson.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"
#include "core/KXWritableFiles.h"

namespace {

std::string trimmed(const std::string& text) {
    const char* const kSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return std::string();
    // Example: in a text of blank, a, blank, b, newline, first is 1 and the last kept index is 3,
    // so 3 characters remain. Text of blanks alone has returned above, which keeps npos out of the
    // subtraction.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string textMember(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    // The stored length is used, so a NUL inside the text survives for isSafeName to find.
    return trimmed(std::string(it->value.GetString(), it->value.GetStringLength()));
}

std::vector<std::string> pathComponents(const std::string& name) {
    // Starts with one empty part, so back() is valid from the first character on, and even an
    // empty name gives one part.
    std::vector<std::string> components(1);
    for (char c : name) {
        if (c == '/' || c == '\\') {
            components.emplace_back();
        } else {
            components.back() += c;
        }
    }
    return components;
}

}  // namespace

KXAssetURLList::KXAssetURLList() : m_updateTime(static_cast<int32_t>(KXSaveData::sharedData()->getLastUpdateAsset())) {}

std::string KXAssetURLList::pendingListPath() {
    return KXOS::getDLAssetDirectory() + kPendingListFile;
}

bool KXAssetURLList::isSafeName(const std::string& name) {
    // First of all: a NUL would make the checks below look at other bytes than the file layer opens.
    const bool hasControlByte = std::any_of(name.begin(), name.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would be refused as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (hasControlByte || name.empty() || name.front() == '/' || name.front() == '\\') return false;
    const std::vector<std::string> components = pathComponents(name);
    // "." parts are refused too, so that the name is compared with the game's own files as the file layer sees it.
    const bool climbs = std::any_of(components.begin(), components.end(),
                                    [](const std::string& part) { return part == ".." || part == "."; });
    // An empty last part means a trailing separator, as in img/, which names a folder and no file.
    if (climbs || components.back().empty()) return false;
    return !KXWritableFiles::isReserved(name);
}

void KXAssetURLList::readAssetData(const std::string& text) {
    m_entries.clear();
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return;
    auto assets = document.FindMember("assets");
    if (assets != document.MemberEnd() && assets->value.IsArray()) {
        for (const rapidjson::Value& asset : assets->value.GetArray()) {
            if (!asset.IsObject()) continue;
            // Filled in member order, url first. An asset without a usable name gets an empty one,
            // which isSafeName refuses; the url is not checked here.
            KXAssetData entry{textMember(asset, "url"), textMember(asset, "name")};
            // A name that would land outside the download directory is never fetched.
            if (isSafeName(entry.name)) m_entries.push_back(std::move(entry));
        }
    }
    auto updatedAt = document.FindMember("updatedAt");
    m_updateTime = updatedAt != document.MemberEnd() && updatedAt->value.IsInt() ? updatedAt->value.GetInt() : 0;
}

void KXAssetURLList::save() const {
    // Escaped, so that a quote in a name cannot make the next start lose the whole list.
    std::string text = "{\"assets\":[";
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0) text += ',';
        text += "{\"name\":\"" + KXJson::escape(m_entries[i].name) + "\",\"url\":\"" +
                KXJson::escape(m_entries[i].url) + "\"}";
    }
    text += "],\"updatedAt\":" + std::to_string(m_updateTime) + "}";
    KXWritableFiles::replaceFile(pendingListPath(), text);
}

bool KXAssetURLList::resume() {
    std::ifstream file(pendingListPath(), std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    const bool read = !file.bad();
    file.close();
    // Deleted before parsing, so a damaged file is read once and does not come back at the next
    // start.
    deleteFile();
    if (!read) return false;
    readAssetData(text.str());
    return !empty();
}

void KXAssetURLList::deleteFile() const {
    std::remove(pendingListPath().c_str());
}

bool KXAssetURLList::saveUpdateTime() const {
    return KXSaveData::sharedData()->setLastUpdateAsset(m_updateTime);
}
