#pragma once

#include <map>
#include <string>

#include "Event/RaidData.h"
#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXNetwork;
namespace engine {
class ControlButton;
class Dictionary;
class LabelTTF;
class Layer;
class MenuItem;
class ProgressTimer;
class Sprite;
}  // namespace engine

// The raid event's front page, the first tab of the raid screen: the event, the player's boss with its countdown,
// hit points and destruction, the standing and the reward, and the two ways on: fight the boss (or a matched battle
// while no boss is found) and call the guild for help. It stays hidden until the first raid answer.
class RaidEventFrontView : public KXUILayer,
                           public engine::LayoutMemberAssigner,
                           public engine::LayoutSelectorResolver,
                           public engine::LayoutNodeLoadedListener {
public:
    using RaidData = ::RaidData;

    static constexpr int kTouchPriority = -120;
    static constexpr int kLoadingPriority = -777;
    static constexpr int kBannerTag = 11926;
    static constexpr int kWebViewZOrder = 1000;
    static constexpr int kWebViewTag = 1;
    static constexpr float kUpdateInterval = 1.0f;

    static RaidEventFrontView* create() { return engine::createWithInit<RaidEventFrontView>(); }

    RaidEventFrontView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void reloadView() override;
    void updateView(float dt);
    void receiveSResponseForGetRaidBossData(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForSendHelp(KXNetwork* network, KXApi::ResponseData* response);
    void tapDefeatBoss(engine::Ref* item);
    void tapHelpToFriend(engine::Ref* item);
    void tapEventInfo(engine::Ref* button, unsigned int event);
    void startRaidBoss(float dt);
    void loadPvPBattle(engine::Node* popup);
    void startPvPBattle(float dt);

    const RaidData& getRaidData() const { return m_data; }
    bool isEventOpen() const { return m_eventOpen; }
    bool isUpdating() const { return m_updating; }
    bool isRequestPending() const { return m_sequence != 0; }
    // A member of the layout by its name; null when the layout has none of that name.
    engine::Node* getMember(const std::string& memberName) const;
    engine::LabelTTF* getLabel(const std::string& memberName) const;
    engine::ProgressTimer* getHpBar() const { return m_hpBar; }

private:
    void readAnswer(const engine::Dictionary* answer);
    int64_t secondsLeft() const;
    void showBoss();
    void showNoBoss();
    void showHelp();
    void showReward();
    void showBanner();
    void startTimer();
    void stopTimer();
    void showLoading(engine::SEL_SCHEDULE next);
    void discardRequest();
    void send(bool help);

    engine::LabelTTF* m_eventTitle = nullptr;
    engine::LabelTTF* m_eventDesc = nullptr;
    engine::Sprite* m_bossSprite = nullptr;
    engine::LabelTTF* m_eventDate = nullptr;
    engine::LabelTTF* m_bossName = nullptr;
    engine::LabelTTF* m_bossLv = nullptr;
    engine::LabelTTF* m_timeLimit = nullptr;
    engine::LabelTTF* m_eventPoint = nullptr;
    engine::LabelTTF* m_teamEventPoint = nullptr;
    engine::Node* m_infoNode = nullptr;
    engine::LabelTTF* m_bossHpLabel = nullptr;
    engine::LabelTTF* m_bossDefeatRatio = nullptr;
    engine::LabelTTF* m_currentRank = nullptr;
    engine::LabelTTF* m_currentTeamRank = nullptr;
    engine::LabelTTF* m_stageRewardLabel = nullptr;
    engine::Layer* m_baseLayer = nullptr;
    engine::Node* m_suspendedNode = nullptr;
    engine::Node* m_attackInMenuNode = nullptr;
    engine::Node* m_suspendInMenuNode = nullptr;
    engine::Node* m_helpInMenuNode = nullptr;
    engine::Node* m_hpBarNode = nullptr;
    engine::LabelTTF* m_battleCostLabel = nullptr;
    engine::MenuItem* m_defeatMenu = nullptr;
    engine::MenuItem* m_helpMenu = nullptr;
    engine::LabelTTF* m_helpLabel = nullptr;
    engine::ControlButton* m_stageRewardMenu = nullptr;

    std::map<std::string, engine::Node*> m_members;  // every member bound, by name; not retained
    RaidData m_data;
    bool m_eventOpen = false;
    engine::ProgressTimer* m_hpBar = nullptr;
    float m_elapsed = 0.0f;
    bool m_updating = false;
    int m_sequence = 0;  // the request out, 0 when none
};

KX_LAYOUT_LOADER(RaidEventFrontViewLoader, RaidEventFrontView, engine::LayerLoader)
