#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

namespace Tovin {

// The node positioned effects go into (the camp or battle map while it is on screen) and, per sprite sheet, a
// batch layer on it for effect sprites. The maps own the effect layer: they set it when they enter the running
// scene and clear it when they leave, so nothing here keeps a map alive.
class SpriteBatchLayerManager {
public:
    static constexpr unsigned int kBatchCapacity = 64;
    static constexpr int kBatchLayerZOrder = 9999;
    static constexpr float kTravelDuration = 0.1f;

    static SpriteBatchLayerManager* Instance();
    // Tests; the game keeps the manager for the life of the process.
    static void purgeInstance();

    void setupBatchLayer(engine::Node* node);
    // Drops every batch layer; the effect layer goes only when node is the current one.
    void clearBatchLayer(engine::Node* node);
    engine::Node* getEffectLayer() const { return m_effectLayer; }

    // Without an effect layer the node is added nowhere.
    void addEffectNode(engine::Node* node, const engine::Point& position, bool travel, const engine::Point& target);
    // A sprite of the frame on the batch layer of "<texture>.png" with the frames of "<texture>.plist". When that
    // cannot be made, an empty sprite parked on a holder node, so callers treat both alike: the sprite they get
    // already has a parent and goes with removeFromParent().
    engine::Sprite* addTextureSprite(const std::string& texture, const std::string& frame);
    // Null when none is recorded.
    engine::SpriteBatchNode* getBatchLayer(const std::string& texture) const;
    engine::Node* getHolder() const { return m_holder; }

private:
    SpriteBatchLayerManager();
    ~SpriteBatchLayerManager();
    SpriteBatchLayerManager(const SpriteBatchLayerManager&) = delete;
    SpriteBatchLayerManager& operator=(const SpriteBatchLayerManager&) = delete;

    engine::SpriteBatchNode* createBatchLayer(const std::string& texture);

    engine::Node* m_effectLayer = nullptr;
    engine::Node* m_holder = nullptr;
    // Retained, so a batch layer outlives a map that left without clearing it.
    std::map<std::string, engine::SpriteBatchNode*> m_batchLayers;
};

}  // namespace Tovin
