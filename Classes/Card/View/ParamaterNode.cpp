#include "Card/View/ParamaterNode.h"

#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"

bool ParamaterNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "parameterNameLabel") return KX_BIND_LAYOUT_MEMBER(m_parameterNameLabel, node);
    if (memberName == "valueLabel") return KX_BIND_LAYOUT_MEMBER(m_valueLabel, node);
    if (memberName == "valueNextLabel") return KX_BIND_LAYOUT_MEMBER(m_valueNextLabel, node);
    if (memberName == "varyArrow") return KX_BIND_LAYOUT_MEMBER(m_varyArrow, node);
    return false;
}

// A card record carries no master or magic record yet, so there is no parameter to show.
void ParamaterNode::setCardStatus(const Tovin::CardManager::CardData&, int, int) {
    setVisible(false);
}

void ParamaterNode::setValues(const std::string& name, int value, int nextValue) {
    setVisible(true);
    if (m_parameterNameLabel) m_parameterNameLabel->setString(name);
    if (m_valueLabel) m_valueLabel->setString(std::to_string(value));
    if (m_valueNextLabel) {
        m_valueNextLabel->setString(std::to_string(nextValue));
        m_valueNextLabel->setVisible(value != nextValue);
    }
    if (m_varyArrow) m_varyArrow->setVisible(value != nextValue);
}
