/*
 * Draws effect sprites through one batch node per texture, all hung on a single effect layer. A
 * caller registers the layer first, then asks for sprites by texture and frame name; the first
 * request for a texture loads its image and sheet and builds the batch, and later ones reuse it.
 * Clearing detaches and releases the batches, after which a layer must be registered again before
 * effects show.
 */
#include "shell/SpriteBatchLayerManager.h"

#include "engine/action/ActionInterval.h"
#include "engine/node/Node.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "shell/KXStringBuffer.h"

namespace Tovin {

namespace {

SpriteBatchLayerManager* s_instance = nullptr;

}  // namespace

SpriteBatchLayerManager* SpriteBatchLayerManager::Instance() {
    if (!s_instance) s_instance = new SpriteBatchLayerManager();
    return s_instance;
}

void SpriteBatchLayerManager::purgeInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SpriteBatchLayerManager::SpriteBatchLayerManager() : m_holder(engine::Node::create()) {
    m_holder->retain();
}

SpriteBatchLayerManager::~SpriteBatchLayerManager() {
    clearBatchLayer(m_effectLayer);
    m_holder->release();
}

// The layer is stored without a retain, so clear it before it is destroyed. Clear before switching
// layers too, because cached batches stay attached to the old one.
void SpriteBatchLayerManager::setupBatchLayer(engine::Node* node) {
    m_effectLayer = node;
}

// Drops every batch whichever node is passed, but forgets the layer only if it is the current one.
// The map's own retain keeps each batch alive through removeFromParent.
void SpriteBatchLayerManager::clearBatchLayer(engine::Node* node) {
    for (auto& [texture, batch] : m_batchLayers) {
        batch->removeFromParent();
        batch->release();
    }
    m_batchLayers.clear();
    if (node == m_effectLayer) m_effectLayer = nullptr;
}

void SpriteBatchLayerManager::addEffectNode(engine::Node* node, const engine::Point& position, bool travel,
                                            const engine::Point& target) {
    if (!m_effectLayer || !node) return;
    m_effectLayer->addChild(node, node->getZOrder());
    node->setPosition(position);
    if (travel) node->runAction(engine::MoveTo::create(kTravelDuration, target));
}

// Never returns null: on failure the caller gets an empty sprite parented to m_holder, not to the
// effect layer.
engine::Sprite* SpriteBatchLayerManager::addTextureSprite(const std::string& texture, const std::string& frame) {
    engine::Sprite* placeholder = engine::Sprite::create();
    m_holder->addChild(placeholder);
    if (texture.empty() || frame.empty() || !m_effectLayer) return placeholder;
    engine::SpriteBatchNode* batch = getBatchLayer(texture);
    if (!batch) batch = createBatchLayer(texture);
    // Looked up after the batch exists, since creating it is what registers the sheet's frames.
    engine::SpriteFrame* spriteFrame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
    if (!batch || !spriteFrame) return placeholder;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(spriteFrame);
    batch->addChild(sprite);
    placeholder->removeFromParent();
    return sprite;
}

engine::SpriteBatchNode* SpriteBatchLayerManager::getBatchLayer(const std::string& texture) const {
    auto found = m_batchLayers.find(texture);
    return found == m_batchLayers.end() ? nullptr : found->second;
}

// Needs a current effect layer, which addTextureSprite checks. Texture "fx" loads fx.png and
// fx.plist.
engine::SpriteBatchNode* SpriteBatchLayerManager::createBatchLayer(const std::string& texture) {
    const KXStringBuffer<32> image("%s.png", texture.c_str());
    const KXStringBuffer<32> sheet("%s.plist", texture.c_str());
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Texture2D* loaded = textures->textureForKey(image.c_str());
    if (!loaded) loaded = textures->addImage(image.c_str());
    if (!loaded) return nullptr;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.c_str(), loaded);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(loaded, kBatchCapacity);
    if (!batch) return nullptr;
    batch->setContentSize(m_effectLayer->getContentSize());
    batch->setAnchorPoint(engine::Point(0, 0));
    batch->setPosition(engine::Point(0, 0));
    m_effectLayer->addChild(batch, kBatchLayerZOrder);
    // Balanced by the release in clearBatchLayer.
    batch->retain();
    m_batchLayers[texture] = batch;
    return batch;
}

}  // namespace Tovin
