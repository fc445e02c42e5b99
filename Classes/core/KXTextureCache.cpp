/*
 * Loads sprite sheets and enciphered images into the engine's caches and controls the pixel format
 * they get. The engine reads that format from one process-wide default, so a sheet load notes the
 * default, switches it, loads and switches it back. Enciphered images take another path: file
 * bytes are deciphered in memory and handed to the texture cache, whose current default format
 * applies. Both directions of the cipher run through transcode with one key derived from the build
 * settings.
 */
#include "core/KXTextureCache.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <memory>

#include "KXBuildSettings.h"
#include "core/KXLowImageList.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace {

// Serves as the AES block size and as the AES-128 key length; both are 16 bytes, so the 32-byte
// digest splits exactly into key and vector.
constexpr std::size_t kCipherBlock = 16;

// Indexed by FileType, so the order must follow the enum. The strings are also the file names on
// disk, so their spelling, "grasss" included, has to match the assets.
const char* const kFileTypeNames[KXTextureCache::FileTypeCount] = {"common",
                                                                   "town",
                                                                   "building",
                                                                   "tutorial_common",
                                                                   "icon_lang",
                                                                   "grasss",
                                                                   "back_ground_tile",
                                                                   "logo",
                                                                   "Buildings_Thumbnail",
                                                                   "building_share",
                                                                   "unit_icons_default",
                                                                   "Guild_flags",
                                                                   "card_town",
                                                                   "card",
                                                                   "Bullet",
                                                                   "Bullet_2",
                                                                   "hero_town",
                                                                   "hero_frame"};

// One slot, not a stack: a second save overwrites the first, so save and restore pairs cannot be
// nested. A restore before any save sets RGBA8888.
engine::PixelFormat s_savedPixelFormat = engine::PixelFormat::RGBA8888;

bool isLowMemoryMode() {
    return KXSaveData::sharedData()->isLowMemoryMode();
}

// Key and initialisation vector of the sprite files: the two halves of the SHA-256 of the build's seed, so the
// material is a build setting and no key text sits in the binary.
struct SpriteKey {
    std::array<unsigned char, kCipherBlock> key;
    std::array<unsigned char, kCipherBlock> iv;
};

// Derived on first use and kept for the process. Bytes 0 to 15 of the digest are the key and 16 to
// 31 the vector; a changed seed makes files enciphered under the old one undecipherable.
const SpriteKey& spriteKey() {
    static const SpriteKey material = [] {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        const char* seed = KXBuildSettings::kSpriteKeySeed;
        SHA256(reinterpret_cast<const unsigned char*>(seed), std::strlen(seed), digest);
        SpriteKey derived;
        std::memcpy(derived.key.data(), digest, kCipherBlock);
        std::memcpy(derived.iv.data(), digest + kCipherBlock, kCipherBlock);
        return derived;
    }();
    return material;
}

std::vector<unsigned char> transcode(const std::vector<unsigned char>& input, bool encipher) {
    // With padding off, CBC takes whole blocks only: 32 bytes pass, while 20 bytes or none give an
    // empty result before any cipher work.
    if (input.empty() || input.size() % kCipherBlock != 0) return {};
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const SpriteKey& material = spriteKey();
    // One block more than the input, because OpenSSL may need that much room beyond the input
    // length; the surplus is cut off after the final call.
    std::vector<unsigned char> output(input.size() + kCipherBlock);
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failing step, a null context included, so no later call runs on
    // a half-prepared one. Padding is switched off before any data goes in, and the final call
    // writes behind the bytes already produced.
    bool ok =
        context &&
        EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, material.key.data(), material.iv.data(),
                          encipher ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
        EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) == 1;
    if (!ok) return {};
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

}  // namespace

std::string KXTextureCache::getFileTypeName(int fileType) {
    // The range test comes before the table access, so a negative number or FileTypeCount itself
    // cannot index outside the table.
    return fileType < 0 || fileType >= FileTypeCount ? std::string() : kFileTypeNames[fileType];
}

void KXTextureCache::loadCache(int fileType) {
    std::string name = getFileTypeName(fileType);
    // Passing false leaves the choice of format to low-memory mode and the 16-bit list. Type 1
    // loads "town.plist" with "town.png".
    if (!name.empty()) checkSpriteFrameCache(name + ".plist", name + ".png", false);
}

void KXTextureCache::removeCache(int) {}

void KXTextureCache::removeUnusedResource(int flags) {
    if (flags & kRemoveUnusedTextures) engine::TextureCache::getInstance()->removeUnusedTextures();
}

engine::PixelFormat KXTextureCache::pixelFormatFor(const std::string& image, bool force16Bit) {
    bool use16Bit = isLowMemoryMode() || KXLowImageList::contain(image) || force16Bit;
    return use16Bit ? engine::PixelFormat::RGBA4444 : engine::PixelFormat::RGBA8888;
}

bool KXTextureCache::checkSpriteFrameCache(const std::string& sheet, const std::string& image, bool force16Bit) {
    // Kept as a yes or no rather than as the format itself, so a default other than RGBA4444 comes
    // back as RGBA8888.
    bool was16Bit = isDefault16Bit();
    engine::Texture2D::setDefaultAlphaPixelFormat(pixelFormatFor(image, force16Bit));
    bool loaded = engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, image);
    // Runs whether or not the sheet loaded, so a failed load does not leave the switched format
    // behind.
    setDefault16Bit(was16Bit);
    return loaded;
}

void KXTextureCache::saveCurrentPixelFormat() {
    s_savedPixelFormat = engine::Texture2D::defaultAlphaPixelFormat();
}

void KXTextureCache::saveAndSetCurrentPixelFormat(engine::PixelFormat format) {
    // The save has to come first, or the slot would hold the new format and the restore would
    // change nothing.
    saveCurrentPixelFormat();
    engine::Texture2D::setDefaultAlphaPixelFormat(format);
}

void KXTextureCache::restoreCurrentPixelFormat() {
    engine::Texture2D::setDefaultAlphaPixelFormat(s_savedPixelFormat);
}

engine::Sprite* KXTextureCache::encodedSprite(const std::string& path) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // A texture already stored under this path is reused, which skips both the file read and the
    // deciphering.
    engine::Texture2D* texture = textures->textureForKey(path);
    if (!texture) {
        std::vector<unsigned char> image = decipherSpriteData(engine::FileUtils::getInstance()->getDataFromFile(path));
        if (image.empty()) return nullptr;
        texture = textures->addImageData(image.data(), image.size(), path);
    }
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

std::vector<unsigned char> KXTextureCache::decipherSpriteData(const std::vector<unsigned char>& data) {
    // Without padding the result carries no sign of a wrong key: data of a valid length deciphers
    // to bytes of the same length, and the image decoder is what rejects them.
    return transcode(data, false);
}

std::vector<unsigned char> KXTextureCache::encipherSpriteData(const std::vector<unsigned char>& data) {
    std::vector<unsigned char> blocks = data;
    // Rounds the size up to whole blocks: 20 bytes become (20 + 15) / 16 * 16 = 32, and 32 stay
    // 32. The zeros remain after deciphering, so an image may be followed by up to 15 of them.
    blocks.resize((data.size() + kCipherBlock - 1) / kCipherBlock * kCipherBlock, 0);
    return transcode(blocks, true);
}

void KXTextureCache::setDefault16Bit(bool use16Bit) {
    engine::Texture2D::setDefaultAlphaPixelFormat(use16Bit ? engine::PixelFormat::RGBA4444
                                                           : engine::PixelFormat::RGBA8888);
}

bool KXTextureCache::isDefault16Bit() {
    return engine::Texture2D::defaultAlphaPixelFormat() == engine::PixelFormat::RGBA4444;
}

// The old state is read in the initialiser, before the body changes it. Each object remembers its
// own, so nested scopes unwind correctly when they end in reverse order.
KXTextureFormatReplacer::KXTextureFormatReplacer(bool use16Bit) : m_was16Bit(KXTextureCache::isDefault16Bit()) {
    KXTextureCache::setDefault16Bit(use16Bit);
}

KXTextureFormatReplacer::~KXTextureFormatReplacer() {
    KXTextureCache::setDefault16Bit(m_was16Bit);
}
