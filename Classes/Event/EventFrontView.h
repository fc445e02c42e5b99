#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXUILayer.h"

class KXLocalizedLabel;
namespace engine {
class ControlButton;
class Layer;
class MenuItem;
}  // namespace engine

namespace Tovin {
class EventController;
}

// The event's front page, the first tab of the event screen: its title, dates and text, the player's and the
// player's guild's rank and points, the reward banner and the way to the event's web page. It shows nothing
// until the controller has given it an answer.
class EventFrontView : public KXUILayer,
                       public engine::LayoutMemberAssigner,
                       public engine::LayoutSelectorResolver,
                       public engine::LayoutNodeLoadedListener {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr int kRewardMenuZOrder = 9;
    static constexpr int kWebViewZOrder = 1000;
    static constexpr int kWebViewTag = 1;
    static constexpr int kEventPageResource = 1;

    static EventFrontView* create() { return engine::createWithInit<EventFrontView>(); }

    EventFrontView() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void reloadView() override;
    void tapEventInfo(engine::Ref* button, unsigned int event);
    void tapEventInfoMenu(engine::Ref* item);

    void setController(Tovin::EventController* controller) { m_controller = controller; }
    engine::ControlButton* getRewardMenu() const { return m_rewardMenu; }
    engine::MenuItem* getRewardBannerItem() const { return m_rewardBannerItem; }
    KXLocalizedLabel* getCurrentRank() const { return m_currentRank; }
    KXLocalizedLabel* getCurrentTeamRank() const { return m_currentTeamRank; }
    KXLocalizedLabel* getEventPoint() const { return m_eventPoint; }
    KXLocalizedLabel* getTeamEventPoint() const { return m_teamEventPoint; }
    KXLocalizedLabel* getEventDesc() const { return m_eventDesc; }
    KXLocalizedLabel* getEventTitle() const { return m_eventTitle; }
    KXLocalizedLabel* getEventDate() const { return m_eventDate; }

private:
    engine::ControlButton* m_rewardMenu = nullptr;
    KXLocalizedLabel* m_currentRank = nullptr;
    KXLocalizedLabel* m_currentTeamRank = nullptr;
    KXLocalizedLabel* m_eventPoint = nullptr;
    KXLocalizedLabel* m_teamEventPoint = nullptr;
    KXLocalizedLabel* m_stageRewardLabel = nullptr;
    KXLocalizedLabel* m_eventDesc = nullptr;
    engine::Node* m_suspendedNode = nullptr;
    engine::Layer* m_baseLayer = nullptr;
    KXLocalizedLabel* m_eventTitle = nullptr;
    KXLocalizedLabel* m_eventDate = nullptr;
    Tovin::EventController* m_controller = nullptr;  // not owned; null until the first answer
    engine::MenuItem* m_rewardBannerItem = nullptr;
};

KX_LAYOUT_LOADER(EventFrontViewLoader, EventFrontView, engine::LayerLoader)
