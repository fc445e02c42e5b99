#pragma once

#include <string>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Node;
class Sprite;
}  // namespace engine

class CardView;
class ParamaterNode;
class XpBarNode;

// One card with its level, experience, cost and effect parameters, and an info panel with its story that
// "openInfo" lays over the card.
class CardDetailsView : public KXUICardLayer,
                        public engine::LayoutMemberAssigner,
                        public engine::LayoutSelectorResolver,
                        public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr float kPanelNameFontSize = 28.0f;
    static constexpr float kPanelDescriptionFontSize = 22.0f;

    static CardDetailsView* create() { return engine::createWithInit<CardDetailsView>(); }

    CardDetailsView() : KXUICardLayer(kTouchPriority) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;

    // The record is not owned.
    virtual void setCardData(const Tovin::CardManager::CardData* card);
    // The card and the levels a further enhance would add, which the parameter rows compare against.
    void setCardDataWithExLebel(const Tovin::CardManager::CardData* card, int extraLevels);
    const Tovin::CardManager::CardData* getCardData() const { return m_card; }
    void reloadView() override;
    void openInfo(engine::Ref* sender);

    bool isInfoOpen() const { return m_infoOpen; }
    engine::Node* getInfoPanel() const { return m_infoPanel; }
    engine::LabelTTF* getInfoNameLabel() const { return m_infoName; }
    engine::LabelTTF* getInfoDescriptionLabel() const { return m_infoDescription; }
    engine::LabelTTF* getXpLabel() const { return m_xpLabel; }
    engine::LabelTTF* getExLvLabel() const { return m_exLv; }
    engine::LabelTTF* getCostLabel() const { return m_costLabel; }
    engine::LabelTTF* getMenuLabel() const { return m_menuLabel; }
    engine::LabelTTF* getCardNameLabel() const { return m_cardNameLabel; }
    ParamaterNode* getParam1() const { return m_param1; }
    ParamaterNode* getParam2() const { return m_param2; }
    XpBarNode* getXpBar() const { return m_xpBar; }
    CardView* getCardView() const { return m_cardView; }

protected:
    int getExtraLevels() const { return m_extraLevels; }
    // The level the parameter rows compare the card's own level with.
    virtual int comparedLevel() const;

    engine::Sprite* m_backgroundSprite = nullptr;
    engine::LabelTTF* m_cardNameLabel = nullptr;
    engine::LabelTTF* m_effectNameLabel = nullptr;
    engine::LabelTTF* m_exLv = nullptr;
    engine::LabelTTF* m_effectDescLabel = nullptr;
    engine::LabelTTF* m_xpLabel = nullptr;
    engine::LabelTTF* m_titleLabel = nullptr;
    engine::LabelTTF* m_menuLabel = nullptr;
    engine::LabelTTF* m_costLabel = nullptr;
    ParamaterNode* m_param1 = nullptr;
    ParamaterNode* m_param2 = nullptr;
    XpBarNode* m_xpBar = nullptr;
    CardView* m_cardView = nullptr;

private:
    void buildInfoPanel();

    const Tovin::CardManager::CardData* m_card = nullptr;
    int m_extraLevels = 0;
    engine::Node* m_infoPanel = nullptr;
    engine::LabelTTF* m_infoName = nullptr;
    engine::LabelTTF* m_infoDescription = nullptr;
    bool m_infoOpen = false;
};

KX_LAYOUT_LOADER(CardDetailsViewLoader, CardDetailsView, engine::LayerLoader)

// The details after an enhance: the menu offers the next enhance and the level label shows the levels it adds.
class EnhanceResultView : public CardDetailsView {
public:
    static EnhanceResultView* create() { return engine::createWithInit<EnhanceResultView>(); }

    void setCardData(const Tovin::CardManager::CardData* card) override;
    void reloadView() override;

protected:
    int comparedLevel() const override;
};

KX_LAYOUT_LOADER(EnhanceResultViewLoader, EnhanceResultView, engine::LayerLoader)
