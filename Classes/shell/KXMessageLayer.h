#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "shell/KXUILayer.h"

class KXTouchBlocker;

namespace engine {
class LabelTTF;
class MenuItem;
}  // namespace engine

// The one popup every screen uses for questions, confirmations and errors: a grey-out, a frame, a title, a text
// and one to three buttons. The OK and optional handlers close the popup before calling back, so a callback may
// open the next popup; the cancel handler calls back while the popup is still on screen. The callbacks get the
// popup. Touches that no button takes stop at its blocker.
class KXMessageLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kBlockerPriority = -998;
    static constexpr int kOKTag = 123;
    static constexpr int kCancelTag = 124;
    static constexpr int kOptionalTag = 3;
    static constexpr float kMaxTextWidth = 750.0f;

    // A null title or text counts as empty.
    static KXMessageLayer* create(const char* title, const char* text, const char* frameImage);

    KXMessageLayer();
    bool initWithMessage(const char* title, const char* text, const char* frameImage);

    void setOKCallback(engine::Ref* target, engine::SEL_CallFuncN selector, const char* label);
    void setOKCallback(engine::Ref* target, engine::SEL_CallFuncN selector);
    // A resource type other than 0 shows the amount with the resource's icon on the OK button.
    void setOKCancelCallbackWithResource(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                         engine::SEL_CallFuncN cancelSelector, const char* okLabel,
                                         const char* cancelLabel, int resourceType, int amount);
    void setOKCancelCallback(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                             engine::SEL_CallFuncN cancelSelector, const char* okLabel, const char* cancelLabel);
    void setOKCancelCallback(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                             engine::SEL_CallFuncN cancelSelector);
    void setOKCancelCallbackWithBP(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                   engine::SEL_CallFuncN cancelSelector, const char* okLabel, const char* cancelLabel);
    // The item (a gem button) becomes the OK button; a close button top right cancels. With an optional label and
    // selector a third, green button runs the optional callback.
    void setGemMenu(engine::MenuItem* item, engine::Ref* target, engine::SEL_CallFuncN okSelector,
                    engine::SEL_CallFuncN cancelSelector, const char* optionalLabel, engine::Ref* optionalTarget,
                    engine::SEL_CallFuncN optionalSelector);

    engine::Node* getMenuItem(int tag) const;
    engine::LabelTTF* getTitle() const { return m_title; }
    engine::LabelTTF* getText() const { return m_text; }
    KXTouchBlocker* getTouchBlocker() const { return m_touchBlocker; }

    void onOK(engine::Ref* sender);
    void onCancel(engine::Ref* sender);
    void onOptional(engine::Ref* sender);

private:
    void addTitle(const std::string& title);
    void addText(const std::string& text);
    void removeButton(int tag);
    void addCentredLabel(engine::Node* button, const char* label);
    engine::MenuItemSprite* addCancelButton(const char* label);

    KXTouchBlocker* m_touchBlocker = nullptr;
    engine::LabelTTF* m_title = nullptr;
    engine::LabelTTF* m_text = nullptr;
    engine::Ref* m_target = nullptr;
    engine::Ref* m_optionalTarget = nullptr;
    engine::SEL_CallFuncN m_okSelector = nullptr;
    engine::SEL_CallFuncN m_cancelSelector = nullptr;
    engine::SEL_CallFuncN m_optionalSelector = nullptr;
};
