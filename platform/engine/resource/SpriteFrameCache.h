#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/resource/SpriteFrame.h"

namespace engine {

class Dictionary;
class Texture2D;

// Named sprite frames, mostly from sheets: property lists with a "frames" dictionary (each frame a "frame"
// rect, "offset", "rotated" and "sourceSize", in pixels) and a "metadata" dictionary naming the sheet's
// image in "textureFileName" (next to the sheet). A sheet that is already loaded is not read again.
class SpriteFrameCache {
public:
    // Off by default. When set, the sprite-frame and animation caches ask it about every name they do not
    // hold; a size in answer makes a stand-in frame of that size (on a texture of its own), which the cache
    // then keeps under that name; nothing in answer leaves the name missing. End-to-end runs (a whole battle
    // with its views) use it to play on small fixtures without the game's art. The provider answers only for
    // names it means to stand in for: callers that probe numbered frames until one is missing rely on that.
    using MissingFrameProvider = std::function<std::optional<Size>(const std::string& name)>;
    static void setMissingFrameProvider(MissingFrameProvider provider);
    // A new stand-in frame for name (autoreleased), or null without a provider or when it declines.
    static SpriteFrame* makeStandInFrame(const std::string& name);

    static SpriteFrameCache* getInstance();
    // Purge: drops every frame; the next getInstance() makes a new, empty cache.
    static void destroyInstance();

    // The sheet's own image (metadata, else the sheet name with ".png"). False when the sheet or its image
    // does not load; true, without reading anything, for a sheet already loaded.
    bool addSpriteFramesWithFile(const std::string& sheet);
    bool addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture);
    bool isSheetLoaded(const std::string& sheet) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent (quietly: callers probe names), unless the missing-frame provider stands in.
    SpriteFrame* spriteFrameByName(const std::string& name);

    void removeSpriteFramesFromFile(const std::string& sheet);
    void removeSpriteFrameByName(const std::string& name);
    // Those only the cache holds; their sheets count as not loaded any more.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    std::size_t frameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::string sheetKey(const std::string& sheet) const;
    bool addFrames(const std::string& key, const Dictionary& sheet, Texture2D* texture);
    void forgetSheetsOf(const std::string& frameName);

    std::map<std::string, SpriteFrame*> m_frames;
    std::map<std::string, std::vector<std::string>> m_sheets;  // loaded sheet -> its frame names
};

}  // namespace engine
