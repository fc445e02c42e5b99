#include "shell/KXTextEdit.h"

#include <Poco/Exception.h>
#include <Poco/RegularExpression.h>
#include <Poco/UTF8Encoding.h>

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/KXLocalizedString.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/ui/Label.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXUtil.h"
#include "shell/NotificationManager.h"

using engine::Point;
using engine::Size;

namespace {

constexpr const char* kLimitedTextKey = "UI_INPUTTEXT_LABEL_LIMITED";
constexpr int kMenuZOrder = 6;
constexpr float kLimitLabelFontSize = 32.0f;
constexpr float kPlaceholderFontSize = 28.0f;
const Size kFieldSize(650.0f, 80.0f);
const Point kFieldPosition(640.0f, 620.0f);
const Point kLimitLabelPosition(640.0f, 690.0f);
const Point kScreenCentre(640.0f, 360.0f);

struct CodePointRange {
    int first;
    int last;
};

// Emoji of the phone keyboards we know: the private-use blocks carriers used, variation selectors, the keycap,
// the pictograph planes, and the older symbols the keyboards offer as emoji.
const std::initializer_list<CodePointRange> kEmojiClasses = {
    {0xE000, 0xF8FF}, {0x20E3, 0x20E3}, {0xFE00, 0xFE0F}, {0x1F300, 0x1F7FF}, {0xFE000, 0xFEBA1},
};
const std::initializer_list<CodePointRange> kEmojiSymbols = {
    {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21A9},
    {0x21AA, 0x21AA}, {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x24C2, 0x24C2},
    {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2601}, {0x260E, 0x260E},
    {0x2611, 0x2611}, {0x2614, 0x2615}, {0x261D, 0x261D}, {0x263A, 0x263A}, {0x2648, 0x2B55}, {0x3030, 0x3030},
    {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};
// The flags the keyboards had before every country got one: CN, DE, ES, FR, GB, IT, JP, KR, RU, US.
const std::initializer_list<std::pair<int, int>> kFlagPairs = {
    {0x1F1E8, 0x1F1F3}, {0x1F1E9, 0x1F1EA}, {0x1F1EA, 0x1F1F8}, {0x1F1EB, 0x1F1F7}, {0x1F1EC, 0x1F1E7},
    {0x1F1EE, 0x1F1F9}, {0x1F1EF, 0x1F1F5}, {0x1F1F0, 0x1F1F7}, {0x1F1F7, 0x1F1FA}, {0x1F1FA, 0x1F1F8},
};
constexpr int kLastBmpCodePoint = 0xFFFF;

// Characters of the basic plane go into the pattern as themselves; the others as hexadecimal escapes.
std::string patternCharacter(int codePoint) {
    if (codePoint > kLastBmpCodePoint) {
        char escape[16];
        std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(codePoint));
        return escape;
    }
    unsigned char bytes[4];
    const int length = Poco::UTF8Encoding().convert(codePoint, bytes, sizeof bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string patternAlternative(const CodePointRange& range) {
    if (range.first == range.last) return patternCharacter(range.first);
    return "[" + patternCharacter(range.first) + "-" + patternCharacter(range.last) + "]";
}

std::string emojiPattern() {
    std::vector<std::string> alternatives;
    for (const auto& group : {kEmojiClasses, kEmojiSymbols}) {
        for (const CodePointRange& range : group) alternatives.push_back(patternAlternative(range));
    }
    for (const auto& [first, second] : kFlagPairs) {
        alternatives.push_back(patternCharacter(first) + patternCharacter(second));
    }
    std::string pattern;
    for (const std::string& alternative : alternatives) {
        if (!pattern.empty()) pattern += "|";
        pattern += alternative;
    }
    return pattern;
}

// What the servers and every client font can show for a name: Latin letters, digits, the space and the symbols
// of the phone keyboards' ASCII and symbol pages.
const Poco::RegularExpression& allowedPrefixExpression() {
    static const Poco::RegularExpression expression(
        u8"^[A-Za-z0-9 \"`\\-/:;()¥&@.,?!\\[\\]{}#%\\^*+='_\\\\|~<>$€£√π÷×°¢™®©¶„…]*",
        Poco::RegularExpression::RE_UTF8);
    return expression;
}

}  // namespace

const Poco::RegularExpression& KXTextEdit::getCompiledExpression() {
    static const Poco::RegularExpression expression(emojiPattern(), Poco::RegularExpression::RE_UTF8);
    return expression;
}

std::string KXTextEdit::trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string KXTextEdit::allowedPrefix(const std::string& text) {
    Poco::RegularExpression::Match match;
    if (allowedPrefixExpression().match(text, 0, match) == 0) return std::string();
    return text.substr(0, match.length);
}

KXTextEdit* KXTextEdit::createWithText(const std::string& text, int maxLength) {
    auto* layer = new KXTextEdit();
    if (!layer->initWithText(text, maxLength)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXTextEdit::KXTextEdit() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXTextEdit::initWithText(const std::string& text, int maxLength) {
    if (!KXUILayer::init()) return false;
    const float s = m_rootScale;
    addGrayoutLayer();

    m_editBox = engine::EditBox::create(kFieldSize * s, KXScaleSprite::createWithSize(kFieldSize * s));
    if (!m_editBox) return false;
    m_editBox->setPosition(kFieldPosition * s);
    m_editBox->setDelegate(this);
    m_editBox->setTouchPriority(kTouchPriority - 1);
    m_editBox->setReturnType(engine::EditBox::ReturnType::Done);
    m_editBox->setFontColor(engine::Color3B::BLACK);
    m_editBox->setMaxLength(maxLength);
    m_editBox->setText(text);
    addChild(m_editBox);
    m_text = text;

    m_limitLabel = KXUtil::createLabel(KXLocalizedString::get(kLimitedTextKey), kLimitLabelFontSize, true);
    if (!m_limitLabel) return false;
    m_limitLabel->setPosition(kLimitLabelPosition * s);
    addChild(m_limitLabel, 1);
    setInputLimit(false);

    m_editBox->openKeyboard();

    setScale(m_inverseRootScale);
    ignoreAnchorPointForPosition(false);
    setPosition(kScreenCentre);
    // The default menu was made one below the panel's priority; the panel's own modal catch-all sits there too.
    setTouchPriority(kTouchPriority - 1);
    setTouchEnabled(true);
    return true;
}

void KXTextEdit::setInputLimit(bool on) {
    m_inputLimit = on;
    m_editBox->setPlaceHolder(on ? KXLocalizedString::get(kLimitedTextKey) : std::string());
    if (on) m_editBox->setPlaceholderFontSize(kPlaceholderFontSize);
    m_limitLabel->setVisible(on);
}

void KXTextEdit::onEnter() {
    KXUILayer::onEnter();
    Tovin::NotificationManager::instance()->pushBackbuttonHandler(this, callfuncO_selector(KXTextEdit::onBackKey));
}

void KXTextEdit::onExit() {
    // Closed while the keyboard is still up (by the owner): the text is cleaned before the opener reads it.
    m_editBox->endEditing();
    Tovin::NotificationManager::instance()->popBackButtonHandler(this);
    KXUILayer::onExit();
}

bool KXTextEdit::onTouchBegan(engine::Touch*) {
    return true;
}

void KXTextEdit::onBackKey(engine::Ref*) {
    quitLayer();
}

void KXTextEdit::editBoxReturn(engine::EditBox*) {
    closeLater();
}

void KXTextEdit::closeLater() {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kReturnCloseDelay), engine::CallFunc::create([this] { quitLayer(); })}));
}

void KXTextEdit::editBoxEditingDidEnd(engine::EditBox*) {
    cleanUp();
}

void KXTextEdit::cleanUp() {
    try {
        std::string text = trim(m_editBox->getText());
        getCompiledExpression().subst(text, "", Poco::RegularExpression::RE_GLOBAL);
        if (!m_inputLimit) {
            m_text = text;
            return;
        }
        m_editBox->setText(allowedPrefix(text));
        m_text = m_editBox->getText();
    } catch (const Poco::Exception&) {
        // Not valid UTF-8 (nothing a real keyboard sends): the text from before editing stands.
    }
}
