/*
 * Shows a target's plain stats beside the percentage changes to them. The layout binds the labels
 * first; the two setters then fill separate groups of labels and can be called in either order.
 */
#include "Card/View/StatusVaryNode.h"

#include "Card/CardUtil.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"

bool StatusVaryNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"hpLabel", &m_hpLabel},         {"parmLabel", &m_parmLabel},         {"speedLabel", &m_speedLabel},
        {"hpPlusLabel", &m_hpPlusLabel}, {"parmPlusLabel", &m_parmPlusLabel}, {"speedPlusLabel", &m_speedPlusLabel},
    };
    const KXLayoutMember<engine::Sprite> sprites[] = {{"targetSprite", &m_targetSprite}};
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(sprites, memberName, node);
}

void StatusVaryNode::setBaseValues(const Values& values) {
    // Kept even when no label is bound, but binding one later does not write the value to it; that
    // takes another call.
    m_base = values;
    if (m_hpLabel) m_hpLabel->setString(std::to_string(values.hp));
    if (m_parmLabel) m_parmLabel->setString(std::to_string(values.param));
    if (m_speedLabel) m_speedLabel->setString(std::to_string(values.speed));
}

void StatusVaryNode::setViewValues(int cardTypeId, const Values& percents) {
    // The target's picture and the percentages change together, and unlike the base values they
    // are not stored.
    Tovin::CardUtil::replaceTarget(m_targetSprite, cardTypeId);
    Tovin::CardUtil::setPlusLabel(m_hpPlusLabel, percents.hp);
    Tovin::CardUtil::setPlusLabel(m_parmPlusLabel, percents.param);
    Tovin::CardUtil::setPlusLabel(m_speedPlusLabel, percents.speed);
}
