/*
 * Flies a row of menu buttons in from below and sends throw-away copies of them out again. Neither
 * fade fills m_items or m_n, so both must be set beforehand. Timing comes from flyDuration: the
 * first item lands last on the way in and leaves quickest on the way out. Positions are design
 * points, corrected for the letterbox.
 */
#include "shell/KXUIMenuView.h"

#include <cmath>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"

namespace {

// Grows slowly with its argument: 1.5 gives about 0.08 s, 4.5 about 0.30 s. Below 1 it turns
// negative, so an item's index must stay under m_n.
float flyDuration(double x) {
    return static_cast<float>(0.2 * std::log(x));
}

}  // namespace

float KXUIMenuView::verticalOffset() {
    float offsetY = 0.0f;
    const float scale = KXUtil::getRootScale(nullptr, &offsetY);
    return scale > 0.0f ? offsetY / scale : 0.0f;
}

engine::Point KXUIMenuView::calcTileMenuItemPos(int n, int i) {
    // Four items land at x 419.5, 566.5, 713.5 and 860.5, evenly about 640.
    return {640.0f - n * kItemSpacing * 0.5f + i * kItemSpacing + kItemSpacing * 0.5f, kRowHeight - verticalOffset()};
}

void KXUIMenuView::fadeInMenu() {
    const int n = m_n;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        engine::MenuItem* item = m_items[i];
        const float f = flyDuration(n - i + 0.5);
        const float dx = static_cast<float>(-30 * n - i);
        // Displaced by exactly the opposite of the MoveBy below, so the item ends where it was
        // placed.
        item->setPosition(item->getPosition() + engine::Point(-dx, -90.0f));
        item->setOpacity(0);
        item->runAction(engine::Sequence::create(
            {engine::DelayTime::create(0.2f),
             engine::Spawn::create(
                 {engine::EaseIn::create(engine::MoveBy::create(f, {dx, 90.0f}), 0.7f), engine::FadeIn::create(f)})}));
        const float sign = ((i % 2) ? -1.0f : 1.0f) * ((n % 2) ? -1.0f : 1.0f);
        item->setRotation(540.0f * sign);
        item->runAction(engine::RotateTo::create(flyDuration(n + 0.5) + 0.2f, 0.0f));
    }
}

void KXUIMenuView::fadeOutMenu() {
    const int n = m_n;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(m_items[i]);
        auto* frame = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
        if (!frame) continue;
        // The copy hangs on this view, not on the menu, so its flight does not depend on the
        // original item.
        engine::Sprite* copy = engine::Sprite::createWithSpriteFrame(frame->displayFrame());
        if (!copy) continue;
        copy->setScale(item->getScale());
        copy->setPosition(item->getPosition());
        addChild(copy, 5);
        const float f = flyDuration(i + 1.5);
        const float dx = static_cast<float>(30 * n - i);
        copy->runAction(engine::Sequence::create(
            {engine::Spawn::create({engine::MoveBy::create(f, {dx, -90.0f}),
                                    engine::Sequence::create(
                                        {engine::DelayTime::create(f * 0.25f), engine::FadeOut::create(f * 0.75f)})}),
             engine::CallFuncN::create([this](engine::Node* node) { removeItem(node); })}));
        copy->setRotation(n % 2 ? -540.0f : 540.0f);
        // Lasts longer than the flight, so the removal cuts the spin short.
        copy->runAction(engine::RotateTo::create(flyDuration(n + 1.5) + 0.2f, 0.0f));
    }
}

void KXUIMenuView::removeItem(engine::Node* node) {
    if (node) removeChild(node, true);
}
