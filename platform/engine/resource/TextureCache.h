#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/Texture2D.h"

namespace engine {

// The shared textures by key. A file's key is its full path on the search path (the name itself for a
// virtual image or a file that is nowhere); data added from memory is kept under the key its caller gives.
// The cache retains its textures; a texture still used by a node outlives its removal from the cache.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Purge: releases every texture and drops the cache; the next getInstance() makes a new one.
    static void destroyInstance();

    // Null when the image is missing or unreadable.
    Texture2D* addImage(const std::string& name);
    // Decodes the bytes (format from the signature); null when they are not an image.
    Texture2D* addImageData(const unsigned char* data, std::size_t length, const std::string& key);
    // Looks the key up as given, then as a file name on the search path.
    Texture2D* textureForKey(const std::string& key) const;
    std::string keyForTexture(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Those only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // After a lost GL context: every cached texture uploads again (counted per texture).
    void reloadAllTextures();
    // One info line per texture and a total, for the developer menu.
    void dumpCachedTextureInfo() const;

    std::size_t count() const { return m_textures.size(); }
    std::vector<std::string> keys() const;

    // Test hook: adding data under this key fails as if the bytes did not decode.
    void setDecodeFailure(const std::string& key, bool failing);

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyForName(const std::string& name) const;
    Texture2D* insert(const std::string& key, Texture2D* texture);

    std::map<std::string, Texture2D*> m_textures;
    std::set<std::string> m_failingDecodes;
};

}  // namespace engine
