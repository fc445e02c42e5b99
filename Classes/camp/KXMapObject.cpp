/*
 * Wraps one sprite in a map node: picture calls go to the sprite, while the node keeps the
 * footprint, anchor tile and sort depth. The depth is built in two steps, an offset from the
 * footprint and then a value from the anchor tile with that offset added. Picking the object up
 * plays a short bounce that ends by starting an endless colour pulse.
 */
#include "camp/KXMapObject.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

KXMapObject::KXMapObject(NodeType nodeType) : m_nodeType(nodeType) {
    m_sprite = engine::Sprite::create();
    // Held until the destructor releases it, so m_sprite stays valid even if the icon leaves the
    // children.
    m_sprite->retain();
    addChild(m_sprite, 1);
}

KXMapObject::~KXMapObject() {
    m_sprite->release();
}

engine::Sprite* KXMapObject::getIcon() {
    return m_sprite;
}

void KXMapObject::pickUpEffect() {
    engine::Sprite* icon = getIcon();
    stopAllActions();
    // Also ends a blink from an earlier pick, so pulses never pile up on the icon.
    icon->stopAllActions();
    icon->setScale(0.95f);
    icon->runAction(engine::Sequence::create({engine::EaseBounce::create(engine::ScaleTo::create(0.08f, 1.08f)),
                                              engine::ScaleTo::create(0.08f, 1.0f),
                                              engine::CallFunc::create([this] { selectedBlink(); })}));
    Tovin::EffectManager::Instance()->effectWithPosition("Tap", getIconCenter(), m_width, 0.0f, 0.0f);
}

void KXMapObject::selectedBlink() {
    // Runs until the icon's actions are stopped, which can leave it grey; whoever stops it must
    // reset the colour.
    getIcon()->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::TintTo::create(1.0f, 140, 140, 140), engine::TintTo::create(1.0f, 255, 255, 255)})));
}

void KXMapObject::updateDepthOffset() {
    // Comes to 18 per tile of width plus height, so 3 by 3 gives 108. updateDepth reads the stored
    // result, so this goes first.
    m_depthOffset = static_cast<float>(m_width + m_height) * 0.5f * 72.0f * 0.5f;
}

bool KXMapObject::init(int type, int grade) {
    if (!engine::Node::init()) return false;
    m_type = type;
    m_grade = grade;
    setAnchorPoint(Point::ZERO);
    return m_sprite->init();
}

bool KXMapObject::replaceSprite(const char* name) {
    if (!KXUtil::replaceSprite(name, m_sprite)) return false;
    m_sprite->setAnchorPoint(Point(0.5f, 0.0f));
    m_sprite->setPosition(Point::ZERO);
    return true;
}

void KXMapObject::updateDepth() {
    // Anchor (10, 20) with offset 108 gives 70 * 36 + 108 = 2628; larger anchor coordinates give a
    // smaller depth.
    m_depth = static_cast<float>((100 - m_anchorX - m_anchorY) * 36) + m_depthOffset;
}

void KXMapObject::setFlipX(bool flip) {
    m_sprite->setFlipX(flip);
}

void KXMapObject::setOpacity(uint8_t opacity) {
    m_sprite->setOpacity(opacity);
}

void KXMapObject::setColor(const engine::Color3B& color) {
    m_sprite->setColor(color);
}

engine::Texture2D* KXMapObject::getTexture() const {
    return m_sprite->getTexture();
}

const engine::Rect& KXMapObject::getTextureRect() const {
    return m_sprite->getTextureRect();
}

const Point& KXMapObject::getIconAnchorPoint() const {
    return m_sprite->getAnchorPoint();
}

const engine::Size& KXMapObject::getIconContentSize() const {
    return m_sprite->getContentSize();
}

const Point& KXMapObject::getIconPosition() const {
    return m_sprite->getPosition();
}

Point KXMapObject::getIconCenter() const {
    return getPosition() + Point(0.0f, getIconOffsetY());
}
