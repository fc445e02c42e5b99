/*
 * Keeps the coin, ether, gem and elixir bars in step with the player's status and fits them to the
 * window. The constructor builds the whole tree in a hidden container, init shows it, and
 * setUIType gives the bars their places, so that call is needed before they are laid out. Between
 * onEnter and onExit a notification runs updateStatus, which passes amounts and limits to the
 * bars. The base's offsets become design points when multiplied by the inverse root scale.
 */
#include "shell/KXUIStatusLayer.h"

#include <algorithm>

#include "core/KXResourceData.h"
#include "core/KXTextureCache.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/KXProgressBar.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

// onExit must remove the observer under the very name that onEnter added.
const char* const kUpdateStatus = "UpdateStatus";
// Gems have no limit; their bar is full from this count on.
constexpr int kGemBarMaximum = 1000000;
constexpr float kBarLabelScale = 0.35f;
constexpr float kMaxUIPositionScale = 1.1f;

}  // namespace

KXUIStatusLayer* KXUIStatusLayer::create() {
    auto* layer = new KXUIStatusLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXUIStatusLayer::KXUIStatusLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {
    // Comes before the first sprite, since KXUtil::sprite looks for a cached frame before it tries
    // a file.
    KXTextureCache::loadCache(KXTextureCache::Town);
    m_container = engine::Node::create();
    m_container->setAnchorPoint(Point(0.0f, 0.0f));
    m_container->setPosition(Point(0.0f, 0.0f));
    m_container->setVisible(false);
    addChild(m_container, 5);

    // Hugs the window's top-left corner, beyond the letterbox.
    m_statusFrame = KXUtil::sprite("status_frame.png");
    m_statusFrame->setAnchorPoint(Point(0.0f, 1.0f));
    m_statusFrame->setPosition(Point(-m_offsetX * m_inverseRootScale, 720.0f + m_offsetY * m_inverseRootScale));
    m_container->addChild(m_statusFrame, 1, kStatusFrameTag);
    // Taken once, after placing, in the container's space; moving the frame later does not change
    // it.
    m_frameBox = m_statusFrame->boundingBox();

    m_coinBar = createBar(KXProgressBar::kBarTypeCoin, "coin.png", 0.95f, true);
    m_etherBar = createBar(KXProgressBar::kBarTypeEther, "ether.png", 0.95f, true);
    m_gemBar = createBar(KXProgressBar::kBarTypeEmpty, "crystal.png", 0.9f, false);
    m_elixirBar = createBar(KXProgressBar::kBarTypeElixir, "elixir.png", 0.95f, true);
    m_elixirBar->setVisible(false);
}

KXProgressBar* KXUIStatusLayer::createBar(int type, const char* icon, float labelPosition, bool showMax) {
    KXProgressBar* bar = KXProgressBar::create(type, true);
    bar->setNumber("", labelPosition, kBarLabelScale, showMax);
    // Anchored at the right edge, so the x values in setUIType are where a bar ends.
    bar->setAnchorPoint(Point(1.0f, 0.5f));
    bar->addSprite(icon, -10.0f, bar->getContentSize().height / 2.0f, 5);
    m_container->addChild(bar, 2);
    return bar;
}

bool KXUIStatusLayer::init() {
    if (!KXUILayer::init()) return false;
    m_container->setVisible(true);
    return true;
}

void KXUIStatusLayer::onEnter() {
    KXUILayer::onEnter();
    engine::NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(KXUIStatusLayer::onUpdateStatus),
                                                           kUpdateStatus);
}

void KXUIStatusLayer::onExit() {
    engine::NotificationCenter::getInstance()->removeObserver(this, kUpdateStatus);
    KXUILayer::onExit();
}

void KXUIStatusLayer::onUpdateStatus(engine::Ref*) {
    // A virtual call, so a derived layer's override runs on the notification.
    updateStatus();
}

void KXUIStatusLayer::updateStatus() {
    if (!m_container) return;
    const KXUserStatus* status = KXUserStatus::sharedStatus();
    m_coinBar->updateValueWithAction(status->getResource(KXResourceData::kCoin),
                                     status->getResourceLimit(KXResourceData::kCoin));
    m_etherBar->updateValueWithAction(status->getResource(KXResourceData::kPan),
                                      status->getResourceLimit(KXResourceData::kPan));
    m_gemBar->updateValueWithAction(status->getResource(KXResourceData::kGem), kGemBarMaximum);
    m_elixirBar->updateValueWithAction(status->getResource(KXResourceData::kElixir),
                                       status->getResourceLimit(KXResourceData::kElixir));
}

void KXUIStatusLayer::setUIType(int type, bool showElixir) {
    m_container->setVisible(true);
    const float y = 692.0f + m_offsetY * m_inverseRootScale;
    const bool worldMap = type == kUITypeWorldMap;
    // With no letterbox the coin, ether and gem bars end at 785, 1030 and 1230, on the world map
    // at 590, 835 and 1035.
    const float right = (worldMap ? 1080.0f : 1275.0f) + m_offsetX * m_inverseRootScale;
    m_statusFrame->setVisible(!worldMap);
    m_coinBar->setPosition(Point(right - 490.0f, y));
    m_etherBar->setPosition(Point(right - 245.0f, y));
    m_gemBar->setPosition(Point(right - 45.0f, y));
    m_elixirBar->setVisible(showElixir);
    if (showElixir) m_elixirBar->setPosition(Point(right - 735.0f, y));
}

void KXUIStatusLayer::setUIPosition(engine::Node* node, const Point& point) const {
    if (!node) return;
    // The capped scale limits the shift as well: an inverse scale of 1.25 and m_offsetY 96 give
    // 1.1 and 105.6, so (100, 700) moves to y 805.6. A coordinate of exactly 640 or 360 goes left
    // or down.
    const float scale = std::min(m_inverseRootScale, kMaxUIPositionScale);
    node->setScale(scale);
    const float dx = m_offsetX * scale;
    const float dy = m_offsetY * scale;
    node->setPosition(
        Point(point.x > 640.0f ? point.x + dx : point.x - dx, point.y > 360.0f ? point.y + dy : point.y - dy));
}
