#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace engine {

class Action;
class ActionManager;
class GLProgram;
class Scheduler;
struct DrawRecord;

// The scene-graph node. Children are in ascending z-order, equal z in order of arrival (an add or a reorder
// counts as an arrival). A z change only marks the order dirty; the children are sorted once, before the next
// visit or the next look at them, so re-sorting thousands of children by depth every frame (the camp's tiles,
// the battle's units) costs one pass and one sort of those that moved, not one vector shift per child.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // --- Hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getParent() const { return m_parent; }
    // In child order (sorted first when a z changed).
    const std::vector<Node*>& getChildren() const;
    unsigned int getChildrenCount() const { return static_cast<unsigned int>(m_children.size()); }
    // The first child in child order with that tag.
    Node* getChildByTag(int tag) const;
    // Exit runs while the child is still attached, then (when asked) clean-up, then the child is detached.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildren(bool cleanup) { removeAllChildrenWithCleanup(cleanup); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // Moves the child behind the others of the same z (from the next sort on).
    virtual void reorderChild(Node* child, int zOrder);
    // Sorts the children now if any z changed since the last sort; stable, ties by arrival. A depth re-sort
    // is: setZOrder on every child that moved, then nothing (the visit sorts) or this.
    virtual void sortAllChildren();

    int getZOrder() const { return m_zOrder; }
    virtual void setZOrder(int zOrder);
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // --- Geometry ---
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }

    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale (meaningful when both are equal).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // Colour and opacity belong to the node alone: composite subclasses pass them to their own parts.
    virtual void setColor(const Color3B& color) { m_color = color; }
    virtual const Color3B& getColor() const { return m_color; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    virtual uint8_t getOpacity() const { return m_opacity; }

    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    // Retained.
    void setUserObject(Ref* object) { assignRetained(m_userObject, object); }
    Ref* getUserObject() const { return m_userObject; }
    // The named timelines a layout read attached to its root (retained). A slot of their own: the user object
    // belongs to the game.
    void setLayoutTimelines(Ref* timelines) { assignRetained(m_layoutTimelines, timelines); }
    Ref* getLayoutTimelines() const { return m_layoutTimelines; }

    // The program custom draws use (retained; none by default).
    GLProgram* getShaderProgram() const { return m_shaderProgram; }
    void setShaderProgram(GLProgram* program);

    bool isRunning() const { return m_running; }
    // The dynamic class name without the engine's namespace ("Sprite", "KXRootScene"): for traces and dumps.
    std::string getClassName() const;
    // Extra text a scene-graph dump shows for this node (a label's string); empty for plain nodes.
    virtual std::string getDumpText() const { return {}; }
    // Stable across runs: the order of construction since the process (or the last engine reset) began.
    unsigned long getNodeId() const { return m_nodeId; }
    // The engine's full reset: the next node made is number 1 again.
    static void resetNodeIdsForTesting();
    // The comparisons of two children's draw order that every depth sort made since the process began: what the
    // frames' re-sorts cost, whatever order they leave.
    static unsigned long long getChildComparisons();

    // --- Transforms ---
    // A point p of this node maps into the parent as position' + R(rotation) S(scale) (p - anchorInPoints),
    // with position' = position, or position + anchorInPoints when the anchor is ignored for positioning.
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Relative to the anchor point instead of the node's origin.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    // Any touch object whose getLocation() answers GL coordinates.
    template <typename TouchType>
    Point convertTouchToNodeSpace(const TouchType* touch) const {
        return convertToNodeSpace(touch->getLocation());
    }
    template <typename TouchType>
    Point convertTouchToNodeSpaceAR(const TouchType* touch) const {
        return convertToNodeSpaceAR(touch->getLocation());
    }
    // (0, 0, content size) through nodeToParentTransform, axis-aligned in the parent's space.
    Rect boundingBox() const;

    // --- Lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its children for good; detaches nothing.
    virtual void cleanup();

    // --- Drawing ---
    virtual void visit();
    virtual void draw() {}
    // Multiplies this node's transform onto the current model-view.
    void transform();

    // --- Scheduler ---
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    void unscheduleAllSelectors();
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Called every frame once scheduleUpdate() was called.
    virtual void update(float dt) { (void)dt; }
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    // The engine's own per-frame work on this node (see Scheduler::scheduleEngineWork): the game's
    // unscheduleAllSelectors and the scheduler's unscheduleAll leave it running; clean-up ends it.
    void scheduleEngineWork(SEL_SCHEDULE selector);
    void unscheduleEngineWork(SEL_SCHEDULE selector);

    // --- Actions ---
    // The action starts at once from the node's current state; it is stepped from the next frame on.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned int numberOfRunningActions() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    // Visits the children with negative z, records and draws this node, then visits the others: the helper a
    // subclass needs when it writes its own visit.
    void visitChildrenAndDraw();
    // Records this node in the draw log (when the log is on), then calls draw().
    void drawSelf();
    // Subclasses add their texture, rect and quad to the record.
    virtual void fillDrawRecord(DrawRecord& record) const;
    bool isTransformDirty() const { return m_transformDirty; }
    void setTransformDirty() { m_transformDirty = true; }
    void clearTransformDirty() { m_transformDirty = false; }

private:
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void sortChildrenIfDirty() const;
    // The draw order of two children of one parent: z, then arrival. Every sort orders by this alone.
    static bool drawsBefore(const Node* a, const Node* b);
    void markOutOfOrder(Node* child);
    void updateAnchorInPoints();
    void markTransformDirty();

    // What every visit reads comes first, so that a clean node costs its first cache lines only.
    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    int m_zOrder = 0;
    bool m_visible = true;
    mutable bool m_transformCacheDirty = true;
    bool m_transformDirty = true;
    mutable bool m_childrenOrderDirty = false;
    mutable AffineTransform m_transform;
    mutable bool m_outOfOrder = false;                     // its z changed since its parent last sorted
    mutable const std::string* m_drawClassName = nullptr;  // interned at the first draw record
    unsigned long m_nextArrival = 0;                       // per parent: ties in z keep the order children arrived in
    unsigned long m_arrival = 0;                           // this node's arrival under its parent
    int m_tag = kInvalidTag;

    Point m_position;
    Point m_anchorPoint;
    Point m_anchorPointInPoints;
    Size m_contentSize;
    bool m_ignoreAnchorPointForPosition = false;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    Color3B m_color = Color3B::WHITE;
    uint8_t m_opacity = 255;

    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;
    Ref* m_layoutTimelines = nullptr;
    GLProgram* m_shaderProgram = nullptr;
    bool m_running = false;
    unsigned long m_nodeId;
};

}  // namespace engine
