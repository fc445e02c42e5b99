#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Files in the host's cache directory (downloaded banners and pictures) and small text helpers.
//
// Cache paths are relative to the cache directory and never leave it: a relative path that is absolute, holds
// a ".." or "." component, an empty component or a backslash is refused. Names that come from outside (the
// last component of a banner URL, a server's file name) go through safeCacheFileName first.
class KXFileUtil {
public:
    // Ends in "/"; empty when the host gives none.
    static std::string getCachePath();

    // Creates the missing directories of the relative path, then writes the file, replacing it.
    static bool saveToCache(const std::string& relativePath, const void* bytes, std::size_t length);
    static bool removeFromCache(const std::string& relativePath);
    // The file's full path inside the cache directory, or empty when the relative path is refused.
    static std::string cacheFilePath(const std::string& relativePath);

    // The text after the last "/" (or "\"), without control characters; empty when nothing usable is left
    // ("", "." and ".."), so that such a name is never saved.
    static std::string safeCacheFileName(const std::string& text);
    // The cache file name of a downloaded banner: the last path component of an http or https URL, query and
    // fragment cut off. Empty (the banner is not fetched) for any other scheme and for a name that is "", "."
    // or "..", or holds anything but letters, digits, '-', '_' and '.'.
    static std::string bannerFileName(const std::string& url);

    // Whether the bytes decode as an image: JPEG when the name contains ".jpg", else PNG. Downloads check
    // their data with it before saving; the decoded image is not kept.
    static bool loadImageByData(const std::string& name, const void* bytes, std::size_t length);

    // A name from master data that stands for one packaged file: not empty, no path separator, no "..".
    static bool isPlainFileName(const std::string& name);

    // The pieces between separators, always including the one after the last ("a," gives "a" and "").
    static std::vector<std::string> split(const std::string& text, char separator);
};
