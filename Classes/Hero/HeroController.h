#pragma once

#include <rapidjson/fwd.h>

#include <deque>
#include <string>
#include <vector>

#include "Hero/HeroData.h"
#include "core/KXApi.h"
#include "core/KXRequestSet.h"
#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXTabView.h"

namespace engine {
class Dictionary;
class Node;
}  // namespace engine

class KXMainGameLayer;
class KXNetwork;
class HeroStatusView;
class KXIndicator;
class KXUIHeroLayer;
class KXUILayer;
class LayerSwitchView;

namespace Tovin {

// One drawn hero. hero is the owned record after the draw (the manager's); drawn is the type as drawn, at grade 1.
// A duplicate that was turned into points has both flags false.
struct HeroLotResult {
    HeroData* hero = nullptr;
    HeroData drawn;
    bool isNew = false;
    bool merged = false;
};

// The hero screen of the home layer: opens its three tabs, keeps its own stack of popups, runs the hero lotteries
// from validation to the draw animation and its result popups, takes heroes off the camp map, replaces and places
// them, and fetches the lottery campaign with its banners. The home layer owns one for as long as it lives.
class HeroController : public engine::Ref, public engine::LayoutSelectorResolver, public KXTabViewProtocol {
public:
    enum ViewType { kPremiumLotteryView = 1, kNormalLotteryView = 2, kHeroListView = 3, kClosedView = 4 };
    // The hero tutorial's steps; kNoTutorial while none runs.
    enum TutorialState {
        kTutorialStory = 0,
        kTutorialArrow = 1,
        kTutorialDraw = 2,
        kTutorialHeroShop = 3,
        kTutorialList = 4,
        kTutorialSet = 5,
        kTutorialHowTo = 6,
        kTutorialLastStory = 7,
        kTutorialEnd = 8,
        kNoTutorial = 10,
    };

    static constexpr int kLotteryCampaignRequest = KXApi::kHeroLotCampaign;
    static constexpr int kLotteryPageResource = 9;
    static constexpr int kElevenDrawCount = 11;
    static constexpr int kTutorialTouchPriority = -120;
    // The first rare eleven-draw offer the tutorial's end opens.
    static constexpr int kTutorialOfferSeconds = 72 * 3600;

    HeroController() = default;
    ~HeroController() override;
    HeroController(const HeroController&) = delete;
    HeroController& operator=(const HeroController&) = delete;

    virtual void endAnimation(int kind);
    virtual void showHeroView(int viewType);
    virtual void backLayer(engine::Ref* sender);
    virtual void setSelectSubView(int listType);
    virtual void endSelectSubView(engine::Ref* sender);
    void changedTab(KXTabView* tabView, int viewType) override;
    bool beginChangeTab(KXTabView* tabView, int viewType) override;
    virtual void pushBackButton();

    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    engine::SEL_CallFuncN onResolveCallFuncSelector(engine::Ref* target, const std::string& name) override;

    // ---- From the home screen ----
    bool isExistHeroView() const;
    // The on-map hero the next chosen hero replaces; null for none.
    void setReplaceTargetData(const HeroData* hero);
    void sendApiRequest(int kind);
    // The hero tutorial's start and end, and its next step.
    void setIsHeroTutorial(bool on);
    bool isHeroTutorial() const { return m_isHeroTutorial; }
    void stepTutorial();
    int getTutorialStep() const { return m_tutorialStep; }
    // The placing overlay's "SetBuilding" while the tutorial runs.
    void handleBuild(engine::Ref* object);
    // The arrow the tutorial shows now; null for none.
    engine::Node* getTutorialNode() const { return m_tutorialNode; }

    // ---- For the hero views ----
    void startLottery(engine::Ref* sender);
    void startSequenceLottery(engine::Ref* sender);
    void sendLotteryRequest(engine::Ref* sender);
    bool lotteryValidation(int kind);
    bool isOverHeroCap(int n) const;
    void putHero(const HeroData* hero);
    void replaceHero(const HeroData* hero);
    void startReplaceHero(engine::Ref* sender);
    void removeHeroFromMap(const HeroData* hero);
    void startRemoveHero(engine::Ref* sender);
    void showHeroInfoView(const HeroData* hero);
    void sortHeroList(int sortType);
    engine::Dictionary* getLotteryInfo(bool premium) const { return premium ? m_premiumCampaign : m_normalCampaign; }
    void updateView() const;
    void openGemShop(engine::Ref* sender);
    bool validateOperation(int state) const;
    bool tutorialCheck(int state) const;
    // Reads the layout with this controller as owner and hands a hero view this controller.
    engine::Node* createHeroViewNode(const std::string& layoutName);
    void heroLotSound(engine::Node* sender);
    void heroBeginLotSound();

    const HeroData* getReplaceTargetData() const;
    const HeroData* getRemoveTargetData() const;
    const std::vector<HeroLotResult>& getResults() const { return m_results; }
    LayerSwitchView* getTabContainer() const { return m_tabContainer; }
    int getViewType() const { return m_viewType; }
    int getPendingLottery() const { return m_pendingLottery; }
    std::size_t getPopupCount() const { return m_popupStack.size(); }
    bool isRequestPending() const { return m_requests.isPending(); }

    // ---- Popups ----
    void addPopup(const std::string& title, const std::string& text, engine::SEL_MenuHandler okCallback,
                  engine::SEL_MenuHandler cancelCallback);
    void confirm(const std::string& title, const std::string& text);
    void popup(const std::string& title, const std::string& text, engine::SEL_MenuHandler ok);
    // Takes the popup on screen away and shows the next one; false when none is left.
    bool checkPopup();
    void clearPopupStack();

    void setViewEnable(bool enable);
    void addAnimationLayer(KXUILayer* layer);

    void receiveSResponseForHeroRequest(KXNetwork* network, KXApi::ResponseData* response);

private:
    static KXMainGameLayer* home();
    void settingLayerInfo();
    void receiveQuitTabView(engine::Node* container);
    void showLotResult(engine::Ref* sender);
    void showLotResultList(engine::Ref* sender);
    void pushPanel(KXUILayer* panel, bool withSound);
    HeroStatusView* createStatusView(const HeroData* hero);

    void runTutorialStep(int step);
    void onTutorialPartEnd(engine::Node*) { stepTutorial(); }
    // False when the story part's script is missing.
    bool playTutorialStory(int part);
    void showTutorialSlides(const std::vector<int>& slides, bool thenStep);
    // The arrow the tutorial shows now, placed by the caller, in place of the former one.
    void keepTutorialNode(KXIndicator* arrow);
    void removeTutorialNode();
    void selectHeroShop();
    // The tutorial draw's answer before the ordinary handling; true when it needs none.
    bool onTutorialDrawAnswer(const KXApi::ResponseData& response);
    // A tutorial draw with nothing to show goes on as the status view's end would.
    void endEmptyTutorialDraw();

    void onRemoveAnswer();
    void onChangeAnswer(const std::string& buildingId);
    void onDrawAnswer(int kind, const rapidjson::Value& body);
    void onCampaignAnswer(const rapidjson::Value& body);

    LayerSwitchView* m_tabContainer = nullptr;        // held by the home screen's panel stack
    std::deque<KXUILayer*> m_popupStack;              // retained; the last one shows first
    engine::Dictionary* m_normalCampaign = nullptr;   // retained
    engine::Dictionary* m_premiumCampaign = nullptr;  // retained
    int m_viewType = kClosedView;
    // Every request still unanswered: the campaign request may be on its way beside a draw.
    KXRequestSet m_requests;
    // Those of them that hold the screen disabled: all but the campaign request.
    KXRequestSet m_blockingRequests;
    int m_pendingLottery = 0;
    // By id: the user data may replace the manager's records while a target waits.
    std::string m_removeTarget;
    std::string m_replaceTarget;
    std::string m_putHero;
    std::vector<HeroLotResult> m_results;
    bool m_isHeroTutorial = false;
    int m_tutorialStep = kNoTutorial;
    engine::Node* m_tutorialNode = nullptr;  // retained
};

}  // namespace Tovin
