/*
 * Drives one story figure from text attributes. The constructor stores the figure's default
 * position, anchor and flip, places the sprite by them and registers a callback for each
 * attribute. Some callbacks set a property at once, while "move", "fade" and "shake" start tagged
 * actions through runTagged. Moves and fades run on the sprite and shakes on its container, so
 * isAnimating has to ask both nodes. Loading a new file goes back to the defaults through
 * setDefault.
 */
#include "story/KXStoryCharacter.h"

#include <algorithm>

#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXShake.h"
#include "shell/KXUtil.h"
#include "story/KXStoryReader.h"

using engine::Point;

namespace {

uint8_t colourByte(const std::vector<std::string>& params, std::size_t index) {
    // Clamped before the cast, since 300 would otherwise wrap to 44. The fallback of 255 leaves a
    // channel at full strength.
    return static_cast<uint8_t>(std::clamp(KXStoryReader::integerParameter(params, index, 255), 0, 255));
}

void runTagged(engine::Node* node, engine::Action* action, int tag) {
    // Only the action with the same tag is stopped, so a move and a fade can run on the sprite
    // together.
    node->stopActionByTag(tag);
    action->setTag(tag);
    node->runAction(action);
}

}  // namespace

KXStoryCharacter::KXStoryCharacter(engine::Node* container, const Point& position, const Point& anchor, bool flip)
    : m_container(container),
      m_sprite(engine::Sprite::create()),
      m_defaultPosition(position),
      m_defaultAnchor(anchor),
      m_defaultFlip(flip) {
    m_container->retain();
    m_container->setAnchorPoint(Point(0.0f, 0.0f));
    m_container->setPosition(Point(0.0f, 0.0f));
    m_container->addChild(m_sprite, 1);
    setDefault();
    registerAttribCallback("file", [this](const std::string& v) { setFile(v); });
    registerAttribCallback("pos", [this](const std::string& v) { setPos(v); });
    registerAttribCallback("anchor", [this](const std::string& v) { setAnchor(v); });
    registerAttribCallback("scale", [this](const std::string& v) { setScale(v); });
    registerAttribCallback("flip", [this](const std::string& v) { setFlip(v); });
    registerAttribCallback("color", [this](const std::string& v) { setColor(v); });
    registerAttribCallback("move", [this](const std::string& v) { move(v); });
    registerAttribCallback("fade", [this](const std::string& v) { fade(v); });
    registerAttribCallback("shake", [this](const std::string& v) { shake(v); });
}

KXStoryCharacter::~KXStoryCharacter() {
    m_container->release();
}

bool KXStoryCharacter::isAnimating() const {
    return m_sprite->numberOfRunningActions() > 0 || m_container->numberOfRunningActions() > 0;
}

// Scale and running actions are not reset here, so a scale set for one picture also applies to the
// next.
void KXStoryCharacter::setDefault() {
    m_container->setPosition(Point(0.0f, 0.0f));
    m_sprite->setAnchorPoint(m_defaultAnchor);
    m_sprite->setPosition(m_defaultPosition);
    m_sprite->setFlipX(m_defaultFlip);
    m_sprite->setColor(m_colour);
    m_sprite->setOpacity(255);
}

void KXStoryCharacter::setDefaultColor(const engine::Color3B& colour) {
    // Remembered as well as applied, so setDefault brings this colour back after a "color"
    // attribute has changed it.
    m_colour = colour;
    m_sprite->setColor(colour);
}

void KXStoryCharacter::setFile(const std::string& value) {
    std::string name;
    KXStoryReader::parseValue(value, 0, ',', name);
    if (name.empty()) {
        KXUtil::removeTexture(m_sprite);
        return;
    }
    if (!isImageName(name)) return;
    std::string lastTried;
    if (engine::Texture2D* texture = loadFirst(name, {".webp", ".png"}, &lastTried)) {
        m_sprite->setTexture(texture);
        // Without a new rectangle the sprite would keep showing the area measured for the previous
        // picture.
        m_sprite->setTextureRect(engine::Rect(Point(0.0f, 0.0f), texture->getContentSize()));
    } else {
        KXUtil::replaceSprite(lastTried.c_str(), m_sprite);
    }
    // Position, anchor, flip, colour and opacity set before the file are lost here, so they have
    // to be applied after it.
    setDefault();
}

void KXStoryCharacter::setPos(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    // A missing coordinate falls back to the figure's default, not to where the sprite is now.
    m_sprite->setPosition(Point(KXStoryReader::decimalParameter(params, 0, m_defaultPosition.x),
                                KXStoryReader::decimalParameter(params, 1, m_defaultPosition.y)));
}

void KXStoryCharacter::setAnchor(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    m_sprite->setAnchorPoint(Point(KXStoryReader::decimalParameter(params, 0, m_defaultAnchor.x),
                                   KXStoryReader::decimalParameter(params, 1, m_defaultAnchor.y)));
}

void KXStoryCharacter::setScale(const std::string& value) {
    m_sprite->setScale(KXStoryReader::decimalParameter(KXStoryReader::parameters(value), 0, 1.0f));
}

void KXStoryCharacter::setFlip(const std::string&) {
    // The value is ignored. The result is the opposite of the default, so a repeated "flip" does
    // not turn the figure back.
    m_sprite->setFlipX(!m_defaultFlip);
}

void KXStoryCharacter::setColor(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    m_sprite->setColor(engine::Color3B{colourByte(params, 0), colourByte(params, 1), colourByte(params, 2)});
    m_sprite->setOpacity(colourByte(params, 3));
}

void KXStoryCharacter::move(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    // The target is an absolute position in the container, in whole numbers, and a missing
    // coordinate means 0 here, not the default position as in setPos.
    const Point target(static_cast<float>(KXStoryReader::integerParameter(params, 0, 0)),
                       static_cast<float>(KXStoryReader::integerParameter(params, 1, 0)));
    runTagged(m_sprite, engine::MoveTo::create(KXStoryReader::decimalParameter(params, 2, 1.5f), target),
              kMoveActionTag);
}

void KXStoryCharacter::fade(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    const int from = std::clamp(KXStoryReader::integerParameter(params, 0, 255), 0, 255);
    const int to = std::clamp(KXStoryReader::integerParameter(params, 1, 0), 0, 255);
    // A fade in, such as 0 to 255, drops the tint to white; a fade out keeps it. Without
    // parameters the figure fades from 255 to 0 in 1.5 seconds.
    if (from < to) m_sprite->setColor(engine::Color3B::WHITE);
    // Set at once, because FadeTo starts from the opacity the sprite has when the action begins.
    m_sprite->setOpacity(static_cast<uint8_t>(from));
    runTagged(m_sprite,
              engine::FadeTo::create(KXStoryReader::decimalParameter(params, 2, 1.5f), static_cast<uint8_t>(to)),
              kFadeActionTag);
}

void KXStoryCharacter::shake(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    // The parameters are horizontal strength, vertical strength and duration, in that order. As
    // the container is what shakes, a move on the sprite can go on meanwhile.
    runTagged(m_container,
              KXShake::actionWithDuration(KXStoryReader::decimalParameter(params, 2, 1.5f),
                                          static_cast<float>(KXStoryReader::integerParameter(params, 0, 12)),
                                          static_cast<float>(KXStoryReader::integerParameter(params, 1, 18))),
              kShakeActionTag);
}
