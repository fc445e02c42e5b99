#pragma once

#include "Event/EventData.h"
#include "core/KXApi.h"
#include "engine/base/Ref.h"
#include "shell/KXTabView.h"

class KXMainGameLayer;
class KXNetwork;
namespace engine {
class Dictionary;
class Node;
}  // namespace engine

namespace Tovin {

// The four-tab screen of a ranking event: the event's front page, its guild and player rankings and the ranking
// inside the player's guild, all filled from one current-event answer. The home layer owns one and is its owner.
class EventController : public engine::Ref, public KXTabViewProtocol {
public:
    ~EventController() override;

    void setOwner(KXMainGameLayer* owner) { m_owner = owner; }
    KXMainGameLayer* getOwner() const { return m_owner; }

    void showEventView();
    // Refuses the player ranking while the event has none, and the guild's ranking to a player in no guild.
    bool beginChangeTab(KXTabView* tabView, int index) override;
    void changedTab(KXTabView* tabView, int index) override;
    void receiveSResponseForGetCurrentEvent(KXNetwork* network, KXApi::ResponseData* response);
    // The tab view has left: an answer from now on only updates the event data.
    void receiveQuitTabView(engine::Node* tabView);

    const EventData& getEventData() const { return m_eventData; }
    KXTabView* getTabView() const { return m_tabView; }

private:
    // The open event screen, or null.
    KXTabView* openTabView() const;
    void takeGuildRanking(const engine::Dictionary* ranking);
    void takeUserRanking(const engine::Dictionary* ranking);
    void giveTab(int index, const engine::Dictionary* data) const;
    void refuse(const char* titleKey, const char* textKey) const;

    KXMainGameLayer* m_owner = nullptr;  // not retained: it owns the controller
    KXTabView* m_tabView = nullptr;      // retained while the screen is open
    EventData m_eventData;
    int m_sequence = 0;
};

}  // namespace Tovin
