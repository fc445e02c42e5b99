#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class Touch;
}  // namespace engine

class KXTextEdit;

// A framed field in the game font that only shows its text: a touch on it opens the text-entry panel over the
// running scene, and the cleaned text comes back here when the panel closes. The owner switches touches on and
// gives the field its own panel's priority; touches are not swallowed, so the panel's buttons still hear them.
class KXEditBox : public engine::Layer {
public:
    static constexpr float kDefaultFontSize = 32.0f;
    static constexpr int kTextEditZOrder = 1000;

    static KXEditBox* createWithSize(const engine::Size& size);
    // Null when set-up fails.
    static KXEditBox* createWithSize(const engine::Size& size, float fontSize, bool wrap);

    // In characters, -1 for none; handed to the panel when it opens.
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    void setInputLimit(bool on) { m_inputLimit = on; }
    bool isInputLimit() const { return m_inputLimit; }

    const std::string& getText() const;
    // A text wider than the text area is drawn cut at the area's width.
    void setText(const std::string& text);
    engine::LabelTTF* getLabel() const { return m_label; }
    const engine::Size& getTextAreaSize() const { return m_textAreaSize; }

    // Called with the edit box once the panel has handed back its text; the target is not retained.
    void setCallback(engine::Ref* target, engine::SEL_CallFuncN selector);

    // The panel's finish callback.
    void inputFinish(engine::Node* textEdit);

    bool onTouchBegan(engine::Touch* touch) override;

private:
    bool initWithSize(const engine::Size& size, float fontSize, bool wrap);
    void openTextEdit();

    engine::LabelTTF* m_label = nullptr;
    int m_maxLength = -1;
    engine::Size m_textAreaSize;
    bool m_inputLimit = true;
    engine::Ref* m_target = nullptr;
    engine::SEL_CallFuncN m_selector = nullptr;
    bool m_textEditOpen = false;
};
