/*
 * Shows the cards of two decks in fixed slots, each with a picture and a caption. The layout binds
 * the views and labels through numbered names, which are turned into array slots. setCards then
 * runs the same routine over both decks, reading each entry defensively, so a bad entry empties
 * its own slot and leaves the others alone.
 */
#include "Card/View/UsingMagicNode.h"

#include <charconv>

#include "Card/View/CardView.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "shell/KXStringBuffer.h"

namespace {

// "atkCard2" -> slot 1 when the name is the prefix followed by a slot number from 1 to 3; else -1.
int slotOf(const std::string& name, const char* prefix) {
    const std::string stem(prefix);
    // The exact length leaves one character for the number, so "atkCard12" fails here, and back()
    // below never meets an empty name.
    if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0) return -1;
    const int slot = name.back() - '1';
    // '0' gives -1 and '4' gives 3, both outside the three slots.
    return slot >= 0 && slot < UsingMagicNode::kDeckSize ? slot : -1;
}

// The element's integer "cardTypeId"; false for anything else, as the entries come from other players' data.
bool typeIdOf(const engine::Ref* element, int& typeId) {
    // dynamic_cast turns a null element into null, so it is refused like one of the wrong type.
    const auto* entry = dynamic_cast<const engine::Dictionary*>(element);
    const auto* value = entry ? dynamic_cast<const engine::String*>(entry->objectForKey("cardTypeId")) : nullptr;
    if (!value) return false;
    const std::string& text = value->text();
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, typeId);
    // The whole text must be the number: "12a" stops at the letter and fails, as do an empty text
    // and a value too large for int. typeId may have been written even then, so use it only after
    // true.
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The card's name and " ★<rarity>"; the name alone without a master record.
std::string cardCaption(int typeId) {
    std::string caption = KXLocalizedString::getCardNameByID(typeId);
    if (const KXCardListData* card = KXGameParameter::sharedParameter()->getCardListData(typeId)) {
        caption += KXStringBuffer<16>(" \u2605%d", card->Rarity).c_str();
    }
    return caption;
}

}  // namespace

bool UsingMagicNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    // The four prefixes differ, so a name matches at most one of these tests.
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
    // Hiding leaves the old cards in place; the next call with both decks replaces them.
    setVisible(attackDeck && defenceDeck);
    if (!attackDeck || !defenceDeck) return;
    const int attack = showDeck(attackDeck, m_attackCards, m_attackLabels);
    const int defence = showDeck(defenceDeck, m_defenceCards, m_defenceLabels);
    engine::Log::info("card: deck row shows %d attack and %d defence cards", attack, defence);
}

int UsingMagicNode::showDeck(const engine::Array* deck, CardView* const (&cards)[kDeckSize],
                             engine::LabelTTF* const (&labels)[kDeckSize]) {
    int shown = 0;
    for (int slot = 0; slot < kDeckSize; ++slot) {
        int typeId = 0;
        // The count is tested first, so a short deck is never read past its end. Entries after the
        // third are ignored.
        const bool filled =
            static_cast<std::size_t>(slot) < deck->count() && typeIdOf(deck->objectAtIndex(slot), typeId);
        if (cards[slot]) {
            cards[slot]->setVisible(filled);
            if (filled) cards[slot]->changeFrame(typeId, 0);
        }
        if (labels[slot]) labels[slot]->setString(filled ? cardCaption(typeId) : std::string());
        // Adds 1 for a filled slot, even one whose view is not bound. Two entries with the second
        // malformed give 1.
        shown += filled;
    }
    return shown;
}
