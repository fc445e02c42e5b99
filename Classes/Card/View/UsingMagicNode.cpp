#include "Card/View/UsingMagicNode.h"

#include "Card/View/CardView.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"

namespace {

// "atkCard2" -> slot 1 when the name is the prefix followed by a slot number from 1 to 3; else -1.
int slotOf(const std::string& name, const char* prefix) {
    const std::string stem(prefix);
    if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0) return -1;
    const int slot = name.back() - '1';
    return slot >= 0 && slot < UsingMagicNode::kDeckSize ? slot : -1;
}

}  // namespace

bool UsingMagicNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (int slot = slotOf(memberName, "atkCard"); slot >= 0) return KX_BIND_LAYOUT_MEMBER(m_attackCards[slot], node);
    if (int slot = slotOf(memberName, "defCard"); slot >= 0) return KX_BIND_LAYOUT_MEMBER(m_defenceCards[slot], node);
    if (int slot = slotOf(memberName, "atkLabel"); slot >= 0) {
        return KX_BIND_LAYOUT_MEMBER(m_attackLabels[slot], node);
    }
    if (int slot = slotOf(memberName, "defLabel"); slot >= 0) {
        return KX_BIND_LAYOUT_MEMBER(m_defenceLabels[slot], node);
    }
    return false;
}

void UsingMagicNode::setCards(const engine::Array* attackDeck, const engine::Array* defenceDeck) {
    showDeck(attackDeck, m_attackCards);
    showDeck(defenceDeck, m_defenceCards);
}

void UsingMagicNode::showDeck(const engine::Array* deck, CardView* const (&cards)[kDeckSize]) {
    for (int slot = 0; slot < kDeckSize; ++slot) {
        if (!cards[slot]) continue;
        const bool filled = deck && static_cast<std::size_t>(slot) < deck->count() &&
                            dynamic_cast<const engine::Dictionary*>(deck->objectAtIndex(slot));
        cards[slot]->setVisible(filled);
    }
}
