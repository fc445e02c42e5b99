/*
 * Declares a gift row whose nodes are null until the layout reader binds them; after that
 * cellUpdate() may be called again for each gift the row shows.
 */
#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"

class KXGiftInfo;
namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

// A row of the gift box: the gift's picture, name, amount and how long it waits.
class GiftCell : public engine::TableViewCell, public engine::LayoutMemberAssigner {
public:
    static constexpr const char* kLayoutName = "GiftCell";
    // The widest a name may be drawn; cellUpdate() scales longer ones down to it instead of
    // cutting them.
    static constexpr float kMaxNameWidth = 380.0f;
    static constexpr float kQuantityGap = 10.0f;
    // Applies to gifts with a card record; other icons are drawn at 1.
    static constexpr float kCardIconScale = 0.65f;

    // Initialisation runs here, before any layout node is bound, so it cannot count on the labels
    // or the sprite.
    static GiftCell* create() { return engine::createWithInit<GiftCell>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void cellUpdate(const KXGiftInfo& gift);

    engine::LabelTTF* getNameLabel() const { return m_iconLabel; }
    engine::LabelTTF* getQuantityLabel() const { return m_quantityLabel; }
    engine::LabelTTF* getLimitedLabel() const { return m_limitedLabel; }

private:
    engine::Sprite* m_iconSprite = nullptr;
    engine::LabelTTF* m_iconLabel = nullptr;
    engine::LabelTTF* m_quantityLabel = nullptr;
    engine::LabelTTF* m_limitedLabel = nullptr;
};

KX_LAYOUT_LOADER(GiftCellLoader, GiftCell, engine::NodeLoader)
