#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "story/KXStoryTag.h"

namespace engine {
class Texture2D;
}  // namespace engine

// What a story tag acts on: it keeps the attributes it understands and applies those of each tag it is given.
class KXStoryTagResponder : public engine::Ref {
public:
    void registerAttribCallback(const std::string& name, KXStoryTag::Handler handler);
    // The handler of the responder's tag.
    void processTag(const std::string& tagText);
    virtual bool isAnimating() { return false; }

protected:
    // Scripts may come from downloads: an image name is a name in the search paths, never a path of its own.
    static bool isImageName(const std::string& name);
    // The first of the names the texture cache loads, null when none does; every name is tried as it stands
    // or with the suffix added when it does not hold it already.
    static engine::Texture2D* loadFirst(const std::string& name, std::initializer_list<const char*> suffixes,
                                        std::string* lastTried = nullptr);

private:
    KXStoryTagTable m_attributes;
};
