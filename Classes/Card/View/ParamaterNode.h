#pragma once

#include <string>

#include "Card/CardManager.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// One effect parameter of a card: its name, the value at one level and, with an arrow, the value at another
// level. Read from a layout under "ParamaterNode".
class ParamaterNode : public engine::Node, public engine::LayoutMemberAssigner {
public:
    static ParamaterNode* create() { return engine::createWithInit<ParamaterNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // The parameter that grows with the card's level, at level and at otherLevel; hidden for a card without its
    // master and magic records or whose effect does not grow. The arrow and the next value show only when the
    // two levels differ.
    void setCardStatus(const Tovin::CardManager::CardData& card, int level, int otherLevel);
    // Shows the row with both values as percentages; the arrow and the next value hide when the two are equal.
    void setValues(const std::string& name, int value, int nextValue);

    engine::LabelTTF* getParameterNameLabel() const { return m_parameterNameLabel; }
    engine::LabelTTF* getValueLabel() const { return m_valueLabel; }
    engine::LabelTTF* getValueNextLabel() const { return m_valueNextLabel; }
    engine::Sprite* getVaryArrow() const { return m_varyArrow; }

private:
    void setValueTexts(int value, int nextValue);
    void showNextValue(bool shown);

    engine::LabelTTF* m_parameterNameLabel = nullptr;
    engine::LabelTTF* m_valueLabel = nullptr;
    engine::LabelTTF* m_valueNextLabel = nullptr;
    engine::Sprite* m_varyArrow = nullptr;
};

KX_LAYOUT_LOADER(ParamaterNodeLoader, ParamaterNode, engine::NodeLoader)
