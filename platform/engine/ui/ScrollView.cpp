/*
 * Scrolls a container node under a fixed window by drag, fling or timed action. These paths meet
 * in applyContentOffset, which moves the container and then raises scrollViewDidScroll; it does
 * not clamp, so its callers decide whether the rest bounds apply. A touch is tracked from began to
 * ended, cancelled or exit, and each move leaves its step in m_scrollDistance, which decelerate
 * consumes after release. When a fling or a motionless touch ends, relocateContainer brings an
 * offset outside the bounds back. Drawing runs normally and then drops the log records that fall
 * outside the window.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/node/DrawLog.h"
#include "engine/node/TouchDelegate.h"
#include "engine/touch/Touch.h"

namespace engine {

namespace {
// Moves a scroll view's offset linearly to a target.
class ContentOffsetAction : public ActionInterval {
public:
    static ContentOffsetAction* create(float duration, const Point& to) {
        return createWithInit<ContentOffsetAction>(duration, to);
    }
    bool init(float duration, const Point& to) {
        m_to = to;
        return initWithDuration(duration);
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // The start is read when the action begins, not when it is created, so the motion
        // continues from wherever the container is by then. The cast requires the target to be a
        // ScrollView.
        m_from = static_cast<ScrollView*>(target)->getContentOffset();
    }
    void update(float t) override {
        if (auto* view = static_cast<ScrollView*>(m_target)) {
            // Capping t at 1 keeps a late step from carrying the offset beyond the target.
            view->applyContentOffset(m_from + (m_to - m_from) * std::min(1.0f, t));
        }
    }

private:
    Point m_from, m_to;
};

// Expects low to be no greater than high, which the minimum and maximum offsets below satisfy on
// both axes.
float clampAxis(float value, float low, float high) {
    return std::max(low, std::min(high, value));
}

// A record that covers no area draws nothing, so there is nothing to hide; one touching the clip only along
// an edge shows nothing of itself.
bool drawsOutside(const DrawRecord& record, const Rect& clip) {
    if (record.contentSize.width <= 0.0f || record.contentSize.height <= 0.0f) return false;
    const Rect box = record.worldTransform.apply(Rect(Point::ZERO, record.contentSize));
    return box.getMaxX() <= clip.getMinX() || box.getMinX() >= clip.getMaxX() || box.getMaxY() <= clip.getMinY() ||
           box.getMinY() >= clip.getMaxY();
}
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() = default;

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setSwallowsTouches(false);
    // A container has to exist from here on, because the size and offset getters use it without a
    // null check.
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so a container once set can be replaced but not taken away.
    if (!container || container == m_container) return;
    if (m_container) removeChild(m_container, true);
    m_container = container;
    m_container->ignoreAnchorPointForPosition(false);
    // With the anchor at the corner, the container's position is its bottom-left corner, which the
    // offset arithmetic relies on.
    m_container->setAnchorPoint(Point::ZERO);
    addChild(m_container);
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // Goes to Node directly because this class's own setContentSize resizes the container instead.
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (m_container) m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return m_container->getContentSize();
}

Point ScrollView::getContentOffset() const {
    return m_container->getPosition();
}

// For a 200 x 200 view, content of 500 x 100 gives a minimum of (-300, 100) and a maximum of (0,
// 100), so y is pinned with the content at the top. Content of 100 x 500 gives (0, -300) and (0,
// 0).
Point ScrollView::minContainerOffset() const {
    const Size& content = getContentSize();
    const float x = content.width >= m_viewSize.width ? m_viewSize.width - content.width : 0.0f;
    return Point(x, m_viewSize.height - content.height);
}

Point ScrollView::maxContainerOffset() const {
    const Size& content = getContentSize();
    const float y = content.height >= m_viewSize.height ? 0.0f : m_viewSize.height - content.height;
    return Point(0.0f, y);
}

Point ScrollView::clampedOffset(const Point& offset) const {
    const Point low = minContainerOffset();
    const Point high = maxContainerOffset();
    return Point(clampAxis(offset.x, low.x, high.x), clampAxis(offset.y, low.y, high.y));
}

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kRelocateDuration);
        return;
    }
    // A running offset action would overwrite the new position on its next update.
    stopAnimatedContentOffset();
    applyContentOffset(m_bounceable ? offset : clampedOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    // Ending the earlier action first keeps two of them from pulling the container to different
    // targets.
    stopAnimatedContentOffset();
    Action* action = ContentOffsetAction::create(seconds, offset);
    action->setTag(kAnimatedOffsetTag);
    runAction(action);
}

void ScrollView::stopAnimatedContentOffset() {
    stopActionByTag(kAnimatedOffsetTag);
}

void ScrollView::applyContentOffset(const Point& offset) {
    m_container->setPosition(offset);
    scrollViewDidScroll();
}

void ScrollView::scrollViewDidScroll() {
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::relocateContainer(bool animated) {
    const Point offset = getContentOffset();
    const Point target = clampedOffset(offset);
    // An offset already within bounds starts no action and raises no "did scroll".
    if (target != offset) setContentOffset(target, animated);
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().apply(Rect(Point::ZERO, m_viewSize));
}

bool ScrollView::isShownWithAncestors() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // A second finger is refused until the tracked touch has ended, been cancelled or been dropped
    // by onExit.
    if (!touch || m_trackedTouch || !isTouchEnabled() || !isShownWithAncestors()) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    // Touching down halts a fling at once, whereas an animated offset runs on until the finger
    // moves.
    stopDeceleration();
    m_trackedTouch = touch;
    m_dragging = true;
    m_touchMoved = false;
    m_scrollDistance = Point::ZERO;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!touch || touch != m_trackedTouch) return;
    Point delta = touch->getLocation() - touch->getPreviousLocation();
    if (m_direction == Direction::Horizontal) delta.y = 0.0f;
    if (m_direction == Direction::Vertical) delta.x = 0.0f;
    // Tested after the blocked axis is zeroed: a purely sideways drag on a vertical view does not
    // count as a move, so it can still end as a tap.
    if (delta != Point::ZERO) m_touchMoved = true;
    Point offset = getContentOffset() + delta;
    if (!m_bounceable) offset = clampedOffset(offset);
    // Only the latest step is kept, so a finger whose last reported step is zero releases without
    // a fling.
    m_scrollDistance = delta;
    stopAnimatedContentOffset();
    applyContentOffset(offset);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!touch || touch != m_trackedTouch) return;
    m_trackedTouch = nullptr;
    m_dragging = false;
    // After a move, decelerate does the relocating once the fling ends; without one there is
    // nothing to slow down, so it happens right away.
    if (m_touchMoved) {
        m_decelerating = true;
        scheduleEngineWork(schedule_selector(ScrollView::decelerate));
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (!touch || touch != m_trackedTouch) return;
    m_trackedTouch = nullptr;
    m_dragging = false;
    relocateContainer(true);
}

void ScrollView::onExit() {
    // A touch left tracked would make onTouchBegan refuse every touch after the view enters again.
    m_trackedTouch = nullptr;
    m_dragging = false;
    stopDeceleration();
    Layer::onExit();
}

void ScrollView::stopDeceleration() {
    if (!m_decelerating) return;
    m_decelerating = false;
    unscheduleEngineWork(schedule_selector(ScrollView::decelerate));
}

void ScrollView::decelerate(float) {
    // The step is applied before it shrinks: a distance of 20 moves the offset by 20, then 19,
    // then 18.05. Starting from 2, the fling stops on the 14th frame, when the distance first
    // falls to 1 or less.
    const Point offset = getContentOffset() + m_scrollDistance;
    m_scrollDistance = m_scrollDistance * kDecelerationFactor;
    applyContentOffset(m_bounceable ? offset : clampedOffset(offset));
    if (!m_decelerating) return;  // "did scroll" stopped it
    const Point now = getContentOffset();
    // Without bounce the offset has just been clamped, so normally only slowing down ends the
    // fling, even while the content rests against a bound.
    const bool pastBound = clampedOffset(now) != now;
    const bool slow =
        std::fabs(m_scrollDistance.x) <= kDecelerationStop && std::fabs(m_scrollDistance.y) <= kDecelerationStop;
    if (pastBound || slow) {
        stopDeceleration();
        relocateContainer(true);
    }
}

void ScrollView::visit() {
    if (!isVisible()) return;
    // The clip in the space the draw records use: the transform stack's, which a render texture shares.
    const Rect clip = nodeToParentTransform().concat(ModelViewStack::top()).apply(Rect(Point::ZERO, m_viewSize));
    // Marks where this view's records begin, so that what was drawn earlier is not tested against
    // its clip.
    const std::size_t first = DrawLog::current().records().size();
    Layer::visit();
    if (DrawLog::isEnabled()) {
        DrawLog::current().dropRecords(first, [&clip](const DrawRecord& record) { return drawsOutside(record, clip); });
    }
}

void ScrollView::fillDrawRecord(DrawRecord& record) const {
    Layer::fillDrawRecord(record);
    const Rect clip = getViewRect();
    record.calls.push_back("clip " + std::to_string(clip.origin.x) + " " + std::to_string(clip.origin.y) + " " +
                           std::to_string(clip.size.width) + " " + std::to_string(clip.size.height));
}

}  // namespace engine
