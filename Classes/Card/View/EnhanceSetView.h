/*
 * Declares a panel whose widgets come from a layout: nodes are offered by name to onAssignMember,
 * and onNodeLoaded and reloadView are the hooks for work that needs them in place. The view keeps
 * the bound widgets as plain pointers and hands them out through getters, so other code can fill
 * in the numbers. Every pointer starts null, and a getter returns null for a widget the layout has
 * not supplied, so callers must test the result.
 */
#pragma once

#include <string>

#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Node;
}  // namespace engine

class CardView;
class XpBarNode;

// The card enhance tab: one base card and up to five materials, the experience the base would gain, its progress
// inside the level and the price. Its buttons reach the controller.
class EnhanceSetView : public KXUICardLayer,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutNodeLoadedListener {
public:
    // Passed to the base as the panel's touch priority. Lower numbers are served first, so a
    // message box at -999 gets touches ahead of this tab.
    static constexpr int kTouchPriority = -110;
    // Sizes m_materials and bounds getMaterialView, so the two stay in step when it changes.
    static constexpr int kMaterialSlots = 5;

    static EnhanceSetView* create() { return engine::createWithInit<EnhanceSetView>(); }

    EnhanceSetView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void reloadView() override;

    CardView* getBaseCardView() const { return m_baseCardView; }
    // Slots count from 0 to 4. A slot outside that range, such as -1 or 5, gives null just like an
    // unbound slot, so one null test covers both.
    CardView* getMaterialView(int slot) const {
        return slot >= 0 && slot < kMaterialSlots ? m_materials[slot] : nullptr;
    }
    engine::LabelTTF* getLvLabel() const { return m_lvLabel; }
    engine::LabelTTF* getCurrentXpLabel() const { return m_currentXpValue; }
    engine::LabelTTF* getMaxXpLabel() const { return m_maxXpValue; }
    engine::LabelTTF* getGainXpLabel() const { return m_gainXPpValue; }
    engine::LabelTTF* getCostLabel() const { return m_enhanceCostValue; }
    engine::LabelTTF* getResourceLabel() const { return m_myResourceLabel; }
    XpBarNode* getXpBar() const { return m_xpBar; }
    engine::Node* getSetBasePlzNode() const { return m_setBasePlzNode; }
    engine::Node* getSetMaterialPlzNode() const { return m_setMaterialPlzNode; }
    engine::Node* getMaterialsNode() const { return m_materialsNode; }
    engine::Node* getEnhanceMenu() const { return m_enhanceMenu; }
    engine::Node* getCostNode() const { return m_costNode; }
    engine::Node* getBaseStatusNode() const { return m_baseStatusNode; }

private:
    CardView* m_materials[kMaterialSlots] = {};
    CardView* m_baseCardView = nullptr;
    engine::LabelTTF* m_gainXPpValue = nullptr;
    engine::LabelTTF* m_currentXpValue = nullptr;
    engine::LabelTTF* m_maxXpValue = nullptr;
    engine::LabelTTF* m_enhanceCostValue = nullptr;
    engine::LabelTTF* m_myResourceLabel = nullptr;
    engine::Node* m_menuNode = nullptr;
    engine::LabelTTF* m_lvLabel = nullptr;
    XpBarNode* m_xpBar = nullptr;
    engine::Node* m_materialsNode = nullptr;
    engine::Node* m_setBasePlzNode = nullptr;
    engine::Node* m_setMaterialPlzNode = nullptr;
    engine::Node* m_enhanceMenu = nullptr;
    engine::Node* m_costNode = nullptr;
    engine::Node* m_baseStatusNode = nullptr;
    // False for a new view, as no pictures have been added yet.
    bool m_picturesAdded = false;
};

KX_LAYOUT_LOADER(EnhanceSetViewLoader, EnhanceSetView, engine::LayerLoader)
