/*
 * Maps relative names to files in the host's cache directory and checks names and image data
 * before they are used there. Saving and removing both resolve their path through cacheFilePath,
 * whose empty result means refusal and makes them return false. bannerFileName and
 * safeCacheFileName cut a bare name out of outside text, and loadImageByData tests downloaded
 * bytes by decoding them.
 */
#include "core/KXFileUtil.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/KXDevice.h"
#include "core/KXOS.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/Image.h"

namespace {

bool isSafeRelativePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find('\\') != std::string::npos) {
        return false;
    }
    // split keeps empty pieces, so "a//b" and a trailing slash as in "a/" are refused too.
    for (const std::string& component : KXFileUtil::split(relativePath, '/')) {
        if (component.empty() || component == "." || component == "..") return false;
    }
    return true;
}

}  // namespace

std::string KXFileUtil::getCachePath() {
    std::string path = KXDevice::getCachePath();
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string KXFileUtil::cacheFilePath(const std::string& relativePath) {
    std::string cachePath = getCachePath();
    // Without the first check, a host that gives no cache directory would turn the relative path
    // into one based on the working directory.
    if (cachePath.empty() || !isSafeRelativePath(relativePath)) return std::string();
    return cachePath + relativePath;
}

bool KXFileUtil::saveToCache(const std::string& relativePath, const void* bytes, std::size_t length) {
    std::string fullPath = cacheFilePath(relativePath);
    // Null bytes are accepted with length 0, which writes an empty file.
    if (fullPath.empty() || (!bytes && length > 0)) return false;
    std::size_t lastSlash = relativePath.rfind('/');
    if (lastSlash != std::string::npos) {
        // The directory has to exist before the stream opens, since std::ofstream creates the file
        // but no folders. For "a/b/c.png" this is the cache path plus "a/b/".
        std::string directory = getCachePath() + relativePath.substr(0, lastSlash + 1);
        if (!KXOS::isDirectory(directory) && !KXOS::makeDirectory(directory)) return false;
    }
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    // Closing flushes the buffer, so a write error such as a full disk may show up only now;
    // fail() is therefore read afterwards.
    out.close();
    return !out.fail();
}

bool KXFileUtil::removeFromCache(const std::string& relativePath) {
    std::string fullPath = cacheFilePath(relativePath);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A file that is not there counts as not removed and gives false.
    return !fullPath.empty() && files->isFileExist(fullPath) && files->removeFile(fullPath);
}

std::string KXFileUtil::safeCacheFileName(const std::string& text) {
    std::size_t separator = text.find_last_of("/\\");
    std::string name;
    for (char c : text.substr(separator == std::string::npos ? 0 : separator + 1)) {
        unsigned char code = static_cast<unsigned char>(c);
        // The unsigned value keeps bytes from 0x80 up, so UTF-8 names survive; as a signed char
        // they would be negative and be dropped.
        if (code >= 0x20 && code != 0x7f) name += c;
    }
    return name == "." || name == ".." ? std::string() : name;
}

bool KXFileUtil::isPlainFileName(const std::string& name) {
    // The ".." test looks anywhere in the name, so "a..b" is refused as well.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

std::string KXFileUtil::bannerFileName(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return std::string();
    std::string protocol = url.substr(0, scheme);
    std::transform(protocol.begin(), protocol.end(), protocol.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (protocol != "http" && protocol != "https") return std::string();
    // The search starts behind "://", as its own slashes would otherwise be taken for the start of
    // the path.
    const std::size_t pathStart = url.find('/', scheme + 3);
    if (pathStart == std::string::npos) return std::string();
    // With neither "?" nor "#" the count stays huge and substr stops at the end of the text. A
    // path "/a/b.png?x=1" becomes "/a/b.png" and then the name "b.png".
    std::string path = url.substr(pathStart, url.find_first_of("?#", pathStart) - pathStart);
    std::string name = path.substr(path.find_last_of('/') + 1);
    const bool plain = std::all_of(name.begin(), name.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
    if (!plain || name.empty() || name == "." || name == "..") return std::string();
    return name;
}

bool KXFileUtil::loadImageByData(const std::string& name, const void* bytes, std::size_t length) {
    if (!bytes || length == 0) return false;
    engine::ImageFormat format =
        name.find(".jpg") != std::string::npos ? engine::ImageFormat::Jpeg : engine::ImageFormat::Png;
    engine::Image* image = new engine::Image();
    bool decoded = image->initWithImageData(static_cast<const unsigned char*>(bytes), length, format);
    // The image was needed only for the decoding result, and this gives up the reference that new
    // created.
    image->release();
    return decoded;
}

std::vector<std::string> KXFileUtil::split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    // After the last separator start can equal the text's length; substr then yields "", so an
    // empty text gives one empty piece.
    pieces.push_back(text.substr(start));
    return pieces;
}
