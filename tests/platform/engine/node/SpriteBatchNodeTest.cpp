/*
 * Checks that a batch keeps one quad per sprite in a shared atlas, in drawing order, and rewrites
 * or moves as few of them as it can. The fixture puts a batch at (100, 100) into a running scene;
 * tests add sprites to it or to each other, step the director and then look at atlas slots, quads
 * and draw records. A sprite subclass counts its own quad rewrites, which tells a recomputed quad
 * from one that was only copied to another slot. Atlas indices and quads are read after a step,
 * since that is when the batch brings them up to date.
 */
#include <gtest/gtest.h>

#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Counts its quad rewrites, as a subclass that rewrites its own slots would see them.
class CountingSprite : public Sprite {
public:
    // The 32 x 16 area fits the 64 x 64 texture and gives the half sizes 16 and 8 used in the
    // expected corners. The returned sprite is autoreleased, so a test must retain it to keep it
    // beyond its parent.
    static CountingSprite* create(Texture2D* texture, int tag) {
        auto* sprite = new CountingSprite();
        sprite->initWithTexture(texture, Rect(0, 0, 32, 16));
        sprite->setTag(tag);
        return static_cast<CountingSprite*>(sprite->autorelease());
    }
    void updateTransform() override {
        ++updates;
        Sprite::updateTransform();
    }
    int updates = 0;
};

class SpriteBatchNodeTest : public testsupport::EngineTest {
protected:
    SpriteBatchNodeTest() {
        Image::registerVirtualImage("territory.png", 64, 64);
        Image::registerVirtualImage("other.png", 8, 8);
        // A capacity of 2 is deliberately small: tests with more sprites force the atlas to grow.
        batch = SpriteBatchNode::create("territory.png", 2);
        batch->setPosition(100, 100);
        scene = Scene::create();
        scene->addChild(batch);
        runScene(scene);
    }
    ~SpriteBatchNodeTest() override {
        TextureCache::destroyInstance();
        Image::clearVirtualImages();
    }
    // Takes the batch's own texture, which the batch requires. The parent may be the batch or a
    // sprite already in it.
    CountingSprite* add(Node* parent, int tag, int z = 0) {
        CountingSprite* sprite = CountingSprite::create(batch->getTexture(), tag);
        parent->addChild(sprite, z);
        return sprite;
    }
    // Valid until the atlas changes, so fetch it after the step and do not hold it across another.
    const V3F_C4B_T2F_Quad& slot(unsigned int index) { return batch->getTextureAtlas()->getQuads()[index]; }
    SpriteBatchNode* batch = nullptr;
    Scene* scene = nullptr;
};

TEST_F(SpriteBatchNodeTest, QuadsAreInTheBatchSpaceThroughNestedSprites) {
    CountingSprite* parent = add(batch, 1);
    parent->setPosition(10, 20);  // anchor (0.5, 0.5) of 32 x 16
    CountingSprite* child = add(parent, 2);
    child->setPosition(0, 0);
    child->setScale(2);
    director()->step();
    const V3F_C4B_T2F_Quad& p = slot(parent->getAtlasIndex());
    // The centre is at (10, 20) and the half size is (16, 8), so the left edge is -6, the bottom
    // 12 and the right edge 26.
    EXPECT_FLOAT_EQ(p.bl.vertices.x, -6);
    EXPECT_FLOAT_EQ(p.bl.vertices.y, 12);
    EXPECT_FLOAT_EQ(p.tr.vertices.x, 26);
    // The child's anchor sits on the parent's origin, which is (-6, 12) in the batch.
    const V3F_C4B_T2F_Quad& c = slot(child->getAtlasIndex());
    // At scale 2 the child measures 64 x 32, which puts its edges 32 and 16 away from its anchor.
    EXPECT_FLOAT_EQ(c.bl.vertices.x, -6 - 32);
    EXPECT_FLOAT_EQ(c.bl.vertices.y, 12 - 16);
    EXPECT_FLOAT_EQ(c.tr.vertices.x, -6 + 32);
    // Each sprite's record carries its atlas quad under the batch's world transform.
    for (CountingSprite* sprite : {parent, child}) {
        auto records = director()->getDrawLog().withTag(sprite->getTag());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->className, "(anonymous namespace)::CountingSprite");
        EXPECT_EQ(records[0]->textureId, batch->getTexture()->getName());
        EXPECT_TRUE(records[0]->hasQuad);
        EXPECT_FLOAT_EQ(records[0]->quad.bl.vertices.x, slot(sprite->getAtlasIndex()).bl.vertices.x);
        EXPECT_FLOAT_EQ(records[0]->quad.tr.vertices.y, slot(sprite->getAtlasIndex()).tr.vertices.y);
        // Quads are already in the batch's space, so the record's transform is the batch's alone.
        // Adding the sprite's position here would count it twice.
        EXPECT_EQ(records[0]->worldTransform.apply(Point(0, 0)), Point(100, 100));
    }
}

TEST_F(SpriteBatchNodeTest, AtlasSlotsFollowDrawingOrderAndTheAtlasGrows) {
    // The z values order siblings only. Sprite 2 with z -1 comes first, then the group of sprite 3
    // with 4 below and 5 above it, then sprite 1, which gives 2, 4, 3, 5, 1.
    CountingSprite* a = add(batch, 1, 1);
    CountingSprite* b = add(batch, 2, -1);
    CountingSprite* c = add(batch, 3, 0);
    CountingSprite* below = add(c, 4, -5);
    CountingSprite* above = add(c, 5, 5);
    director()->step();
    std::vector<int> order;
    for (Sprite* s : batch->getDescendants()) order.push_back(s->getTag());
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 5, 1}));
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 4u);
    EXPECT_EQ(below->getAtlasIndex(), 1u);
    EXPECT_EQ(above->getAtlasIndex(), 3u);
    EXPECT_GE(batch->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);
    batch->reorderChild(a, -2);
    // Removing sprite 3 takes its two children out of the atlas as well, so 5 quads become 2;
    // sprite 1 with z -2 now precedes sprite 2 with z -1.
    batch->removeChild(c, true);
    director()->step();
    EXPECT_EQ(a->getAtlasIndex(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 2u);
}

TEST_F(SpriteBatchNodeTest, CleanFramesRewriteNoQuads) {
    CountingSprite* parent = add(batch, 1);
    CountingSprite* child = add(parent, 2);
    CountingSprite* other = add(batch, 3);
    director()->step();
    ASSERT_EQ(parent->updates, 1);
    director()->stepFrames(3);
    // One rewrite for each of the three sprites from the first frame, and none from the three idle
    // frames.
    EXPECT_EQ(parent->updates + child->updates + other->updates, 3);
    parent->setPosition(5, 5);  // the child moves with it
    director()->step();
    EXPECT_EQ(parent->updates, 2);
    // The child's quad is stored in batch coordinates, so a move of its parent makes it stale even
    // though the child itself did not change.
    EXPECT_EQ(child->updates, 2);
    EXPECT_EQ(other->updates, 1);
    // A colour change alone also has to rewrite the quad, because the opacity is stored in its
    // vertices.
    other->setOpacity(100);
    director()->step();
    EXPECT_EQ(other->updates, 2);
    EXPECT_EQ(slot(other->getAtlasIndex()).tl.colors.a, 100);
}

TEST_F(SpriteBatchNodeTest, HiddenSpritesAndTheirChildrenHaveEmptyQuads) {
    CountingSprite* parent = add(batch, 1);
    CountingSprite* child = add(parent, 2);
    parent->setVisible(false);
    director()->step();
    // A hidden sprite keeps its slot and has its quad collapsed to zero, and the child follows
    // although its own flag is still visible.
    EXPECT_FLOAT_EQ(slot(child->getAtlasIndex()).tr.vertices.x, 0);
    EXPECT_FLOAT_EQ(slot(parent->getAtlasIndex()).tr.vertices.x, 0);
    parent->setVisible(true);
    director()->step();
    // Back at position (0, 0) with a centred anchor, the right edge of the 32 wide sprite is 16.
    EXPECT_FLOAT_EQ(slot(parent->getAtlasIndex()).tr.vertices.x, 16);
}

TEST_F(SpriteBatchNodeTest, TakesOnlySpritesOfItsTextureAndDrawsThemInOneCallWithARecordEach) {
    // A sprite of another texture and a node that is no sprite are both turned away, which leaves
    // the batch empty.
    batch->addChild(Sprite::create("other.png"));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    add(batch, 1, 1);
    add(batch, 2, 0);
    add(batch, 3, 2)->setVisible(false);
    director()->step();
    EXPECT_EQ(director()->getDrawLog().summary(),
              (std::vector<std::string>{"Scene", "SpriteBatchNode", "(anonymous namespace)::CountingSprite#2",
                                        "(anonymous namespace)::CountingSprite#1"}));
    const auto& records = director()->getDrawLog().records();
    EXPECT_EQ(records[1].textureId, batch->getTexture()->getName());
    // The draw call counts 3 quads although one sprite is hidden, because its empty quad is still
    // in the atlas. The hidden sprite just gets no record.
    EXPECT_EQ(records[1].calls,
              std::vector<std::string>{"drawQuads texture=" + std::to_string(batch->getTexture()->getName()) + " 3"});
    // Sprites in a batch issue no draw call of their own; their records only describe them.
    EXPECT_TRUE(records[2].calls.empty());
}

TEST_F(SpriteBatchNodeTest, AddsRemovalsAndReordersMoveOnlyTheQuadsWhoseSlotChanged) {
    std::vector<CountingSprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        sprites.push_back(add(batch, i + 1, i));
        // A different x for each sprite makes the quads distinguishable, so a quad left in the
        // wrong slot is noticed.
        sprites.back()->setPosition(10.0f * i, 0);
    }
    director()->step();
    auto updates = [&] {
        std::vector<int> counts;
        for (CountingSprite* sprite : sprites) counts.push_back(sprite->updates);
        return counts;
    };
    auto expectSlotsHoldTheirSprites = [&] {
        const auto& descendants = batch->getDescendants();
        // Sizes must agree before the loop indexes both lists. This assertion leaves only the
        // lambda, not the test.
        ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), descendants.size());
        for (unsigned int i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), i);
            EXPECT_FLOAT_EQ(slot(i).bl.vertices.x, descendants[i]->getQuad().bl.vertices.x);
        }
    };
    const std::vector<int> once{1, 1, 1, 1, 1};
    ASSERT_EQ(updates(), once);
    batch->reorderChild(sprites[4], -1);  // to the front: every slot changes
    director()->step();
    // All slots changed, yet no sprite recomputed anything: existing quads were moved within the
    // atlas.
    EXPECT_EQ(updates(), once);
    expectSlotsHoldTheirSprites();
    batch->removeChild(sprites[1], true);
    // Drops the pointer to the removed sprite, which may be destroyed by now, before the counts
    // are read again.
    sprites.erase(sprites.begin() + 1);
    CountingSprite* newcomer = add(batch, 9, 3);
    director()->step();
    EXPECT_EQ(updates(), (std::vector<int>{1, 1, 1, 1}));
    // The new sprite needs its first quad, and it is the only one to be rewritten in a frame with
    // a removal and an addition.
    EXPECT_EQ(newcomer->updates, 1);
    expectSlotsHoldTheirSprites();
}

TEST_F(SpriteBatchNodeTest, AReorderCopiesOnlyTheSlotsWhoseSpriteChanged) {
    std::vector<CountingSprite*> sprites;
    for (int i = 0; i < 6; ++i) sprites.push_back(add(batch, i + 1, i));
    director()->step();
    // A running total, so the cost of the reorder is the difference taken after the next frame.
    const std::size_t written = batch->getTextureAtlas()->getQuadWrites();
    batch->reorderChild(sprites[1], 2);  // behind the sprite of z 2: slots 1 and 2 swap, the others stay
    director()->step();
    // Order 0, 1, 2, 3, 4, 5 becomes 0, 2, 1, 3, 4, 5: two slots hold another sprite, hence two
    // writes.
    EXPECT_EQ(batch->getTextureAtlas()->getQuadWrites() - written, 2u);
    EXPECT_EQ(batch->getDescendants()[1], sprites[2]);
    EXPECT_EQ(batch->getDescendants()[2], sprites[1]);
}

TEST_F(SpriteBatchNodeTest, SpriteLeavingTheBatchGetsItsOwnQuadBack) {
    CountingSprite* sprite = add(batch, 1);
    sprite->setPosition(50, 50);
    director()->step();
    // Without this reference the removal could destroy the sprite before its quad is read.
    sprite->retain();
    batch->removeChild(sprite, false);
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    // Inside the batch the left edge was 50 - 16 = 34. On its own the sprite needs a quad in its
    // local space again, from 0 to 32.
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, 0);
    EXPECT_FLOAT_EQ(sprite->getQuad().tr.vertices.x, 32);
    sprite->release();
}

}  // namespace
