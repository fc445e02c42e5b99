/*
 * Binds the box's labels and buttons from the layout, takes over touch handling once loaded, and
 * forwards button presses to one stored target. The layout resolves the two press selectors by
 * name, so a press reaches pushOkMenu or pushCancelMenu, which call the handler set beforehand.
 * The setters that change labels or buttons need the layout loaded first, because they skip
 * widgets that are still null.
 */
#include "Card/View/KXMessageView.h"

#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUtil.h"

engine::SEL_MenuHandler KXMessageView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    // Names are answered only for this box as target; null tells the reader that the selector was
    // not found here.
    if (target != this) return nullptr;
    if (name == "pushOkMenu") return menu_selector(KXMessageView::pushOkMenu);
    if (name == "pushCancelMenu") return menu_selector(KXMessageView::pushCancelMenu);
    return nullptr;
}

bool KXMessageView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"titleLabel", &m_titleLabel},
        {"messageLabel", &m_messageLabel},
        {"okItemLabel", &m_okItemLabel},
        {"cancelItemLabel", &m_cancelItemLabel},
    };
    const KXLayoutMember<engine::MenuItemSprite> items[] = {
        {"okItem", &m_okItem},
        {"cancelItem", &m_cancelItem},
    };
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(items, memberName, node);
}

void KXMessageView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    // The buttons' own menu must win over the box, which takes every touch.
    if (auto* menu = dynamic_cast<engine::Menu*>(m_okItem ? m_okItem->getParent() : nullptr)) {
        // One step below the box's own -999 gives -1000, and the lower number is asked first.
        menu->setTouchPriority(kTouchPriority - 1);
    }
}

bool KXMessageView::onTouchBegan(engine::Touch*) {
    return true;
}

void KXMessageView::setTitleAndMessage(const std::string& title, const std::string& message) {
    if (m_titleLabel) m_titleLabel->setString(title);
    if (m_messageLabel) m_messageLabel->setString(message);
}

void KXMessageView::setOkCancelCallback(engine::Ref* target, engine::SEL_MenuHandler okHandler,
                                        engine::SEL_MenuHandler cancelHandler) {
    // The target is stored as a plain pointer without a retain, so it must outlive the last press.
    m_target = target;
    m_okHandler = okHandler;
    m_cancelHandler = cancelHandler;
}

void KXMessageView::setOkCallBack(engine::Ref* target, engine::SEL_MenuHandler okHandler) {
    setOkCancelCallback(target, okHandler, nullptr);
    if (m_cancelItem) m_cancelItem->removeFromParentAndCleanup(true);
    if (m_cancelItemLabel) m_cancelItemLabel->removeFromParentAndCleanup(true);
    // Clearing both pointers after the removal keeps the getters from returning removed nodes and
    // lets a second call pass through harmlessly.
    m_cancelItem = nullptr;
    m_cancelItemLabel = nullptr;
    const float centre = getContentSize().width / 2.0f;
    if (m_okItem) {
        // The item's menu may sit anywhere in the box; the centre is the box's.
        const engine::Node* menu = m_okItem->getParent();
        // An item's position is relative to its menu. In a box 600 wide with the menu at x 100,
        // the item goes to 300 - 100 = 200, which is the box's middle.
        m_okItem->setPositionX(centre - (menu ? menu->getPositionX() : 0.0f));
        m_okItem->setNormalImage(KXUtil::sprite("button_green.png"));
    }
    if (m_okItemLabel) {
        m_okItemLabel->setPositionX(centre);
        m_okItemLabel->setString(KXLocalizedString::get("UI_ANSWER_BUTTON_OK"));
    }
}

void KXMessageView::pushOkMenu(engine::Ref* sender) {
    // The box does not close itself on a press; that is left to the handler.
    if (m_target && m_okHandler) (m_target->*m_okHandler)(sender);
}

void KXMessageView::pushCancelMenu(engine::Ref* sender) {
    if (m_target && m_cancelHandler) (m_target->*m_cancelHandler)(sender);
}
