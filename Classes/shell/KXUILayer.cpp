/*
 * Provides the common ground for window layers: a default menu that exists from construction,
 * helpers that build labelled buttons into it, a title, and ways to close. A close button leads to
 * quitLayer() or clearLayer(), which go through the layer manager when this layer is on top of it.
 * Leaving the scene then fires the finish callback once, with the layer as its argument. The
 * helpers for thumbnails and loading notices stand beside this and find their nodes or textures by
 * tag or name instead of keeping extra state.
 */
#include "shell/KXUILayer.h"

#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXTextureCache.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

constexpr float kWindowButtonSide = 88.0f;
const Point kDefaultTitlePosition{640.0f, 660.0f};
// The wall building has no thumbnail of its own; its city image stands in for one.
constexpr int kWallBuildingType = 29;
// Types above this are drawn from their own sheets rather than the shared thumbnail sheet.
constexpr int kLastSharedThumbnailType = 30;

// Sized like the frame it stands for, so that the button keeps its touch area without the image.
engine::Node* windowButtonImage(const Color3B& colour) {
    const Size size{kWindowButtonSide, kWindowButtonSide};
    engine::Node* image = KXScaleSprite::createWithSize(size);
    if (!image) {
        image = engine::Sprite::create();
        image->setContentSize(size);
    }
    image->setColor(colour);
    return image;
}

// Grows a pressed image about its centre: scaled, then shifted back by half the growth. Done after the item has
// laid out its images, which puts each at its origin.
void growAboutCentre(engine::Node* image, float scale) {
    // The unscaled size is the base of the shift: an image 200 wide at scale 1.07 moves by -0.035
    // * 200 = -7, half of the 14 units it gains.
    const Size size = image->getContentSize();
    const float shift = -(scale - 1.0f) / 2.0f;
    image->setScale(scale);
    image->setPosition(Point(size.width * shift, size.height * shift));
}

// Takes a snapshot of texture, position, anchor and colour, so later changes to the label do not
// reach the copy. A label without a texture gives an empty sprite.
engine::Sprite* copyOfLabel(const engine::LabelTTF* label) {
    engine::Sprite* copy =
        label->getTexture() ? engine::Sprite::createWithTexture(label->getTexture()) : engine::Sprite::create();
    if (!copy) copy = engine::Sprite::create();
    copy->setPosition(label->getPosition());
    copy->setAnchorPoint(label->getAnchorPoint());
    copy->setColor(label->getColor());
    return copy;
}

// The value travels as an untyped pointer so that one loop serves both scale and colour; the
// callback must cast it back to the type the caller passed. Items that are not sprite buttons, and
// images with no child under kButtonLabelTag, are passed over.
void forEachButtonLabel(engine::MenuItem* item, void (*apply)(engine::Node*, const void*), const void* value) {
    auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
    if (!button) return;
    for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        if (!image) continue;
        if (engine::Node* label = image->getChildByTag(KXUILayer::kButtonLabelTag)) apply(label, value);
    }
}

}  // namespace

KXUILayer* KXUILayer::create(int priority) {
    auto* layer = new KXUILayer(priority, kDefaultMenuZOrder);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The menu is built here and not in init(), so a subclass can add buttons as soon as its own
// init() runs. It gets a priority one lower than the layer's: a layer at -130 has its menu at
// -131.
KXUILayer::KXUILayer(int priority, int menuZOrder) {
    m_rootScale = KXUtil::getRootScale(&m_offsetX, &m_offsetY);
    // Relies on the root scale not being zero.
    m_inverseRootScale = 1.0f / m_rootScale;
    m_defaultMenu = KXMenu::create(priority - 1);
    m_defaultMenu->setPosition(Point(0.0f, 0.0f));
    m_defaultMenu->setAnchorPoint(Point(0.0f, 0.0f));
    addChild(m_defaultMenu, menuZOrder);
    setTouchPriority(priority);
}

KXUILayer::~KXUILayer() = default;

bool KXUILayer::init() {
    return engine::Layer::init();
}

void KXUILayer::onExit() {
    if (m_finishSelector) {
        // The callback is copied and cleared before it is called, so it runs once even if it makes
        // the layer exit again, and a new callback set from inside it is not wiped. It runs before
        // the base onExit().
        engine::Ref* target = m_finishTarget;
        const engine::SEL_CallFuncN selector = m_finishSelector;
        m_finishTarget = nullptr;
        m_finishSelector = nullptr;
        if (target) (target->*selector)(this);
    }
    engine::Layer::onExit();
}

void KXUILayer::enableLayer() {
    if (m_defaultMenu) m_defaultMenu->setEnabled(true);
}

void KXUILayer::disableLayer() {
    if (m_defaultMenu) m_defaultMenu->setEnabled(false);
}

// False without a manager, so callers need no null check of their own.
bool KXUILayer::isTopOfManager() const {
    return m_manager && m_manager->getTopUILayer() == this;
}

// The top layer leaves through the manager, which keeps the manager's stack in step with the
// screen. A layer that has no manager, or is not on top, is taken off its parent directly.
void KXUILayer::quitLayer() {
    if (isTopOfManager()) {
        m_manager->popUILayer(true);
    } else {
        removeFromParentAndCleanup(true);
    }
}

// Unlike quitLayer() this has no fallback: a layer that is not on top of a manager stays as it is.
void KXUILayer::clearLayer() {
    if (isTopOfManager()) m_manager->clearUI(true);
}

// A later call replaces the earlier callback, and a null selector switches it off.
void KXUILayer::setFinishCallback(engine::Ref* target, engine::SEL_CallFuncN selector) {
    m_finishTarget = target;
    m_finishSelector = selector;
}

void KXUILayer::setTitleLabel(const char* text, const Point& position, float fontSize) {
    // The point (0, 0) stands for "no position given" and selects the default, so a title cannot
    // be placed exactly there.
    Point at = (position.x == 0.0f && position.y == 0.0f) ? kDefaultTitlePosition : position;
    if (m_titleLabel) {
        // An existing title hands its position to the new one, and the position argument is then
        // ignored. It is read before the old label is removed.
        at = m_titleLabel->getPosition();
        m_titleLabel->removeFromParentAndCleanup(true);
    }
    m_titleLabel = KXUtil::createLabel(text ? text : "", fontSize);
    m_titleLabel->setColor(Color3B{0, 0, 0});
    m_titleLabel->setPosition(at);
    addChild(m_titleLabel, kTitleLabelZOrder, kTitleLabelTag);
}

engine::LabelTTF* KXUILayer::getTitleLabel() const {
    return m_titleLabel;
}

// Looks among the direct children of the default menu, so items placed elsewhere are not found.
engine::Node* KXUILayer::getMenuItemByTag(int tag) const {
    return m_defaultMenu ? m_defaultMenu->getChildByTag(tag) : nullptr;
}

void KXUILayer::addButtonLabels(engine::Node* normal, engine::Node* selected, const char* label, const Color3B& colour,
                                int normalTag) {
    engine::LabelTTF* text = engine::LabelTTF::create(label, KXUtil::kGameFont, m_buttonLabelFontSize);
    if (!text) return;
    text->setColor(colour);
    const Size size = normal->getContentSize();
    // Centred, then moved by the offset: on an image 60 high an offset of -3 puts the text at y
    // 27. The same position goes to the pressed image, which is therefore expected to have the
    // same size.
    text->setPosition(Point(size.width / 2.0f + m_buttonLabelOffset.x, size.height / 2.0f + m_buttonLabelOffset.y));
    normal->addChild(text, 5, normalTag);
    // The pressed image shows the same rendered text rather than a second label.
    selected->addChild(copyOfLabel(text), 5, kButtonLabelTag);
}

// Makes a plain coloured square button without an image file, orange at rest and grey when
// pressed. A null label leaves it blank. The item is already a child of the default menu when it
// is returned.
engine::MenuItemSprite* KXUILayer::createMenuItem(engine::Ref* target, engine::SEL_MenuHandler selector, int tag,
                                                  const char* label) {
    engine::Node* normal = windowButtonImage(Color3B{255, 127, 0});
    engine::Node* selected = windowButtonImage(Color3B{166, 166, 166});
    if (label) addButtonLabels(normal, selected, label, Color3B{0, 0, 0}, kWindowButtonLabelTag);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, nullptr, target, selector);
    m_defaultMenu->addChild(item, kDefaultMenuZOrder, tag);
    return item;
}

engine::MenuItemSprite* KXUILayer::createMenuItem(const char* image, engine::Ref* target,
                                                  engine::SEL_MenuHandler selector, int tag, const char* label,
                                                  const Color3B& colour) {
    engine::Sprite* normal = KXUtil::sprite(image);
    // A second sprite of the same image, because the pressed state has its own tint, size and
    // position.
    engine::Sprite* selected = KXUtil::sprite(image);
    selected->setColor(Color3B{220, 220, 220});
    // Labels are added before the pressed image grows; as its child, the copied text grows with
    // it.
    if (label) addButtonLabels(normal, selected, label, colour, kButtonLabelTag);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, nullptr, target, selector);
    growAboutCentre(selected, 1.07f);
    m_defaultMenu->addChild(item, kDefaultMenuZOrder, tag);
    return item;
}

void KXUILayer::addItemToDefaultMenu(engine::MenuItem* item, int tag) {
    if (!item) return;
    // Tag 0 means that no tag was given, so the item is added through the call that does not take
    // one.
    if (tag != 0) {
        m_defaultMenu->addChild(item, 5, tag);
    } else {
        m_defaultMenu->addChild(item, 5);
    }
}

// Passing the address of the parameter works because the callbacks run before this method returns.
void KXUILayer::setDefaultMenuLabelScale(engine::MenuItem* item, float scale) {
    forEachButtonLabel(
        item, [](engine::Node* label, const void* value) { label->setScale(*static_cast<const float*>(value)); },
        &scale);
}

void KXUILayer::setDefaultMenuLabelColor(engine::MenuItem* item, const Color3B& colour) {
    forEachButtonLabel(
        item, [](engine::Node* label, const void* value) { label->setColor(*static_cast<const Color3B*>(value)); },
        &colour);
}

// Pinned by its right edge at x 1160, so a wider image grows into the window. The caller may still
// move the returned item.
engine::MenuItemSprite* KXUILayer::createQuitMenu() {
    engine::MenuItemSprite* item = createMenuItem("button_close.png", this, menu_selector(KXUILayer::onQuitPressed),
                                                  kQuitMenuTag, nullptr, Color3B{0, 0, 0});
    item->setAnchorPoint(Point(1.0f, 0.95f));
    item->setPosition(Point(1160.0f, 706.0f));
    return item;
}

// Mirrors the quit button on the left, with its left edge at x 120, but calls returnLayer()
// instead of quitLayer().
engine::MenuItemSprite* KXUILayer::createReturnMenu() {
    engine::MenuItemSprite* item = createMenuItem("button_return.png", this, menu_selector(KXUILayer::onReturnPressed),
                                                  kReturnMenuTag, nullptr, Color3B{0, 0, 0});
    item->setAnchorPoint(Point(0.0f, 0.95f));
    item->setPosition(Point(120.0f, 706.0f));
    return item;
}

// A quit button with its action replaced, so it keeps that button's place, image and kQuitMenuTag.
// Looking up that tag finds either kind.
engine::MenuItemSprite* KXUILayer::createClearMenu() {
    engine::MenuItemSprite* item = createQuitMenu();
    item->setTarget(this, menu_selector(KXUILayer::onClearPressed));
    return item;
}

void KXUILayer::onQuitPressed(engine::Ref*) {
    quitLayer();
}

void KXUILayer::onReturnPressed(engine::Ref*) {
    returnLayer();
}

void KXUILayer::onClearPressed(engine::Ref*) {
    clearLayer();
}

// Returns a horizontal bar that is not yet added to any node, or null if the timer cannot be made.
// The caller sets the fill level and the parent.
engine::ProgressTimer* KXUILayer::setupProgressTimer(const char* image, const Color3B& colour) {
    engine::Sprite* sprite = KXUtil::sprite(image);
    sprite->setColor(colour);
    engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
    if (!timer) return nullptr;
    timer->setType(engine::ProgressTimer::Type::Bar);
    timer->setAnchorPoint(Point(0.0f, 0.0f));
    timer->setPosition(Point(0.0f, 0.0f));
    // The midpoint on the left edge and a change rate on x alone make the bar fill from left to
    // right at full height.
    timer->setMidpoint(Point(0.0f, 0.5f));
    timer->setBarChangeRate(Point(1.0f, 0.0f));
    return timer;
}

// Builds three separate icons, since each state needs its own node: plain, slightly enlarged when
// pressed, and greyed when disabled. The item is not added to a menu here.
engine::MenuItemSprite* KXUILayer::createCharacterMenuItem(int unitType, engine::Ref* target,
                                                           engine::SEL_MenuHandler selector) {
    engine::Sprite* normal = KXUtil::createCharacterIcon(unitType, false);
    engine::Sprite* selected = KXUtil::createCharacterIcon(unitType, false);
    engine::Sprite* disabled = KXUtil::createCharacterIcon(unitType, false);
    disabled->setColor(Color3B{166, 166, 166});
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, disabled, target, selector);
    growAboutCentre(selected, 1.03f);
    // The unit type can be read back as tag - 10: type 3 has tag 13. With the offset, type 0 does
    // not end up with tag 0.
    item->setTag(unitType + 10);
    return item;
}

void KXUILayer::addGrayoutLayer() {
    addChild(KXUtil::createGrayoutLayer());
}

void KXUILayer::loadBuildingsThumbnail() {
    // The texture's presence in the cache is the only record of a previous load, so repeated calls
    // do not load it again.
    if (engine::TextureCache::getInstance()->textureForKey("Buildings_Thumbnail.png")) return;
    KXTextureCache::loadCache(KXTextureCache::BuildingsThumbnail);
}

// No count of users is kept here, so call it when no other open layer still shows these
// thumbnails.
void KXUILayer::unLoadBuildingsThumbnail() {
    KXTextureCache::removeCache(KXTextureCache::BuildingsThumbnail);
}

// Tries the sources in turn and falls back to an empty sprite, so a missing picture leaves a gap
// instead of a null to check for. Type 31 uses its own sheet if the sprite exists there and
// otherwise goes on to the shared thumbnail; type 30 goes to the shared one directly.
engine::Sprite* KXUILayer::getBuildingsThumbnail(int buildingType) {
    const KXGameParameter::BuildingData* building =
        KXGameParameter::sharedParameter()->getBuildingData(buildingType, 1);
    if (!building) return engine::Sprite::create();
    if (buildingType > kLastSharedThumbnailType) {
        // Must run before isExistSprite() is asked, or a sheet that has not been loaded yet would
        // count as missing.
        KXUtil::loadTextureCache(building, true, KXSaveData::sharedData()->isLowMemoryMode());
        char name[64];
        KXUtil::getBuildingSpriteName(building, 1, 1, 1, name, sizeof name);
        if (KXUtil::isExistSprite(name)) return KXUtil::sprite(name);
    }
    if (buildingType == kWallBuildingType) {
        engine::Sprite* wall = KXUtil::sprite(KXStringBuffer<64>("%s_1_city_1_1.png", building->Type.c_str()));
        wall->setScale(0.5f);
        return wall;
    }
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName(building->Type + "_thumbnail.png");
    engine::Sprite* thumbnail = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!thumbnail) return engine::Sprite::create();
    thumbnail->setAnchorPoint(Point(0.5f, 0.5f));
    return thumbnail;
}

// The tag is the only record of the label, so showing it twice leaves one label and hiding it when
// absent does nothing.
void KXUILayer::showFaildLoadingLabel(bool show) {
    engine::Node* label = getChildByTag(kFailedLabelTag);
    if (!show) {
        if (label) removeChild(label, true);
        return;
    }
    if (label) return;
    engine::LabelTTF* text = KXUtil::createLabel(KXLocalizedString::get("UI_NET_ERROR_LABEL_GETDATAFAILED"), 32);
    text->setPosition(Point(640.0f, 360.0f));
    addChild(text, 9, kFailedLabelTag);
}

void KXUILayer::showNonBlockLoadingLayer(bool show) {
    engine::Node* indicator = getChildByTag(kNonBlockLoadingTag);
    if (!show) {
        if (indicator) removeChild(indicator, true);
        return;
    }
    if (!indicator) {
        // If the indicator cannot be created, nothing is added, and the failure label below is
        // still removed.
        if (KXConnectingLayer* layer = KXConnectingLayer::create(false)) addChild(layer, 9, kNonBlockLoadingTag);
    }
    // A new loading attempt makes the old failure notice out of date. Hiding the indicator returns
    // earlier and leaves that notice alone.
    showFaildLoadingLabel(false);
}

// The result is in the director's GL space, not in this layer's node space; a caller comparing it
// with child positions has to convert it further.
Point KXUILayer::convertTouchToGL(engine::Touch* touch) {
    return engine::Director::getInstance()->convertToGL(touch->getLocationInView());
}

// Uses the same conversion as convertTouchToGL(), so subtracting the two results gives the
// movement since the last touch event.
Point KXUILayer::convertPreviousTouchToGL(engine::Touch* touch) {
    return engine::Director::getInstance()->convertToGL(touch->getPreviousLocationInView());
}
