/*
 * Shows one promoted card in a table cell that is reused as the list scrolls. The layout binds the
 * widgets by name, then update looks the card type up in the master data and fills picture, texts
 * and effect values. Since no owned card exists for a promotion, the values come from a temporary
 * card built on the spot.
 */
#include "Card/View/LotteryCell.h"

#include "Card/CardManager.h"
#include "Card/CardUtil.h"
#include "Card/View/CardView.h"
#include "Card/View/ParamaterNode.h"
#include "Event/EventInformation.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "engine/ui/Label.h"

namespace {

// Layout labels are optional, so a null label is skipped.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

bool LotteryCell::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"lotteryLabel", &m_lotteryLabel},
                                                       {"effectDescLabel", &m_effectDescLabel},
                                                       {"effectNameLabel", &m_effectNameLabel}};
    const KXLayoutMember<CardView> cards[] = {{"cardView", &m_cardView}};
    const KXLayoutMember<engine::Node> nodes[] = {
        {"paramTag", &m_paramTag}, {"eventRate", &m_eventRate}, {"newLabel", &m_newLabel}};
    const KXLayoutMember<ParamaterNode> params[] = {{"paramNode2", &m_paramNode2}, {"paramNode1", &m_paramNode1}};
    // The tables are tried in turn and the search stops at the first that accepts the node; false
    // means that no table did.
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(cards, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node) || KX_BIND_LAYOUT_TABLE(params, memberName, node);
}

void LotteryCell::update(int cardTypeId, bool, int, bool, float) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    const KXCardListData* record = master->getCardListData(cardTypeId);
    if (!record) {
        // A type without master data shows the empty card, and the return keeps the code below
        // from using a null record.
        if (m_cardView) m_cardView->setCardData(&Tovin::CardManager::EmptyCard);
        return;
    }
    if (m_cardView) {
        m_cardView->changeFrame(cardTypeId, Tovin::EventInformation::Instance()->getCardSpecialAttackRate(cardTypeId));
    }
    setText(m_effectDescLabel, KXLocalizedString::getCardEffectDescByID(cardTypeId));
    setText(m_lotteryLabel, KXLocalizedString::getCardNameByID(cardTypeId));
    setText(m_effectNameLabel, KXLocalizedString::getCardEffectNameWithTargetByID(cardTypeId));
    // The type id is narrowed to 16 bits here, while the master lookup used the full integer, so
    // ids must stay within 32767.
    Tovin::CardManager::CardData card(std::string(), static_cast<int16_t>(cardTypeId), 0, 1);
    // The record is attached before updateParameter, so that the calculation has the card's master
    // data at hand.
    card.cardListData = record;
    Tovin::CardUtil::updateParameter(&card);
    // Both nodes are hidden first, because a reused cell could otherwise keep the second effect of
    // the card it showed before.
    if (m_paramNode1) m_paramNode1->setVisible(false);
    if (m_paramNode2) m_paramNode2->setVisible(false);
    const KXMagicCardData* magic = master->getMagicCardData(record->MagicTypeId);
    // Only a card with two effects uses both nodes. Missing magic data falls to the other branch
    // and is treated as a single effect.
    if (magic && magic->TargetType == Tovin::CardUtil::kTwoEffectTargetType) {
        Tovin::CardUtil::updateDoubleMagicParamater(&card, 1, m_paramNode1, m_paramNode2);
    } else if (m_paramNode1) {
        m_paramNode1->setCardStatus(card, 1, 1);
    }
}
