/*
 * Fills the event page from two sources: the controller's event data gives texts, ranks and
 * points, while the shared event information gives kind, dates and banner. The layout loader first
 * binds nodes by name, then the loaded callback runs a first reload, which hides the page while no
 * controller is set. After a controller is set, another reload is needed to show it.
 */
#include "Event/EventFrontView.h"

#include "Event/EventController.h"
#include "Event/EventInformation.h"
#include "core/KXApi.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXLocalizedLabel.h"
#include "shell/KXMenu.h"
#include "shell/KXWebView.h"

using engine::Point;

namespace {

const Point kRewardBannerPosition{640.0f, 100.0f};
constexpr const char* kNothing = "-";

// A label the layout did not supply stays null and is skipped, so a layout may leave out any of
// these texts.
void show(KXLocalizedLabel* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

bool EventFrontView::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    if (name == "rewardMenu") return KX_BIND_LAYOUT_MEMBER(m_rewardMenu, node);
    if (name == "suspendedNode") return KX_BIND_LAYOUT_MEMBER(m_suspendedNode, node);
    if (name == "baseLayer") return KX_BIND_LAYOUT_MEMBER(m_baseLayer, node);
    const KXLayoutMember<KXLocalizedLabel> labels[] = {
        {"currentRank", &m_currentRank},
        {"currentTeamRank", &m_currentTeamRank},
        {"eventPoint", &m_eventPoint},
        {"teamEventPoint", &m_teamEventPoint},
        {"stageRewardLabel", &m_stageRewardLabel},
        {"eventDesc", &m_eventDesc},
        {"eventTitle", &m_eventTitle},
        {"eventDate", &m_eventDate},
    };
    return KX_BIND_LAYOUT_TABLE(labels, name, node);
}

engine::SEL_ControlHandler EventFrontView::onResolveControlSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "tapEventInfo") return control_selector(EventFrontView::tapEventInfo);
    return nullptr;
}

void EventFrontView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_rewardMenu) {
        // Served before the page's own buttons.
        m_rewardMenu->setTouchPriority(getDefaultMenu()->getMenuPriority() - 1);
        if (engine::Node* parent = m_rewardMenu->getParent()) parent->reorderChild(m_rewardMenu, kRewardMenuZOrder);
    }
    reloadView();
}

void EventFrontView::reloadView() {
    setVisible(m_controller != nullptr);
    if (!m_controller) return;
    Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    // Without a running event the labels keep their previous texts, though the page itself is
    // already visible.
    if (events->getEventKind().empty()) return;
    const Tovin::EventData& data = m_controller->getEventData();
    show(m_eventDate, events->eventDateString());
    show(m_eventTitle, data.title);
    show(m_eventDesc, data.description);
    // The rank decides for the points as well: rank 0 with 500 points shows a dash in both places.
    const bool ranked = data.myRank != 0;
    show(m_currentRank, ranked ? data.getMyRank() : kNothing);
    show(m_eventPoint, ranked ? data.getMyScore() : kNothing);
    // Kept as the event screens always had it: the guild's standing shows only once the guild is ranked.
    const bool guildRanked = data.myGuildRank != 0;
    show(m_teamEventPoint, guildRanked ? data.getMyGuildScore() : kNothing);
    show(m_currentTeamRank, guildRanked ? data.getMyGuildRank() : kNothing);
    // The banner item is made once and kept by later reloads. While the picture is not ready the
    // name is empty, so a reload after the download creates it.
    if (m_rewardBannerItem || events->getEventBannerName().empty()) return;
    m_rewardBannerItem =
        createMenuItem(Tovin::EventInformation::kRewardBannerName, this,
                       menu_selector(EventFrontView::tapEventInfoMenu), 0, nullptr, engine::Color3B::WHITE);
    if (m_rewardBannerItem) m_rewardBannerItem->setPosition(kRewardBannerPosition);
}

// Only a touch released inside the button counts. The shared handler ignores its argument, so null
// will do.
void EventFrontView::tapEventInfo(engine::Ref*, unsigned int event) {
    if (event == engine::control_event::kTouchUpInside) tapEventInfoMenu(nullptr);
}

void EventFrontView::tapEventInfoMenu(engine::Ref*) {
    KXWebView* page = KXWebView::create(false);
    if (!page) return;
    addChild(page, kWebViewZOrder, kWebViewTag);
    page->openURL(KXApi::getStaticResourceUrl(kEventPageResource));
}
