/*
 * Answers two story attributes: "file" swaps the background picture and "shake" rattles it. The
 * constructor puts one sprite into the given container and registers a callback for each
 * attribute. A shake uses both nodes, moving the container while the sprite inside is enlarged and
 * later shrunk back.
 */
#include "story/KXStoryBackGround.h"

#include <algorithm>

#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXShake.h"
#include "shell/KXUtil.h"
#include "story/KXStoryReader.h"

using engine::Point;

KXStoryBackGround::KXStoryBackGround(engine::Node* container)
    : m_container(container), m_sprite(engine::Sprite::create()) {
    // Balanced by the release in the destructor; the sprite has no retain of its own and lives as
    // the container's child.
    m_container->retain();
    m_container->setAnchorPoint(Point(0.0f, 0.0f));
    m_container->setPosition(Point(0.0f, 0.0f));
    m_container->addChild(m_sprite, 1);
    registerAttribCallback("file", [this](const std::string& v) { setFile(v); });
    registerAttribCallback("shake", [this](const std::string& v) { shake(v); });
}

KXStoryBackGround::~KXStoryBackGround() {
    m_container->release();
}

void KXStoryBackGround::setFile(const std::string& value) {
    std::string name;
    KXStoryReader::parseValue(value, 0, ',', name);
    if (name.empty()) {
        KXUtil::removeTexture(m_sprite);
        return;
    }
    // Unlike an empty name, which clears the picture, an unsuitable or unloadable one leaves the
    // old picture standing.
    if (!isImageName(name)) return;
    engine::Texture2D* texture = loadFirst(name, {".webp", ".jpg", ".jpeg", ".png"});
    if (!texture) return;
    m_sprite->initWithTexture(texture);
    m_sprite->setAnchorPoint(Point(0.5f, 0.5f));
    m_sprite->setPosition(Point(640.0f, 360.0f));
}

void KXStoryBackGround::shake(const std::string& value) {
    const auto params = KXStoryReader::parameters(value);
    const int x = KXStoryReader::integerParameter(params, 0, 24);
    const int y = KXStoryReader::integerParameter(params, 1, 28);
    const float duration = KXStoryReader::decimalParameter(params, 2, 1.5f);
    m_container->stopAllActions();
    // Otherwise the delayed shrinking of an earlier shake would cut into this one.
    m_sprite->stopAllActions();
    // Enlarged by the larger strength on each side, so the shake never shows the picture's edge. In doubles:
    // a strength near the 32-bit limit must not wrap.
    const engine::Size size = m_sprite->getContentSize();
    const double width = std::max(1.0, static_cast<double>(static_cast<int>(size.width)));
    const double height = std::max(1.0, static_cast<double>(static_cast<int>(size.height)));
    // With strengths 24 and 28 the height decides: a picture 720 high is scaled by 780 / 720,
    // about 1.08. The lower bound of 1 above keeps an empty sprite from dividing by zero.
    const double scale = y < x ? (width + 2.0 * (x + 2.0)) / width : (height + 2.0 * (y + 2.0)) / height;
    m_sprite->setScale(static_cast<float>(scale));
    m_container->runAction(KXShake::actionWithDuration(duration, static_cast<float>(x), static_cast<float>(y)));
    // The delay equals the shake's duration, so the picture shrinks to its normal size only once
    // the shake is over.
    m_sprite->runAction(
        engine::Sequence::create({engine::DelayTime::create(duration), engine::ScaleTo::create(0.025f, 1.0f)}));
}
