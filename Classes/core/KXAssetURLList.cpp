#include "core/KXAssetURLList.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/KXJson.h"
#include "core/KXOS.h"
#include "core/KXSaveData.h"

namespace {

// The downloader's own files in the download directory; an asset of the same name would overwrite them.
const char* const kBookkeepingFiles[] = {KXAssetURLList::kPendingListFile, "tmp.zip", "assetUpdateTime"};

std::string trimmed(const std::string& text) {
    const char* const kSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string textMember(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
    return trimmed(std::string(it->value.GetString(), it->value.GetStringLength()));
}

std::vector<std::string> pathComponents(const std::string& name) {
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
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    const std::vector<std::string> components = pathComponents(name);
    if (std::find(components.begin(), components.end(), "..") != components.end()) return false;
    const std::string& last = components.back();
    if (last.empty() || last == ".") return false;
    return std::find(std::begin(kBookkeepingFiles), std::end(kBookkeepingFiles), last) == std::end(kBookkeepingFiles);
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
    std::ofstream file(pendingListPath(), std::ios::binary | std::ios::trunc);
    file << text;
}

bool KXAssetURLList::resume() {
    std::ifstream file(pendingListPath(), std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    const bool read = !file.bad();
    file.close();
    deleteFile();
    if (!read) return false;
    readAssetData(text.str());
    return !empty();
}

void KXAssetURLList::deleteFile() const {
    std::remove(pendingListPath().c_str());
}

void KXAssetURLList::saveUpdateTime() const {
    KXSaveData::sharedData()->setLastUpdateAsset(m_updateTime);
}
