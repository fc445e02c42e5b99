/*
 * Keeps sprite frames by name and remembers which names came from which sheet. Loading resolves
 * the sheet to a full path, reads its property list, obtains a texture and hands both to
 * addFrames, which fills the two maps. The cache holds one reference for each name in m_frames.
 * Removing a frame by name also forgets the sheets that list it, so a later load reads them again
 * instead of taking them for complete.
 */
#include "engine/resource/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* s_instance = nullptr;
SpriteFrameCache::MissingFrameProvider s_missingFrameProvider;

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// For "ui/hud.plist", a metadata name "hud_a.png" gives "ui/hud_a.png"; without one the extension
// is swapped, giving "ui/hud.png".
std::string textureFileOf(const std::string& sheet, const Dictionary& contents) {
    if (auto* metadata = dynamic_cast<Dictionary*>(contents.objectForKey("metadata"))) {
        std::string file = metadata->valueForKey("textureFileName")->text();
        if (!file.empty()) return directoryOf(sheet) + file;
    }
    std::size_t dot = sheet.rfind('.');
    return (dot == std::string::npos ? sheet : sheet.substr(0, dot)) + ".png";
}

}  // namespace

void SpriteFrameCache::setMissingFrameProvider(MissingFrameProvider provider) {
    s_missingFrameProvider = std::move(provider);
}

// The provider answers in points. The texture is autoreleased and survives through the reference
// the new frame takes.
SpriteFrame* SpriteFrameCache::makeStandInFrame(const std::string& name) {
    if (!s_missingFrameProvider) return nullptr;
    std::optional<Size> size = s_missingFrameProvider(name);
    if (!size || size->width <= 0 || size->height <= 0) return nullptr;
    const float scale = Texture2D::contentScaleFactor();
    auto* texture = static_cast<Texture2D*>((new Texture2D())->autorelease());
    // Rounded up so that the frame's rect fits inside the texture: a width of 10.25 at scale 1
    // needs 11 pixels.
    texture->initWithSize(static_cast<int>(std::ceil(size->width * scale)),
                          static_cast<int>(std::ceil(size->height * scale)), PixelFormat::RGBA8888);
    return SpriteFrame::create(texture, Rect(Point::ZERO, *size));
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// The full path is the key, so different spellings that resolve to the same file count as one
// sheet.
std::string SpriteFrameCache::sheetKey(const std::string& sheet) const {
    return FileUtils::getInstance()->fullPathForFilename(sheet);
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheet) const {
    return m_sheets.count(sheetKey(sheet)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    if (isSheetLoaded(sheet)) return true;
    Dictionary* contents = PropertyList::dictionaryFromFile(sheet);
    if (!contents) return false;
    // The property list has to be read first, since it may name the image; a sheet that does not
    // parse loads no texture.
    return addFrames(sheetKey(sheet), *contents,
                     TextureCache::getInstance()->addImage(textureFileOf(sheet, *contents)));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFile) {
    if (isSheetLoaded(sheet)) return true;
    Dictionary* contents = PropertyList::dictionaryFromFile(sheet);
    return contents && addFrames(sheetKey(sheet), *contents, TextureCache::getInstance()->addImage(textureFile));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture) {
    if (isSheetLoaded(sheet)) return true;
    Dictionary* contents = PropertyList::dictionaryFromFile(sheet);
    return contents && addFrames(sheetKey(sheet), *contents, texture);
}

// Callers have already checked that the sheet is not loaded. An entry that is not a dictionary is
// skipped and does not fail the sheet.
bool SpriteFrameCache::addFrames(const std::string& key, const Dictionary& sheet, Texture2D* texture) {
    auto* frames = dynamic_cast<Dictionary*>(sheet.objectForKey("frames"));
    if (!texture || !frames) {
        Log::debug("SpriteFrameCache: %s has no %s", key.c_str(), texture ? "frames" : "image");
        return false;
    }
    // The sheet is entered only after the checks above, so a failed load is not remembered and can
    // be tried again.
    std::vector<std::string>& names = m_sheets[key];
    for (const auto& [name, value] : frames->entries()) {
        auto* frame = dynamic_cast<Dictionary*>(value);
        if (!frame) continue;
        Rect rect = PropertyList::rectFromString(frame->valueForKey("frame")->text());
        Size sourceSize = PropertyList::sizeFromString(frame->valueForKey("sourceSize")->text());
        // A missing or unusable untrimmed size falls back to the rect's own, as for a frame that
        // was not trimmed.
        if (sourceSize.width <= 0 || sourceSize.height <= 0) sourceSize = rect.size;
        addSpriteFrame(SpriteFrame::createWithPixels(
                           texture, rect, boolFromValue(frame->objectForKey("rotated")),
                           PropertyList::pointFromString(frame->valueForKey("offset")->text()), sourceSize),
                       name);
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old frame is released: adding the same frame again under its name takes
    // its count from 1 to 2 and back to 1, where the other order would destroy it.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it != m_frames.end()) return it->second;
    SpriteFrame* standIn = makeStandInFrame(name);
    addSpriteFrame(standIn, name);
    return standIn;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    auto it = m_sheets.find(sheetKey(sheet));
    if (it == m_sheets.end()) return;
    // The names are moved out and the entry erased before the loop, because each removal runs
    // forgetSheetsOf, which could otherwise erase the very list being walked.
    std::vector<std::string> names = std::move(it->second);
    m_sheets.erase(it);
    for (const std::string& name : names) removeSpriteFrameByName(name);
}

// Only the record of loading goes; the other frames of such a sheet stay in the cache. A name
// listed by two sheets makes both count as not loaded.
void SpriteFrameCache::forgetSheetsOf(const std::string& frameName) {
    for (auto it = m_sheets.begin(); it != m_sheets.end();) {
        const auto& names = it->second;
        if (std::find(names.begin(), names.end(), frameName) != names.end()) {
            it = m_sheets.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
    forgetSheetsOf(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& [name, frame] : m_frames) {
        // A count of 1 is the cache's own reference. Names are collected first, since removing
        // inside this loop would invalidate its iterator.
        if (frame->retainCount() == 1) unused.push_back(name);
    }
    for (const std::string& name : unused) removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Frames still retained elsewhere live on after this; the cache only gives up its own
    // references.
    for (auto& entry : m_frames) entry.second->release();
    m_frames.clear();
    m_sheets.clear();
}

}  // namespace engine
