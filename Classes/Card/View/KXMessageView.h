#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class MenuItemSprite;
}  // namespace engine

// The OK or OK/cancel message box of the collection screens, read from the layout "CardMessageView". Once loaded it
// swallows every touch, so nothing under it reacts while it shows.
class KXMessageView : public KXUILayer,
                      public engine::LayoutSelectorResolver,
                      public engine::LayoutMemberAssigner,
                      public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr const char* kLayoutName = "CardMessageView";

    // The reader makes it without running its initialisation.
    static KXMessageView* create() { return kxCreateWithoutInit<KXMessageView>(); }

    KXMessageView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onTouchBegan(engine::Touch* touch) override;

    void setTitleAndMessage(const std::string& title, const std::string& message);
    // Both buttons; a null handler makes its button do nothing.
    void setOkCancelCallback(engine::Ref* target, engine::SEL_MenuHandler okHandler,
                             engine::SEL_MenuHandler cancelHandler);
    // One green OK button in the middle; the cancel button goes.
    void setOkCallBack(engine::Ref* target, engine::SEL_MenuHandler okHandler);

    void pushOkMenu(engine::Ref* sender);
    void pushCancelMenu(engine::Ref* sender);

    engine::LabelTTF* getTitleLabel() const { return m_titleLabel; }
    engine::LabelTTF* getMessageLabel() const { return m_messageLabel; }
    engine::MenuItemSprite* getOkItem() const { return m_okItem; }
    engine::MenuItemSprite* getCancelItem() const { return m_cancelItem; }
    engine::LabelTTF* getOkItemLabel() const { return m_okItemLabel; }
    engine::LabelTTF* getCancelItemLabel() const { return m_cancelItemLabel; }

private:
    engine::SEL_MenuHandler m_okHandler = nullptr;
    engine::SEL_MenuHandler m_cancelHandler = nullptr;
    engine::Ref* m_target = nullptr;
    engine::LabelTTF* m_titleLabel = nullptr;
    engine::LabelTTF* m_messageLabel = nullptr;
    engine::MenuItemSprite* m_okItem = nullptr;
    engine::MenuItemSprite* m_cancelItem = nullptr;
    engine::LabelTTF* m_okItemLabel = nullptr;
    engine::LabelTTF* m_cancelItemLabel = nullptr;
};

KX_LAYOUT_LOADER(KXMessageViewLoader, KXMessageView, engine::LayerLoader)
