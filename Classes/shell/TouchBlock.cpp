/*
 * Makes a touch area of a given size at its parent's origin, which claims a touch only while it
 * and its direct parent are visible.
 */
#include "shell/TouchBlock.h"

#include "engine/touch/Touch.h"

using namespace engine;

TouchBlock* TouchBlock::createWithSize(const Size& size, int priority) {
    auto* block = createWithInit<TouchBlock>();
    if (!block) return nullptr;
    block->setContentSize(size);
    block->setPosition(Point(0, 0));
    block->setAnchorPoint(Point(0, 0));
    block->setTouchMode(TouchMode::OneByOne);
    block->setTouchPriority(priority);
    block->setTouchEnabled(true);
    return block;
}

bool TouchBlock::onTouchBegan(Touch* touch) {
    Node* parent = getParent();
    if (!isVisible() || !parent || !parent->isVisible()) return false;
    const Size& size = getContentSize();
    // The location is converted first, because the rectangle starts at the block's own corner.
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()));
}
