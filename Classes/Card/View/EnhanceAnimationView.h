#pragma once

#include <string>
#include <vector>

#include "Card/CardManager.h"
#include "Card/View/KXUICardLayer.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class Array;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Node;
}  // namespace engine

class CardView;
class ParamaterNode;
class XpBarNode;

// The enhance animation: the spent materials fly in and fuse one by one into the base card, the experience bar
// fills level by level, and a status page with a return button, or a fade-out when no level was gained, ends it.
class EnhanceAnimationView : public KXUICardLayer,
                             public engine::LayoutMemberAssigner,
                             public engine::LayoutSelectorResolver {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr std::size_t kMaxMaterials = 5;
    static constexpr float kMaterialScale = 0.5f;
    static constexpr float kMaterialStartY = -315.0f;
    static constexpr float kMaterialDelay = 0.08f;
    static constexpr float kMaterialFlight = 0.1f;
    static constexpr float kMaterialEaseRate = 0.2f;
    static constexpr float kFillDuration = 0.3f;
    static constexpr float kEndDelay = 1.0f;

    static EnhanceAnimationView* create() { return engine::createWithInit<EnhanceAnimationView>(); }

    EnhanceAnimationView() : KXUICardLayer(kTouchPriority) {}
    ~EnhanceAnimationView() override;

    bool init() override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    // Plays the base card's change from before to after with the spent materials (copies, kept), then hands back
    // to the controller.
    void startAnimation(int apiType, const Tovin::CardManager::CardData& before,
                        const Tovin::CardManager::CardData& after,
                        const std::vector<Tovin::CardManager::CardData>& materials);

    void finishFloatingCallback(engine::Node* sender);
    void finishUpgradeCallback(engine::Node* sender);
    void finishFadeOutCallback(engine::Node* sender);
    // The status page's return button.
    void pushReturn(engine::Ref* sender);

    // Where the materials of a fly-in of count cards (1 to 5) come to rest, in material order.
    static std::vector<engine::Point> materialPositions(std::size_t count);

    int getLevelsGained() const { return m_levelsGained; }
    float getStartPercent() const { return m_startPercent; }
    float getEndPercent() const { return m_endPercent; }
    // The material views still waiting for their fusion.
    std::size_t getWaitingMaterialCount() const;
    const std::vector<CardView*>& getMaterialViews() const { return m_placedViews; }
    XpBarNode* getXpBar() const { return m_xpBar; }
    engine::Node* getResultLayer() const { return m_resultLayer; }
    engine::LabelTTF* getBeforeLevelLabel() const { return m_beforeLevel; }
    engine::LabelTTF* getAfterLevelLabel() const { return m_afterLevel; }
    engine::LabelTTF* getExpLabel() const { return m_exp; }
    engine::MenuItemSprite* getReturnButton() const { return m_returnButton; }

private:
    void runTimeline(const char* name);
    void fillStatusPage(const Tovin::CardManager::CardData& before, const Tovin::CardManager::CardData& after);
    void addReturnButton();
    void placeMaterials();
    void fuseNextMaterial();
    void fuse(CardView* material);
    void stepExperience();
    void finish();

    CardView* m_cardView = nullptr;
    CardView* m_bigCardView = nullptr;
    XpBarNode* m_xpBar = nullptr;
    engine::Node* m_resultLayer = nullptr;
    engine::LabelTTF* m_resultTitle = nullptr;
    CardView* m_statusBoxCardView = nullptr;
    engine::Node* m_levelBox = nullptr;
    engine::LabelTTF* m_beforeLevel = nullptr;
    engine::LabelTTF* m_afterLevel = nullptr;
    engine::Node* m_remainLimiter = nullptr;
    engine::LabelTTF* m_exp = nullptr;
    engine::LabelTTF* m_effect = nullptr;
    engine::Menu* m_resultLayerMenu = nullptr;
    XpBarNode* m_statusXpBar = nullptr;
    ParamaterNode* m_paramNode = nullptr;
    ParamaterNode* m_paramNode2 = nullptr;

    int m_apiType = 0;
    std::vector<Tovin::CardManager::CardData> m_materials;
    engine::Array* m_waitingViews = nullptr;  // retained
    std::vector<CardView*> m_placedViews;     // children of the view
    float m_startPercent = 0.0f;
    float m_endPercent = 0.0f;
    int m_step = 0;
    int m_levelsGained = 0;
    // The enhanced card as the views show it; the status page's rows read it.
    Tovin::CardManager::CardData m_after;
    engine::MenuItemSprite* m_returnButton = nullptr;
    bool m_flagRaised = false;
    bool m_ended = false;
};

KX_LAYOUT_LOADER(EnhanceAnimationViewLoader, EnhanceAnimationView, engine::LayerLoader)
