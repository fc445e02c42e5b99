#include "engine/resource/AnimationCache.h"

#include "engine/base/Log.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/SpriteFrameCache.h"

namespace engine {

namespace {

AnimationCache* s_instance = nullptr;

// Resolves one entry of a "frames" array: a plain name lasts one unit, a dictionary may set its
// own delayUnits. An unknown name is logged and gives null, which addAnimationFrame skips, so the
// other frames still load.
AnimationFrame* frameFromEntry(const Ref* entry) {
    std::string name;
    float delayUnits = 1.0f;
    if (auto* text = dynamic_cast<const String*>(entry)) {
        name = text->text();
    } else if (auto* frame = dynamic_cast<const Dictionary*>(entry)) {
        name = frame->valueForKey("spriteframe")->text();
        delayUnits = floatFromValue(frame->objectForKey("delayUnits"), 1.0f);
    }
    SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!spriteFrame) Log::debug("AnimationCache: no frame %s", name.c_str());
    return spriteFrame ? AnimationFrame::create(spriteFrame, delayUnits) : nullptr;
}

}  // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_instance) s_instance = new AnimationCache();
    return s_instance;
}

void AnimationCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

AnimationCache::~AnimationCache() {
    removeAllAnimations();
}

void AnimationCache::removeAllAnimations() {
    for (auto& entry : m_animations) entry.second->release();
    m_animations.clear();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    animation->retain();
    // The retain has to come before this removal: when the same animation is added again under its
    // name, the removal could otherwise release the last reference.
    removeAnimationByName(name);
    m_animations[name] = animation;
}

Animation* AnimationCache::animationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it != m_animations.end()) return it->second;
    SpriteFrame* standIn = SpriteFrameCache::makeStandInFrame(name);
    if (!standIn) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames({standIn}, kStandInDelay);
    addAnimation(animation, name);
    return animation;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    it->second->release();
    m_animations.erase(it);
}

bool AnimationCache::addAnimationsWithFile(const std::string& file) {
    Dictionary* contents = PropertyList::dictionaryFromFile(file);
    auto* animations = contents ? dynamic_cast<Dictionary*>(contents->objectForKey("animations")) : nullptr;
    if (!animations) {
        Log::debug("AnimationCache: %s holds no animations", file.c_str());
        return false;
    }
    // Sheets go first because the definitions below look their frames up at once; a frame that
    // arrived later would be left out of its animation.
    if (auto* properties = dynamic_cast<Dictionary*>(contents->objectForKey("properties"))) {
        if (auto* sheets = dynamic_cast<Array*>(properties->objectForKey("spritesheets"))) {
            for (Ref* sheet : sheets->items()) {
                if (auto* name = dynamic_cast<String*>(sheet)) {
                    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name->text());
                }
            }
        }
    }
    for (const auto& [name, value] : animations->entries()) {
        if (auto* definition = dynamic_cast<Dictionary*>(value)) addAnimationFromDefinition(name, *definition);
    }
    // True says that an "animations" dictionary was found. Entries that are not dictionaries, or
    // that end up without frames, are passed over and don't change the result.
    return true;
}

void AnimationCache::addAnimationFromDefinition(const std::string& name, const Dictionary& definition) {
    auto* frames = dynamic_cast<Array*>(definition.objectForKey("frames"));
    if (!frames) return;
    Animation* animation = Animation::create();
    for (Ref* entry : frames->items()) animation->addAnimationFrame(frameFromEntry(entry));
    // Leaving before addAnimation also means that an animation already cached under this name
    // stays when none of the new frames can be resolved.
    if (animation->getFrames().empty()) return;
    animation->setDelayPerUnit(floatFromValue(definition.objectForKey("delayPerUnit")));
    animation->setLoops(static_cast<unsigned int>(intFromValue(definition.objectForKey("loops"), 1)));
    animation->setRestoreOriginalFrame(boolFromValue(definition.objectForKey("restoreOriginalFrame")));
    addAnimation(animation, name);
}

}  // namespace engine
