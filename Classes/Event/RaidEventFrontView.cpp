/*
 * Runs the raid event's front page from layout to battle. The layout loader binds the nodes first,
 * then onNodeLoaded adds the hit point bar and hides the page until a good answer comes. Entering
 * the page sends the data request; its answer goes through readAnswer into m_data, updateView
 * settles whether the event and the boss still stand, and reloadView draws the result. A timer
 * repeats updateView while a boss is counting down. m_sequence holds the single request under way,
 * 0 when there is none, and leaving the page drops it.
 */
#include "Event/RaidEventFrontView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Event/EventInformation.h"
#include "Event/EventUtil.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "shell/KXWebView.h"

using engine::Point;

namespace {

constexpr const char* kTitleFont = "TBUDGothic-B.ttf";
constexpr const char* kHpBarImage = "event_bar_front.png";
constexpr const char* kMessageFrame = "message_base.png";
constexpr float kBannerX = 650.0f;
constexpr float kBannerLift = 60.0f;

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

void show(engine::LabelTTF* label, const std::string& value) {
    // A layout may lack a label, so a null one is passed over.
    if (label) label->setString(value);
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

const engine::Dictionary* objectOf(const engine::Dictionary* object, const char* key) {
    // Null for a null object, a missing key or a value of another type. This lets calls be
    // chained, as with the event's "names", without a check at each step.
    return object ? dynamic_cast<const engine::Dictionary*>(object->objectForKey(key)) : nullptr;
}

KXNetworkCache* networkCache() {
    return KXNetwork::sharedNetrork()->getNetworkCache();
}

const KXGameParameter::BuildingData* bossData(const RaidData& data) {
    // Null when the type has no such level. reloadView relies on this to drop a boss that cannot
    // be drawn.
    return KXGameParameter::sharedParameter()->getBuildingData(data.bossTypeId, data.bossLevel);
}

}  // namespace

// ---- Loading ---------------------------------------------------------------------------------------------------

bool RaidEventFrontView::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    // Names meant for another owner are left for that owner to bind.
    if (target != this) return false;
    // Recorded before the tables are searched, so getMember also finds nodes that have no field
    // here. A repeated name keeps the last node.
    m_members[name] = node;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"eventTitle", &m_eventTitle},
        {"eventDesc", &m_eventDesc},
        {"eventDate", &m_eventDate},
        {"bossName", &m_bossName},
        {"bossLv", &m_bossLv},
        {"timeLimit", &m_timeLimit},
        {"eventPoint", &m_eventPoint},
        {"teamEventPoint", &m_teamEventPoint},
        {"bossHpLabel", &m_bossHpLabel},
        {"bossDefeatRatio", &m_bossDefeatRatio},
        {"currentRank", &m_currentRank},
        {"currentTeamRank", &m_currentTeamRank},
        {"stageRewardLabel", &m_stageRewardLabel},
        {"battleCostLabel", &m_battleCostLabel},
        {"helpLabel", &m_helpLabel},
    };
    const KXLayoutMember<engine::Node> nodes[] = {
        {"infoNode", &m_infoNode},
        {"suspendedNode", &m_suspendedNode},
        {"attackInMenuNode", &m_attackInMenuNode},
        {"suspendInMenuNode", &m_suspendInMenuNode},
        {"helpInMenuNode", &m_helpInMenuNode},
        {"hpBarNode", &m_hpBarNode},
    };
    const KXLayoutMember<engine::MenuItem> items[] = {{"defeatMenu", &m_defeatMenu}, {"helpMenu", &m_helpMenu}};
    if (name == "bossSprite") return KX_BIND_LAYOUT_MEMBER(m_bossSprite, node);
    if (name == "baseLayer") return KX_BIND_LAYOUT_MEMBER(m_baseLayer, node);
    if (name == "stageRewardMenu") return KX_BIND_LAYOUT_MEMBER(m_stageRewardMenu, node);
    // The search ends at the first table that takes the name; the result is false when none does.
    return KX_BIND_LAYOUT_TABLE(labels, name, node) || KX_BIND_LAYOUT_TABLE(nodes, name, node) ||
           KX_BIND_LAYOUT_TABLE(items, name, node);
}

engine::SEL_MenuHandler RaidEventFrontView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "tapDefeatBoss") return menu_selector(RaidEventFrontView::tapDefeatBoss);
    if (name == "tapHelpToFriend") return menu_selector(RaidEventFrontView::tapHelpToFriend);
    return nullptr;
}

engine::SEL_ControlHandler RaidEventFrontView::onResolveControlSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "tapEventInfo") return control_selector(RaidEventFrontView::tapEventInfo);
    return nullptr;
}

void RaidEventFrontView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The members are bound by now, but any of them may be null if the layout did not name it.
    if (m_stageRewardMenu) {
        m_stageRewardMenu->setTitleTTFForState(kTitleFont, engine::ControlState::Normal);
        m_stageRewardMenu->setTouchPriority(kTouchPriority);
    }
    // The layout's menus answer before the pages behind them.
    for (engine::MenuItem* item : {m_defeatMenu, m_helpMenu}) {
        // The priority belongs to the enclosing Menu, not to the item, so it is set on the parent;
        // an item placed elsewhere is skipped.
        if (auto* menu = item ? dynamic_cast<engine::Menu*>(item->getParent()) : nullptr) {
            menu->setTouchPriority(kTouchPriority);
        }
    }
    m_hpBar = engine::ProgressTimer::create(KXUtil::sprite(kHpBarImage));
    if (m_hpBar) {
        // A bar with its midpoint at the left edge and a change rate of (1, 0) grows from left to
        // right and keeps its full height.
        m_hpBar->setType(engine::ProgressTimer::Type::Bar);
        m_hpBar->setMidpoint(Point(0.0f, 0.5f));
        m_hpBar->setBarChangeRate(Point(1.0f, 0.0f));
        m_hpBar->setAnchorPoint(Point(0.5f, 0.5f));
        m_hpBar->setPercentage(0.0f);
        if (m_hpBarNode) m_hpBarNode->addChild(m_hpBar);
    }
    // Nothing is worth showing before the first answer; the handler for status 200 makes the page
    // visible.
    setVisible(false);
}

void RaidEventFrontView::onEnter() {
    KXUILayer::onEnter();
    startTimer();
    send(false);
}

void RaidEventFrontView::onExit() {
    // Undoes onEnter: neither a tick nor a request should outlive the page's time on screen.
    stopTimer();
    discardRequest();
    KXUILayer::onExit();
}

engine::Node* RaidEventFrontView::getMember(const std::string& name) const {
    const auto found = m_members.find(name);
    // A name the layout never gave yields null.
    return found == m_members.end() ? nullptr : found->second;
}

engine::LabelTTF* RaidEventFrontView::getLabel(const std::string& name) const {
    // The cast turns both an unknown name and a node that is no label into null.
    return dynamic_cast<engine::LabelTTF*>(getMember(name));
}

// ---- Requests and answers --------------------------------------------------------------------------------------

void RaidEventFrontView::send(bool help) {
    // The former request goes first, because m_sequence has room for one number and a request
    // whose number is overwritten could no longer be dropped.
    discardRequest();
    KXHomeScreen::showConnecting(this);
    if (help) {
        KXApiRaidBoss::sendHelpToTeam(m_data.bossId, this,
                                      api_response_selector(RaidEventFrontView::receiveSResponseForSendHelp));
    } else {
        KXApiRaidBoss::getRaidBossData(this,
                                       api_response_selector(RaidEventFrontView::receiveSResponseForGetRaidBossData));
    }
    // Can only be read after the request has been sent; discardRequest needs this number to drop
    // it.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void RaidEventFrontView::discardRequest() {
    // With no request under way there is no connection to drop and no connecting sign to hide.
    if (m_sequence == 0) return;
    // The network object may already be gone; the page's own state is cleared all the same.
    if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
}

void RaidEventFrontView::receiveSResponseForGetRaidBossData(KXNetwork*, KXApi::ResponseData* response) {
    // The request is finished, so a later discardRequest must find nothing to drop.
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    // On any other status the page stays as it was: hidden if no answer has been good yet,
    // otherwise with its former contents.
    if (response->status != 200) return;
    setVisible(true);
    // A body that does not parse carries no boss: the page shows the no-boss layout.
    readAnswer(KXJson::parseJsonToDictionary(response->body));
    // A step of 0 redraws at once without moving the countdown.
    updateView(0.0f);
    // updateView may just have stopped the timer. It is started again here, and the next tick
    // stops it once more if there is no boss to count down.
    startTimer();
    if (Tovin::EventInformation::Instance()->isRaidEventHeld())
        Tovin::EventInformation::Instance()->downloadEventBanner();
}

void RaidEventFrontView::readAnswer(const engine::Dictionary* answer) {
    Tovin::EventInformation* events = Tovin::EventInformation::Instance();
    // The event's boss type is taken first and replaced further down by that of a current boss.
    // Without a boss it still tells showNoBoss which picture to use.
    if (const engine::Dictionary* event = objectOf(answer, "eventData")) {
        m_data.startTime = KXJson::int64Of(event, "startTime");
        m_data.endTime = KXJson::int64Of(event, "endTime");
        // EventInformation gets the times before updateView asks it whether the event is held and
        // reloadView asks it for the date text.
        events->setEventDate(m_data.startTime, m_data.endTime);
        const std::string language = KXLocalizedString::getCurrentLanguage();
        m_data.name = KXJson::textOf(objectOf(event, "names"), language.c_str());
        m_data.description = KXJson::textOf(objectOf(event, "descs"), language.c_str());
        m_data.bossTypeId = KXJson::int32Of(event, "bossTypeId");
    } else {
        m_data.name.clear();
        m_data.description.clear();
    }
    if (const engine::Dictionary* reward = objectOf(answer, "reward")) m_data.reward.setInfo(reward);
    m_data.rank = KXJson::int32Of(answer, "rank");
    m_data.guildRank = KXJson::int32Of(answer, "guildRank");
    // This level stands only when the answer has no boss; otherwise the boss's own "bossLevel"
    // replaces it below.
    m_data.bossLevel = KXJson::int32Of(answer, "bossLv");
    // A negative score is kept as 0.
    m_data.score = Tovin::EventUtil::correctScore(KXJson::int32Of(answer, "score"));
    m_data.guildScore = Tovin::EventUtil::correctScore(KXJson::int32Of(answer, "guildScore"));
    const engine::Dictionary* boss = objectOf(answer, "eventBoss");
    m_data.hasBoss = boss != nullptr;
    if (!boss) {
        // Hit points and remaining time keep their former values here, so they mean something only
        // while hasBoss is true.
        m_data.bossId.clear();
        return;
    }
    m_data.bossId = KXJson::textOf(boss, "bossId");
    m_data.bossTypeId = KXJson::int32Of(boss, "bossTypeId");
    m_data.bossHp = KXJson::int32Of(boss, "bossHp");
    m_data.bossLevel = KXJson::int32Of(boss, "bossLevel");
    // A time that went by before the answer was read counts as none left.
    m_data.remainTime = std::max<int64_t>(0, KXJson::int64Of(boss, "remainTime"));
    const engine::String* rate = KXJson::stringForKey(boss, "destroyRate");
    m_data.destroyRate = rate ? rate->floatValue() : 0.0f;
    // remainTime counts from this answer, so the time passed since then starts again at 0. Left as
    // it was, it would be taken off twice.
    m_elapsed = 0.0f;
    // The answer cannot be null here, since a boss was found in it. The id is kept in the network
    // cache while the server allows a call for help, and showHelp asks for it there.
    networkCache()->setRaidBossSos(answer->valueForKey("canCallForHelp")->boolValue() ? m_data.bossId : "");
}

void RaidEventFrontView::receiveSResponseForSendHelp(KXNetwork*, KXApi::ResponseData* response) {
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (response->status == 200) {
        // Cleared before reloadView, which then draws the help part from the cache.
        networkCache()->setRaidBossSos("");
        engine::Log::info("raid: help called, toast \"%s\"", text("UI_RAID_SEND_HELP_CONTENT_SUCCESS").c_str());
        if (home) home->showMessage(text("UI_RAID_SEND_HELP_CONTENT_SUCCESS"));
        reloadView();
        return;
    }
    const std::string errorLine =
        KXLocalizedString::replaceWithName(text("UI_NET_ERROR_CONTENT_ONELINER"), KXApi::getErrorCode(response));
    // Other failures leave the cached id alone and do not redraw, so the help button stays and the
    // call can be tried again.
    if (response->status != 403) {
        if (home) home->alertMessage(errorLine);
        return;
    }
    // These words are compared letter for letter with the one found in the answer's body.
    static const std::pair<const char*, const char*> kRefusals[] = {
        {"GuildNotFound", "UI_RAID_SEND_HELP_ALERT_NOT_JOINED"},
        {"RaidbossNotFound", "UI_RAID_SEND_HELP_ALERT_INVALID_BOSS"},
        {"AleadyCalled", "UI_RAID_SEND_HELP_ALERT_ALREADY_CALLED"},
    };
    const std::string word = KXApi::getServerStatus(response->body);
    // A word of no known kind still says why: the support code, never an empty toast.
    std::string message = errorLine;
    for (const auto& [known, key] : kRefusals) {
        if (word == known) message = text(key);
    }
    // A refusal with 403 ends the chance to call for this boss, whatever its word, and the redraw
    // shows that.
    networkCache()->setRaidBossSos("");
    if (home) home->alertMessage(message);
    reloadView();
}

// ---- The page --------------------------------------------------------------------------------------------------

void RaidEventFrontView::startTimer() {
    // Taking the old schedule off first keeps this to one tick however often it is called, as on
    // entering and after each good answer.
    unschedule(schedule_selector(RaidEventFrontView::updateView));
    schedule(schedule_selector(RaidEventFrontView::updateView), kUpdateInterval);
    m_updating = true;
}

void RaidEventFrontView::stopTimer() {
    unschedule(schedule_selector(RaidEventFrontView::updateView));
    m_updating = false;
}

void RaidEventFrontView::updateView(float dt) {
    // The time passed is summed up here, and secondsLeft takes it off the answer's remaining time.
    m_elapsed += dt;
    // A start or end of 0 means no event times have been received, which counts as closed.
    m_eventOpen =
        m_data.startTime != 0 && m_data.endTime != 0 && Tovin::EventInformation::Instance()->isRaidEventHeld();
    // A boss whose time has run out is dropped here and stays dropped until another answer brings
    // one.
    if (m_data.hasBoss && secondsLeft() <= 0) m_data.hasBoss = false;
    // With the event closed or the boss gone there is no countdown left to redraw.
    if (!m_eventOpen || !m_data.hasBoss) stopTimer();
    // Must follow the lines above, because reloadView draws by m_eventOpen and hasBoss.
    reloadView();
    // Asked again because reloadView can drop the boss as well, when its building data is missing.
    if (m_eventOpen && m_data.hasBoss) {
        engine::Log::info("raid: boss %d Lv %d, %lld s left", m_data.bossTypeId, m_data.bossLevel,
                          static_cast<long long>(secondsLeft()));
    }
}

// With 100 s in the answer and steps adding up to 3.0004, 96.9996 rounds to 97, where cutting off
// would give 96. After 105 s the -5 becomes 0.
int64_t RaidEventFrontView::secondsLeft() const {
    // The timer's steps add up to whole seconds only roughly.
    return std::max<int64_t>(0, std::llround(static_cast<double>(m_data.remainTime) - m_elapsed));
}

void RaidEventFrontView::reloadView() {
    // A closed event shows only its title line; the rest is hidden with the base layer and need
    // not be filled.
    if (!m_eventOpen) {
        show(m_eventTitle, text("UI_RAID_NO_EVENT"));
        setShown(m_baseLayer, false);
        return;
    }
    setShown(m_baseLayer, true);
    show(m_eventTitle, m_data.name);
    show(m_eventDesc, m_data.description);
    show(m_eventDate, Tovin::EventInformation::Instance()->eventDateString());
    // Kept as the raid screen always had it: the guild's rank shows only beside a rank of the player's own.
    const bool ranked = m_data.rank != 0;
    // Rank 0 means unranked and leaves both rank labels empty.
    show(m_currentRank, ranked ? KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), m_data.rank) : "");
    show(m_currentTeamRank,
         ranked ? KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), m_data.guildRank) : "");
    show(m_eventPoint, std::to_string(m_data.score));
    show(m_teamEventPoint, std::to_string(m_data.guildScore));
    // Has to come before the choice below: showBoss reads the building data without a null check.
    if (!bossData(m_data)) m_data.hasBoss = false;
    if (m_data.hasBoss) {
        showBoss();
    } else {
        showNoBoss();
    }
    showReward();
    showBanner();
}

void RaidEventFrontView::showBoss() {
    // Not null here, because reloadView calls this only after finding the same record.
    const KXGameParameter::BuildingData* building = bossData(m_data);
    char line[128];
    // Level 7 of a type whose data ends at level 30 reads "(Lv.7/30)".
    std::snprintf(line, sizeof line, "(Lv.%d/%d)", m_data.bossLevel,
                  Tovin::EventUtil::getRaidBossMaxLv(m_data.bossTypeId));
    show(m_bossLv, line);
    show(m_bossName, KXLocalizedString::getBuildingNameByID(m_data.bossTypeId));
    std::snprintf(line, sizeof line, "%d/%d", m_data.bossHp, building->Hp);
    show(m_bossHpLabel, line);
    // A boss whose master data gives no hit points has none to show.
    if (m_hpBar) {
        // The cast comes before the division: 250 of 1000 gives 0.25 and then 25 percent, where
        // whole numbers would give 0.
        m_hpBar->setPercentage(building->Hp > 0 ? static_cast<float>(m_data.bossHp) / building->Hp * 100.0f : 0.0f);
    }
    show(m_timeLimit,
         KXLocalizedString::replaceWithName(text("UI_RAID_TOP_RUNAWAY"),
                                            KXTimeStamp::formatTimeWithAbsoluteTime(secondsLeft() * 1000, 3)));
    // The fraction is cut off, not rounded: 45.9 shows as 45.
    show(m_bossDefeatRatio,
         KXLocalizedString::replaceWithNumber(text("UI_RAID_LABEL_DESTROYED"), static_cast<int>(m_data.destroyRate)));
    if (m_bossSprite) {
        // The icon is built only while the sprite is hidden, so the timer's ticks do not create a
        // new one each time.
        if (!m_bossSprite->isVisible()) {
            engine::Sprite* icon = Tovin::EventUtil::raidBossIcon(m_data.bossTypeId, m_data.bossLevel);
            if (icon && icon->displayFrame()) m_bossSprite->setDisplayFrame(icon->displayFrame());
            m_bossSprite->setVisible(true);
        }
        // A boss found after the search shows in its colours, not as the search's silhouette.
        m_bossSprite->setColor(engine::Color3B::WHITE);
    }
    // These four switches mirror the ones in showNoBoss. Both methods set each of them, so either
    // layout can follow the other.
    setShown(m_infoNode, true);
    setShown(m_attackInMenuNode, true);
    setShown(m_suspendedNode, false);
    setShown(m_suspendInMenuNode, false);
    showHelp();
}

void RaidEventFrontView::showHelp() {
    // Only a guild can be called, so a player without one sees neither the button nor its label.
    if (KXUserStatus::getGuildID().empty()) {
        setShown(m_helpMenu, false);
        setShown(m_helpInMenuNode, false);
        return;
    }
    // Kept as the raid screen always had it: a boss the server says was already called for shows the sent label,
    // though this screen sent nothing.
    const bool able = networkCache()->isAbleRaidBossSos(m_data.bossId);
    // The label shows in both cases and only its words change; the button itself goes away once no
    // call is possible.
    show(m_helpLabel, text(able ? "UI_RAID_TOP_LABEL_SEND_HELP" : "UI_RAID_TOP_LABEL_ALREADY_SEND_HELP"));
    setShown(m_helpInMenuNode, true);
    setShown(m_helpMenu, able);
}

void RaidEventFrontView::showNoBoss() {
    setShown(m_infoNode, false);
    setShown(m_suspendedNode, true);
    if (m_bossSprite) {
        engine::Sprite* icon = Tovin::EventUtil::raidBossIcon(m_data.bossTypeId, m_data.bossLevel);
        // An icon without a frame leaves the sprite's present picture in place.
        if (icon && icon->displayFrame()) m_bossSprite->setDisplayFrame(icon->displayFrame());
        // Tinting with black leaves just the outline of the boss; showBoss sets the colour back to
        // white.
        m_bossSprite->setColor(engine::Color3B::BLACK);
        m_bossSprite->setVisible(true);
    }
    // Without a boss the attack button leads to a match against players, so the cost shown is that
    // of a match.
    show(m_battleCostLabel, std::to_string(KXGameParameter::sharedParameter()->getMatchCost()));
    setShown(m_attackInMenuNode, false);
    setShown(m_suspendInMenuNode, true);
    setShown(m_helpMenu, false);
}

void RaidEventFrontView::showReward() {
    const int type = m_data.reward.getItemType();
    // Item type 0 means no reward. Without a boss the label is emptied too, even if a reward is
    // still in the record.
    if (type == 0 || !m_data.hasBoss) {
        show(m_stageRewardLabel, "");
        return;
    }
    // Points have a wording of their own; all other item types share the one with a number.
    show(m_stageRewardLabel,
         m_data.reward.formatGiftMessage(type == KXGiftInfo::kPoint ? "UI_RAID_REWARD_LABEL_WITH_PT"
                                                                    : "UI_RAID_REWARD_LABEL_WITH_NUM"));
}

void RaidEventFrontView::showBanner() {
    // Called on each redraw, so the tag keeps the banner from being added twice.
    if (getChildByTag(kBannerTag)) return;
    const std::string name = Tovin::EventInformation::Instance()->getEventBannerName();
    // The name can still be missing while the banner is being downloaded; a later redraw tries
    // again.
    if (name.empty()) return;
    engine::Sprite* banner = KXUtil::sprite(name.c_str());
    if (!banner || !banner->displayFrame()) return;
    // Half the height plus 60 is the sprite's y: a banner 100 high is placed at 110.
    banner->setPosition(Point(kBannerX, banner->getContentSize().height * 0.5f + kBannerLift));
    addChild(banner, 0, kBannerTag);
}

// ---- Actions ---------------------------------------------------------------------------------------------------

void RaidEventFrontView::tapDefeatBoss(engine::Ref*) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    // The same button serves two battles: the raid boss if there is one, otherwise a match against
    // players, each with its own check beforehand.
    if (m_data.hasBoss) {
        if (!home->validateBattle(true, false)) return;
        showLoading(schedule_selector(RaidEventFrontView::startRaidBoss));
        return;
    }
    if (!home->validateBattle(false, false)) return;
    // Without an active shield there is nothing to ask, and loading starts directly. The null
    // stands for the node that the popup would pass.
    if (!KXUserStatus::sharedStatus()->isShieldActive()) {
        loadPvPBattle(nullptr);
        return;
    }
    KXMessageLayer* popup = KXMessageLayer::create(text("UI_ATTACK_TITLE_SHIELDDISABLE").c_str(),
                                                   text("UI_ATTACK_CONTENT_SHIELDDISABLE").c_str(), kMessageFrame);
    if (!popup) return;
    // Agreeing runs loadPvPBattle; cancelling has no callback and so starts nothing.
    popup->setOKCancelCallback(this, callfuncN_selector(RaidEventFrontView::loadPvPBattle), nullptr,
                               text("UI_ATTACK_BUTTON_SHIELDDISABLEOKAY").c_str(),
                               text("UI_ATTACK_BUTTON_SHIELDDISABLECANCEL").c_str());
    // The page stays under the question, its countdown running.
    home->getUIManager()->pushUILayerRemainParent(popup, true);
}

void RaidEventFrontView::showLoading(engine::SEL_SCHEDULE next) {
    // The page is about to give way to a battle, so its countdown need not go on.
    stopTimer();
    // The battle does not start here: the loading layer receives the selector to run next. That is
    // why startRaidBoss and startPvPBattle take a float they do not use.
    if (KXRootScene* scene = KXRootScene::of(this)) scene->addLoadingLayer(this, next, kLoadingPriority);
}

void RaidEventFrontView::startRaidBoss(float) {
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    // The function below captures a copy of the id instead of the page, so it does not depend on
    // the page still existing when it runs.
    const std::string bossId = m_data.bossId;
    home->replaceToNewScene([bossId]() -> KXRootScene* {
        KXBattleTransitionLayer* transition =
            KXBattleTransitionLayer::create(KXBattleTransitionLayer::kModeRaidHelp, bossId);
        KXRootScene* next = KXRootScene::create();
        // If either object could not be made, null is returned in place of a half-built scene.
        if (!transition || !next) return nullptr;
        transition->setRaidBossOwner();
        next->addChild(transition);
        return next;
    });
}

void RaidEventFrontView::loadPvPBattle(engine::Node*) {
    showLoading(schedule_selector(RaidEventFrontView::startPvPBattle));
}

void RaidEventFrontView::startPvPBattle(float) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
        home->replaceToNewScene([] { return KXBattleMenuLayer::createScene(KXBattleMenuLayer::kMenuMatch, ""); });
    }
}

void RaidEventFrontView::tapHelpToFriend(engine::Ref*) {
    // This also drops a data request still under way; both outcomes are handled in
    // receiveSResponseForSendHelp.
    send(true);
}

void RaidEventFrontView::tapEventInfo(engine::Ref*, unsigned int event) {
    // Only a finger lifted inside the button counts; the control's other events are ignored.
    if (event != engine::control_event::kTouchUpInside) return;
    KXWebView* page = KXWebView::create(false);
    if (!page) return;
    // Added as a child, the web page goes away together with this view.
    addChild(page, kWebViewZOrder, kWebViewTag);
    page->openURL(KXApi::getStaticResourceUrl(KXApi::kRaidBossPage));
}
