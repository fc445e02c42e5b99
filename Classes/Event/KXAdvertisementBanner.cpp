/*
 * Shows one advertisement picture at a time in a fixed 350 x 99 area and opens the notice page on
 * a tap. A timer calls updateBanner, which asks EventInformation for a name and swaps the picture
 * inside the one sprite m_banner. That sprite's visibility doubles as the mark that a picture has
 * been shown, and touches are refused until then.
 */
#include "Event/KXAdvertisementBanner.h"

#include "Event/EventInformation.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXFileUtil.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Scale9Sprite.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

const engine::Color3B kPressedTint{166, 166, 166};
// The banner spans x 0 to 350 from its left edge, so the centred frame sits at 175.
constexpr float kFrameX = KXAdvertisementBanner::kBannerWidth / 2.0f;

}  // namespace

bool KXAdvertisementBanner::init() {
    if (!Layer::init()) return false;
    m_banner = engine::Sprite::create();
    // The 4 x 4 middle stretches; 30 + 4 + 30 = 64 leaves the corners at their own size.
    m_frame = engine::Scale9Sprite::create("banner_frame.png", engine::Rect(0, 0, 64, 64), engine::Rect(30, 30, 4, 4));
    if (!m_banner || !m_frame) return false;
    m_frame->setContentSize(engine::Size(kBannerWidth + kFrameMargin, kBannerHeight + kFrameMargin));
    m_frame->setAnchorPoint(Point(0.5f, 0.5f));
    m_banner->setVisible(false);
    m_frame->setVisible(false);
    addChild(m_banner);
    addChild(m_frame);
    schedule(schedule_selector(KXAdvertisementBanner::updateBanner), kInterval);
    return true;
}

void KXAdvertisementBanner::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    m_touching = false;
}

void KXAdvertisementBanner::updateBanner(float) {
    Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    const std::string name = events->getAdvertisementBanner();
    if (name.empty()) return;
    // The ready list names files below the cache directory, wherever the search path looks.
    engine::Sprite* next = KXUtil::sprite(KXFileUtil::cacheFilePath(name));
    const engine::Size size = next->getContentSize();
    // A corrupt cached picture has no size: it is passed over rather than scaled by 350 / 0.
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    engine::Log::info("banner: showing %s", name.c_str());

    // Both scales and the old texture must be read before m_banner is overwritten below.
    const float oldScaleX = m_banner->getScaleX();
    const float oldScaleY = m_banner->getScaleY();
    engine::Sprite* previous = engine::Sprite::createWithTexture(m_banner->getTexture(), m_banner->getTextureRect());
    m_banner->setTexture(next->getTexture());
    m_banner->setTextureRect(next->getTextureRect());
    m_banner->setPosition(Point(0.0f, 0.0f));
    m_banner->setAnchorPoint(Point(0.0f, 0.5f));
    // Each axis is scaled on its own: a 700 x 99 picture gets 0.5 and 1.0.
    const float scaleX = kBannerWidth / size.width;
    const float scaleY = kBannerHeight / size.height;
    // Read before the sprite is made visible further down.
    const bool firstImage = !m_banner->isVisible();
    if (!firstImage && events->getReadyBanners().size() >= 2 && previous) {
        // The new banner unfolds from the left while the old one folds away to the right.
        previous->setPosition(Point(kBannerWidth, 0.0f));
        previous->setAnchorPoint(Point(1.0f, 0.5f));
        previous->setScaleX(oldScaleX);
        previous->setScaleY(oldScaleY);
        addChild(previous, 1);
        // Without RemoveSelf each change would leave a flat sprite behind.
        previous->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(kWipeSeconds, 0.0f, oldScaleY), engine::RemoveSelf::create()}));
        // Both scalings take 0.5 s, so halfway each picture is 175 wide and their edges meet.
        m_banner->setScaleX(0.0f);
        m_banner->setScaleY(scaleY);
        m_banner->runAction(engine::ScaleTo::create(kWipeSeconds, scaleX, scaleY));
    } else {
        m_banner->setScaleX(scaleX);
        m_banner->setScaleY(scaleY);
    }
    if (firstImage) {
        m_banner->setVisible(true);
        m_frame->setVisible(true);
        m_frame->setPositionX(kFrameX);
    }
}

bool KXAdvertisementBanner::isOnBanner(engine::Touch* touch) const {
    // The box and the converted point are both in this layer's space; during a wipe the box is
    // narrower than 350.
    return m_banner->boundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

bool KXAdvertisementBanner::onTouchBegan(engine::Touch* touch) {
    // A second finger is refused while one is held.
    if (m_touching || !m_banner->isVisible() || !isOnBanner(touch)) return false;
    m_touching = true;
    m_frame->setColor(kPressedTint);
    return true;
}

void KXAdvertisementBanner::onTouchMoved(engine::Touch* touch) {
    // Sliding off ends the press for good: sliding back does not renew it, and the release opens
    // nothing.
    if (m_touching && !isOnBanner(touch)) onTouchCancelled(touch);
}

void KXAdvertisementBanner::onTouchEnded(engine::Touch* touch) {
    if (m_touching) {
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->openNotice(false);
    }
    onTouchCancelled(touch);
}

void KXAdvertisementBanner::onTouchCancelled(engine::Touch*) {
    m_frame->setColor(engine::Color3B::WHITE);
    m_touching = false;
}
