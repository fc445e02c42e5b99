#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

enum class PixelFormat { RGBA8888, RGB888, RGB565, RGBA4444, RGB5A1, A8, AI88, ETC1 };

const char* pixelFormatName(PixelFormat format);

// A texture without pixels: size, the pixel format it was created in, its GL name and sampling state.
class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // The format is the default alpha pixel format in force now, except for compressed data, which keeps its
    // own.
    bool initWithImage(const Image* image);
    bool initWithImage(const Image* image, PixelFormat format);
    // Label and render-texture textures.
    bool initWithSize(int pixelsWide, int pixelsHigh, PixelFormat format);

    int getPixelsWide() const { return m_pixelsWide; }
    int getPixelsHigh() const { return m_pixelsHigh; }
    Size getContentSizeInPixels() const;
    // Pixels divided by the content scale factor in force when the texture was made.
    Size getContentSize() const;
    PixelFormat getPixelFormat() const { return m_pixelFormat; }
    unsigned int getName() const { return m_name; }
    bool hasPremultipliedAlpha() const { return m_premultipliedAlpha; }

    // Linear or nearest sampling (recorded).
    void setAntiAliasTexParameters() { setLinearFilter(true); }
    void setAliasTexParameters() { setLinearFilter(false); }
    bool isLinearFilter() const { return m_linearFilter; }

    // Uploads again after the GL context was lost; headless, only counted.
    void reload() { ++m_reloadCount; }
    int getReloadCount() const { return m_reloadCount; }

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat defaultAlphaPixelFormat();
    // Set by the director; textures made afterwards use it.
    static void setContentScaleFactor(float scale);
    static float contentScaleFactor();

private:
    void setLinearFilter(bool linear);

    int m_pixelsWide = 0;
    int m_pixelsHigh = 0;
    float m_contentScale = 1.0f;
    PixelFormat m_pixelFormat = PixelFormat::RGBA8888;
    unsigned int m_name = 0;
    bool m_premultipliedAlpha = true;
    bool m_linearFilter = true;
    int m_reloadCount = 0;
};

}  // namespace engine
