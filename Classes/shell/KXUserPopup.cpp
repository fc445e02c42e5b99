/*
 * Builds a background, a name label and a column of four buttons, and passes button presses and
 * its own closing to a delegate. Touch priorities order the parts: the menu at -138, the popup at
 * -137, the block at -136, lower numbers being asked first. A button's index is also its tag in
 * the menu and the number the delegate receives. The delegate is a plain pointer, so it must be
 * cleared before the delegate goes.
 */
#include "shell/KXUserPopup.h"

#include "engine/base/Selectors.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUtil.h"
#include "shell/TouchBlock.h"

using namespace engine;

namespace {
constexpr float kItemScale = 0.8f;
}  // namespace

KXUserPopup* KXUserPopup::create() {
    return createWithInit<KXUserPopup>();
}

bool KXUserPopup::init() {
    if (!Layer::init()) return false;
    Sprite* background = Sprite::create("user_popup.png");
    if (!background) return false;
    const Size size = background->getContentSize();
    setContentSize(size);
    // Layers ignore their anchor by default; with this, setPosition places the popup's centre.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(size.width / 2, size.height / 2));
    addChild(background);

    m_nameLabel = LabelTTF::create("", KXUtil::kGameFont, 23, Size(160, 72), TextAlignment::Center,
                                   VerticalTextAlignment::Center);
    if (!m_nameLabel) return false;
    KXUtil::addShadowToLabel(m_nameLabel);
    m_nameLabel->setColor(Color3B::BLACK);
    m_nameLabel->setPosition(Point(size.width / 2, size.height - 60));
    addChild(m_nameLabel);

    TouchBlock* block = TouchBlock::createWithSize(size, kBlockPriority);
    if (!block) return false;
    addChild(block);
    addItems(size);

    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    // Unswallowed, a touch goes on to listeners asked later, the block among them.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void KXUserPopup::addItems(const Size& size) {
    KXMenu* menu = KXMenu::create(kMenuPriority);
    menu->setPosition(Point(0, 0));
    addChild(menu, 0, kMenuTag);
    for (int index = 0; index < kItemCount; ++index) {
        MenuItemSprite* item =
            KXUtil::menuItemImage("button_green_small.png", this, menu_selector(KXUserPopup::pushMenu));
        // itemAt then finds no child with this tag, and the setters skip the index.
        if (!item) continue;
        const Size itemSize = item->getContentSize();
        item->setScale(kItemScale);
        // The scaled buttons touch edge to edge: at 80 points high they sit 64 apart.
        item->setPosition(Point(size.width / 2, size.height - 140 - index * itemSize.height * kItemScale));
        LabelTTF* label =
            LabelTTF::create("", KXUtil::kGameFont, 32, size, TextAlignment::Center, VerticalTextAlignment::Center);
        label->setColor(Color3B::WHITE);
        label->setPosition(Point(itemSize.width / 2, itemSize.height / 2));
        item->addChild(label, 0, kItemLabelTag);
        menu->addChild(item, 0, index);
    }
}

void KXUserPopup::setUser(const std::string& userId, const std::string& name, int number) {
    m_userId = userId;
    m_number = number;
    m_nameLabel->setString(name);
}

MenuItem* KXUserPopup::itemAt(int index) const {
    if (index < 0 || index >= kItemCount) return nullptr;
    Node* menu = getChildByTag(kMenuTag);
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(index)) : nullptr;
}

void KXUserPopup::setItemLabel(const std::string& text, int index) {
    MenuItem* item = itemAt(index);
    if (!item) return;
    if (auto* label = dynamic_cast<LabelTTF*>(item->getChildByTag(kItemLabelTag))) label->setString(text);
}

void KXUserPopup::setEnableItem(bool enabled, int index) {
    MenuItem* item = itemAt(index);
    if (!item) return;
    item->setEnabled(enabled);
    // A hidden button leaves a gap, as the others keep their places.
    item->setVisible(enabled);
}

void KXUserPopup::pushMenu(Ref* item) {
    // The sender must be a Node, here a menu item whose tag is its index.
    if (m_delegate) m_delegate->touchPopupMenuAtIndex(static_cast<Node*>(item)->getTag());
}

// A closed popup that its owner keeps around must not go on closing itself at every tap on the screen.
bool KXUserPopup::onTouchBegan(Touch*) {
    // Claiming the touch wherever it lands is what lets onTouchEnded follow.
    return isVisible();
}

void KXUserPopup::onTouchEnded(Touch*) {
    // Hidden before the call, so the delegate already sees the popup closed.
    setVisible(false);
    retain();  // listeners usually remove the closed popup
    if (m_delegate) m_delegate->popupTouchEnded(this);
    release();
}
