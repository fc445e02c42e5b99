/*
 * Supplies the screens with ready-made pieces: sprites, labels, buttons, frames, animations, and
 * the loading and dropping of sprite sheets. Images mostly go through sprite, which tries the
 * frame cache, then a file, then settles for an empty sprite. Animations are shared through
 * AnimationCache by name, so a name built in one place has to match the one it was stored under.
 * Building sheet names come from getBuildingLoadTextureName and sheetImageGradeOf both when
 * loading and when clearing the caches. Layout is in a 1280 x 720 design space, which getRootScale
 * fits to the window.
 */
#include "shell/KXUtil.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "core/KXAnimationCache.h"
#include "core/KXGameParameter.h"
#include "core/KXGemPrice.h"
#include "core/KXHeroData.h"
#include "core/KXLocalizedString.h"
#include "core/KXLowImageList.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXRootScene.h"
#include "shell/KXScaleSprite.h"

namespace {

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

}  // namespace

void KXUtil::createNotification(const char* name) {
    if (name) engine::NotificationCenter::getInstance()->postNotification(name);
}

void KXUtil::createNotificationUpdateStatus() {
    createNotification(KXUserStatus::kUpdateStatus);
}

float KXUtil::interpolate(int x0, int y0, int x1, int y1, int x) {
    return KXGemPrice::interpolate(x0, y0, x1, y1, x);
}

int KXUtil::calcGemForConstructionTime(int seconds) {
    return KXGemPrice::calcGemForConstructionTime(seconds);
}

int KXUtil::calcGemForHeroRecoveryTime(int seconds) {
    return KXGemPrice::calcGemForHeroRecoveryTime(seconds);
}

void KXUtil::_getGemCostAndRanges(int type, std::vector<int>& costs, std::vector<int>& ranges) {
    KXGemPrice::getGemCostAndRanges(type, costs, ranges);
}

int KXUtil::calcGemForResources(int amount, int type) {
    return KXGemPrice::calcGemForResources(amount, type);
}

namespace {

using engine::Point;
using engine::Rect;
using engine::Size;
using engine::Sprite;

// Null means that no loaded sheet holds the name, which callers take as the cue to try a file or
// to stop.
engine::SpriteFrame* cachedFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

// Images of the 16-bit list load in RGBA4444 whatever the default format is; every other image in the format
// its caller has set.
Sprite* fileSprite(const char* name) {
    // Held in an optional so that the replacer exists just for listed images and lasts until the
    // load has returned.
    std::optional<KXTextureFormatReplacer> format;
    if (KXLowImageList::contain(name)) format.emplace(true);
    return Sprite::create(name);
}

engine::Texture2D* fileTexture(const char* name) {
    std::optional<KXTextureFormatReplacer> format;
    if (KXLowImageList::contain(name)) format.emplace(true);
    return engine::TextureCache::getInstance()->addImage(name);
}

bool isLowMemoryMode() {
    return KXSaveData::sharedData()->isLowMemoryMode();
}

// A building that shares the build count of another type and has no construction-site record of its own is
// drawn from the other type's sheets.
const KXGameParameter::BuildingData* imageSourceOf(const KXGameParameter::BuildingData& building) {
    if (building.ReplaceableTypeId <= 0) return &building;
    KXGameParameter* table = master();
    if (table->getBuildingData(building.TypeId, 0)) return &building;
    // Looked up at the building's own grade; when the other type lacks that grade, the building
    // falls back to its own sheets.
    const KXGameParameter::BuildingData* replacement =
        table->getBuildingData(building.ReplaceableTypeId, building.Grade);
    return replacement ? replacement : &building;
}

// Hero camps share one sheet among three image grades.
int sheetImageGradeOf(const KXGameParameter::BuildingData& building) {
    const int imageGrade = imageSourceOf(building)->ImageGrade;
    // Integer division groups the image grades: 1 to 3 give 1, 4 to 6 give 2, 7 to 9 give 3.
    return KXGameParameter::isHeroCamp(building) ? (imageGrade + 2) / 3 : imageGrade;
}

const char* buildingAnimationKindName(int kind) {
    static const char* const kNames[] = {"city", "attack", "idle"};
    return kind >= 0 && kind < 3 ? kNames[kind] : nullptr;
}

const char* characterAnimationKindName(int kind) {
    // The array position is the kind number: 2 gives "skill". A kind outside 0 to 4 gives null,
    // which makes getCharacterAnimationName leave its output empty.
    static const char* const kNames[] = {"walk", "attack", "skill", "die", "idle"};
    return kind >= 0 && kind < 5 ? kNames[kind] : nullptr;
}

void clearText(char* out, std::size_t size) {
    // Run before the argument checks, so an early return still leaves the caller a terminated
    // string; a null or zero-sized buffer is left alone.
    if (out && size > 0) out[0] = '\0';
}

// Frames "<stem><n><suffix>" from n = 1 up to the first one missing.
std::vector<engine::SpriteFrame*> numberedFrames(const std::string& stem, const char* suffix) {
    std::vector<engine::SpriteFrame*> frames;
    // Stops at the first gap, so frames 1, 2 and 4 give just 1 and 2.
    for (int n = 1;; ++n) {
        engine::SpriteFrame* frame = cachedFrame(stem + std::to_string(n) + suffix);
        if (!frame) return frames;
        frames.push_back(frame);
    }
}

engine::Animation* cachedAnimation(const std::string& name) {
    return engine::AnimationCache::getInstance()->animationByName(name);
}

engine::Animation* cacheAnimation(const std::vector<engine::SpriteFrame*>& frames, float delay,
                                  const std::string& name) {
    // An empty animation is not stored, or later calls would find it and not try again once the
    // sheet is loaded.
    if (frames.empty()) return nullptr;
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    engine::AnimationCache::getInstance()->addAnimation(animation, name);
    return animation;
}

void unloadSheetIfPresent(const std::string& sheet) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(sheet);
    // The removal reads the sheet file to learn its frame names, so a sheet that is not there is
    // passed over.
    if (files->isFileExist(path)) engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(path);
}

std::string sheetName(const std::string& base, int imageGrade) {
    // The returned std::string copies the text before the temporary buffer goes. The pattern, as
    // in "Plants_3.plist", has to match the one in loadTextureCache.
    return KXStringBuffer<128>("%s_%d.plist", base.c_str(), imageGrade).c_str();
}

// A piece of a strip image; the bare sprite when the image is missing so that the strip keeps its layout.
Sprite* stripPiece(const char* file, const Rect& source, const engine::Color3B& colour) {
    Sprite* piece = Sprite::create(file, source);
    if (!piece) piece = Sprite::create();
    piece->setColor(colour);
    return piece;
}

// Suffixes of the battle base and top images by image grade 1 to 9; null where the type has no such image.
struct BattleLayerTable {
    int type;
    const char* suffixes[9];
};

// Grades that share a picture repeat its suffix, so a lookup is a plain index; entry 0 is image
// grade 1.
constexpr BattleLayerTable kBattleBases[] = {
    {9, {"1-3", "1-3", "1-3", "4", "5-6", "5-6", "7-8", "7-8", "9"}},
    {10, {"1-2", "1-2", "3", "4", "5", "6", "7", "8", "9"}},
    {12, {"1-6", "1-6", "1-6", "1-6", "1-6", "1-6", "7-8", "7-8", nullptr}},
    {13, {"1", "2", "3", "4", "5-6", "5-6", "7-8", "7-8", nullptr}},
    {14, {"1-3", "1-3", "1-3", "4", "5", "6", "7", "8", "9"}},
    {27, {"1", "2", "3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

constexpr BattleLayerTable kBattleTops[] = {
    {9, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "7", "8", "9"}},
    {10, {"1", "2", "3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
};

// Finds the type's row, then the suffix for its image grade, and joins type name, layer and suffix
// with underscores: type 13 at image grade 6 gives the suffix "5-6". A missing building, row,
// grade or suffix gives an empty sprite instead of null.
template <std::size_t N>
Sprite* battleLayerSprite(const KXGameParameter::BuildingData* building, const BattleLayerTable (&tables)[N],
                          const char* layer) {
    if (!building) return Sprite::create();
    const int imageGrade = building->ImageGrade;
    for (const BattleLayerTable& table : tables) {
        if (table.type != building->TypeId) continue;
        // The range test must come first, as it guards the array index. A type has one row per
        // table, so there is no point in searching on.
        if (imageGrade < 1 || imageGrade > 9 || !table.suffixes[imageGrade - 1]) break;
        KXTextureFormatReplacer format(isLowMemoryMode());
        return KXUtil::sprite(
            KXStringBuffer<128>("%s_%s_%s.png", building->Type.c_str(), layer, table.suffixes[imageGrade - 1]));
    }
    return Sprite::create();
}

}  // namespace

// --- Sprites and images

Sprite* KXUtil::sprite(const char* name) {
    // A cached frame wins over a file of the same name. Null and unknown names give an empty
    // sprite, which has no size, so a layout that divides by the size must check it first, as
    // createResourceLabel does.
    if (!name) return Sprite::create();
    if (engine::SpriteFrame* frame = cachedFrame(name)) return Sprite::createWithSpriteFrame(frame);
    if (Sprite* fromFile = fileSprite(name)) return fromFile;
    return Sprite::create();
}

bool KXUtil::isExistSprite(const char* name) {
    // A file is probed by creating a sprite from it, so a hit costs an image load.
    return name && (cachedFrame(name) || fileSprite(name));
}

bool KXUtil::replaceSprite(const char* name, Sprite* sprite) {
    if (!sprite || !name) return false;
    engine::SpriteFrame* frame = cachedFrame(name);
    if (!frame) {
        // Reached when no loaded sheet has the image. Nothing has touched the sprite yet, so a
        // failed load leaves the old picture in place.
        engine::Texture2D* texture = fileTexture(name);
        if (!texture) return false;
        frame = engine::SpriteFrame::create(texture, Rect(Point::ZERO, texture->getContentSize()));
    }
    // init() resets the sprite, anchor included, so the anchor is saved here and put back after
    // the new frame is set.
    const Point anchor = sprite->getAnchorPoint();
    sprite->init();
    sprite->setDisplayFrame(frame);
    sprite->setAnchorPoint(anchor);
    return true;
}

void KXUtil::removeTexture(Sprite* sprite) {
    if (sprite) sprite->init();
}

Sprite* KXUtil::spriteWithoutExtension(const char* base) {
    return sprite(getImageName(base).c_str());
}

KXStringBuffer<48> KXUtil::getImageName(const char* base) {
    // Tried in this order, so with both a png and a webp present the png is returned.
    static const char* const kExtensions[] = {"png", "webp", "jpg", "jpeg"};
    if (!base) return KXStringBuffer<48>();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const char* extension : kExtensions) {
        KXStringBuffer<48> name("%s.%s", base, extension);
        // The memory caches come first and spare the file lookup; a name known only from a loaded
        // sheet counts as found.
        if (textures->textureForKey(name.c_str()) || cachedFrame(name.c_str()) || files->isFileExist(name.c_str())) {
            return name;
        }
    }
    return KXStringBuffer<48>();
}

Sprite* KXUtil::getLocalizedImage(const char* name) {
    if (!name) return Sprite::create();
    // The language code is appended directly, so the name brings its own separator: "title_" with
    // the code "en" becomes "title_en.png".
    return sprite(std::string(name) + KXLocalizedString::getCurrentLanguage() + ".png");
}

KXStringBuffer<48> KXUtil::getCharacterImage(int type) {
    const KXGameParameter::CharacterData* unit = master()->getCharacterData(type, 1);
    return unit ? getImageName(unit->Type.c_str()) : KXStringBuffer<48>();
}

Sprite* KXUtil::createCharacterIcon(int type, bool large) {
    // Declared before both loads so that icon and banner are read under the same format.
    KXTextureFormatReplacer format(isLowMemoryMode());
    Sprite* icon = sprite(KXStringBuffer<32>("unit_icon_%d.png", type));
    Sprite* banner = sprite("unit_icon_banner2.png");
    banner->setAnchorPoint(Point(0.0f, 1.0f));
    if (large) {
        banner->setPosition(Point(8.0f, 40.0f));
        banner->setScaleX(1.6f);
    } else {
        banner->setPosition(Point(10.0f, icon->getContentSize().height - 10.0f));
    }
    icon->addChild(banner, 2, 2);
    return icon;
}

Sprite* KXUtil::createCharacterIconWithNumber(int type, int count, int tag, engine::LabelBMFont** label) {
    // Cleared at once so that a failure cannot leave the caller an old pointer. On success the
    // label is a child of the icon, and a caller that holds on to it depends on the icon.
    if (label) *label = nullptr;
    Sprite* icon = createCharacterIcon(type, false);
    if (!icon) return nullptr;
    engine::LabelBMFont* counter = engine::LabelBMFont::create(KXStringBuffer<16>("x%d", count).c_str(), kCounterFont);
    if (!counter) return nullptr;
    counter->setScale(0.6f);
    counter->setAnchorPoint(Point(0.0f, 1.0f));
    counter->setPosition(Point(15.0f, icon->getContentSize().height - 12.0f));
    icon->addChild(counter, 5, tag);
    if (label) *label = counter;
    return icon;
}

const char* KXUtil::getResourceImageName(int type) {
    switch (type) {
        case KXResourceData::kPan:
            return "ether.png";
        case KXResourceData::kCoin:
            return "coin.png";
        case KXResourceData::kGem:
            return "crystal.png";
        case 4:
            return "icon_lottery_point.png";
        case KXResourceData::kElixir:
            return "elixir.png";
        default:
            // Not null, because createResourceLabel reads the first character to see whether there
            // is an icon.
            return "";
    }
}

Sprite* KXUtil::resourceImage(int type) {
    return sprite(getResourceImageName(type));
}

const char* KXUtil::getResourceCapIconName(int type) {
    switch (type) {
        case KXResourceData::kPan:
            return "production_pan.png";
        case KXResourceData::kCoin:
            return "production_coin.png";
        case KXResourceData::kElixir:
            return "production_elixir.png";
        default:
            return "";
    }
}

Sprite* KXUtil::guidCharacter(int face) {
    Sprite* guide = sprite("guid_smile_big.png");
    changeGuidCharacterFace(guide, face);
    return guide;
}

void KXUtil::changeGuidCharacterFace(Sprite* guide, int face) {
    if (!guide) return;
    // Dropped first, so repeated calls do not stack two faces; any face but the surprised one is
    // the bare base image.
    guide->removeChildByTag(kGuidFaceTag);
    if (face != kGuidFaceSurprised) return;
    Sprite* surprised = sprite("guid_face_surprise_.png");
    surprised->setAnchorPoint(Point::ZERO);
    surprised->setPosition(Point::ZERO);
    guide->addChild(surprised, 5, kGuidFaceTag);
}

// --- Labels, frames and buttons

engine::LabelTTF* KXUtil::createLabelWithSize(const std::string& text, float fontSize, const Size& dimensions,
                                              engine::TextAlignment alignment, bool shadow, bool outline) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, kGameFont, fontSize, dimensions, alignment);
    if (!label) return nullptr;
    // The shadow wins: with both flags set no outline is drawn.
    if (shadow) {
        addShadowToLabel(label);
    } else if (outline) {
        addOutline(label, engine::Color3B::BLACK);
    }
    return label;
}

engine::LabelTTF* KXUtil::createLabel(const std::string& text, float fontSize, bool shadow, bool outline) {
    return createLabelWithSize(text, fontSize, Size::ZERO, engine::TextAlignment::Center, shadow, outline);
}

void KXUtil::addShadowToLabel(engine::LabelTTF* label) {
    if (label) label->enableShadow(Size(1.0f, -1.0f), 0.8f, 0.5f);
}

void KXUtil::addOutline(engine::LabelTTF* label, const engine::Color3B& colour) {
    if (label) label->enableStroke(colour, 1.0f);
}

Sprite* KXUtil::createResourceLabel(int amount, float fontSize, int type, const engine::Color3B& colour) {
    Sprite* holder = Sprite::create();
    holder->setAnchorPoint(Point(0.5f, 0.5f));
    // A negative amount gives a bare holder without a label, in which updateResourceLabel later
    // finds nothing to change.
    if (amount < 0) return holder;
    engine::LabelTTF* label = createLabel(KXStringBuffer<16>("%d", amount).c_str(), fontSize, true);
    label->setColor(colour);
    const int width = static_cast<int>(label->getContentSize().width);
    const int height = static_cast<int>(label->getContentSize().height);
    int total = width;
    const char* iconName = getResourceImageName(type);
    if (*iconName) {
        Sprite* icon = sprite(iconName);
        const Size iconSize = icon->getContentSize();
        // An icon missing from the package has no height to scale by; the amount then stands alone.
        if (iconSize.height > 0.0f) {
            float scale = (height + 5) / iconSize.height;
            // The icon is made 5 points taller than the text but is not scaled below half. With
            // text 43 points high, an icon 60 high gets 0.8, while one 120 high would get 0.4 and
            // takes 0.5.
            if (!(scale > 0.5f)) scale = 0.5f;
            icon->setScale(scale);
            icon->setAnchorPoint(Point(0.0f, 0.5f));
            icon->setPosition(Point(0.0f, static_cast<float>(height / 2)));
            holder->addChild(icon);
            total = static_cast<int>(width + iconSize.width * scale);
        }
    }
    label->setAnchorPoint(Point(1.0f, 0.5f));
    label->setPosition(Point(static_cast<float>(total + 2), static_cast<float>(height / 2)));
    holder->addChild(label, 0, kResourceLabelTag);
    holder->setContentSize(Size(static_cast<float>(total), static_cast<float>(height)));
    return holder;
}

void KXUtil::updateResourceLabel(engine::Node* resourceLabel, int amount) {
    if (!resourceLabel) return;
    if (auto* label = dynamic_cast<engine::LabelTTF*>(resourceLabel->getChildByTag(kResourceLabelTag))) {
        // The label's right edge is fixed, so a longer amount grows towards the icon; the holder's
        // size stays that of the first amount.
        label->setString(KXStringBuffer<16>("%d", amount).c_str());
    }
}

engine::MenuItemSprite* KXUtil::menuItemImage(const char* image, engine::Ref* target,
                                              engine::SEL_MenuHandler selector) {
    Sprite* normal = sprite(image);
    Sprite* selected = sprite(image);
    selected->setScale(1.05f);
    Sprite* disabled = sprite(image);
    disabled->setColor(engine::Color3B{166, 166, 166});
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, disabled, target, selector);
    // Placed after the item has laid out its images, which puts each at its origin.
    const Size size = selected->getContentSize();
    // The pressed image grows from its lower left corner, so it moves back by half the growth: at
    // 200 x 80 it becomes 210 x 84 and shifts by (-5, -2), which centres it on the button.
    selected->setPosition(Point(-0.025f * size.width, -0.025f * size.height));
    return item;
}

engine::MenuItemSprite* KXUtil::createGemMenu(int gems, engine::Ref* target, engine::SEL_MenuHandler selector,
                                              const char* caption) {
    engine::MenuItemSprite* item = menuItemImage("button_green.png", target, selector);
    updateGemMenu(item, gems, caption);
    return item;
}

void KXUtil::updateGemMenu(engine::Node* item, int gems, const char* caption) {
    if (!item) return;
    // A fresh holder is measured for the new number, which keeps icon and amount centred together.
    Sprite* price = createResourceLabel(gems, 40.0f, KXResourceData::kGem, engine::Color3B::WHITE);
    if (caption) {
        price->setPosition(calcPositionInNode(item, 0.5f, 0.3f));
        if (auto* existing = dynamic_cast<engine::LabelTTF*>(item->getChildByTag(kGemCaptionTag))) {
            existing->setString(caption);
        } else {
            engine::LabelTTF* label = createLabel(caption, 32.0f);
            label->setPosition(calcPositionInNode(item, 0.5f, 0.7f));
            item->addChild(label, 1, kGemCaptionTag);
        }
    } else {
        price->setPosition(calcPositionInNode(item, 0.5f));
    }
    // The old price goes before the new one comes, or two children would share the tag and both be
    // drawn.
    item->removeChildByTag(kGemPriceTag);
    item->addChild(price, 1, kGemPriceTag);
}

engine::Node* KXUtil::createFrame(const Size& size, float margin, bool window) {
    // The margin counts on both sides: 300 x 200 with a margin of 2 makes 304 x 204.
    const Size whole(size.width + 2.0f * margin, size.height + 2.0f * margin);
    engine::Node* frame = nullptr;
    if (window) {
        frame = KXScaleSprite::createWithSize(whole);
    } else if (engine::Scale9Sprite* plain =
                   engine::Scale9Sprite::create("defaultFrame.png", Rect(0, 0, 32, 32), Rect(11, 11, 7, 7))) {
        plain->setPreferredSize(whole);
        frame = plain;
    }
    // A frame image missing from the package leaves an invisible frame of the right size, not a hole in the
    // screen's node tree.
    if (!frame) {
        frame = engine::Node::create();
        frame->setAnchorPoint(Point(0.5f, 0.5f));
        frame->setContentSize(whole);
    }
    return frame;
}

void KXUtil::scrollToTop(engine::ScrollView* view) {
    if (view == nullptr) return;
    // The offset places the container's lower edge: a view 400 high over content 1000 high needs
    // -600 to show the top. Shorter content gets a positive offset and still hangs from the top.
    view->setContentOffset(
        engine::Point(0.0f, view->getViewSize().height - view->getContainer()->getContentSize().height));
}

engine::Node* KXUtil::createTableFrame(engine::ScrollView* tableView) {
    if (!tableView) return nullptr;
    engine::Node* frame = createFrame(tableView->getViewSize(), 2.0f, false);
    frame->setAnchorPoint(Point::ZERO);
    // The shift equals the margin given above, so both must change together. The position is in
    // the space of the table's parent, which is where the caller has to add the frame.
    frame->setPosition(tableView->getPosition() - Point(2.0f, 2.0f));
    return frame;
}

engine::Node* KXUtil::makeCountIcon(engine::Node* label, const engine::Color3B& colour) {
    const float labelWidth = label ? label->getContentSize().width : 0.0f;
    // Never narrower than it is high: a label 15 wide gives 32, one 40 wide gives 50.
    engine::Node* icon = createFrame(Size(std::max(32.0f, labelWidth + 10.0f), 32.0f), 0.0f, true);
    icon->setColor(colour);
    if (label) {
        label->setPosition(calcPositionInNode(icon, 0.5f));
        icon->addChild(label);
    }
    return icon;
}

KXNumberAtlas* KXUtil::createAtlasNumLabel(const char* text) {
    KXNumberAtlas* label = KXNumberAtlas::create();
    if (label) label->setString(text ? text : "");
    return label;
}

engine::Node* KXUtil::createPlaneLine(float width, const engine::Color3B& colour) {
    engine::Node* line = engine::Node::create();
    // The three pieces take 32 points unstretched; a shorter line comes back as an empty node.
    if (width < 32.0f) return line;
    constexpr float kMiddleY = 5.5f;
    Sprite* left = stripPiece("line.png", Rect(0, 0, 8, 11), colour);
    left->setPosition(Point(4.0f, kMiddleY));
    Sprite* middle = stripPiece("line.png", Rect(8, 0, 16, 11), colour);
    middle->setPosition(Point(width / 2.0f, kMiddleY));
    // Fills what the two 8-point ends leave: at width 160 the factor is 9, and the middle covers 8
    // to 152.
    middle->setScaleX((width - 16.0f) / 16.0f);
    Sprite* right = stripPiece("line.png", Rect(24, 0, 8, 11), colour);
    right->setPosition(Point(width - 4.0f, kMiddleY));
    line->addChild(left);
    line->addChild(middle);
    line->addChild(right);
    line->setContentSize(Size(width, 11.0f));
    return line;
}

engine::LabelTTF* KXUtil::addGradeStar(engine::Node* node, int grade) {
    if (!node) return nullptr;
    constexpr int kRows = 5;
    int rows[kRows] = {};
    // Deals the stars out over five rows in turn: grade 7 gives rows 0 and 1 two stars and the
    // others one. Grade 0 leaves the text empty, yet a label is still added and returned.
    for (int star = 0; star < grade; ++star) ++rows[star % kRows];
    std::string text;
    for (int row = kRows - 1; row >= 0; --row) {
        for (int star = 0; star < rows[row]; ++star) text += "\u2605";
        // Rows fill from 0 upwards, so each filled row is followed by another until row 0, which
        // gets no line break. Testing row before the index keeps it from becoming -1.
        if (rows[row] > 0 && row > 0 && rows[row - 1] > 0) text += "\n";
    }
    engine::LabelTTF* label = createLabelWithSize(text, 20.0f, Size::ZERO, engine::TextAlignment::Left);
    label->setAnchorPoint(Point::ZERO);
    label->setPosition(Point(15.0f, 25.0f));
    node->addChild(label, 5);
    return label;
}

engine::LayerColor* KXUtil::createGrayoutLayer() {
    const Size full = calcFullScreenSize();
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 90}, full.width, full.height);
    layer->setScale(10.0f);
    // Without this the layer would be placed by its corner, and (640, 360) would not be its
    // centre.
    layer->ignoreAnchorPointForPosition(false);
    layer->setAnchorPoint(Point(0.5f, 0.5f));
    layer->setPosition(Point(640.0f, 360.0f));
    return layer;
}

Point KXUtil::calcPositionInNode(const engine::Node* node, float fx, float fy) {
    if (!node) return Point::ZERO;
    // Uses the unscaled content size, the space in which children are placed: (0.5, 0.3) of a 200
    // x 100 node is (100, 30).
    const Size& size = node->getContentSize();
    return Point(fx * size.width, fy * size.height);
}

Point KXUtil::calcPositionInNode(const engine::Node* node, float f) {
    return calcPositionInNode(node, f, f);
}

// --- Animations and effects

engine::Animation* KXUtil::createFrameAnimationCache(const char* prefix, const char* name, float delay) {
    if (!prefix || !name) return nullptr;
    // An animation already stored under the name wins, so the delay counts only when the animation
    // is first made.
    if (engine::Animation* cached = cachedAnimation(name)) return cached;
    return cacheAnimation(numberedFrames(prefix, ".png"), delay, name);
}

engine::Animate* KXUtil::frameActionOnce(const char* name) {
    // Builds no animation: one of the create functions has to have stored it before, else the
    // result is null.
    engine::Animation* animation = name ? cachedAnimation(name) : nullptr;
    return animation ? engine::Animate::create(animation) : nullptr;
}

engine::RepeatForever* KXUtil::frameActionForever(const char* name) {
    engine::Animate* once = frameActionOnce(name);
    return once ? engine::RepeatForever::create(once) : nullptr;
}

Sprite* KXUtil::spriteAnimation(const char* name) {
    engine::RepeatForever* action = frameActionForever(name);
    if (!action) return sprite(name);
    Sprite* animated = Sprite::create();
    animated->runAction(action);
    return animated;
}

Sprite* KXUtil::createEffectAnimation(const char* prefix, const char* name, engine::FiniteTimeAction* callback,
                                      bool removeAtEnd, float delay) {
    if (!prefix || !name) return nullptr;
    // Prefix "hourglass" and name "anim" make the key "hourglass_anim", the sheet
    // "hourglass_anim.plist" and the first frame "hourglass_anim_1.png".
    const std::string key = std::string(prefix) + "_" + name;
    engine::Animation* animation = cachedAnimation(key);
    if (!animation) {
        if (!cachedFrame(key + "_1.png")) {
            KXTextureCache::checkSpriteFrameCache(key + ".plist", key + ".png", false);
        }
        animation = cacheAnimation(numberedFrames(key + "_", ".png"), delay, key);
        if (!animation) return nullptr;
    }
    const std::vector<engine::AnimationFrame*>& frames = animation->getFrames();
    if (frames.empty()) return nullptr;
    Sprite* effect = Sprite::create();
    // No frame shows until the action runs, so the size is taken from the middle frame, index 3 of
    // 7, and callers can lay out the effect at once.
    effect->setContentSize(frames[frames.size() / 2]->getSpriteFrame()->getOriginalSize());
    // The callback is placed before the removal, so it runs while the effect is still in the tree.
    std::vector<engine::FiniteTimeAction*> steps = {engine::Animate::create(animation)};
    if (callback) steps.push_back(callback);
    if (removeAtEnd) steps.push_back(engine::RemoveSelf::create());
    effect->runAction(engine::Sequence::create(steps));
    return effect;
}

engine::Animate* KXUtil::createEffectBomb() {
    createFrameAnimationCache("effect_bomb_", "effect_bomb", 0.1f);
    return frameActionOnce("effect_bomb");
}

Sprite* KXUtil::createLoadingAnimation() {
    constexpr const char* kName = "hourglass_anim";
    // Called for the stored animation alone; the sprite it returns is dropped. kName has to equal
    // the key that prefix and name form there.
    if (!cachedAnimation(kName)) createEffectAnimation("hourglass", "anim", nullptr, false, 0.25f);
    Sprite* hourglass = Sprite::create();
    if (engine::RepeatForever* action = frameActionForever(kName)) hourglass->runAction(action);
    return hourglass;
}

Sprite* KXUtil::createUpGradEffect() {
    Sprite* effect = sprite("no_building_1.png");
    effect->setScale(0.6f);
    engine::Sequence* pulse = engine::Sequence::create({engine::EaseIn::create(engine::FadeIn::create(0.5f), 0.7f),
                                                        engine::EaseOut::create(engine::FadeOut::create(0.5f), 0.7f)});
    effect->runAction(engine::RepeatForever::create(pulse));
    return effect;
}

Sprite* KXUtil::createHealingEffect(engine::FiniteTimeAction* callback, bool removeAtEnd) {
    (void)callback;
    (void)removeAtEnd;
    return nullptr;
}

engine::FiniteTimeAction* KXUtil::createRemoveFromParentAction(engine::Node* node) {
    // A do-nothing action instead of null, so that callers can put the result into a sequence
    // unchecked.
    if (!node) return engine::CallFunc::create([] {});
    // Held until the action goes, so a node released by its screen before the action runs is never touched.
    node->retain();
    // The deleter gives back the one retain above when the last copy of the lambda goes, however
    // often the action copies it.
    std::shared_ptr<engine::Node> held(node, [](engine::Node* n) { n->release(); });
    return engine::CallFunc::create([held] { held->removeFromParent(); });
}

void KXUtil::checkSpriteFrameCacheOfBattleMenu() {
    // These frames are "destruct1.png" onwards, while the next set has an underscore before the
    // number. Their sheets must be loaded by now, or nothing is stored.
    createFrameAnimationCache("destruct", "destruct_building", 0.075f);
    createFrameAnimationCache("tap_effect_", "unit_tap", 0.1f);
}

void KXUtil::numberAction(int from, int to, float duration, engine::LabelBMFont* label, int tag) {
    if (!label) return;
    KXActionLabelBMFCountDown* action = KXActionLabelBMFCountDown::createWithLabelBMF(label, from, to, duration);
    action->setTag(tag);
    label->runAction(action);
}

engine::LabelBMFont* KXUtil::createNumberLabelWithAction(int from, int to, float duration) {
    engine::LabelBMFont* label = engine::LabelBMFont::create(KXStringBuffer<16>("%d %%", from).c_str(), kCounterFont);
    if (!label) return nullptr;
    label->runAction(KXActionLabelBMFCountDown::createWithLabelBMF(label, from, to, duration));
    return label;
}

// --- Building and unit images, caches

std::string KXUtil::getBuildingLoadTextureName(const KXGameParameter::BuildingData* building, bool city) {
    if (!building) return std::string();
    // Grouped types share one sheet name with or without city, so the flag counts only past this
    // switch and the decoration test.
    switch (building->TypeId) {
        case 3:
        case 5:
            return "Plants";
        case 4:
        case 6:
            return "Storages";
        case 17:
        case 18:
        case 19:
            return "Traps";
        default:
            break;
    }
    if (building->IsDecoration) return "Decos";
    const std::string& base = imageSourceOf(*building)->Type;
    return city ? base + "_city" : base;
}

bool KXUtil::loadTextureCache(const KXGameParameter::BuildingData* building, bool city, bool lowMemory) {
    if (!building) return false;
    // Building type 3, drawn from its own sheets at image grade 4, asks for "Plants_4";
    // removeBulildingCaches derives the same name to drop it.
    return loadTextureCache(getBuildingLoadTextureName(building, city).c_str(), sheetImageGradeOf(*building),
                            lowMemory);
}

bool KXUtil::loadTextureCache(const char* base, int imageGrade, bool lowMemory) {
    if (!base) return false;
    return KXTextureCache::checkSpriteFrameCache(KXStringBuffer<128>("%s_%d.plist", base, imageGrade).c_str(),
                                                 KXStringBuffer<128>("%s_%d.png", base, imageGrade).c_str(), lowMemory);
}

void KXUtil::getBuildingSpriteName(const KXGameParameter::BuildingData* building, int grade, int a, int b, char* out,
                                   std::size_t size) {
    clearText(out, size);
    if (!building || !out || size == 0) return;
    // Built stages are named by type and grade, the type name followed by, say, "_3_city_1_2.png".
    // Grade 0 and below depends on the footprint alone: "Level_0_3x3.png" for 3 by 3. A name
    // longer than the buffer is cut to fit.
    if (grade > 0) {
        std::snprintf(out, size, "%s_%d_city_%d_%d.png", building->Type.c_str(), grade, a, b);
    } else {
        std::snprintf(out, size, "Level_0_%dx%d.png", building->Width, building->Height);
    }
}

void KXUtil::getBuildingAnimationName(const KXGameParameter::BuildingData* building, int grade, int n, char* out,
                                      std::size_t size) {
    clearText(out, size);
    if (!building || !out || size == 0) return;
    std::snprintf(out, size, "%s_%d_city_%d", building->Type.c_str(), grade, n);
}

engine::Animation* KXUtil::createBuildingAnimation(int type, int grade, int kind, int n) {
    const KXGameParameter::BuildingData* building = master()->getBuildingData(type, grade);
    const char* kindName = buildingAnimationKindName(kind);
    if (!building || !kindName) return nullptr;
    // Uses ImageGrade, while the creation below takes the plain grade; the name must be the one
    // under which the animation gets stored.
    const std::string name = KXAnimationCache::animationName(building->Type, building->ImageGrade, kindName, n);
    if (engine::Animation* animation = cachedAnimation(name)) return animation;
    KXAnimationCache::createBuildingAnimationCache(type, grade, kind, n);
    return cachedAnimation(name);
}

void KXUtil::getCharacterAnimationName(const char* name, int grade, int n, int kind, char* out, std::size_t size) {
    clearText(out, size);
    const char* kindName = characterAnimationKindName(kind);
    if (!name || !kindName || !out || size == 0) return;
    std::snprintf(out, size, "%s_%d_%s_%d", name, grade, kindName, n);
}

void KXUtil::getCharacterAnimationName(const KXGameParameter::CharacterData* unit, int grade, int n, int kind,
                                       char* out, std::size_t size) {
    if (!unit) {
        clearText(out, size);
        return;
    }
    getCharacterAnimationName(unit->Type.c_str(), grade, n, kind, out, size);
}

Sprite* KXUtil::createBattleBuildingBase(const KXGameParameter::BuildingData* building) {
    return battleLayerSprite(building, kBattleBases, "base");
}

Sprite* KXUtil::createBattleBuildingTop(const KXGameParameter::BuildingData* building) {
    return battleLayerSprite(building, kBattleTops, "top");
}

void KXUtil::removeBulildingCaches() {
    // Drops every stored animation, not just those of buildings. Animations refer to sprite
    // frames, so they go before the sheets.
    engine::AnimationCache::getInstance()->removeAllAnimations();
    KXGameParameter* table = master();
    for (int type = 0; type < 30; ++type) {
        for (int grade = 1; grade < 20; ++grade) {
            const KXGameParameter::BuildingData* building = table->getBuildingData(type, grade);
            // Grades are taken as gapless, so the first missing one ends the type. The bounds are
            // fixed here: types from 30 and grades from 20 on are not visited.
            if (!building) break;
            const int imageGrade = sheetImageGradeOf(*building);
            const std::string plain = sheetName(getBuildingLoadTextureName(building, false), imageGrade);
            const std::string city = sheetName(getBuildingLoadTextureName(building, true), imageGrade);
            unloadSheetIfPresent(plain);
            // Grouped types and decorations give one name for both, which needs a single unload.
            if (city != plain) unloadSheetIfPresent(city);
        }
    }
    for (int type = 0; type < 14; ++type) {
        for (int grade = 1; grade < 20; ++grade) {
            const KXGameParameter::CharacterData* unit = table->getCharacterData(type, grade);
            if (!unit) break;
            unloadSheetIfPresent(sheetName(unit->Type, unit->ImageGrade));
        }
    }
}

void KXUtil::removeSpriteFrameCacheOfBattleMenu() {
    // Takes all stored animations with it, so those made by checkSpriteFrameCacheOfBattleMenu must
    // be created again before their next use.
    removeBulildingCaches();
}

void KXUtil::removeHeroCache(const KXHeroData* hero, bool withCamp) {
    if (!hero) return;
    unloadSheetIfPresent(sheetName(hero->Name, hero->Image));
    if (!withCamp) return;
    if (const KXGameParameter::BuildingData* camp = master()->getBuildingData(hero->HeroCampId, 1)) {
        unloadSheetIfPresent(sheetName(camp->Type, camp->ImageGrade));
    }
}

// --- Geometry and scene

float KXUtil::getRootScale(float* offsetX, float* offsetY) {
    engine::Director* director = engine::Director::getInstance();
    // Every call also resets the director's content scale, so the window is measured with a factor
    // of 1.
    director->setContentScaleFactor(1.0f);
    const Size window = director->getWinSizeInPixels();
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    float scale = window.width / 1280.0f;
    float x = 0.0f;
    float y = 0.0f;
    // Compares the aspect ratios in whole numbers, free of rounding. 2400 x 1080 is wider than the
    // design: scale 1.5, x 240. 1024 x 768 is taller: scale 0.8, y 96. An exact match leaves both
    // offsets 0.
    if (height * 1280 < width * 720) {
        scale = window.height / 720.0f;
        x = (width - static_cast<float>(height * 1280) / 720.0f) / 2.0f;
    } else if (height * 1280 > width * 720) {
        y = (height - static_cast<float>(width * 720) / 1280.0f) / 2.0f;
    }
    // The offsets are window pixels; divide them by the scale for design points. Either pointer
    // may be null, and verticalOffset passes null for x.
    if (offsetX) *offsetX = x;
    if (offsetY) *offsetY = y;
    return scale;
}

Size KXUtil::calcFullScreenSize() {
    return Size(16384.0f, 16384.0f);
}

KXRootScene* KXUtil::getRootScene() {
    // Null while another kind of scene is running, or none, so callers have to check.
    return dynamic_cast<KXRootScene*>(engine::Director::getInstance()->getRunningScene());
}

// --- Companions

Sprite* KXUnitUtil::createUnitSprite(const char* imageName, int grade) {
    if (!imageName) return Sprite::create();
    KXTextureFormatReplacer format(isLowMemoryMode());
    // The first walk frame: the name getCharacterAnimationName gives for walk with n 1, followed
    // by a frame number.
    return KXUtil::sprite(KXStringBuffer<128>("%s_%d_walk_1_1.png", imageName, grade));
}

KXActionLabelBMFCountDown* KXActionLabelBMFCountDown::createWithLabelBMF(engine::LabelBMFont* label, int from, int to,
                                                                         float duration) {
    if (!label) return nullptr;
    auto* action = new KXActionLabelBMFCountDown();
    action->initWithDuration(duration);
    // Not retained. Both callers here run the action on the label itself; run on another node, the
    // label has to outlive the action.
    action->m_label = label;
    action->m_from = from;
    action->m_to = to;
    action->autorelease();
    return action;
}

// Moves linearly and drops the fraction: from 10 to 15 at progress 0.5 shows 12. The finished
// state writes m_to directly, as a float cannot hold every large whole number and the sum could
// miss the target.
void KXActionLabelBMFCountDown::update(float progress) {
    const int value =
        isDone() ? m_to : static_cast<int>(static_cast<float>(m_from) + static_cast<float>(m_to - m_from) * progress);
    m_label->setString(KXStringBuffer<16>("%d", value).c_str());
}
