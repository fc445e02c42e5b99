/*
 * Loads textures once and shares them by key, owning one reference to each. Files are stored under
 * their resolved path and raw data under the key the caller gave, so a lookup tries the key as
 * given and then its resolved form. Pointers handed out are not retained for the caller. Removal
 * drops only the cache's reference; a texture in use elsewhere lives on, but the next request for
 * its key makes a new one.
 */
#include "engine/resource/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/gl/GL.h"
#include "engine/resource/Image.h"

namespace engine {

namespace {
TextureCache* s_instance = nullptr;

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 4;
        case PixelFormat::RGB888:
            return 3;
        case PixelFormat::A8:
            return 1;
        // ETC1 takes half a byte per pixel, which an integer cannot express, so such textures add
        // nothing to the sizes in the dump.
        case PixelFormat::ETC1:
            return 0;
        // The remaining formats are all 16 bits per pixel.
        default:
            return 2;
    }
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyForName(const std::string& name) const {
    // A virtual image is its own key and is not looked up on the search path.
    if (Image::isVirtualImage(name)) return name;
    return FileUtils::getInstance()->fullPathForFilename(name);
}

// Takes over the reference that came with new, so there is no further retain.
Texture2D* TextureCache::insert(const std::string& key, Texture2D* texture) {
    m_textures[key] = texture;  // callers looked the key up first
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = keyForName(name);
    if (Texture2D* cached = textureForKey(key)) return cached;
    Image image;
    auto* texture = new Texture2D();
    // A failed decode or initialisation releases the only reference, which destroys the texture;
    // nothing is cached, so a later call tries again.
    if (!image.initWithImageFile(name) || !texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    return insert(key, texture);
}

Texture2D* TextureCache::addImageData(const unsigned char* data, std::size_t length, const std::string& key) {
    if (key.empty()) return nullptr;
    if (Texture2D* cached = textureForKey(key)) return cached;
    // A forced failure applies to new decodes only: data already cached under the key is still
    // returned above.
    if (m_failingDecodes.count(key)) return nullptr;
    Image image;
    auto* texture = new Texture2D();
    if (!image.initWithImageData(data, length) || !texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    return insert(key, texture);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it == m_textures.end() && !key.empty()) it = m_textures.find(keyForName(key));
    return it == m_textures.end() ? nullptr : it->second;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (const auto& [key, cached] : m_textures) {
        if (cached == texture) return key;
    }
    return std::string();
}

// Matches by pointer, so null or a texture from elsewhere changes nothing.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second != texture) continue;
        it->second->release();
        m_textures.erase(it);
        return;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (Texture2D* texture = textureForKey(key)) removeTexture(texture);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Only the cache holds it. A sprite frame counts as a user, so unused frames have to be
        // removed first for their textures to go here.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> textures;
    // The map is emptied before any release, so whatever a texture's destruction sets off finds no
    // entry that is about to die.
    textures.swap(m_textures);
    for (auto& entry : textures) entry.second->release();
}

void TextureCache::reloadAllTextures() {
    gl::record("reloadAllTextures " + std::to_string(m_textures.size()));
    for (auto& entry : m_textures) entry.second->reload();
}

void TextureCache::dumpCachedTextureInfo() const {
    long long totalBytes = 0;
    for (const auto& [key, texture] : m_textures) {
        // Widened before multiplying so that large textures do not overflow an int: 1024 x 1024 in
        // RGBA8888 is 4194304 bytes, printed as 4096 KB.
        long long bytes = static_cast<long long>(texture->getPixelsWide()) * texture->getPixelsHigh() *
                          bytesPerPixel(texture->getPixelFormat());
        totalBytes += bytes;
        Log::info("\"%s\" rc=%u id=%u %d x %d %s %lld KB", key.c_str(), texture->retainCount(), texture->getName(),
                  texture->getPixelsWide(), texture->getPixelsHigh(), pixelFormatName(texture->getPixelFormat()),
                  bytes / 1024);
    }
    // The sum is divided once, so small textures still count: three of 400 bytes each print 0 KB
    // but total 1 KB.
    Log::info("TextureCache: %zu textures, %lld KB", m_textures.size(), totalBytes / 1024);
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> result;
    for (const auto& entry : m_textures) result.push_back(entry.first);
    return result;
}

void TextureCache::setDecodeFailure(const std::string& key, bool failing) {
    if (failing) {
        m_failingDecodes.insert(key);
    } else {
        m_failingDecodes.erase(key);
    }
}

}  // namespace engine
