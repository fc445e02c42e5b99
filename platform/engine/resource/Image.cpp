/*
 * Finds the format and pixel size of an image without keeping its pixels. The leading signature
 * bytes decide the format; files are then sized from the header alone, while bytes from memory
 * must pass a full decode, or a block count for PKM. A shared table of virtual images is asked
 * before the file system.
 */
#include "engine/resource/Image.h"

#include <webp/decode.h>

#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/ImageDecoders.h"

namespace engine {

namespace {

struct VirtualImage {
    int width;
    int height;
    ImageFormat format;
};

// A function-local static is built on first use, so images can be registered even while other
// static objects are still being set up.
std::map<std::string, VirtualImage>& virtualImages() {
    static std::map<std::string, VirtualImage> images;
    return images;
}

unsigned int bigEndian16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

unsigned int bigEndian32(const unsigned char* p) {
    // The top byte is made unsigned before the shift, since as a promoted int a value of 0x80 or
    // more would run into the sign bit. Bytes 00 00 01 00 give 256.
    return (static_cast<unsigned int>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The length test comes first, so data too short to hold the prefix at that offset gives false and
// nothing past the end is read.
bool startsWith(const unsigned char* data, std::size_t length, const char* prefix, std::size_t at = 0) {
    std::size_t n = std::strlen(prefix);
    return length >= at + n && std::memcmp(data + at, prefix, n) == 0;
}

bool pngSize(const unsigned char* data, std::size_t length, int& width, int& height) {
    // Eight signature bytes and a four-byte chunk length put the type of the first chunk at 12.
    // Width follows at 16 and height at 20, so 24 bytes are needed.
    if (length < 24 || !startsWith(data, length, "IHDR", 12)) return false;
    unsigned int w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    // Larger values would not fit the int results.
    if (w > 0x7fffffff || h > 0x7fffffff) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isStartOfFrame(unsigned char marker) {
    // C4, C8 and CC lie inside the start-of-frame range but mark Huffman tables, a reserved
    // extension and arithmetic coding settings, none of which holds a size.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the marker segments up to the first start-of-frame, which carries the size.
bool jpegSize(const unsigned char* data, std::size_t length, int& width, int& height) {
    // Skips the two-byte start-of-image marker, which detectFormat has already matched.
    std::size_t at = 2;
    while (at + 1 < length) {
        if (data[at] != 0xff) return false;
        unsigned char marker = data[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length field
        // End of image or start of scan before a frame header means no size can be found by
        // walking on, since compressed data rather than segments follows a scan header.
        if (marker == 0xd9 || marker == 0xda || at + 2 > length) return false;
        unsigned int segment = bigEndian16(data + at);
        // The segment length counts its own two bytes, so a smaller value is malformed.
        if (segment < 2) return false;
        if (isStartOfFrame(marker)) {
            // Seven bytes cover the length (2), the sample precision (1), the height (2) and the
            // width (2), which puts the height at offset 3 and the width at 5.
            if (segment < 7 || at + 7 > length) return false;
            height = static_cast<int>(bigEndian16(data + at + 3));
            width = static_cast<int>(bigEndian16(data + at + 5));
            return true;
        }
        at += segment;
    }
    return false;
}

// ETC1 container: magic, version, data type, padded width and height, then the original width and height.
bool pkmSize(const unsigned char* data, std::size_t length, int& width, int& height) {
    if (length < 16) return false;
    width = static_cast<int>(bigEndian16(data + 12));
    height = static_cast<int>(bigEndian16(data + 14));
    return true;
}

// Compressed texture data goes to the GPU as it is; complete means the blocks of the padded size are all there.
bool pkmComplete(const unsigned char* data, std::size_t length, int& width, int& height) {
    if (!pkmSize(data, length, width, height) || width <= 0 || height <= 0) return false;
    // Adding 3 rounds up to whole 4 x 4 blocks of 8 bytes each, after a 16-byte header. A padded
    // size of 10 x 6 gives 3 x 2 = 6 blocks, so at least 16 + 48 = 64 bytes. The size reported to
    // the caller is still the original one.
    std::size_t blocks = ((bigEndian16(data + 8) + 3) / 4) * static_cast<std::size_t>((bigEndian16(data + 10) + 3) / 4);
    return length >= 16 + blocks * 8;
}

const char* formatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::WebP:
            return "WebP";
        case ImageFormat::Pkm:
            return "PKM";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace

ImageFormat Image::detectFormat(const unsigned char* data, std::size_t length) {
    static const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data) return ImageFormat::Unknown;
    if (length >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return ImageFormat::Png;
    if (length >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return ImageFormat::Jpeg;
    // RIFF is a general container, so the form type after its four-byte size field must say WEBP
    // as well.
    if (startsWith(data, length, "RIFF") && startsWith(data, length, "WEBP", 8)) return ImageFormat::WebP;
    if (startsWith(data, length, "PKM ")) return ImageFormat::Pkm;
    return ImageFormat::Unknown;
}

// The format is written even when the result is false, whereas width and height change only once
// both are known to be positive.
bool Image::readHeader(const unsigned char* data, std::size_t length, ImageFormat& format, int& width, int& height) {
    format = detectFormat(data, length);
    int w = 0, h = 0;
    bool ok = false;
    switch (format) {
        case ImageFormat::Png:
            ok = pngSize(data, length, w, h);
            break;
        case ImageFormat::Jpeg:
            ok = jpegSize(data, length, w, h);
            break;
        case ImageFormat::WebP:
            ok = WebPGetInfo(data, length, &w, &h) != 0;
            break;
        case ImageFormat::Pkm:
            ok = pkmSize(data, length, w, h);
            break;
        case ImageFormat::Unknown:
            break;
    }
    if (!ok || w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

bool Image::initWithImageFile(const std::string& name) {
    // The registry is matched on the exact name and wins over a file of the same name, which is
    // then not read.
    auto it = virtualImages().find(name);
    if (it != virtualImages().end()) {
        m_width = it->second.width;
        m_height = it->second.height;
        m_format = it->second.format;
        return true;
    }
    std::string bytes;
    if (!FileUtils::getInstance()->readFile(name, bytes)) return false;
    if (!readHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), m_format, m_width, m_height)) {
        Log::debug("Image: %s is not an image of a known format", name.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t length, ImageFormat format) {
    // Detection runs only for Unknown. A format named by the caller picks the decoder directly, so
    // PNG bytes passed as Jpeg fail rather than being detected again.
    if (format == ImageFormat::Unknown) format = detectFormat(data, length);
    int w = 0, h = 0;
    bool ok = false;
    switch (format) {
        case ImageFormat::Png:
            ok = imagecodec::decodePng(data, length, w, h);
            break;
        case ImageFormat::Jpeg:
            ok = imagecodec::decodeJpeg(data, length, w, h);
            break;
        case ImageFormat::WebP:
            ok = imagecodec::decodeWebP(data, length, w, h);
            break;
        case ImageFormat::Pkm:
            ok = pkmComplete(data, length, w, h);
            break;
        case ImageFormat::Unknown:
            break;
    }
    if (!ok) {
        Log::debug("Image: %zu bytes do not decode as %s", length, formatName(format));
        return false;
    }
    // Members are set only after a successful decode, so a failed call leaves the earlier size and
    // format in place.
    m_width = w;
    m_height = h;
    m_format = format;
    return true;
}

void Image::registerVirtualImage(const std::string& name, int width, int height, ImageFormat format) {
    virtualImages()[name] = VirtualImage{width, height, format};
}

void Image::unregisterVirtualImage(const std::string& name) {
    virtualImages().erase(name);
}

void Image::clearVirtualImages() {
    virtualImages().clear();
}

bool Image::isVirtualImage(const std::string& name) {
    return virtualImages().count(name) != 0;
}

}  // namespace engine
