#pragma once

#include "engine/node/Layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

// A window of viewSize onto a container that moves under it. The content offset is the container's position.
//
// Rest bounds per axis: with content at least as large as the view the offset rests in [view - content, 0];
// with smaller content the x offset rests at 0 (content at the left) and the y offset at view - content
// (content at the top). A drag moves the container along the allowed axes (beyond the bounds only with
// bounce on) and stores the last move as the fling distance; releasing after a move decelerates: every frame
// the offset moves by the fling distance, which then shrinks by kDecelerationFactor, until both components
// are at most kDecelerationStop points, or the offset passes a bound (then it is brought back over
// kRelocateDuration seconds). Animated offsets run as an action on this node, so stopAllActions() ends them;
// a direct setContentOffset cancels one. "Did scroll" follows every change of the offset, whatever its source.
//
// Drawn, the view records its clip rect, and what its children drew wholly outside that rect (no overlap of
// positive area) is dropped from the draw log, as the scissor would hide it.
//
// The view registers one touch at a time at its touch priority without swallowing, so the layer behind it
// still sees the touch.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr float kDecelerationFactor = 0.95f;
    static constexpr float kDecelerationStop = 1.0f;
    static constexpr float kRelocateDuration = 0.15f;
    static constexpr int kAnimatedOffsetTag = 0x5c011;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    ~ScrollView() override;
    bool init() override { return initWithViewSize(Size(200, 200), nullptr); }
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    virtual void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    Node* getContainer() const { return m_container; }
    // Replaces the container (the old one is removed).
    void setContainer(Node* container);
    // On a scroll view the content size is the container's; the node's own size is the view size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;
    void setBounceable(bool bounce) { m_bounceable = bounce; }
    bool isBounceable() const { return m_bounceable; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    Point getContentOffset() const;
    // Without bounce a direct offset is kept inside the rest bounds.
    virtual void setContentOffset(const Point& offset, bool animated = false);
    void setContentOffsetInDuration(const Point& offset, float seconds);
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    void stopDeceleration();
    void stopAnimatedContentOffset();
    bool isDecelerating() const { return m_decelerating; }
    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    // The view's rect in world space.
    Rect getViewRect() const;

    // Base touch handling; subclasses and game code may call these directly.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void visit() override;

    // Moves the container and tells whoever watches the offset (the animated-offset action uses it).
    void applyContentOffset(const Point& offset);

protected:
    // Called after every change of the offset; the base tells the delegate.
    virtual void scrollViewDidScroll();
    void relocateContainer(bool animated);
    void fillDrawRecord(DrawRecord& record) const override;

    // The distance of the last drag step; a subclass may scale it after the base's move.
    Point m_scrollDistance;

private:
    void decelerate(float dt);
    bool isShownWithAncestors() const;
    Point clampedOffset(const Point& offset) const;

    Size m_viewSize;
    Node* m_container = nullptr;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    ScrollViewDelegate* m_delegate = nullptr;
    Touch* m_trackedTouch = nullptr;
    bool m_dragging = false;
    bool m_touchMoved = false;
    bool m_decelerating = false;
};

}  // namespace engine
