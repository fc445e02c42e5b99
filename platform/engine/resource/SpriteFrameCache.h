#pragma once

#include <map>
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
    // Null when absent (quietly: callers probe names).
    SpriteFrame* spriteFrameByName(const std::string& name) const;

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
