#pragma once

#include <string>

#include "engine/node/Layer.h"

namespace engine {

class EditBox;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox* box) = 0;
};

// The stand-in for the platform's text field. It never edits by itself: a tap inside (or openKeyboard())
// starts editing, and the test side types, presses return or ends editing as the keyboard would. A box that
// leaves the scene while editing ends editing first. It takes touches one at a time, swallowing them.
class EditBox : public Layer {
public:
    enum class ReturnType { Default, Done, Send, Search, Go };
    static constexpr float kDefaultPlaceholderFontSize = 28.0f;

    static EditBox* create(const Size& size, Scale9Sprite* background);
    ~EditBox() override;
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }
    // Cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& text) { m_placeholder = text; }
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceholderFontSize(float size) { m_placeholderFontSize = size; }
    float getPlaceholderFontSize() const { return m_placeholderFontSize; }
    void setFontColor(const Color3B& color) { m_fontColor = color; }
    const Color3B& getFontColor() const { return m_fontColor; }
    // In characters (code points); 0 or less: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return m_maxLength; }
    void setReturnType(ReturnType type) { m_returnType = type; }
    ReturnType getReturnType() const { return m_returnType; }
    Scale9Sprite* getBackground() const { return m_background; }

    // As if the field had been tapped.
    void openKeyboard();
    bool isEditing() const { return m_editing; }
    // The box being edited, if any (the back key ends its editing first).
    static EditBox* editingBox();

    // The keyboard, driven by tests and the harness.
    void typeText(const std::string& text);
    // "editing ended", then "return".
    void pressReturn();
    void endEditing();

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onExit() override;

private:
    bool containsTouch(Touch* touch) const;

    EditBoxDelegate* m_delegate = nullptr;
    Scale9Sprite* m_background = nullptr;
    std::string m_text;
    std::string m_placeholder;
    float m_placeholderFontSize = kDefaultPlaceholderFontSize;
    Color3B m_fontColor = Color3B::WHITE;
    int m_maxLength = 0;
    ReturnType m_returnType = ReturnType::Default;
    bool m_editing = false;
};

}  // namespace engine
