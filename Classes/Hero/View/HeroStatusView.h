#pragma once

#include <string>

#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

namespace Tovin {
class HeroData;
}  // namespace Tovin
namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine
class HeroStatusBaseNode;
class KXCityHero;
class KXNetwork;
class KXStaticObject;

// The detail panel of one hero on five pages: its values, the level-up summary after a battle, its skill, its
// hero camp's bonuses and the camp's upgrade, which is sent to the server from here.
class HeroStatusView : public KXUILayer,
                       public engine::LayoutNodeLoadedListener,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutSelectorResolver {
public:
    enum ViewType { kViewHero = 1, kViewLevelUp = 2, kViewSkill = 3, kViewJob = 4, kViewCampUpgrade = 5 };

    static constexpr int kTouchPriority = -120;
    static constexpr int kUpgradeRequest = 244;
    static constexpr int kGemUpgradeRequest = 245;
    static constexpr float kFigureSeconds = 2.0f;
    static constexpr float kFigureSide = 180.0f;

    static HeroStatusView* create() { return engine::createWithInit<HeroStatusView>(); }

    HeroStatusView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    ~HeroStatusView() override;
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch) override;

    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    // The record is not owned: the caller keeps it while the view is open.
    void setHeroData(const Tovin::HeroData* hero);
    const Tovin::HeroData* getHeroData() const { return m_hero; }
    // value: the reached grade for the level-up summary, else 0.
    void setViewType(int type, int value);
    int getViewType() const { return m_viewType; }
    void updateView();

    void pushMenu(engine::Ref* item);
    void openCampUpgradeMenu(engine::Ref* item);
    void returnLayer() override;
    void cancelMenu(engine::Node* sender);

    void upgrade(engine::Node* sender = nullptr);
    void upgradeUsingGem(engine::Node* sender = nullptr);
    void receiveSResponseForUpgrade(KXNetwork* sender, KXApi::ResponseData* response);
    // The body of an accepted upgrade answer: a body that is no object changes nothing and enables the view
    // again; a hero or camp that has gone closes the view.
    void applyUpgrade(const std::string& body);
    void updateUnitDirection(float dt);

    HeroStatusBaseNode* getPage() const;
    KXCityHero* getFigure() const { return m_figure; }
    int getPendingRequest() const { return m_pendingRequest; }
    int getGemPrice() const { return m_gemPrice; }
    engine::MenuItemImage* getItem(int tag) const { return tag == 1 ? m_item1 : tag == 2 ? m_item2 : nullptr; }
    engine::LabelTTF* getCaption(int tag) const { return tag == 1 ? m_label1 : tag == 2 ? m_label2 : nullptr; }
    engine::LabelTTF* getNodeTitle() const { return m_nodeTitle; }
    engine::LabelTTF* getDesc() const { return m_desc; }
    engine::LabelTTF* getBaseName() const { return m_baseName; }
    engine::Sprite* getHeroRarity() const { return m_heroRarity; }
    engine::Sprite* getHeroImage() const { return m_heroImage; }
    engine::Node* getInfoWindow() const { return m_infoWindow; }
    engine::Node* getStatusNode() const { return m_statusNode; }

private:
    void layOutPageButtons(int type);
    void layOutSingleButton(int type);
    HeroStatusBaseNode* createPage(int type, int value);
    void showLevelUpLines(int value);
    void requestUpgrade();
    void sendUpgrade(int request);
    // The camp building that holds the hero on the home map; null once either has gone.
    KXStaticObject* findCamp() const;

    engine::LabelTTF* m_baseName = nullptr;
    engine::Sprite* m_heroImage = nullptr;
    engine::Node* m_statusNode = nullptr;
    engine::Menu* m_menu = nullptr;
    engine::MenuItemImage* m_item1 = nullptr;
    engine::MenuItemImage* m_item2 = nullptr;
    engine::LabelTTF* m_nodeTitle = nullptr;
    engine::LabelTTF* m_desc = nullptr;
    engine::Node* m_infoWindow = nullptr;
    engine::LabelTTF* m_label1 = nullptr;
    engine::LabelTTF* m_label2 = nullptr;
    engine::Sprite* m_heroRarity = nullptr;

    const Tovin::HeroData* m_hero = nullptr;
    // The answer looks the hero up again by id: the record may have been replaced while the request ran.
    std::string m_heroId;
    int m_viewType = 0;
    KXCityHero* m_figure = nullptr;  // a child of "infoWindow"
    int m_pendingRequest = 0;
    int m_gemPrice = 0;
    int m_requestSequence = 0;
};

KX_LAYOUT_LOADER(HeroStatusViewLoader, HeroStatusView, engine::LayerLoader)
