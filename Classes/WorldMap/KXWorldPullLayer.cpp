/*
 * Builds a panel that rests lowered at the bottom of the world map and slides up or down when
 * tapped. init lays out the frame, the texts and the attack button, then calls slideLayer once
 * without animation so that the panel starts closed. After that onTouchBegan claims a touch that
 * lands on the visible panel, and onTouchEnded flips the state through slideLayer, telling the
 * world map first when the panel is about to open. The attack button reports straight to the world
 * map through its own selector. m_open holds the last state asked for and decides the direction of
 * the next slide.
 */
#include "WorldMap/KXWorldPullLayer.h"

#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

constexpr int kMoveActionTag = 3515;
constexpr float kPressedScale = 1.07f;

engine::LabelTTF* labelAt(const std::string& text, float fontSize, engine::Node* parent, float fx, float fy) {
    engine::LabelTTF* label = KXUtil::createLabel(text, fontSize, true);
    label->setPosition(KXUtil::calcPositionInNode(parent, fx, fy));
    parent->addChild(label);
    return label;
}

}  // namespace

KXWorldPullLayer* KXWorldPullLayer::create(int touchPriority, engine::Ref* worldMap,
                                           engine::SEL_MenuHandler attackSelector, engine::SEL_CallFunc openSelector) {
    auto* layer = new KXWorldPullLayer(touchPriority, worldMap, attackSelector, openSelector);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXWorldPullLayer::KXWorldPullLayer(int touchPriority, engine::Ref* worldMap, engine::SEL_MenuHandler attackSelector,
                                   engine::SEL_CallFunc openSelector)
    : KXUILayer(touchPriority, kDefaultMenuZOrder),
      m_worldMap(worldMap),
      m_attackSelector(attackSelector),
      m_openSelector(openSelector) {}

bool KXWorldPullLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    engine::Sprite* frame = KXUtil::sprite("pvp_frame.png");
    const Size frameSize = frame->getContentSize();
    // The panel counts as 55 lower than its picture. The frame stands on the bottom edge, so its
    // top strip is drawn above the area in which isInside accepts a touch.
    setContentSize(Size(frameSize.width, frameSize.height - kHeightCut));
    const Size size = getContentSize();
    frame->setAnchorPoint(Point(0.5f, 0.0f));
    frame->setPosition(Point(size.width / 2.0f, 0.0f));
    addChild(frame);

    // The header has to exist before slideLayer runs at the end of init, because slideLayer sets
    // its text.
    m_header = KXUtil::createLabel(KXLocalizedString::get("UI_WORLDMAP_LABEL_PVPHEADERCLOSED"), 28.0f, true);
    m_header->setPosition(Point(640.0f, size.height - 30.0f));
    addChild(m_header, 1);

    engine::LabelTTF* description =
        KXUtil::createLabelWithSize(KXLocalizedString::get("UI_WORLDMAP_LABEL_PVPDESCRIPTION"), 24.0f,
                                    Size(650.0f, 100.0f), engine::TextAlignment::Center);
    description->setPosition(Point(640.0f, 140.0f));
    addChild(description, 1);

    engine::Sprite* karmaFrame = KXUtil::sprite("pvp_karma_frame.png");
    karmaFrame->setPosition(Point(640.0f, 120.0f));
    addChild(karmaFrame, 1);
    engine::Sprite* karma = KXUtil::sprite("karma.png");
    karma->setScale(0.5f);
    karma->setPosition(KXUtil::calcPositionInNode(karmaFrame, 0.13f, 0.5f));
    karmaFrame->addChild(karma);
    // The label is not kept, so it goes on showing the trophy count read while the panel was
    // built.
    labelAt(KXStringBuffer<16>("%d", KXUserStatus::sharedStatus()->getTrophy()).c_str(), 24.0f, karmaFrame, 0.62f,
            0.5f);

    // A node can have one parent only, so the two button states need separate copies of the same
    // picture.
    engine::Node* normal = attackImage(1.0f);
    engine::Node* pressed = attackImage(kPressedScale);
    auto* attack = engine::MenuItemSprite::create(normal, pressed, nullptr, m_worldMap, m_attackSelector);
    // The pressed image grows about the button's centre.
    const Size buttonSize = normal->getContentSize();
    // The factor belongs to kPressedScale: 1.07 makes the image 7% larger, and half of that, 3.5%,
    // is shifted to the left and down. On a button 200 wide the shift is 7. Change both together.
    pressed->setPosition(Point(-0.035f * buttonSize.width, -0.035f * buttonSize.height));
    attack->setPosition(Point(640.0f, 50.0f));
    addItemToDefaultMenu(attack, kAttackButtonTag);
    slideLayer(true, false);
    return true;
}

engine::Node* KXWorldPullLayer::attackImage(float scale) const {
    engine::Sprite* button = KXUtil::sprite("button_green_small.png");
    button->setScale(scale);
    labelAt(KXLocalizedString::get("UI_HOME_BUTTON_ATTACK"), 30.0f, button, 0.5f, 0.63f);
    engine::Sprite* coin = KXUtil::resourceImage(KXResourceData::kCoin);
    coin->setScale(0.85f);
    coin->setPosition(KXUtil::calcPositionInNode(button, 0.3f, 0.37f));
    button->addChild(coin);
    labelAt(KXStringBuffer<16>("%d", KXGameParameter::sharedParameter()->getMatchCost()).c_str(), 30.0f, button, 0.6f,
            0.35f);
    return button;
}

engine::Node* KXWorldPullLayer::getAttackButton() const {
    return getMenuItemByTag(kAttackButtonTag);
}

void KXWorldPullLayer::slideLayer(bool close, bool animate) {
    m_header->setString(
        KXLocalizedString::get(close ? "UI_WORLDMAP_LABEL_PVPHEADERCLOSED" : "UI_WORLDMAP_LABEL_PVPHEADEROPENED"));
    // The margin lowers both resting places alike, so they stay kClosedDepth apart. With a margin
    // of 10 the panel rests at y -10 when open and at -211 when closed.
    const float margin = getOffsetY() * getInverseRootScale();
    const Point target(0.0f, close ? -kClosedDepth - margin : -margin);
    // A slide still running would keep moving the panel against the new target, so it is stopped
    // even when the new position is set at once.
    stopActionByTag(kMoveActionTag);
    if (animate) {
        engine::Action* slide = engine::EaseExponentialOut::create(engine::MoveTo::create(kSlideSeconds, target));
        slide->setTag(kMoveActionTag);
        runAction(slide);
    } else {
        setPosition(target);
    }
    // The state changes as the slide starts, not when it ends, so a tap during the animation sends
    // the panel back.
    m_open = !close;
}

void KXWorldPullLayer::enableLayer() {
    KXUILayer::enableLayer();
    setTouchEnabled(true);
}

void KXWorldPullLayer::disableLayer() {
    KXUILayer::disableLayer();
    setTouchEnabled(false);
}

// The touch is converted to the panel's own space, so the test follows the panel wherever a slide
// has brought it.
bool KXWorldPullLayer::isInside(engine::Touch* touch) const {
    const Point local = convertToNodeSpace(convertTouchToGL(touch));
    const Size size = getContentSize();
    return engine::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool KXWorldPullLayer::onTouchBegan(engine::Touch* touch) {
    return isVisible() && isInside(touch);
}

void KXWorldPullLayer::onTouchEnded(engine::Touch* touch) {
    // A finger that leaves the panel before lifting changes nothing.
    if (!isInside(touch)) return;
    // The map is told while m_open is still false, before the slide begins; closing sends no call.
    if (!m_open && m_worldMap != nullptr && m_openSelector != nullptr) (m_worldMap->*m_openSelector)();
    slideLayer(m_open, true);
}
