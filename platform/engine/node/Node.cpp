/*
 * Keeps a tree of reference-counted nodes and carries lifecycle, transforms and drawing down
 * through it. Each parent holds one reference to each child and keeps them in draw order by z,
 * then by arrival; changes only mark the order dirty, and the sort waits until somebody reads the
 * list. Entering resumes a node's scheduled work and actions and exiting pauses them, so work
 * handed in while the node is not running starts out paused. The visit pushes the node's matrix,
 * draws the children with negative z, the node itself, then the rest. Since hooks may change the
 * tree, the lifecycle methods walk a retained copy of the children.
 */
#include "engine/node/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLProgram.h"
#include "engine/node/DrawLog.h"

namespace engine {

namespace {

// Ids start at 1, which leaves the 0 of an unfilled draw record free of any node.
unsigned long g_nextNodeId = 1;
unsigned long long g_childComparisons = 0;

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so free() is the matching deleter. If it
    // fails, the mangled name is used as it is. For example "N6engine6SpriteE" becomes
    // "engine::Sprite" and then "Sprite".
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : mangled;
    // Names as their users write them.
    const std::string prefix = "engine::";
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

// Every draw record names its class: demangle each class once.
const std::string& demangledName(const Node& node) {
    // Growing an unordered_map does not move its elements, so the returned reference stays good
    // for the whole run: nodes keep a pointer to it and draw records a view of its text.
    static std::unordered_map<std::type_index, std::string> names;
    std::type_index type(typeid(node));
    auto it = names.find(type);
    if (it == names.end()) it = names.emplace(type, demangle(type.name())).first;
    return it->second;
}

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

Node* Node::create() {
    return createWithInit<Node>();
}

Node::Node() : m_nodeId(g_nextNodeId++) {}

// A node that lives through the reset may share its id with one created afterwards.
void Node::resetNodeIdsForTesting() {
    g_nextNodeId = 1;
}

unsigned long long Node::getChildComparisons() {
    return g_childComparisons;
}

// A strict order for std::sort: the lower z first, and among equal z the one that arrived earlier.
// Each call counts towards getChildComparisons().
bool Node::drawsBefore(const Node* a, const Node* b) {
    ++g_childComparisons;
    return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_arrival < b->m_arrival;
}

Node::~Node() {
    // Children leave with their parent pointer cleared; their exit already ran when this node left the scene.
    for (Node* child : m_children) {
        child->m_parent = nullptr;
        child->release();
    }
    safeRelease(m_userObject);
    safeRelease(m_layoutTimelines);
    safeRelease(m_shaderProgram);
}

bool Node::init() {
    return true;
}

void Node::setShaderProgram(GLProgram* program) {
    assignRetained(m_shaderProgram, program);
}

std::string Node::getClassName() const {
    return demangledName(*this);
}

// --- Hierarchy ---

void Node::addChild(Node* child) {
    // The shorter overloads keep the z order and tag the child already has.
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

// A null child, the node itself or a child that already has a parent leaves everything unchanged:
// moving a child takes a removal first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child || child == this) return;
    if (child->m_parent) {
        Log::debug("addChild: the child already has a parent");
        return;
    }
    // This reference belongs to m_children; detachChild() or the destructor gives it back.
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    // The parent pointer is already set, so the child's hooks can use it. Under a parent that is
    // not running the child stays quiet until that parent's onEnter() reaches it.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Appending keeps a sorted order sorted when the newcomer's z is at least the last child's (most adds). Once
// the order is dirty the last child may itself be out of place, so every newcomer waits for the sort.
void Node::insertChild(Node* child, int zOrder) {
    // With children at z 0, 0, 5 a newcomer at 5 is already in place, while one at 3 is marked and
    // waits for the sort.
    const bool inOrder = !m_childrenOrderDirty && (m_children.empty() || m_children.back()->m_zOrder <= zOrder);
    m_children.push_back(child);
    child->m_zOrder = zOrder;
    child->m_arrival = m_nextArrival++;
    if (!inOrder) markOutOfOrder(child);
}

void Node::markOutOfOrder(Node* child) {
    child->m_outOfOrder = true;
    m_childrenOrderDirty = true;
}

// This is the live list, not a copy: adding or removing a child while walking it can invalidate
// the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfDirty();
    return m_children;
}

void Node::sortAllChildren() {
    sortChildrenIfDirty();
}

// Arrivals are unique under one parent, so (z, arrival) orders the children completely and the result is that
// of a stable sort. The children that kept their z are still in order: only the k that moved are sorted, then
// merged back in, O(n + k log k), so one reorder among thousands costs a pass, and a full re-sort one sort.
void Node::sortChildrenIfDirty() const {
    if (!m_childrenOrderDirty) return;
    m_childrenOrderDirty = false;
    static std::vector<Node*> moved;  // reused by every sort: sorting allocates nothing once it has grown
    moved.clear();
    std::size_t kept = 0;
    for (Node* child : m_children) {
        if (child->m_outOfOrder) {
            child->m_outOfOrder = false;
            moved.push_back(child);
        } else {
            // Writing into the list being read is fine, as kept never runs ahead of the read
            // position.
            m_children[kept++] = child;
        }
    }
    std::sort(moved.begin(), moved.end(), drawsBefore);
    // Merging from the back fills the free tail first, so no kept child is overwritten before it moves.
    std::size_t next = m_children.size();
    std::size_t movedLeft = moved.size();
    // Take A, B, C at z 0, 1, 2 with C reordered to 0. Kept are A and B, moved is C. C draws
    // before B, so B goes to the last slot; C does not draw before A, having arrived later at the
    // same z, so it takes the middle: A, C, B. Once no moved child is left, the remaining kept
    // ones are already in their slots.
    while (movedLeft > 0) {
        if (kept > 0 && drawsBefore(moved[movedLeft - 1], m_children[kept - 1])) {
            m_children[--next] = m_children[--kept];
        } else {
            m_children[--next] = moved[--movedLeft];
        }
    }
}

// When several children share the tag, the first in draw order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The exit hooks may detach the child themselves and drop the last reference to it.
    child->retain();
    // The exit hooks and the cleanup run while the child is still in the list with its parent set,
    // so they can look up the tree.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may already have moved the child elsewhere.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        // Erasing keeps the order of the others, so no sort is needed.
        m_children.erase(it);
        child->m_parent = nullptr;
        // A mark left on the child would make its next parent treat it as moved although it was
        // added in order.
        child->m_outOfOrder = false;
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The exit hooks may add or remove siblings, so the loop works on a copy and holds a reference
    // to each child. One that has left this parent in the meantime is only released.
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) detachChild(child, cleanup);
        child->release();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, so this node may no longer exist when the call
    // returns.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    child->m_zOrder = zOrder;
    // The new arrival number moves the child behind its equals even when z is unchanged, so it is
    // drawn last among them.
    child->m_arrival = m_nextArrival++;
    markOutOfOrder(child);
}

void Node::setZOrder(int zOrder) {
    // Under a parent the change has to go through reorderChild(), or the parent would not know its
    // order is stale.
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        m_zOrder = zOrder;
    }
}

// --- Geometry ---

void Node::markTransformDirty() {
    // nodeToParentTransform() looks at m_transformCacheDirty and clears it; m_transformDirty stays
    // set there.
    m_transformDirty = true;
    m_transformCacheDirty = true;
}

void Node::setPosition(const Point& position) {
    m_position = position;
    markTransformDirty();
}

void Node::updateAnchorInPoints() {
    // The anchor in points depends on both size and anchor, so both setters come through here. A
    // size of 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
    m_anchorPointInPoints = Point(m_contentSize.width * m_anchorPoint.x, m_contentSize.height * m_anchorPoint.y);
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    updateAnchorInPoints();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    updateAnchorInPoints();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

// --- Transforms ---

AffineTransform Node::nodeToParentTransform() const {
    if (!m_transformCacheDirty) return m_transform;
    // The origin is the point in the parent where the anchor lands. When the anchor is ignored for
    // the position, adding it here cancels the shift below for a node without scale or rotation.
    Point origin = m_ignoreAnchorPointForPosition ? m_position + m_anchorPointInPoints : m_position;
    float radians = m_rotation * kDegreesToRadians;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    // Clockwise rotation: x' = cos x + sin y, y' = -sin x + cos y, applied after the scale.
    float a = cosine * m_scaleX;
    float b = -sine * m_scaleX;
    float c = sine * m_scaleY;
    float d = cosine * m_scaleY;
    const Point& anchor = m_anchorPointInPoints;
    // The translation brings the anchor exactly to the origin. With position (200, 100), anchor in
    // points (50, 25) and 90 degrees, a = 0, b = -1, c = 1, d = 0, so tx = 200 - 25 = 175 and ty =
    // 100 + 50 = 150; the anchor then maps to (25 + 175, -50 + 150) = (200, 100).
    float tx = origin.x - (a * anchor.x + c * anchor.y);
    float ty = origin.y - (b * anchor.x + d * anchor.y);
    m_transform = AffineTransform::make(a, b, c, d, tx, ty);
    m_transformCacheDirty = false;
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    // Starts with this node's matrix and applies each ancestor's after it, up to the root. The
    // product is worked out anew on each call; only the single steps are cached.
    AffineTransform transform = nodeToParentTransform();
    for (const Node* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        transform = transform.concat(ancestor->nodeToParentTransform());
    }
    return transform;
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // Node space starts at the lower left corner; subtracting the anchor gives coordinates
    // measured from the anchor point.
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}

Rect Node::boundingBox() const {
    // The box is in the parent's space and covers this node's content size alone, not its
    // children.
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// --- Lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their hooks enters at once
    // through addChild().
    m_running = true;
    resumeSchedulerAndActions();
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // A child that a sibling's hook removed and added again has already entered, and must not
        // enter twice.
        if (child->m_parent == this && !child->m_running) child->onEnter();
        child->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added to this node from an exit hook does not
    // enter.
    m_running = false;
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    // The cleanup covers the node's actions, selectors and engine work, then goes down the subtree
    // whether or not the nodes are running.
    stopAllActions();
    unscheduleAllSelectors();
    getScheduler()->unscheduleAllEngineWorkForTarget(this);
    std::vector<Node*> children = getChildren();
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        child->cleanup();
        child->release();
    }
}

// --- Drawing ---

void Node::transform() {
    // This changes the top matrix in place, so the caller has to push first and pop afterwards, as
    // ClippingNode::visit() does.
    ModelViewStack::multiply(nodeToParentTransform());
}

void Node::visit() {
    // An invisible node takes its subtree with it: no child is visited and nothing is recorded.
    if (!m_visible) return;
    ModelViewStack::pushMultiplied(nodeToParentTransform());
    visitChildrenAndDraw();
    ModelViewStack::pop();
}

void Node::visitChildrenAndDraw() {
    sortChildrenIfDirty();
    // The search needs the sorted order. With children at z -2, -1, 0, 3 the split is 2: two are
    // drawn behind the node and two in front of it.
    auto firstNonNegative =
        std::find_if(m_children.begin(), m_children.end(), [](const Node* child) { return child->m_zOrder >= 0; });
    std::size_t split = static_cast<std::size_t>(firstNonNegative - m_children.begin());
    // Index loops: a draw or visit override may change the children; what it adds waits for the next frame.
    for (std::size_t i = 0; i < split && i < m_children.size(); ++i) m_children[i]->visit();
    drawSelf();
    for (std::size_t i = split; i < m_children.size(); ++i) m_children[i]->visit();
}

void Node::drawSelf() {
    // The record is added before draw() runs, so the calls that draw() logs attach to this node's
    // record.
    if (DrawLog::isEnabled()) fillDrawRecord(DrawLog::current().add());
    draw();
}

void Node::fillDrawRecord(DrawRecord& record) const {
    // Drawn, the node is fully built: its dynamic class is the one it keeps.
    if (!m_drawClassName) m_drawClassName = &demangledName(*this);
    record.nodeId = m_nodeId;
    record.className = *m_drawClassName;
    record.tag = m_tag;
    // By now the visit has put this node's matrix on the stack, so the top is its full transform
    // to world space.
    record.worldTransform = ModelViewStack::top();
    record.contentSize = m_contentSize;
    record.visible = m_visible;
    record.color = getColor();
    record.opacity = getOpacity();
}

// --- Scheduler ---

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    // The last argument asks for a paused start: a node scheduled before it enters gets no ticks
    // until onEnter() resumes it.
    getScheduler()->schedule(selector, this, interval, !m_running);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    getScheduler()->schedule(selector, this, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    getScheduler()->scheduleOnce(selector, this, delay, !m_running);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    getScheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return getScheduler()->isScheduled(selector, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(schedule_selector(Node::update), this, priority, !m_running);
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

void Node::scheduleEngineWork(SEL_SCHEDULE selector) {
    getScheduler()->scheduleEngineWork(selector, this, !m_running);
}

void Node::unscheduleEngineWork(SEL_SCHEDULE selector) {
    getScheduler()->unscheduleEngineWork(selector, this);
}

void Node::pauseSchedulerAndActions() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// --- Actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // As with the selectors, an action given to a node that is not running waits for onEnter().
    // The same pointer is returned, so the caller can go on configuring the action.
    getActionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Just the action is handed over, without this node, whereas the tag versions below search
    // this node's actions.
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned int Node::numberOfRunningActions() const {
    return getActionManager()->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

}  // namespace engine
