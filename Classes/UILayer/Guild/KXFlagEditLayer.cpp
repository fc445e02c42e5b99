/*
 * Shows a grid of flag buttons on a tinted frame and remembers the one tapped. init() gives each
 * button its flag number as a tag, pushFlag() reads that tag back and closes the layer, and
 * getSelected() then returns the number. The layer claims every touch it is offered, so its menu
 * has to be asked first.
 */
#include "UILayer/Guild/KXFlagEditLayer.h"

#include "UILayer/Guild/KXGuildUtil.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"

using engine::Point;
using engine::Size;

namespace {

const Size kFrameSize{894.0f, 385.0f};
const Point kFramePosition{640.0f, 360.0f};
const engine::Color3B kFrameTint{80, 0, 0};
// Six columns of 149 fill the frame's width of 894, and five rows of 77 fill its height of 385. A
// change to the grid or the frame has to keep these in step.
constexpr float kColumnStep = 149.0f;
constexpr float kRowStep = 77.0f;
constexpr float kFirstX = 72.0f;
constexpr float kTopInset = 36.0f;
// The flag pictures stand on a pole base that the picker leaves off.
constexpr float kPoleBase = 32.0f;

engine::Sprite* flagWithoutBase(int flag) {
    engine::Sprite* sprite = KXGuildUtil::getFlagSprite(flag);
    engine::Rect rect = sprite->getTextureRect();
    // A picture no taller than the base is left whole, since trimming it would leave an empty or
    // negative height. One of height 100 becomes 68.
    if (rect.size.height > kPoleBase) {
        rect.size.height -= kPoleBase;
        sprite->setTextureRect(rect);
    }
    return sprite;
}

}  // namespace

KXFlagEditLayer* KXFlagEditLayer::create() {
    return engine::createWithInit<KXFlagEditLayer>();
}

bool KXFlagEditLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    engine::Node* frame = KXScaleSprite::createWithSize(kFrameSize);
    if (!frame) {
        frame = engine::Node::create();
        frame->setContentSize(kFrameSize);
        frame->setAnchorPoint(Point(0.5f, 0.5f));
    }
    frame->setColor(kFrameTint);
    frame->setPosition(kFramePosition);
    addChild(frame, 1, kFrameTag);
    // One step ahead of the layer's own priority, because onTouchBegan() takes every touch and the
    // buttons would otherwise hear none.
    KXMenu* menu = KXMenu::create(kTouchPriority - 1);
    menu->setPosition(Point::ZERO);
    frame->addChild(menu, 1, kMenuTag);
    for (int i = 0; i < kFlagCount; ++i) {
        engine::Sprite* selected = KXGuildUtil::getFlagSprite(i + 1);
        selected->setScale(1.1f);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(flagWithoutBase(i + 1), selected, nullptr, this,
                                                                      menu_selector(KXFlagEditLayer::pushFlag));
        // Fills from the top left, row by row: i = 7 is column 1, row 1, at x 221 and y 272; the
        // last, i = 29, sits at x 817 and y 41.
        item->setPosition(Point(kColumnStep * static_cast<float>(i % kColumns) + kFirstX,
                                kFrameSize.height - kRowStep * static_cast<float>(i / kColumns) - kTopInset));
        // Flags count from 1, so the tag is i + 1.
        menu->addChild(item, 0, i + 1);
    }
    return true;
}

void KXFlagEditLayer::pushFlag(engine::Ref* item) {
    // The pick is stored before the layer closes, so that the finish callback reads the new flag.
    if (auto* node = dynamic_cast<engine::Node*>(item)) m_selected = node->getTag();
    quitLayer();
}

bool KXFlagEditLayer::onTouchBegan(engine::Touch*) {
    // Modal: nothing below hears a touch while the picker is open.
    return true;
}
