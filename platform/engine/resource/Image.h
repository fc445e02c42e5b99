#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg, WebP, Pkm };

// An image as far as the headless engine needs one: its format and pixel size. Files are sized from their
// headers; bytes handed over from memory (downloads, deciphered sprites) are decoded in full to prove they
// are an image, and the pixels are then dropped.
class Image : public Ref {
public:
    // The virtual image registry, then the file's header (through the search path). False when the file is
    // missing, empty, truncated before its size or of no known format.
    bool initWithImageFile(const std::string& name);
    // Full decode; Unknown detects the format from the signature. False on corrupt or truncated data.
    bool initWithImageData(const unsigned char* data, std::size_t length, ImageFormat format = ImageFormat::Unknown);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    ImageFormat getFormat() const { return m_format; }

    static ImageFormat detectFormat(const unsigned char* data, std::size_t length);
    // Size from the header alone; false when the header is incomplete or the size is zero.
    static bool readHeader(const unsigned char* data, std::size_t length, ImageFormat& format, int& width, int& height);

    // Test hook: names (as given to initWithImageFile) that load with a size and no file.
    static void registerVirtualImage(const std::string& name, int width, int height,
                                     ImageFormat format = ImageFormat::Png);
    static void unregisterVirtualImage(const std::string& name);
    static void clearVirtualImages();
    static bool isVirtualImage(const std::string& name);

private:
    int m_width = 0;
    int m_height = 0;
    ImageFormat m_format = ImageFormat::Unknown;
};

}  // namespace engine
