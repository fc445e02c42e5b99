#pragma once

#include <string>

#include "engine/ui/EditBox.h"
#include "shell/KXUILayer.h"

namespace Poco {
class RegularExpression;
}

// The modal text-entry panel: it dims the scene, opens the platform's text field with its keyboard, and when
// the player finishes it cleans what was typed (spaces trimmed, emoji dropped and, for fields with the character
// limit, everything from the first character we cannot send on cut off). The cleaned text is what getText()
// gives the opener in the finish callback.
class KXTextEdit : public KXUILayer, public engine::EditBoxDelegate {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr float kReturnCloseDelay = 0.1f;

    // maxLength in characters, -1 for none. Null when set-up fails.
    static KXTextEdit* createWithText(const std::string& text, int maxLength);

    void setInputLimit(bool on);
    bool isInputLimit() const { return m_inputLimit; }
    const std::string& getText() const { return m_text; }
    // The length is fixed at creation; kept so that every text field answers the same calls.
    void setMaxLength(int /*length*/) {}

    engine::EditBox* getEditBox() const { return m_editBox; }
    engine::LabelTTF* getLimitLabel() const { return m_limitLabel; }

    // Only the space character is trimmed.
    static std::string trim(const std::string& text);
    // Compiled on first use and kept for the process.
    static const Poco::RegularExpression& getCompiledExpression();
    // The leading run of characters a limited field accepts (possibly empty); the text must be valid UTF-8.
    static std::string allowedPrefix(const std::string& text);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxReturn(engine::EditBox* box) override;

private:
    KXTextEdit();
    bool initWithText(const std::string& text, int maxLength);
    void onBackKey(engine::Ref* sender);
    void closeLater();
    void cleanUp();

    engine::EditBox* m_editBox = nullptr;
    bool m_inputLimit = false;
    engine::LabelTTF* m_limitLabel = nullptr;
    std::string m_text;
};
