/*
 * Gives a texture its size, format and GL name in a single initialisation, without uploading
 * pixels. The image overloads take only the dimensions and format from the image and end in
 * initWithSize. Default format and content scale are process-wide statics read at that moment, so
 * changing them leaves existing textures as they are.
 */
#include "engine/resource/Texture2D.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLNames.h"
#include "engine/resource/Image.h"

namespace engine {

namespace {
PixelFormat s_defaultFormat = PixelFormat::RGBA8888;
float s_contentScale = 1.0f;
}  // namespace

const char* pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB5A1:
            return "RGB5A1";
        case PixelFormat::A8:
            return "A8";
        case PixelFormat::AI88:
            return "AI88";
        case PixelFormat::ETC1:
            return "ETC1";
    }
    return "?";
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    if (m_name) gl::releaseTextureName(m_name);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image) return false;
    bool compressed = image->getFormat() == ImageFormat::Pkm;
    return initWithImage(image, compressed ? PixelFormat::ETC1 : s_defaultFormat);
}

bool Texture2D::initWithImage(const Image* image, PixelFormat format) {
    return image && initWithSize(image->getWidth(), image->getHeight(), format);
}

bool Texture2D::initWithSize(int pixelsWide, int pixelsHigh, PixelFormat format) {
    // A texture that already has a name refuses a second initialisation; the destructor releases
    // just the one name.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || m_name) return false;
    m_pixelsWide = pixelsWide;
    m_pixelsHigh = pixelsHigh;
    m_pixelFormat = format;
    // Copied so the size in points stays fixed: 200 pixels made at scale 2 remain 100 points after
    // the factor changes.
    m_contentScale = s_contentScale;
    m_name = gl::newTextureName();
    return true;
}

void Texture2D::setLinearFilter(bool linear) {
    m_linearFilter = linear;
    gl::setTextureLinearFilter(m_name, linear);
}

Size Texture2D::getContentSizeInPixels() const {
    return Size(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
}

Size Texture2D::getContentSize() const {
    return getContentSizeInPixels() * (1.0f / m_contentScale);
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    s_defaultFormat = format;
}

PixelFormat Texture2D::defaultAlphaPixelFormat() {
    return s_defaultFormat;
}

void Texture2D::setContentScaleFactor(float scale) {
    // Zero and negative factors are ignored, which keeps the division in getContentSize valid.
    if (scale > 0) s_contentScale = scale;
}

float Texture2D::contentScaleFactor() {
    return s_contentScale;
}

}  // namespace engine
