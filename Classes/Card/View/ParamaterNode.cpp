/*
 * Fills one row of a card's parameters with a name, a current value and a value to compare it
 * with. The layout reader first binds the labels and the arrow by name. After that a caller either
 * passes a card with two levels, and the row works out what grows from the card's magic record, or
 * passes a ready name and two numbers. Both ways end by deciding whether the second value and the
 * arrow show.
 */
#include "Card/View/ParamaterNode.h"

#include <cstdlib>

#include "Card/CardUtil.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXStringBuffer.h"

namespace {

constexpr int kGrowEffect = 1;
constexpr int kGrowDuration = 2;
constexpr int kEffectPower = 1;
constexpr int kDurationRange = 3;
constexpr float kTileSize = 96.0f;
constexpr float kMillisecondsPerSecond = 1000.0f;

void setText(engine::LabelTTF* label, const std::string& text) {
    // Text for a label that the layout has not bound is dropped, not kept for later.
    if (label) label->setString(text);
}

// The card's effect value and duration at that level, its level cap kept.
Tovin::CardManager::CardData atLevel(const Tovin::CardManager::CardData& card, int level) {
    // updateParameter writes into the card it is given, so each level gets its own copy and the
    // caller's card stays as it was.
    Tovin::CardManager::CardData copy = card;
    copy.level = static_cast<int16_t>(level);
    Tovin::CardUtil::updateParameter(&copy);
    return copy;
}

std::string rangeText(float duration) {
    // The duration field holds a distance here: 240 over a tile of 96 gives 2.5 tiles.
    return KXLocalizedString::replaceWithNumber(KXLocalizedString::get("UI_MAGIC_LABEL_RANGE_TILE"),
                                                duration / kTileSize, 1);
}

std::string durationText(float duration) {
    // 2500 milliseconds give "2.5" and the unit text. The buffer is a temporary, but its text is
    // copied into the returned string before it goes away.
    return KXStringBuffer<64>("%.1f%s", duration / kMillisecondsPerSecond,
                              KXLocalizedString::get("UI_TIME_CONTENT_SECOND").c_str())
        .c_str();
}

}  // namespace

bool ParamaterNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "parameterNameLabel") return KX_BIND_LAYOUT_MEMBER(m_parameterNameLabel, node);
    if (memberName == "valueLabel") return KX_BIND_LAYOUT_MEMBER(m_valueLabel, node);
    if (memberName == "valueNextLabel") return KX_BIND_LAYOUT_MEMBER(m_valueNextLabel, node);
    if (memberName == "varyArrow") return KX_BIND_LAYOUT_MEMBER(m_varyArrow, node);
    return false;
}

void ParamaterNode::setCardStatus(const Tovin::CardManager::CardData& card, int level, int otherLevel) {
    const KXMagicCardData* magic =
        card.cardListData ? KXGameParameter::sharedParameter()->getMagicCardData(card.cardListData->MagicTypeId)
                          : nullptr;
    if (!magic || (magic->GrowType != kGrowEffect && magic->GrowType != kGrowDuration)) {
        setVisible(false);
        return;
    }
    // An earlier card may have hidden the row, so it has to be shown again.
    setVisible(true);
    const Tovin::CardManager::CardData first = atLevel(card, level);
    const Tovin::CardManager::CardData second = atLevel(card, otherLevel);
    std::string name;
    std::string value;
    std::string nextValue;
    if (magic->GrowType == kGrowEffect) {
        // The cast drops any fraction toward zero.
        const int a = static_cast<int>(first.effectValue);
        const int b = static_cast<int>(second.effectValue);
        if (magic->EffectType == kEffectPower) {
            // The sign at the first level alone picks the name, and both numbers lose theirs: -120
            // reads as 120 under the heal name.
            name = KXLocalizedString::get(a >= 0 ? "UI_MAGIC_LABEL_POWER" : "UI_MAGIC_LABEL_HEAL");
            value = std::to_string(std::abs(a));
            nextValue = std::to_string(std::abs(b));
        } else if (magic->EffectType >= 2 && magic->EffectType <= 6) {
            setText(m_parameterNameLabel, KXLocalizedString::get("UI_MAGIC_LABEL_MAGNIFICATION"));
            setValueTexts(a, b);
            showNextValue(level != otherLevel);
            // The values are already on their labels; going on would overwrite them with the
            // strings that are still empty here.
            return;
        }
    } else if (magic->DurationType == kDurationRange) {
        name = KXLocalizedString::get("UI_MAGIC_LABEL_RANGE");
        value = rangeText(first.duration);
        nextValue = rangeText(second.duration);
    } else if (magic->DurationType == 2 || magic->DurationType == 4 || magic->DurationType == 5) {
        name = KXLocalizedString::get("UI_MAGIC_LABEL_DURATION");
        value = durationText(first.duration);
        nextValue = durationText(second.duration);
    }
    // A type that matched no case leaves the strings empty, which clears what the previous card
    // wrote.
    setText(m_parameterNameLabel, name);
    setText(m_valueLabel, value);
    setText(m_valueNextLabel, nextValue);
    // The levels are compared, not the values, so a capped card can show the arrow between two
    // equal numbers.
    showNextValue(level != otherLevel);
}

void ParamaterNode::setValues(const std::string& name, int value, int nextValue) {
    setVisible(true);
    setText(m_parameterNameLabel, name);
    setValueTexts(value, nextValue);
    showNextValue(value != nextValue);
}

void ParamaterNode::setValueTexts(int value, int nextValue) {
    Tovin::CardUtil::setPlusLabel(m_valueLabel, value);
    Tovin::CardUtil::setPlusLabel(m_valueNextLabel, nextValue);
}

void ParamaterNode::showNextValue(bool shown) {
    if (m_valueNextLabel) m_valueNextLabel->setVisible(shown);
    if (m_varyArrow) m_varyArrow->setVisible(shown);
}
