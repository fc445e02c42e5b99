#pragma once

#include <string>

#include "Card/CardManager.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class MenuItem;
}  // namespace engine

class CardView;

// A cell of the card lists, read from the layout "SelectCardCell": a card with its level, chosen (framed), grey
// with the reason it cannot be chosen, or an empty slot.
class SelectCardCell : public engine::TableViewCell,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutNodeLoadedListener {
public:
    static constexpr const char* kLayoutName = "SelectCardCell";

    // The reader makes it without running its initialisation.
    static SelectCardCell* create() { return kxCreateWithoutInit<SelectCardCell>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    // Fits the card to the grey layer and the chosen frame to it.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The card (not owned); the info button carries index.
    void update(const Tovin::CardManager::CardData* card, int index);
    // Grey and not selectable with the reason; null text reads "already in a deck".
    void setIsUsing(bool flag, const char* text);
    void setIsSelected(bool flag);
    void setIsEmpty();
    void setIsUnselected();

    bool isSelectable() const { return m_selectable; }
    bool isSelected() const { return m_selected; }
    CardView* getCardView() const { return m_cardView; }
    engine::LabelTTF* getStatusLabel() const { return m_statusLabel; }
    engine::Node* getSelectColorLayer() const { return m_selectColorLayer; }
    engine::LabelTTF* getLvLabel() const { return m_lvLabel; }
    engine::MenuItem* getInfoItem() const { return m_infoItem; }
    engine::Node* getStatusInfo() const { return m_statusInfo; }
    engine::Node* getSelectedFrame() const { return m_selectedFrame; }

private:
    CardView* m_cardView = nullptr;
    engine::LabelTTF* m_statusLabel = nullptr;
    engine::Node* m_selectColorLayer = nullptr;
    engine::LabelTTF* m_lvLabel = nullptr;
    engine::MenuItem* m_infoItem = nullptr;
    engine::Node* m_statusInfo = nullptr;
    engine::Node* m_selectedFrame = nullptr;
    bool m_selectable = true;
    bool m_selected = false;
};

KX_LAYOUT_LOADER(SelectCardCellLoader, SelectCardCell, engine::NodeLoader)
