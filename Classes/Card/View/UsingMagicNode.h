#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Array;
class LabelTTF;
}  // namespace engine

class CardView;

// Another player's attack and defence decks, three cards each, read from the layout "UsingMagicNode".
class UsingMagicNode : public engine::Node, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "UsingMagicNode";
    static constexpr int kDeckSize = 3;

    static UsingMagicNode* create() { return engine::createWithInit<UsingMagicNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;

    // Arrays of card entries ("cardTypeId") from another player's data: the node hides when either is missing;
    // slot i shows the card of entry i with its name and rarity; a slot without an entry, or whose entry is no
    // object with an integer type, stays hidden with an empty label.
    void setCards(const engine::Array* attackDeck, const engine::Array* defenceDeck);

    CardView* getAttackCard(int slot) const { return m_attackCards[slot]; }
    CardView* getDefenceCard(int slot) const { return m_defenceCards[slot]; }
    engine::LabelTTF* getAttackLabel(int slot) const { return m_attackLabels[slot]; }
    engine::LabelTTF* getDefenceLabel(int slot) const { return m_defenceLabels[slot]; }

private:
    // The number of cards shown.
    static int showDeck(const engine::Array* deck, CardView* const (&cards)[kDeckSize],
                        engine::LabelTTF* const (&labels)[kDeckSize]);

    CardView* m_attackCards[kDeckSize] = {};
    CardView* m_defenceCards[kDeckSize] = {};
    engine::LabelTTF* m_attackLabels[kDeckSize] = {};
    engine::LabelTTF* m_defenceLabels[kDeckSize] = {};
};

KX_LAYOUT_LOADER(UsingMagicNodeLoader, UsingMagicNode, engine::NodeLoader)
