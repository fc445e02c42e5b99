/*
 * Passes a tag's text to the attribute handlers registered by name, and loads textures by trying a
 * name with several suffixes.
 */
#include "story/KXStoryTagResponder.h"

#include "engine/resource/TextureCache.h"
#include "story/KXStoryReader.h"

void KXStoryTagResponder::registerAttribCallback(const std::string& name, KXStoryTag::Handler handler) {
    m_attributes.emplace(name, std::move(handler));
}

void KXStoryTagResponder::processTag(const std::string& tagText) {
    KXStoryReader::parseAttribute(tagText, m_attributes);
}

bool KXStoryTagResponder::isImageName(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

engine::Texture2D* KXStoryTagResponder::loadFirst(const std::string& name, std::initializer_list<const char*> suffixes,
                                                  std::string* lastTried) {
    // With suffixes ".png" and ".jpg", "hero" is tried as hero.png, then hero.jpg. lastTried ends
    // as the name that loaded, or as the last one that failed.
    for (const char* suffix : suffixes) {
        const std::string candidate = name.find(suffix) == std::string::npos ? name + suffix : name;
        if (lastTried) *lastTried = candidate;
        if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(candidate)) return texture;
    }
    return nullptr;
}
