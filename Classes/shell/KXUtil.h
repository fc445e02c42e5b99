#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/KXAnimationCache.h"  // KXBuildingAnimationType
#include "core/KXGameParameter.h"
#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/ui/Label.h"
#include "shell/KXStringBuffer.h"

class KXNumberAtlas;

namespace engine {
class Animate;
class Animation;
class FiniteTimeAction;
class LayerColor;
class MenuItemSprite;
class Node;
class RepeatForever;
class ScrollView;
class Sprite;
}  // namespace engine

class KXHeroData;
class KXRootScene;

// Unit animation kinds as they appear in frame and animation names.
enum KXCharacterAnimationType {
    kCharacterAnimationWalk = 0,
    kCharacterAnimationAttack = 1,
    kCharacterAnimationSkill = 2,
    kCharacterAnimationDie = 3,
    kCharacterAnimationIdle = 4,
};

// Static helpers every screen shares, so that nodes are built the same way everywhere: sprites that never come
// back null, labels in the game font, gem buttons, frames, frame animations, building and unit image names, the
// letterbox geometry of the 1280 x 720 design area. The gem prices here are the only ones: the camp, the shops,
// training, research and the hero camps all price a remaining time or a missing amount of a resource through
// them. Everything runs on the engine's thread and returns autoreleased objects.
class KXUtil {
public:
    enum GuidCharacterFace {
        kGuidFaceDefault = 0,
        kGuidFaceSurprised = 1,
    };

    static constexpr const char* kGameFont = "TBUDGothic-B.ttf";
    static constexpr const char* kCounterFont = "VexaBMF.fnt";
    // Children that the helpers find again on nodes they built.
    static constexpr int kResourceLabelTag = 1;
    static constexpr int kGemPriceTag = 11;
    static constexpr int kGemCaptionTag = 22;
    static constexpr int kGuidFaceTag = 17643;

    // --- Sprites and images

    // From the sprite-frame cache, else from the file of that name, else an empty sprite. Never null.
    static engine::Sprite* sprite(const char* name);
    static engine::Sprite* sprite(const std::string& name) { return sprite(name.c_str()); }
    static bool isExistSprite(const char* name);
    // Shows the image on an existing sprite; false when the sprite is null or the image is found nowhere.
    static bool replaceSprite(const char* name, engine::Sprite* sprite);
    // Leaves the sprite drawing nothing and holding no texture.
    static void removeTexture(engine::Sprite* sprite);
    static engine::Sprite* spriteWithoutExtension(const char* base);
    // The first of base + ".png", ".webp", ".jpg", ".jpeg" that is loaded or on the search path; empty if none.
    static KXStringBuffer<48> getImageName(const char* base);
    // name + language code + ".png".
    static engine::Sprite* getLocalizedImage(const char* name);
    // The image of the unit type at grade 1.
    static KXStringBuffer<48> getCharacterImage(int type);
    static engine::Sprite* createCharacterIcon(int type, bool large);
    // The small icon with an "x<count>" counter under `tag`; the counter goes to *label when asked for. Null
    // (and a null counter) when the icon cannot be made.
    static engine::Sprite* createCharacterIconWithNumber(int type, int count, int tag,
                                                         engine::LabelBMFont** label = nullptr);
    // Empty for types without an icon.
    static const char* getResourceImageName(int type);
    static engine::Sprite* resourceImage(int type);
    static const char* getResourceCapIconName(int type);
    static engine::Sprite* guidCharacter(int face);
    static void changeGuidCharacterFace(engine::Sprite* guide, int face);

    // --- Labels, frames and buttons

    // A shadow wins over an outline.
    static engine::LabelTTF* createLabelWithSize(const std::string& text, float fontSize,
                                                 const engine::Size& dimensions, engine::TextAlignment alignment,
                                                 bool shadow = false, bool outline = false);
    static engine::LabelTTF* createLabel(const std::string& text, float fontSize, bool shadow = false,
                                         bool outline = false);
    // A KXNumberAtlas showing the text; null when its atlas image is missing.
    static KXNumberAtlas* createAtlasNumLabel(const char* text);
    static void addShadowToLabel(engine::LabelTTF* label);
    static void addOutline(engine::LabelTTF* label, const engine::Color3B& colour);
    // The amount with the resource's icon on its left; the bare empty sprite for a negative amount.
    static engine::Sprite* createResourceLabel(int amount, float fontSize, int type, const engine::Color3B& colour);
    static void updateResourceLabel(engine::Node* resourceLabel, int amount);
    // Normal, selected (grown about its centre) and disabled (greyed) sprites of the same image.
    static engine::MenuItemSprite* menuItemImage(const char* image, engine::Ref* target,
                                                 engine::SEL_MenuHandler selector);
    static engine::MenuItemSprite* createGemMenu(int gems, engine::Ref* target, engine::SEL_MenuHandler selector,
                                                 const char* caption = nullptr);
    static void updateGemMenu(engine::Node* item, int gems, const char* caption = nullptr);
    // Size + 2 x margin: the window frame, or the plain nine-slice frame.
    static engine::Node* createFrame(const engine::Size& size, float margin, bool window);
    static engine::Node* createTableFrame(engine::ScrollView* tableView);
    // Shows the top of the view's content: its top edge at the view's, however tall the content has grown.
    static void scrollToTop(engine::ScrollView* view);
    static engine::Node* makeCountIcon(engine::Node* label, const engine::Color3B& colour);
    // An empty node for widths below 32.
    static engine::Node* createPlaneLine(float width, const engine::Color3B& colour);
    static engine::LabelTTF* addGradeStar(engine::Node* node, int grade);
    static engine::LayerColor* createGrayoutLayer();
    static engine::Point calcPositionInNode(const engine::Node* node, float fx, float fy);
    static engine::Point calcPositionInNode(const engine::Node* node, float f);

    // --- Animations and effects

    // Frames prefix + "1.png", "2.png", ... cached under `name`; null without a first frame.
    static engine::Animation* createFrameAnimationCache(const char* prefix, const char* name, float delay);
    // Null when no animation of that name is cached.
    static engine::Animate* frameActionOnce(const char* name);
    static engine::RepeatForever* frameActionForever(const char* name);
    static engine::Sprite* spriteAnimation(const char* name);
    // Plays "<prefix>_<name>" once on an empty sprite, then the callback (may be null), then removes the sprite
    // when asked; null when the animation has no frames.
    static engine::Sprite* createEffectAnimation(const char* prefix, const char* name,
                                                 engine::FiniteTimeAction* callback, bool removeAtEnd, float delay);
    static engine::Animate* createEffectBomb();
    static engine::Sprite* createLoadingAnimation();
    static engine::Sprite* createUpGradEffect();
    // There is no healing effect: always null.
    static engine::Sprite* createHealingEffect(engine::FiniteTimeAction* callback, bool removeAtEnd);
    static engine::FiniteTimeAction* createRemoveFromParentAction(engine::Node* node);
    static void checkSpriteFrameCacheOfBattleMenu();
    static void numberAction(int from, int to, float duration, engine::LabelBMFont* label, int tag);
    static engine::LabelBMFont* createNumberLabelWithAction(int from, int to, float duration);

    // --- Building and unit images, caches

    static std::string getBuildingLoadTextureName(const KXGameParameter::BuildingData* building, bool city);
    static bool loadTextureCache(const KXGameParameter::BuildingData* building, bool city, bool lowMemory);
    static bool loadTextureCache(const char* base, int imageGrade, bool lowMemory);
    // The construction site "Level_0_<w>x<h>.png" for grade 0; empty for a null building.
    static void getBuildingSpriteName(const KXGameParameter::BuildingData* building, int grade, int a, int b, char* out,
                                      std::size_t size);
    static void getBuildingAnimationName(const KXGameParameter::BuildingData* building, int grade, int n, char* out,
                                         std::size_t size);
    // Null when the record or the animation does not exist.
    static engine::Animation* createBuildingAnimation(int type, int grade, int kind, int n);
    static void getCharacterAnimationName(const char* name, int grade, int n, int kind, char* out, std::size_t size);
    static void getCharacterAnimationName(const KXGameParameter::CharacterData* unit, int grade, int n, int kind,
                                          char* out, std::size_t size);
    // Battle sprites of the buildings drawn in two layers; an empty sprite for the others.
    static engine::Sprite* createBattleBuildingBase(const KXGameParameter::BuildingData* building);
    static engine::Sprite* createBattleBuildingTop(const KXGameParameter::BuildingData* building);
    static void removeBulildingCaches();
    static void removeSpriteFrameCacheOfBattleMenu();
    static void removeHeroCache(const KXHeroData* hero, bool withCamp);

    // --- Geometry, scene, notifications and prices

    // Scale of the design area in the window, with the letterbox offsets in pixels; either may be null.
    static float getRootScale(float* offsetX, float* offsetY);
    static engine::Size calcFullScreenSize();
    static KXRootScene* getRootScene();

    // Posts the named notification; nothing for a null name.
    static void createNotification(const char* name);
    // Posts "UpdateStatus", on which the status header and the other views showing the player's state refresh.
    static void createNotificationUpdateStatus();

    // The price arithmetic and the gem prices, as the player state reckons them too (core/KXGemPrice.h).
    static float interpolate(int x0, int y0, int x1, int y1, int x);
    static int calcGemForConstructionTime(int seconds);
    static int calcGemForHeroRecoveryTime(int seconds);
    static void _getGemCostAndRanges(int type, std::vector<int>& costs, std::vector<int>& ranges);
    static int calcGemForResources(int amount, int type);
};

// The standing sprite of a unit, in 16-bit format in low-memory mode.
class KXUnitUtil {
public:
    static engine::Sprite* createUnitSprite(const char* imageName, int grade);
};

// Counts a bitmap-font label from one integer to another over its duration. The label is not retained: its
// owner stops the action before letting the label go. It cannot be copied, so it is never cloned or reversed.
class KXActionLabelBMFCountDown : public engine::ActionInterval {
public:
    // Null for a null label.
    static KXActionLabelBMFCountDown* createWithLabelBMF(engine::LabelBMFont* label, int from, int to, float duration);

    void update(float progress) override;

private:
    engine::LabelBMFont* m_label = nullptr;
    int m_from = 0;
    int m_to = 0;
};
