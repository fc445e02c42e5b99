/*
 * Shows the chosen base card and its materials before an enhance, with the experience, cost and
 * currency figures that go with them. reloadView does the work: it reads the controller's card
 * store and rewrites the whole view from it, keeping no copy of the selection. It runs on each
 * enter and has to be called again after the store changes. The prompt pictures are added apart
 * from this, once, when the layout has loaded.
 */
#include "Card/View/EnhanceSetView.h"

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/CardView.h"
#include "Card/View/XpBarNode.h"
#include "core/KXCardListData.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using Tovin::CardManager;
using Tovin::CardUtil;

namespace {

// The buffer is wide enough for a 32-bit int, whose longest text, -2147483648, has 11 characters.
void setNumber(engine::LabelTTF* label, int value) {
    if (label) label->setString(KXStringBuffer<16>("%d", value).c_str());
}

void show(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

// The picture sits in the middle of the node it asks the player to fill.
void addPicture(engine::Node* node, const char* name) {
    if (!node) return;
    engine::Sprite* picture = KXUtil::getLocalizedImage(name);
    // Without an image the node simply stays without a picture.
    if (!picture) return;
    picture->setPosition(engine::Point(node->getContentSize().width / 2.0f, node->getContentSize().height / 2.0f));
    node->addChild(picture);
}

}  // namespace

bool EnhanceSetView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<CardView> cards[] = {
        {"material1", &m_materials[0]}, {"material2", &m_materials[1]}, {"material3", &m_materials[2]},
        {"material4", &m_materials[3]}, {"material5", &m_materials[4]}, {"baseCardView", &m_baseCardView},
    };
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"gainXPpValue", &m_gainXPpValue},       {"currentXpValue", &m_currentXpValue},
        {"maxXpValue", &m_maxXpValue},           {"enhanceCostValue", &m_enhanceCostValue},
        {"myResourceLabel", &m_myResourceLabel}, {"lvLabel", &m_lvLabel},
    };
    const KXLayoutMember<XpBarNode> bars[] = {{"xpBar", &m_xpBar}};
    const KXLayoutMember<engine::Node> nodes[] = {
        {"menuNode", &m_menuNode},
        {"materialsNode", &m_materialsNode},
        {"setBasePlzNode", &m_setBasePlzNode},
        {"setMaterialPlzNode", &m_setMaterialPlzNode},
        {"enhanceMenu", &m_enhanceMenu},
        {"costNode", &m_costNode},
        {"baseStatusNode", &m_baseStatusNode},
    };
    return KX_BIND_LAYOUT_TABLE(cards, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(bars, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node);
}

void EnhanceSetView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Each call of addPicture adds another child, so a repeated load notice must not get past this
    // point.
    if (m_picturesAdded) return;
    m_picturesAdded = true;
    addPicture(m_setBasePlzNode, "base_select_");
    addPicture(m_setMaterialPlzNode, "material_select_");
}

void EnhanceSetView::onEnter() {
    KXUICardLayer::onEnter();
    reloadView();
}

void EnhanceSetView::reloadView() {
    Tovin::CardController* controller = getCardController();
    // Without a controller the view keeps what it last showed.
    if (!controller) return;
    const Tovin::CardStore& store = controller->getCardStore();
    const CardManager::CardData* base = store.getBaseCard();
    const CardManager::CardList& materials = store.getMaterials();
    const bool hasBase = !CardManager::EmptyComp()(base);
    if (m_baseCardView) m_baseCardView->setCardData(hasBase ? base : &CardManager::EmptyCard);
    // There are three states. Without a base only its prompt shows; with a base alone, its status,
    // the cost and the material prompt; with materials as well, the enhance menu and the material
    // row replace that prompt.
    show(m_setBasePlzNode, !hasBase);
    show(m_baseStatusNode, hasBase);
    show(m_costNode, hasBase);
    show(m_setMaterialPlzNode, hasBase && materials.empty());
    show(m_enhanceMenu, hasBase && !materials.empty());
    show(m_materialsNode, hasBase && !materials.empty());

    // A base without a master record still counts as chosen, but its level, experience, gain and
    // cost all read 0.
    const bool known = hasBase && base->cardListData;
    if (m_lvLabel) {
        m_lvLabel->setString(KXStringBuffer<16>("%d/%d", known ? base->level : 0, known ? base->maxLevel : 0).c_str());
    }
    int current = 0;
    int span = 0;
    if (known) CardUtil::getCurrentAndNextXp(base, current, span);
    const int gain = known ? CardUtil::getGainXp(base, materials, 1) : 0;
    setNumber(m_currentXpValue, current);
    // This label shows what is still missing, not the span: 30 of 100 reads 70.
    setNumber(m_maxXpValue, span - current);
    setNumber(m_gainXPpValue, gain);
    setNumber(m_myResourceLabel, KXUserStatus::sharedStatus()->getPan());
    CardUtil::setCostLabel(m_enhanceCostValue, known ? CardUtil::calcEnhanceCost(base, materials) : 0,
                           KXResourceData::kPan);
    if (m_xpBar) m_xpBar->setValue(current, span, gain);
    // Every bound slot is written, so a material taken out of the list does not linger: with two
    // materials, slots 0 and 1 show them and slots 2 to 4 go back to the empty card.
    for (int slot = 0; slot < kMaterialSlots; ++slot) {
        if (!m_materials[slot]) continue;
        const std::size_t index = static_cast<std::size_t>(slot);
        m_materials[slot]->setCardData(index < materials.size() ? materials[index] : &CardManager::EmptyCard);
    }
}
