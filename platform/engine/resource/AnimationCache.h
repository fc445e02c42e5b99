#pragma once

#include <map>
#include <string>

#include "engine/resource/Animation.h"

namespace engine {

class Dictionary;

// Named frame animations. Files are property lists: "animations" maps a name to a dictionary with
// "delayPerUnit", optional "loops" and "restoreOriginalFrame", and "frames", an array whose entries are a
// frame name or a dictionary with "spriteframe" and optional "delayUnits"; "properties" may list the
// "spritesheets" to load first. Frames must be in the sprite-frame cache; missing ones are left out, and an
// animation left without frames is not added.
class AnimationCache {
public:
    static constexpr float kStandInDelay = 0.1f;

    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null when absent, unless the missing-frame provider (see SpriteFrameCache) stands in: then a one-frame
    // animation of the stand-in frame, kStandInDelay long, kept under that name.
    Animation* animationByName(const std::string& name);
    void removeAnimationByName(const std::string& name);
    // Empties the cache and keeps it: whoever holds the cache keeps a live one.
    void removeAllAnimations();
    // False when the file is missing or malformed.
    bool addAnimationsWithFile(const std::string& file);
    std::size_t count() const { return m_animations.size(); }

private:
    AnimationCache() = default;
    ~AnimationCache();
    void addAnimationFromDefinition(const std::string& name, const Dictionary& definition);

    std::map<std::string, Animation*> m_animations;
};

}  // namespace engine
