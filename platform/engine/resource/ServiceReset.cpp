/*
 * Tears the services down one by one, with the sprite frames going before the texture cache
 * because frames hold references to textures, then puts process-wide settings back to their
 * defaults.
 */
#include "engine/resource/ServiceReset.h"

#include "engine/file/FileUtils.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/RenderTexture.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"

namespace engine {

void destroyServiceSingletons() {
    NotificationCenter::destroyInstance();
    UserDefault::destroyInstance();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    // The provider is a static beside the instance, so destroying the cache leaves it set and it
    // is cleared separately.
    SpriteFrameCache::setMissingFrameProvider(nullptr);
    TextureCache::destroyInstance();
    ShaderCache::destroyInstance();
    FileUtils::destroyInstance();
    Image::clearVirtualImages();
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    GLProgram::setCompileFailure(false);
    GLProgram::setLinkFailure(false);
    RenderTexture::setCreationFailure(false);
}

}  // namespace engine
