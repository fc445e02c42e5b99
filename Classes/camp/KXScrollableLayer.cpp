/*
 * Turns touches into panning, pinch zoom and a fling that runs on after release. The number of
 * tracked touches picks the gesture: one pans, two pinch, and a third cancels them all. The last
 * pan step is kept as the velocity, which updateFling replays with decay once the finger lifts.
 * Moves from all of these go through setPosition, which holds the layer within its bounds, and
 * scale changes go through setScale, which holds the limits.
 */
#include "camp/KXScrollableLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/touch/Touch.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

engine::Touch* touchOf(engine::Ref* object) {
    return static_cast<engine::Touch*>(object);
}

float lengthOf(const Point& vector) {
    return std::sqrt(vector.x * vector.x + vector.y * vector.y);
}

}  // namespace

KXScrollableLayer* KXScrollableLayer::create() {
    auto* layer = new KXScrollableLayer(KXUILayer::kDefaultMenuZOrder);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXScrollableLayer::KXScrollableLayer(int menuZOrder) : KXUILayer(kTouchPriority, menuZOrder) {}

KXScrollableLayer::~KXScrollableLayer() {
    // Still null when the base init failed and create deletes the layer.
    if (m_trackedTouches) m_trackedTouches->release();
}

bool KXScrollableLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchEnabled(true);
    m_trackedTouches = engine::Array::createWithCapacity(kTrackedCapacity);
    // The array comes autoreleased, so it is retained here and released in the destructor.
    m_trackedTouches->retain();
    return true;
}

void KXScrollableLayer::registerWithTouchDispatcher() {
    engine::TouchDelegateRegistry::current()->addStandardDelegate(this, kDelegatePriority);
}

void KXScrollableLayer::setScale(float scale) {
    // The maximum is applied last, so it wins if the two limits ever cross.
    KXUILayer::setScale(std::min(std::max(scale, m_minScale), m_maxScale));
}

void KXScrollableLayer::setMinScale(float scale) {
    m_minScale = scale;
    // Setting the scale again makes the new limit take effect at once.
    setScale(std::max(scale, getScale()));
}

void KXScrollableLayer::setMaxScale(float scale) {
    m_maxScale = scale;
    setScale(getScale() > scale ? scale : getScale());
}

float KXScrollableLayer::calcMapMinScale() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The larger ratio lets the map cover the window both ways: if the height needs 0.5 and the
    // width 0.7, then 0.5 would leave a gap at the sides. The root scale is divided out because it
    // multiplies the layer's own scale.
    return std::max(window.height / kMapHeight, window.width / kMapWidth) / KXUtil::getRootScale(nullptr, nullptr);
}

void KXScrollableLayer::setBounds(const engine::Rect& bounds) {
    m_bounds = bounds;
    // Brings the current position inside the new bounds.
    setPosition(getPosition());
}

void KXScrollableLayer::setPosition(const Point& position) {
    const float minX = m_bounds.getMinX();
    const float minY = m_bounds.getMinY();
    const float maxX = m_bounds.getMaxX();
    const float maxY = m_bounds.getMaxY();
    // Bounds that are all zero mean that scrolling has no limits.
    if (minX == 0.0f && minY == 0.0f && maxX == 0.0f && maxY == 0.0f) {
        KXUILayer::setPosition(position);
        return;
    }
    const float s = getScale();
    const Point anchor = getAnchorPointInPoints();
    const float mx = m_offsetX * m_inverseRootScale;
    const float my = m_offsetY * m_inverseRootScale;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float r = m_rootScale;

    // At lowX the right edge of the bounds meets the window's right edge, and at highX the left
    // edges meet. With anchor and offsets 0, both scales 1, bounds from 0 to 2000 and a window of
    // 800, x runs from -1200 to 0, so -1500 becomes -1200.
    const float lowX = (anchor.x - maxX) * s + window.width / r - anchor.x - mx;
    const float highX = (anchor.x - minX) * s - anchor.x - mx;
    const float x = position.x > highX ? highX : std::max(lowX, position.x);
    const float lowY = (anchor.y - maxY) * s + window.height / r - anchor.y - my;
    const float highY = (anchor.y - minY) * s - anchor.y - my;
    const float y = position.y < lowY ? lowY : std::min(position.y, highY);

    // An axis whose mode flag is off keeps its present coordinate.
    Point placed = getPosition();
    if (m_modeFlags & kModeHorizontal) placed.x = x;
    if (m_modeFlags & kModeVertical) placed.y = y;
    KXUILayer::setPosition(placed);
}

void KXScrollableLayer::resetLayer() {
    disableLayer();
    enableLayer();
}

void KXScrollableLayer::enableLayer() {
    KXUILayer::enableLayer();
    setTouchEnabled(true);
}

void KXScrollableLayer::disableLayer() {
    KXUILayer::disableLayer();
    // Treated as a release of the last finger. The count must be tested before the reset, which
    // empties the list.
    if (getTrackedTouchCount() == 1) startFling();
    resetTrackedTouches();
    setTouchEnabled(false);
}

std::size_t KXScrollableLayer::getTrackedTouchCount() const {
    return m_trackedTouches ? m_trackedTouches->count() : 0;
}

void KXScrollableLayer::resetTrackedTouches() {
    if (m_trackedTouches) m_trackedTouches->removeAllObjects();
    m_movedDistance = 0.0f;
}

void KXScrollableLayer::onTouchesBegan(engine::Set* touches) {
    // The engine's touch already measures its first move from the touch-down point.
    for (engine::Ref* touch : touches->items())
        if (!m_trackedTouches->containsObject(touch)) m_trackedTouches->addObject(touch);
    // A new touch halts a running fling: its next step moves nothing and then stops it.
    m_velocity = Point(0.0f, 0.0f);
}

void KXScrollableLayer::onTouchesMoved(engine::Set* touches) {
    const std::size_t tracked = m_trackedTouches->count();
    if (tracked > 2) {
        resetTrackedTouches();
        // Called by its qualified name, so a subclass's override does not run for a cancelled
        // gesture. The list is already empty, so no fling starts.
        KXScrollableLayer::onTouchesEnded(touches);
        return;
    }
    if (tracked < 2) {
        // Only the finger still tracked pans: after a third finger cancelled everything, nothing moves.
        if (tracked == 1 && touches->containsObject(m_trackedTouches->objectAtIndex(0)))
            panBy(touchOf(m_trackedTouches->objectAtIndex(0)));
        return;
    }
    pinch(touchOf(m_trackedTouches->objectAtIndex(0)), touchOf(m_trackedTouches->objectAtIndex(1)));
}

void KXScrollableLayer::panBy(engine::Touch* touch) {
    const Point delta = convertTouchToGL(touch) - convertPreviousTouchToGL(touch);
    setPosition(getPosition() + delta);
    // Adds up the length of the path, so a drag out and back still counts as movement.
    m_movedDistance += lengthOf(delta);
    m_velocity = delta;
}

void KXScrollableLayer::pinch(engine::Touch* first, engine::Touch* second) {
    const Point a = convertTouchToGL(first);
    const Point b = convertTouchToGL(second);
    const Point a0 = convertPreviousTouchToGL(first);
    const Point b0 = convertPreviousTouchToGL(second);
    const Point centre = (a + b) * 0.5f;
    const Point previousCentre = (a0 + b0) * 0.5f;
    const float s0 = getScale();
    if (m_modeFlags & kModePinchZoom) {
        const float d0 = lengthOf(a0 - b0);
        // Fingers moving from 100 to 150 apart turn scale 1 into 1.5, within the limits. Two
        // touches that were on one point give no ratio and are skipped.
        if (d0 > 0.0f) setScale(s0 * lengthOf(a - b) / d0);
    }
    // Read back because setScale may have clamped it; at a limit the scale stays equal and the
    // position is not corrected.
    const float s = getScale();
    if (s != s0) {
        const Point n = convertToNodeSpace(centre);
        const Point anchor = getAnchorPointInPoints();
        setPosition(getPosition() - Point((n.x - anchor.x) * (s - s0), (n.y - anchor.y) * (s - s0)));
    }
    const Point shift = centre - previousCentre;
    if (std::fabs(shift.x) > 1.0f || std::fabs(shift.y) > 1.0f) setPosition(getPosition() + shift);
    // Infinity marks the gesture as movement whatever distance it is compared with, and later pans
    // cannot lower it.
    m_movedDistance = std::numeric_limits<float>::infinity();
}

void KXScrollableLayer::onTouchesEnded(engine::Set* touches) {
    // Tested before the removal, so a fling starts when the last finger lifts, but not when one of
    // two does.
    if (m_trackedTouches->count() == 1) startFling();
    for (engine::Ref* touch : touches->items()) m_trackedTouches->removeObject(touch);
    // A subclass that needs the distance must read it before calling this method.
    if (m_trackedTouches->count() == 0) m_movedDistance = 0.0f;
}

// As in onTouchesEnded, but a cancelled touch starts no fling.
void KXScrollableLayer::onTouchesCancelled(engine::Set* touches) {
    for (engine::Ref* touch : touches->items()) m_trackedTouches->removeObject(touch);
    if (m_trackedTouches->count() == 0) m_movedDistance = 0.0f;
}

void KXScrollableLayer::startFling() {
    // The flag keeps the update from being scheduled twice.
    if (m_flinging) return;
    m_flinging = true;
    schedule(schedule_selector(KXScrollableLayer::updateFling));
}

void KXScrollableLayer::stopFling() {
    if (!m_flinging) return;
    m_flinging = false;
    unschedule(schedule_selector(KXScrollableLayer::updateFling));
}

// The velocity is a distance per call, so the elapsed time is not used. It decays even while the
// bounds hold the layer still, and both axes must be slow before the fling stops.
void KXScrollableLayer::updateFling(float) {
    setPosition(getPosition() + m_velocity);
    m_velocity = m_velocity * kFlingDecay;
    if (std::fabs(m_velocity.x) <= kFlingStop && std::fabs(m_velocity.y) <= kFlingStop) stopFling();
}
