#pragma once

#include <string>
#include <vector>

#include "engine/resource/Texture2D.h"

namespace engine {
class Sprite;
}

// The sprite sheets of the screens, loaded in the pixel format they need: 16-bit (RGBA4444) in low-memory
// mode, for the images of the 16-bit list, or when the caller asks; else 32-bit (RGBA8888). The engine's
// default format is left as it was (either of the two) after every load.
class KXTextureCache {
public:
    // Each group is the sheet "<name>.plist" with the image "<name>.png".
    enum FileType {
        Common = 0,
        Town = 1,
        Building = 2,
        TutorialCommon = 3,
        IconLang = 4,
        Grasss = 5,
        BackGroundTile = 6,
        Logo = 7,
        BuildingsThumbnail = 8,
        BuildingShare = 9,
        UnitIconsDefault = 10,
        GuildFlags = 11,
        CardTown = 12,
        Card = 13,
        Bullet = 14,
        Bullet2 = 15,
        HeroTown = 16,
        HeroFrame = 17,
        FileTypeCount = 18,
    };
    static constexpr int kRemoveUnusedTextures = 4;

    // The group's name, empty outside the groups.
    static std::string getFileTypeName(int fileType);

    // Nothing for a value outside the groups.
    static void loadCache(int fileType);
    // Sheets stay loaded for the life of the process.
    static void removeCache(int fileType);
    // Bit kRemoveUnusedTextures drops the textures nothing uses; other bits do nothing.
    static void removeUnusedResource(int flags);
    // Adds the sheet's frames with `image` as their texture (a sheet already loaded is not read again).
    static bool checkSpriteFrameCache(const std::string& sheet, const std::string& image, bool force16Bit);
    // The format checkSpriteFrameCache loads the image in.
    static engine::PixelFormat pixelFormatFor(const std::string& image, bool force16Bit);

    // One process-wide slot for the default pixel format.
    static void saveCurrentPixelFormat();
    static void saveAndSetCurrentPixelFormat(engine::PixelFormat format);
    static void restoreCurrentPixelFormat();

    // A sprite of the enciphered image file at `path` (deciphered once, then kept in the texture cache under
    // `path`); null when the file is missing, not a whole number of cipher blocks, or no image.
    static engine::Sprite* encodedSprite(const std::string& path);
    // The sprite-file cipher: AES-128-CBC without padding under the key material of the build settings.
    // Deciphering needs a whole number of 16-byte blocks; enciphering (for the asset packer) zero-fills the
    // last block. Both give an empty result on failure.
    static std::vector<unsigned char> decipherSpriteData(const std::vector<unsigned char>& data);
    static std::vector<unsigned char> encipherSpriteData(const std::vector<unsigned char>& data);

    // The engine's default format is one of the two: RGBA4444 when 16-bit, else RGBA8888.
    static void setDefault16Bit(bool use16Bit);
    static bool isDefault16Bit();
};

// Switches the default pixel format for one scope: RGBA4444 when asked, else RGBA8888; the scope's end sets
// RGBA4444 back when it was in force before, else RGBA8888.
class KXTextureFormatReplacer {
public:
    explicit KXTextureFormatReplacer(bool use16Bit);
    ~KXTextureFormatReplacer();
    KXTextureFormatReplacer(const KXTextureFormatReplacer&) = delete;
    KXTextureFormatReplacer& operator=(const KXTextureFormatReplacer&) = delete;

private:
    bool m_was16Bit;
};
