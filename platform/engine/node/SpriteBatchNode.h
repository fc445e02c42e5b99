#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/node/Node.h"
#include "engine/node/TextureAtlas.h"

namespace engine {

class Sprite;
class Texture2D;

// Draws sprites of one texture in one go from its atlas. Its children (and theirs) are sprites of that texture;
// their quads take atlas slots in drawing order (negative z below their parent first). Each frame only dirty
// sprites, and the sprites below them, compute their quads again; an add, a removal or a reorder only moves
// the quads whose slot changed. The draw log gets the batch's record (with its one draw call), then one
// record per shown sprite in atlas order, carrying the quad in the batch's space under the batch's world
// transform: what a test of a batched camp or battle view reads.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned int kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& file, unsigned int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* texture, unsigned int capacity);
    bool initWithFile(const std::string& file, unsigned int capacity);

    TextureAtlas* getTextureAtlas() const { return m_atlas; }
    Texture2D* getTexture() const;
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // Only sprites of the batch's texture are taken.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;

    // The sprites in atlas order (brought up to date first).
    const std::vector<Sprite*>& getDescendants();
    // Called by its sprites when one joins, leaves or moves in z: slots are handed out again next visit.
    void markOrderChanged() { m_orderChanged = true; }

    void visit() override;
    void draw() override;

protected:
    void fillDrawRecord(DrawRecord& record) const override;

private:
    void rebuildOrder();
    void recordSprites() const;
    void collect(Node* node);
    void updateQuads(Node* node, bool parentDirty);
    void leave(Node* child);

    TextureAtlas* m_atlas = nullptr;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Sprite*> m_descendants;
    bool m_orderChanged = false;
};

}  // namespace engine
