/*
 * Flattens the sprites below the batch into one list in drawing order and keeps each quad at the
 * atlas slot equal to its list position, so one draw call covers the tree. Adding, removing or
 * reordering only sets a flag. The next visit, or getDescendants, then rebuilds the list and
 * slots. A visit works in a fixed order: slots first, then the quads of dirty sprites, then the
 * draw.
 */
#include "engine/node/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Sprite.h"
#include "engine/resource/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned int capacity) {
    auto* batch = new SpriteBatchNode();
    // Autorelease comes only after a successful init, so the failure path can still delete the
    // batch directly.
    if (batch->initWithFile(file, capacity)) return static_cast<SpriteBatchNode*>(batch->autorelease());
    delete batch;
    return nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity) {
    auto* batch = new SpriteBatchNode();
    if (batch->initWithTexture(texture, capacity)) return static_cast<SpriteBatchNode*>(batch->autorelease());
    delete batch;
    return nullptr;
}

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites don't retain their batch and may outlive it, so each one is detached before the
    // batch goes.
    for (Node* child : getChildren()) leave(child);
    safeRelease(m_atlas);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity) {
    // Checked before the old atlas is released, so a failed second init leaves the batch as it
    // was.
    if (!texture) return false;
    safeRelease(m_atlas);
    m_atlas = TextureAtlas::create(texture, capacity);
    m_atlas->retain();
    return true;
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned int capacity) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

Texture2D* SpriteBatchNode::getTexture() const {
    return m_atlas ? m_atlas->getTexture() : nullptr;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A null child fails the cast and is refused here too. Textures are compared by pointer.
    if (!sprite || sprite->getTexture() != getTexture()) {
        Log::debug("SpriteBatchNode: takes only sprites of its own texture");
        return;
    }
    Node::addChild(child, zOrder, tag);
    // The parent shows whether Node took the child; one it did not take must not join the batch.
    if (child->getParent() != this) return;
    sprite->setBatchNode(this);
    markOrderChanged();
}

void SpriteBatchNode::leave(Node* child) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) sprite->setBatchNode(nullptr);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == this) {
        // Detach first: the tree's removal below may drop the last reference to the sprite.
        leave(child);
        markOrderChanged();
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    for (Node* child : getChildren()) leave(child);
    markOrderChanged();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
    Node::reorderChild(child, zOrder);
    markOrderChanged();
}

void SpriteBatchNode::collect(Node* node) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on children being sorted by z. With children at z -1, 0 and 2 the order is -1, the
    // node itself, 0, 2, each child bringing its own subtree along.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) collect(children[i]);
    m_descendants.push_back(static_cast<Sprite*>(node));
    for (; i < children.size(); ++i) collect(children[i]);
}

// A sprite keeps its quad in the batch's space, so one that only changed slots copies it there; only dirty
// sprites (new ones among them) compute theirs again, in the visit.
void SpriteBatchNode::rebuildOrder() {
    m_orderChanged = false;
    m_descendants.clear();
    for (Node* child : getChildren()) collect(child);
    auto count = static_cast<unsigned int>(m_descendants.size());
    // Must precede the lines below, since the atlas clamps its total to the capacity and ignores
    // writes past it. Growing by a third leaves spare room: 30 sprites in 29 slots give 31 * 4 / 3
    // = 41.
    if (count > m_atlas->getCapacity()) m_atlas->resizeCapacity((count + 1) * 4 / 3);
    m_atlas->setTotalQuads(count);
    for (unsigned int i = 0; i < count; ++i) {
        Sprite* sprite = m_descendants[i];
        // When the clean childless sprite in slot 1 of 4 goes, slot 0 is skipped here and the two
        // behind it move down, costing two writes.
        if (sprite->getAtlasIndex() == i) continue;
        sprite->setAtlasIndex(i);
        // A sprite awaiting an update is left to updateQuads, which writes it to its new slot
        // anyway.
        if (!sprite->needsQuadUpdate()) m_atlas->updateQuad(sprite->getQuad(), i);
    }
}

const std::vector<Sprite*>& SpriteBatchNode::getDescendants() {
    if (m_orderChanged) rebuildOrder();
    return m_descendants;
}

void SpriteBatchNode::updateQuads(Node* node, bool parentDirty) {
    auto* sprite = static_cast<Sprite*>(node);
    // A child's quad is in the batch's space and so depends on its parent's transform; dirtiness
    // passes down but not to siblings.
    bool dirty = parentDirty || sprite->needsQuadUpdate();
    if (dirty) sprite->updateTransform();
    for (Node* child : node->getChildren()) updateQuads(child, dirty);
}

void SpriteBatchNode::visit() {
    // A hidden batch keeps its pending order change until it is visited while visible.
    if (!isVisible()) return;
    if (m_orderChanged) rebuildOrder();
    // Starts clean even if the batch itself moved: its own transform goes through the model-view
    // stack, not into the quads.
    for (Node* child : getChildren()) updateQuads(child, false);
    ModelViewStack::push();
    transform();
    drawSelf();
    if (DrawLog::isEnabled()) recordSprites();
    ModelViewStack::pop();
}

// After the batch's own record, which carries the one draw call.
void SpriteBatchNode::recordSprites() const {
    DrawLog& log = DrawLog::current();
    for (const Sprite* sprite : m_descendants) {
        if (!sprite->isHiddenInBatch()) sprite->fillBatchedDrawRecord(log.add());
    }
}

void SpriteBatchNode::draw() {
    m_atlas->drawQuads();
}

void SpriteBatchNode::fillDrawRecord(DrawRecord& record) const {
    Node::fillDrawRecord(record);
    record.textureId = getTexture()->getName();
}

}  // namespace engine
