/*
 * Opens the event's four-tab view, asks for the current event and hands the parts of the answer to
 * the tabs. showEventView builds the tabs and sends the request; the response handler fills
 * m_eventData, passes the rankings on and reloads the front page last. m_sequence is the request
 * under way, 0 when none, and m_tabView is a retained reference that is released on quit, on
 * reopening or in the destructor. Tab changes pass through beginChangeTab, which refuses those
 * with nothing to show.
 */
#include "Event/EventController.h"

#include "Event/EventFrontView.h"
#include "Event/EventInformation.h"
#include "Event/KXEventRankLayers.h"
#include "UILayer/Guild/KXGuildUtil.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiEvent.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace Tovin {

namespace {

// Tab numbers start at 1 in the order of the addTab calls, while getTab counts from 0.
constexpr int kFrontTab = 1;
constexpr int kUserRankingTab = 3;
constexpr int kGuildMemberTab = 4;

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

std::string textOf(const engine::Dictionary* object, const char* key) {
    const engine::String* value = KXJson::stringForKey(object, key);
    return value ? value->text() : std::string();
}

const engine::Dictionary* dictionaryOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<const engine::Dictionary*>(object->objectForKey(key)) : nullptr;
}

const engine::Array* arrayOf(const engine::Dictionary* object, const char* key) {
    return object ? dynamic_cast<const engine::Array*>(object->objectForKey(key)) : nullptr;
}

// The first entry of the "close" list whose member object has the id; an empty id is nobody's.
const engine::Dictionary* closeEntryOf(const engine::Dictionary* ranking, const char* member, const std::string& id) {
    // A missing ranking or list gives null. The id check matters because an entry without an id
    // reads as empty text and would match an empty id.
    const engine::Array* close = arrayOf(ranking, "close");
    if (!close || id.empty()) return nullptr;
    for (engine::Ref* item : close->items()) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(item);
        if (entry && textOf(dictionaryOf(entry, member), "id") == id) return entry;
    }
    return nullptr;
}

}  // namespace

EventController::~EventController() {
    // The answer is addressed to this object and must not arrive once it is gone.
    if (m_sequence != 0) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
    }
    if (m_tabView) m_tabView->release();
}

void EventController::showEventView() {
    if (!m_owner) return;
    KXTabView* tabs = m_owner->createTabView(4);
    if (!tabs) return;
    tabs->addTab(text("UI_RANKING_EVENT_TOP").c_str(),
                 dynamic_cast<KXUILayer*>(LayoutLoader::createNodeByLayoutName("EventFrontView")));
    tabs->addTab(text("UI_RANKING_CLAN_TITLE").c_str(), KXEventGuildRankLayer::create());
    tabs->addTab(text("UI_RANKING_USER_TITLE").c_str(), KXEventUserRankLayer::create());
    tabs->addTab(text("UI_MYCLAN_TITLE_MYCLAN").c_str(), KXEventRankInGuild::create());
    tabs->changeTab(kFrontTab);
    // Set after the first change, so opening the front page does not go through beginChangeTab.
    tabs->setListener(this);
    // The new view is retained before the old one is released, which stays correct even if both
    // are the same object.
    tabs->retain();
    if (m_tabView) m_tabView->release();
    m_tabView = tabs;
    KXHomeScreen::showConnecting(m_owner);
    // A request from an earlier opening is dropped, so one answer at most fills the new tabs.
    if (m_sequence != 0) KXNetwork::sharedNetrork()->discardConnection(m_sequence);
    KXApiEvent::getCurrentEvent(this, api_response_selector(EventController::receiveSResponseForGetCurrentEvent));
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

bool EventController::beginChangeTab(KXTabView*, int index) {
    // The flag is set by an answer with a non-empty top list, so the tab is also refused while the
    // first request is still out.
    if (index == kUserRankingTab && !m_eventData.hasUserRanking) {
        refuse("UI_RANKING_EVENT_TITLE_NO_USER_RANKING", "UI_RANKING_EVENT_CONTENT_NO_USER_RANKING");
        return false;
    }
    // An empty guild id means the player is in no guild.
    if (index == kGuildMemberTab && KXUserStatus::getGuildID().empty()) {
        refuse("UI_RANKING_EVENT_TITLE_NOT_GUILD_MEMBER", "UI_RANKING_EVENT_CONTENT_NOT_GUILD_MEMBER");
        return false;
    }
    return true;
}

void EventController::changedTab(KXTabView* tabView, int index) {
    if (auto* ranking = dynamic_cast<KXUIRankingLayer*>(tabView->getTab(index - 1)))
        engine::Log::info("event: tab %d, %u rows", index, ranking->getRowCount());
}

void EventController::refuse(const char* titleKey, const char* textKey) const {
    KXMessageLayer* popup = KXMessageLayer::create(text(titleKey).c_str(), text(textKey).c_str(), "message_base.png");
    if (!popup || !m_owner) return;
    popup->setOKCallback(nullptr, nullptr);
    m_owner->getUIManager()->pushUILayerRemainParent(popup, true);
}

void EventController::receiveQuitTabView(engine::Node* tabView) {
    // A late quit from an earlier view must not release the one opened since.
    if (!m_tabView || tabView != m_tabView) return;
    m_tabView->release();
    m_tabView = nullptr;
}

KXTabView* EventController::openTabView() const {
    // Null unless the owner is still showing our view; an answer that comes after it was closed or
    // covered by another is then not written to it.
    return m_tabView && m_owner && m_owner->getCurrentTabView() == m_tabView ? m_tabView : nullptr;
}

// ---- The current-event answer ----------------------------------------------------------------------------------

void EventController::receiveSResponseForGetCurrentEvent(KXNetwork*, KXApi::ResponseData* response) {
    m_sequence = 0;
    if (m_owner) KXHomeScreen::hideConnecting(m_owner);
    // Whatever the status: a body that does not parse leaves an empty record, "-" everywhere on the front page.
    const engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
    // Reset first, because the ranking steps write a rank and score when they find the player's
    // own entry and would otherwise leave the previous ones standing.
    m_eventData = EventData();
    m_eventData.eventId = textOf(answer, "id");
    m_eventData.title = textOf(answer, "title");
    m_eventData.description = textOf(answer, "description");
    // Both times stay 0 when the answer does not hold them.
    int64_t begin = 0;
    int64_t end = 0;
    KXJson::integerFor(answer, "beginTime", begin);
    KXJson::integerFor(answer, "endTime", end);
    EventInformation* events = EventInformation::Instance();
    events->setEventDate(begin, end);

    // The rankings are taken before the front page reloads, so the record is complete by then.
    takeGuildRanking(dictionaryOf(answer, "guildRanking"));
    takeUserRanking(dictionaryOf(answer, "userRanking"));
    if (const engine::Dictionary* members = dictionaryOf(answer, "guildMemberRanking")) giveTab(4, members);
    if (KXTabView* tabs = openTabView()) {
        if (auto* front = dynamic_cast<EventFrontView*>(tabs->getTab(0))) {
            front->setController(this);
            front->reloadView();
        }
    }
    // Outside the tab check, so the banner is requested even if the view has been closed
    // meanwhile.
    events->downloadEventBanner();
}

void EventController::takeGuildRanking(const engine::Dictionary* ranking) {
    if (!ranking) return;
    // The ranking goes to its tab even when the own guild is not in the close list; rank and score
    // then keep their defaults.
    if (const engine::Dictionary* own = closeEntryOf(ranking, "guild", KXUserStatus::getGuildID())) {
        m_eventData.myGuildRank = KXGuildUtil::intForKey(own, "rank");
        m_eventData.myGuildScore = KXGuildUtil::intForKey(own, "score");
    }
    giveTab(2, ranking);
}

void EventController::takeUserRanking(const engine::Dictionary* ranking) {
    const engine::Array* top = arrayOf(ranking, "top");
    // An empty top list counts as no ranking: hasUserRanking stays false and the tab remains
    // refused.
    if (!top || top->count() == 0) return;
    if (const engine::Dictionary* own = closeEntryOf(ranking, "user", KXNetwork::sharedNetrork()->getUserID())) {
        m_eventData.myRank = KXGuildUtil::intForKey(own, "rank");
        m_eventData.myScore = KXGuildUtil::intForKey(own, "score");
    }
    m_eventData.hasUserRanking = true;
    giveTab(3, ranking);
}

void EventController::giveTab(int index, const engine::Dictionary* data) const {
    KXTabView* tabs = openTabView();
    // Takes the number counted from 1, so 3 reads getTab(2). With no open view or a tab of another
    // class, the data is dropped.
    if (auto* ranking = tabs ? dynamic_cast<KXUIRankingLayer*>(tabs->getTab(index - 1)) : nullptr)
        ranking->setDataSource(data);
}

}  // namespace Tovin
