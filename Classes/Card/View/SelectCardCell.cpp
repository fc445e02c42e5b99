/*
 * Shows one card slot of a list and keeps whether it can be chosen and whether it is. Loading the
 * layout binds the parts and fits them to the grey layer. A caller then gives the cell its card
 * with update and sets its state with one of the other setters. That order matters for an empty
 * slot, because update blanks the caption which setIsEmpty and setIsUnselected write.
 */
#include "Card/View/SelectCardCell.h"

#include <algorithm>
#include <cstdio>

#include "Card/View/CardView.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

bool SelectCardCell::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<CardView> cards[] = {{"cardView", &m_cardView}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {{"statusLabel", &m_statusLabel}, {"lvLabel", &m_lvLabel}};
    const KXLayoutMember<engine::Node> nodes[] = {
        {"selectColorLayer", &m_selectColorLayer},
        {"statusInfo", &m_statusInfo},
        {"selectedFrame", &m_selectedFrame},
    };
    const KXLayoutMember<engine::MenuItem> items[] = {{"infoItem", &m_infoItem}};
    return KX_BIND_LAYOUT_TABLE(cards, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node) || KX_BIND_LAYOUT_TABLE(items, memberName, node);
}

void SelectCardCell::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The grey layer's size is the measure for the card and the frame, so without it neither is
    // fitted.
    if (!m_selectColorLayer) return;
    const engine::Size size = m_selectColorLayer->getContentSize();
    if (m_cardView) m_cardView->setViewSize(size);
    if (m_selectedFrame) {
        const engine::Size frame = m_selectedFrame->getContentSize();
        if (frame.width > 0.0f && frame.height > 0.0f) {
            // The smaller ratio keeps the frame's proportions and fits it inside: a 100 by 100
            // frame in a 120 by 160 layer scales by 1.2, not 1.6. The check above avoids dividing
            // by zero.
            m_selectedFrame->setScale(std::min(size.width / frame.width, size.height / frame.height));
        }
    }
}

void SelectCardCell::update(const Tovin::CardManager::CardData* card, int index) {
    const bool empty = Tovin::CardManager::EmptyComp()(card);
    if (m_cardView) {
        if (empty) {
            m_cardView->changeFrame(0, 0);
        } else {
            m_cardView->setCardData(card);
        }
    }
    if (m_infoItem) m_infoItem->setTag(index);
    // Hidden first and shown again only at the end, so an empty slot does not keep the level of
    // the card before it.
    if (m_statusInfo) m_statusInfo->setVisible(false);
    if (empty) {
        if (m_cardView) m_cardView->setEmptyLabel("");
        return;
    }
    if (m_lvLabel) {
        // Two ints with the slash take at most 23 characters and the terminator, so 32 is enough.
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", card->level, card->maxLevel);
        m_lvLabel->setString(text);
    }
    if (m_statusInfo) m_statusInfo->setVisible(true);
}

void SelectCardCell::setIsUsing(bool flag, const char* text) {
    // Either value of flag also drops the selection; false makes the cell selectable again and
    // removes the grey.
    m_selectable = !flag;
    if (m_selectColorLayer) m_selectColorLayer->setVisible(flag);
    if (m_selectedFrame) m_selectedFrame->setVisible(false);
    m_selected = false;
    if (m_statusLabel) m_statusLabel->setString(text ? text : KXLocalizedString::get("UI_CARD_LABEL_ALREADY_SETTED"));
}

void SelectCardCell::setIsSelected(bool flag) {
    // Also undoes setIsUsing: the cell becomes selectable and loses its grey layer, even when flag
    // is false.
    m_selectable = true;
    m_selected = flag;
    if (m_selectedFrame) m_selectedFrame->setVisible(flag);
    if (m_selectColorLayer) m_selectColorLayer->setVisible(false);
}

void SelectCardCell::setIsEmpty() {
    // An empty slot is unframed but stays selectable.
    setIsSelected(false);
    if (m_cardView) m_cardView->setEmptyLabel("EMPTY");
}

void SelectCardCell::setIsUnselected() {
    setIsSelected(false);
    if (m_cardView) m_cardView->setEmptyLabel(KXLocalizedString::get("CSV_CARD_NO_SELECT").c_str());
}
